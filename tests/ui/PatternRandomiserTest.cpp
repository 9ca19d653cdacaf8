/*
 * Checks the random pattern generator and the scale snapper against windows that give a base note,
 * a row count, a step count, a key root and a twelve-bit scale mask. Two helpers restate the scale
 * rule on their own. inScale takes a note's pitch class relative to the key root and tests that
 * bit of the mask. anyRowInScale says whether any row of the window can meet the rule at all. Each
 * test seeds its own juce::Random, so the draws, and any failures, repeat from run to run.
 */
#include "processor/PluginProcessor.h"
#include "ui/pages/PatternRandomiser.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
using ui::widgets::makeRandomPattern;
using ui::widgets::RandomPatternWindow;
using ui::widgets::snapNoteToScale;

bool inScale (const RandomPatternWindow& w, int note)
{
    // The double modulo keeps the shift in 0 to 11 for notes below the root. Note 1 with root 3
    // gives (1 - 3) % 12 = -2 in C++, then (-2 + 12) % 12 = 10, so bit 10 of the mask decides.
    return ((w.scaleMask >> (((note - w.keyRoot) % 12 + 12) % 12)) & 1) != 0;
}

bool anyRowInScale (const RandomPatternWindow& w)
{
    // Rows are the half-open range from baseNote to baseNote + rows, the same bounds the first
    // test asserts notes fall in.
    for (int note = w.baseNote; note < w.baseNote + w.rows; ++note)
        if (inScale (w, note))
            return true;
    return false;
}

// Every scale of the key menu over several keys and windows, including a
// single row and windows at both ends of the MIDI range.
std::vector<RandomPatternWindow> windows()
{
    std::vector<RandomPatternWindow> result;
    // Each pair is a base note and a row count. 0 starts at the bottom of the range, and 115 + 13
    // ends at 127, the top MIDI note. 60 with 1 row is a single row, and 40 with 36 rows spans
    // three octaves. With 12 scales and 3 roots, that makes 216 windows.
    const std::pair<int, int> ranges[] { { 36, 13 }, { 0, 13 }, { 115, 13 }, { 60, 1 }, { 61, 2 }, { 40, 36 } };
    for (int scale = 0; scale <= 11; ++scale)
        for (int root : { 0, 3, 11 })
            for (const auto& [base, rows] : ranges)
                result.push_back ({ base, rows, 64, root, VelmoraAudioProcessor::maskForScale (scale) });
    return result;
}

TEST (RandomPattern, NotesStayInTheRowsAndInTheScaleWheneverARowIsInIt)
{
    juce::Random random (1234);
    for (const auto& w : windows())
    {
        for (int run = 0; run < 20; ++run)
        {
            const auto steps = makeRandomPattern (w, random);
            ASSERT_EQ ((int) steps.size(), w.steps);
            for (const auto& step : steps)
            {
                // A negative note marks a rest, which has no pitch to check.
                if (step.note < 0)
                    continue;
                ASSERT_GE (step.note, w.baseNote);
                ASSERT_LT (step.note, w.baseNote + w.rows);
                // When no row is in the scale, as with a single row off the scale, the scale
                // cannot be met, so only the row bounds are required.
                if (anyRowInScale (w))
                {
                    ASSERT_TRUE (inScale (w, step.note))
                        << "note " << step.note << " root " << w.keyRoot << " mask " << w.scaleMask << " base "
                        << w.baseNote << " rows " << w.rows;
                }
            }
        }
    }
}

TEST (RandomPattern, ATieContinuesTheNoteBeforeItAndNeverARest)
{
    juce::Random random (99);
    int rests = 0, ties = 0, notes = 0, accents = 0;
    for (int run = 0; run < 400; ++run)
    {
        const auto steps = makeRandomPattern ({ 36, 13, 128, 0, 0xFFF }, random);
        ASSERT_FALSE (steps.front().tie) << "a pattern never starts with a tie";
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const auto& step = steps[i];
            if (step.tie)
            {
                // ASSERT ends the test on failure, so steps[i - 1] is read only when i is at least
                // 1.
                ASSERT_GT (i, 0u);
                ASSERT_GE (steps[i - 1].note, 0) << "a tie after a rest";
                ASSERT_EQ (step.note, steps[i - 1].note);
                ASSERT_FALSE (step.accent);
                ++ties;
            }
            else if (step.note < 0)
            {
                ++rests;
            }
            else
            {
                // The 1e-6 slack lets velocities of exactly 0.55 or 0.95 pass despite float
                // rounding.
                ASSERT_GE (step.velocity, 0.55f - 1.0e-6f);
                ASSERT_LE (step.velocity, 0.95f + 1.0e-6f);
                ++notes;
                accents += step.accent ? 1 : 0;
            }
        }
    }
    // Roughly 18 % rests, 10 % of the non-rest draws tie, 18 % of notes accented.
    const auto total = (double) (rests + ties + notes);
    EXPECT_NEAR (rests / total, 0.18, 0.02);
    // Ties are 10 % of the 82 % non-rest draws, so about 0.082 of all steps. Each tolerance is an
    // absolute 0.02.
    EXPECT_NEAR (ties / total, 0.10 * 0.82, 0.02);
    EXPECT_NEAR (accents / (double) notes, 0.18, 0.02);
}

TEST (RandomPattern, SnappingTakesTheNearestScalePitchAndWrapsAroundTheOctave)
{
    struct Case
    {
        const char* what;
        RandomPatternWindow window;
        int note, expected;
    };
    constexpr int major = 2741;
    // With key root 2, note 39 has the same relative pitch class that 37 has with root 0, since
    // (39 - 2) % 12 = 1. So 39 snaps down by one to 38, just as 37 goes to 36.
    const Case cases[] {
        { "chromatic never moves a note", { 36, 13, 16, 0, 0xFFF }, 37, 37 },
        { "in the scale stays", { 36, 13, 16, 0, major }, 40, 40 },
        { "a tie between neighbours goes down", { 36, 13, 16, 0, major }, 37, 36 },
        { "key root shifts the scale", { 36, 13, 16, 2, major }, 39, 38 },
        // Only B is in this scale: from D the nearest B lies below the C, which
        // only a wrapped pitch-class search finds.
        { "the search wraps below C", { 36, 36, 16, 0, 0x800 }, 62, 59 },
        { "and above B", { 36, 36, 16, 0, 0x002 }, 58, 61 },
        { "the nearest pitch outside the rows walks up the rows", { 37, 4, 16, 0, major }, 37, 38 },
        { "the walk wraps to the lowest row", { 40, 3, 16, 0, 0x090 }, 42, 40 },
        { "no row in the scale keeps the clamped note", { 37, 1, 16, 0, major }, 37, 37 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (snapNoteToScale (c.window, c.note), c.expected) << c.what;
}

} // namespace
} // namespace velmora::test
