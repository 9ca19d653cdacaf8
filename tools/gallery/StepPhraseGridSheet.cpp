// The step phrase grid: a demo phrase with a run, a tie, accents and a
// playhead over a minor scale with its root marked; an empty grid with its
// beat pills; a long phrase scrolled sideways with a hovered cell in erase mode.
#include "tools/gallery/Gallery.h"

#include "kit/StepPhraseGrid.h"

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;
using Grid = sw::StepPhraseGrid;
using Step = Grid::Step;

constexpr int minorScale = 0b010110101101; // C D Eb F G Ab Bb

void loadDemoPhrase (Grid& grid)
{
    // Each entry gives a note number, two flags and a level. The value-initialised entries {}
    // leave gaps between the notes; there are 16 entries in all.
    const Step phrase[] = {
        { 36, false, true, 0.95f },  { 36, true, false, 0.95f }, { 36, true, false, 0.95f }, {},
        { 43, false, false, 0.6f },  { 46, false, true, 0.85f }, { 48, false, false, 0.4f }, { 48, true, false, 0.4f },
        { 39, false, false, 0.72f }, {},                         { 41, false, true, 1.0f },  { 41, true, false, 1.0f },
        { 44, false, false, 0.3f },  { 43, false, false, 0.72f }, {},                        { 38, false, false, 0.55f },
    };
    // The count comes from the array itself, and the grid's step count is not changed here, so
    // every entry must fit in the grid's default length.
    for (int i = 0; i < (int) std::size (phrase); ++i)
        grid.setStep (i, phrase[i]);
}

// A 432 by 220 grid, a little smaller than the 440 by 230 cells of the "Other states" section.
std::unique_ptr<Grid> small()
{
    auto grid = std::make_unique<Grid>();
    grid->setSize (432, 220);
    return grid;
}

void buildStepPhraseGridSheet (Sheet& sheet)
{
    sheet.section ("Demo phrase: run, tie, accents, playhead, C minor with root C (rows 36 to 48)", 900, 420);
    auto& demo = sheet.widget ("square cells, beat numbers", std::make_unique<Grid>());
    demo.setScale (0, minorScale);
    demo.setRootNote (36);
    loadDemoPhrase (demo);
    // Index 5 puts the playhead on the sixth step.
    demo.setPlayheadStep (5);

    sheet.section ("Other states", 440, 230);
    sheet.widget ("empty: beat pills", small());

    auto& scrolled = sheet.widget ("64 steps, scrolled, erase mode, hovered cell", small());
    scrolled.setSquareCells (false);
    scrolled.setNumSteps (64);
    // Sets every third step from 0 to 63, 22 steps in all. For example, step 3 gets note 40 + 15 %
    // 9 = 46; the flag is set when the index is a multiple of 4; and the level climbs from 0.3 to
    // 0.93 at step 63.
    for (int i = 0; i < 64; i += 3)
        scrolled.setStep (i, { 40 + (i * 5) % 9, false, i % 4 == 0, 0.3f + 0.01f * (float) i });
    // A synthetic wheel event with a sideways delta of -2 scrolls the grid before it is painted.
    // The immediately invoked lambda builds the wheel details.
    scrolled.mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                               0.0f, 0.0f, 0.0f, &scrolled, &scrolled, juce::Time(), {}, juce::Time(),
                                               1, false),
                             [] { juce::MouseWheelDetails w {}; w.deltaX = -2.0f; return w; }());
    // Erase mode is set before the hover below, so the hovered cell at 200, 100 is drawn as it
    // looks in erase mode.
    scrolled.setEditMode (Grid::eraseMode);
    scrolled.setPlayheadStep (16);
    scrolled.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 200.0f, 100.0f }, {},
                                          0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &scrolled, &scrolled, juce::Time(),
                                          { 200.0f, 100.0f }, juce::Time(), 1, false));

    // Twelve steps at 3 steps per beat and 4 beats per bar make exactly one bar.
    auto& noBeats = sheet.widget ("no beat numbers, 3 steps per beat", small());
    noBeats.setShowBeatNumbers (false);
    noBeats.setStepsPerBeat (3);
    noBeats.setBeatsPerBar (4);
    noBeats.setNumSteps (12);
    noBeats.setNoteRange (48, 8);
    // Fills every other step, 0 to 10, with notes 48 up to 53: step i gets 48 + i / 2.
    for (int i = 0; i < 12; i += 2)
        noBeats.setStep (i, { 48 + i / 2, false, false, 0.72f });
}

const SheetRegistration stepPhraseGridSheet { "step-phrase-grid", "Step phrase grid", buildStepPhraseGridSheet };
} // namespace
} // namespace velmora::gallery
