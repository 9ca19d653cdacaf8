/*
 * Builds random step patterns for the grid. makeRandomPattern draws each step as a rest, a tie or
 * a note. Every note goes through snapNoteToScale, which moves it into the key's scale and keeps
 * it within the grid's rows.
 */
#include "ui/pages/PatternRandomiser.h"

namespace velmora::ui::widgets
{

namespace
{
using Step = skelda::widgets::StepPhraseGrid::Step;

constexpr float kRestChance = 0.18f;
constexpr float kTieChance = 0.28f; // counted from 0, so 10 % ties after the rests
constexpr float kAccentChance = 0.18f;
constexpr int kChromatic = 0xFFF;
constexpr int kWidestStep = 6; // a tritone either way reaches a pitch of any scale

// The double modulo keeps negative offsets in 0..11: an offset of -1 gives 11.
int pitchClass (int semitonesAboveRoot) noexcept { return ((semitonesAboveRoot % 12) + 12) % 12; }
bool inMask (int mask, int semitonesAboveRoot) noexcept { return ((mask >> pitchClass (semitonesAboveRoot)) & 1) != 0; }
} // namespace

int snapNoteToScale (const RandomPatternWindow& w, int note)
{
    if (w.rows < 1)
        return note;

    const auto top = w.baseNote + w.rows - 1;
    const auto fits = [&w] (int n) { return n >= 0 && inMask (w.scaleMask, n - w.keyRoot); };

    // An empty or all-twelve-bit mask leaves the pitch as it is; a negative note skips straight to
    // the clamp, which lifts it to baseNote.
    if (w.scaleMask != 0 && w.scaleMask != kChromatic && note >= 0 && ! fits (note))
    {
        const auto pc = pitchClass (note - w.keyRoot);
        // Searches outwards, testing below before above at each distance, so a tie goes down: with
        // scale bits 0, 4 and 7 and root 0, note 62 (class 2) finds 60 and 64 at distance 2 and
        // takes 60.
        for (int d = 1; d <= kWidestStep; ++d)
        {
            if (inMask (w.scaleMask, pc - d))
            {
                note -= d;
                break;
            }
            if (inMask (w.scaleMask, pc + d))
            {
                note += d;
                break;
            }
        }
    }

    // The nearest scale pitch may lie just outside the rows: clamping can
    // leave the scale again, so then the rows are walked upwards, wrapping.
    note = juce::jlimit (w.baseNote, top, note);
    if (fits (note))
        return note;
    // Walks the rows upwards from the clamped note, wrapping: with base 36 and 13 rows, a 48
    // outside the scale tries 36 next, then 37.
    for (int j = 0; j < w.rows; ++j)
    {
        const auto candidate = w.baseNote + ((note - w.baseNote + j) % w.rows);
        if (fits (candidate))
            return candidate;
    }
    return note;
}

std::vector<Step> makeRandomPattern (const RandomPatternWindow& window, juce::Random& random)
{
    std::vector<Step> steps;
    if (window.rows < 1 || window.steps < 1)
        return steps;

    steps.reserve ((size_t) window.steps);
    int previous = -1;
    for (int i = 0; i < window.steps; ++i)
    {
        // One draw picks the kind of step: below 0.18 a rest, from 0.18 to 0.28 a tie when a note
        // came before, otherwise a note. At the start or after a rest, that tie range also yields
        // a note.
        const auto r = random.nextFloat();
        if (r < kRestChance)
        {
            steps.push_back ({ -1, false, false, 0.72f });
            previous = -1;
        }
        else if (r < kTieChance && previous >= 0)
        {
            // previous is left as it is, so a run of ties keeps continuing the same note.
            steps.push_back ({ previous, true, false, 0.7f });
        }
        else
        {
            const auto note = snapNoteToScale (window, window.baseNote + random.nextInt (window.rows));
            const auto accent = random.nextFloat() < kAccentChance;
            // Before the clamp the velocity falls between 0.55 and 0.95.
            const auto velocity = juce::jlimit (0.4f, 1.0f, 0.55f + 0.4f * random.nextFloat());
            steps.push_back ({ note, false, accent, velocity });
            previous = note;
        }
    }
    return steps;
}

} // namespace velmora::ui::widgets
