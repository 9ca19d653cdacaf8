/*
 * Tests a step-sequencer grid in which each column is a step and each row a note, edited by mouse,
 * wheel, modifier keys and edit mode. The fixture turns square cells off, records every
 * onStepChanged call and every preview note on or off as text, and drives the grid through a
 * synthetic mouse. The cell helper derives a cell's centre from the grid's own layout and scroll
 * position, so points stay right after resizing or scrolling. Tests cover scroll bars and wheel
 * scrolling, clicks, velocity and run-length drags, tie, accent and erase, setter clamping, steps
 * hidden by the count or the row window, and painting.
 */
#include "kit/StepPhraseGrid.h"
#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

#include <string>

namespace skelda::widgets::test
{
namespace
{
using Step = StepPhraseGrid::Step;

// Right button modifier, used here to accent.
const juce::ModifierKeys right = juce::ModifierKeys::rightButtonModifier;

// Only the deltas are set; the other fields stay zero-initialised.
juce::MouseWheelDetails wheelOf (float dx, float dy)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = dx;
    wheel.deltaY = dy;
    return wheel;
}
} // namespace

// The grid at its default size (888 x 412) with 16 steps, rows 36..48 and
// cells stretched to fill: the grid area is x 56..878, y 20..402, so a step
// is 51.375 px wide and a row about 29.4 px high.
class StepPhraseGridTest : public KitTest
{
protected:
    // Square cells off so columns stretch to fill, matching the geometry above.
    StepPhraseGridTest()
    {
        grid.setSquareCells (false);
        // Changes are kept in order with their index, so tests can check which steps were reported
        // and with what.
        grid.onStepChanged = [this] (int index, Step step) { changes.push_back ({ index, step }); };
        grid.onPreviewNoteOn = [this] (int note, float) { audition.push_back ("on " + std::to_string (note)); };
        grid.onPreviewNoteOff = [this] (int note) { audition.push_back ("off " + std::to_string (note)); };
    }

    // Row 0 is the highest note: with base 36 and 13 rows, note 48 is row 0 and note 36 row 12.
    // Columns are offset by the first visible step, so a step scrolled off to the left gives an x
    // left of the grid.
    juce::Point<float> cell (int step, int note) const
    {
        const auto layout = grid.computeLayout();
        const auto stepWidth = layout.grid.getWidth() / (float) grid.visibleSteps();
        const auto rowHeight = layout.grid.getHeight() / (float) grid.getNumRows();
        const auto row = grid.getBaseNote() + grid.getNumRows() - 1 - note;
        return { layout.grid.getX() + ((float) (step - grid.getFirstVisibleStep()) + 0.5f) * stepWidth,
                 layout.grid.getY() + ((float) row + 0.5f) * rowHeight };
    }

    // Just inside the right edge of a step's column: on a run's end handle.
    juce::Point<float> endHandle (int step, int note) const
    {
        // Half a step width less 2 px from the centre puts the point 2 px inside the column's
        // right edge.
        const auto stepWidth = grid.computeLayout().grid.getWidth() / (float) grid.visibleSteps();
        return cell (step, note).translated (stepWidth / 2.0f - 2.0f, 0.0f);
    }

    // A press and release at one point, which the grid takes as a click; modifiers apply to the
    // press only.
    void click (juce::Point<float> at, juce::ModifierKeys modifiers = left)
    {
        mouse.down (at, modifiers);
        mouse.up (at);
    }

    // Reported indices in order, without the step values.
    std::vector<int> changedIndices() const
    {
        std::vector<int> indices;
        for (const auto& change : changes)
            indices.push_back (change.first);
        return indices;
    }

    StepPhraseGrid grid;
    // Declared after grid so it is constructed with the grid already built.
    SyntheticMouse mouse { grid };
    std::vector<std::pair<int, Step>> changes;
    std::vector<std::string> audition;
};

TEST_F (StepPhraseGridTest, VisibleColumnsAndScrollBarsFollowStepCountAndSize)
{
    struct Case
    {
        int steps, width, height;
        bool square;
        int visible;
        bool horizontalBar;
    };
    // Each case fits 28 px per column into the usable width, capped at the step count, and the
    // horizontal bar shows exactly when some steps don't fit.
    const Case cases[] = {
        { 64, 888, 412, false, 29, true },  // floor (822 / 28)
        { 16, 888, 412, false, 16, false },
        { 128, 888, 412, true, 29, true },  // square cells of 822 / 128 px still span the width
        { 8, 888, 412, true, 8, false },
        { 16, 200, 100, false, 5, true },   // 200 - 10 - 36 = 154 px
        { 16, 5, 5, false, 16, false },     // no grid at all: every step counts as visible
    };
    for (const auto& c : cases)
    {
        grid.setSize (c.width, c.height);
        grid.setSquareCells (c.square);
        grid.setNumSteps (c.steps);
        EXPECT_EQ (grid.visibleSteps(), c.visible) << c.steps << " steps in " << c.width;
        EXPECT_EQ (grid.getHorizontalScrollBar().isVisible(), c.horizontalBar) << c.steps << " steps in " << c.width;
        // The vertical bar shows in every case here.
        EXPECT_TRUE (grid.getVerticalScrollBar().isVisible());
    }
}

TEST_F (StepPhraseGridTest, AFreshGridShowsOnlyTheBarItNeeds)
{
    StepPhraseGrid fresh;
    EXPECT_FALSE (fresh.getHorizontalScrollBar().isVisible());
    EXPECT_TRUE (fresh.getVerticalScrollBar().isVisible());
    // The range covers notes 36 up to 49, one past the top of the 13 rows.
    EXPECT_EQ (fresh.getVerticalScrollBar().getCurrentRange(), juce::Range<double> (36.0, 49.0));
}

TEST_F (StepPhraseGridTest, WheelScrollsStepsSidewaysAndRowsUpAndDown)
{
    grid.setNumSteps (64);
    // A delta of -1 moves the window six steps forward, and the scroll bar follows.
    grid.mouseWheelMove (makeMouseEvent (grid, {}), wheelOf (-1.0f, 0.0f));
    EXPECT_EQ (grid.getFirstVisibleStep(), 6);
    EXPECT_EQ (grid.getHorizontalScrollBar().getCurrentRangeStart(), 6.0);
    // A large delta is clamped so the last window stays full.
    grid.mouseWheelMove (makeMouseEvent (grid, {}), wheelOf (-10.0f, 0.0f));
    EXPECT_EQ (grid.getFirstVisibleStep(), 35); // 64 - 29
    grid.mouseWheelMove (makeMouseEvent (grid, {}), wheelOf (20.0f, 1.0f));
    // 20 outweighs 1, so only the step window moves, clamped back to 0, and the base note is
    // untouched.
    EXPECT_EQ (grid.getFirstVisibleStep(), 0);
    EXPECT_EQ (grid.getBaseNote(), 36); // the larger delta decides the direction

    // Each vertical event moves one note whatever its size, even 0.5 or -0.1; only the sign sets
    // the direction.
    grid.mouseWheelMove (makeMouseEvent (grid, {}), wheelOf (0.0f, 0.5f));
    EXPECT_EQ (grid.getBaseNote(), 37);
    EXPECT_EQ (grid.getVerticalScrollBar().getCurrentRangeStart(), 37.0);
    grid.mouseWheelMove (makeMouseEvent (grid, {}), wheelOf (0.0f, -0.1f));
    grid.mouseWheelMove (makeMouseEvent (grid, {}), wheelOf (0.0f, -0.1f));
    EXPECT_EQ (grid.getBaseNote(), 35);

    // The base note clamps at both ends: 115 + 13 reaches 128, and 0 is the floor.
    grid.setNoteRange (115, 13);
    grid.mouseWheelMove (makeMouseEvent (grid, {}), wheelOf (0.0f, 1.0f));
    EXPECT_EQ (grid.getBaseNote(), 115);
    grid.setNoteRange (0, 13);
    grid.mouseWheelMove (makeMouseEvent (grid, {}), wheelOf (0.0f, -1.0f));
    EXPECT_EQ (grid.getBaseNote(), 0);
}

TEST_F (StepPhraseGridTest, ScrollingEndsASoundingAudition)
{
    grid.setNumSteps (64);
    // The press auditions note 40; scrolling must end it at once.
    mouse.down (cell (3, 40));
    grid.mouseWheelMove (makeMouseEvent (grid, {}), wheelOf (-1.0f, 0.0f));
    EXPECT_EQ (audition, (std::vector<std::string> { "on 40", "off 40" }));
    mouse.up (cell (3, 40));
    // The release sends no second note-off.
    EXPECT_EQ (audition.size(), 2u);
}

TEST_F (StepPhraseGridTest, ClickPlacesAuditionsAndAClickOnThePlacedNoteRemovesOnlyThatStep)
{
    click (cell (2, 40));
    // Steps compare as note, tie, accent, velocity; a placed note gets velocity 0.72 and no flags.
    EXPECT_EQ (grid.getStep (2), (Step { 40, false, false, 0.72f }));
    EXPECT_EQ (audition, (std::vector<std::string> { "on 40", "off 40" }));

    grid.setStep (3, { 40, true, false, 0.72f });
    grid.setStep (4, { 40, true, false, 0.72f });
    changes.clear();
    // Step 3 already holds 40, so the click clears only it; its tied neighbours keep their notes
    // and only index 3 is reported.
    click (cell (3, 40));
    EXPECT_EQ (grid.getStep (3), Step {});
    EXPECT_EQ (grid.getStep (2).note, 40);
    EXPECT_EQ (grid.getStep (4).note, 40);
    EXPECT_EQ (changedIndices(), std::vector<int> { 3 });

    // On another row the press places a note there instead.
    changes.clear();
    // Step 2 holds 40, so a click on row 44 replaces it.
    click (cell (2, 44));
    EXPECT_EQ (grid.getStep (2).note, 44);
}

TEST_F (StepPhraseGridTest, VelocityDragNeedsMoreThanThreePixelsAndClamps)
{
    grid.setStep (5, { 40, false, true, 0.5f });
    // Rounded to whole pixels so the 3 px threshold is measured exactly.
    const auto at = cell (5, 40).roundToInt().toFloat();
    // Row height: 382 px of grid over 13 rows.
    const auto cellSize = 382.0f / 13.0f;

    mouse.down (at);
    // 3 px of movement is not yet a drag, so nothing changes.
    mouse.drag (at.translated (0.0f, -3.0f));
    EXPECT_TRUE (changes.empty());
    mouse.drag (at.translated (0.0f, -10.0f));
    // Velocity rises by the distance over four row heights: 10 / (4 x 29.38) adds about 0.085. The
    // step's accent is still set after the drag.
    EXPECT_NEAR (grid.getStep (5).velocity, 0.5f + 10.0f / (4.0f * cellSize), 1.0e-4f);
    EXPECT_TRUE (grid.getStep (5).accent);
    mouse.drag (at.translated (0.0f, -1000.0f));
    // Velocity clamps to 0.05..1 at both ends.
    EXPECT_FLOAT_EQ (grid.getStep (5).velocity, 1.0f);
    mouse.drag (at.translated (0.0f, 1000.0f));
    EXPECT_FLOAT_EQ (grid.getStep (5).velocity, 0.05f);
    mouse.up (at.translated (0.0f, 1000.0f));
    EXPECT_EQ (grid.getStep (5).note, 40); // a drag is no click: the note stays

    // Three pixels or less is still a click.
    mouse.down (at);
    mouse.drag (at.translated (0.0f, 3.0f));
    mouse.up (at.translated (0.0f, 3.0f));
    // A click on the note removes it; -1 means no note.
    EXPECT_EQ (grid.getStep (5).note, -1);
}

TEST_F (StepPhraseGridTest, DraggingARunEndStopsBeforeTheNextNoteAndEmptiesWhatItGivesBack)
{
    grid.setStep (2, { 40, false, true, 0.6f });
    grid.setStep (7, { 45, false, false, 0.72f });
    const auto handle = endHandle (2, 40);

    // Pressing the end handle alone reports nothing.
    mouse.down (handle);
    EXPECT_TRUE (changes.empty());
    // Dragging toward step 12 fills tied copies of step 2's note and velocity without its accent,
    // but stops at 6 because step 7 holds a note.
    mouse.drag (cell (12, 40));
    for (int i = 3; i <= 6; ++i)
        EXPECT_EQ (grid.getStep (i), (Step { 40, true, false, 0.6f })) << i;
    EXPECT_EQ (grid.getStep (7).note, 45);

    // Dragging back empties the steps given back, 5 and 6.
    mouse.drag (cell (4, 40));
    EXPECT_EQ (grid.getStep (4), (Step { 40, true, false, 0.6f }));
    EXPECT_EQ (grid.getStep (5), Step {});
    EXPECT_EQ (grid.getStep (6), Step {});

    const auto before = changes.size();
    mouse.drag ({ 885.0f, handle.y }); // over the scroll bar: outside every column
    // Outside every column the drag is ignored.
    EXPECT_EQ (changes.size(), before);
    EXPECT_EQ (grid.getStep (4).note, 40);

    mouse.drag (cell (0, 40)); // left of the head: the run shrinks to it
    mouse.up (cell (0, 40));
    // The head keeps its own flags.
    EXPECT_EQ (grid.getStep (2), (Step { 40, false, true, 0.6f }));
    EXPECT_EQ (grid.getStep (3), Step {});
    EXPECT_EQ (grid.getStep (4), Step {});
    // The run drag auditioned nothing.
    EXPECT_TRUE (audition.empty());
}

TEST_F (StepPhraseGridTest, TieAccentAndEraseByModeAndModifier)
{
    const Step note { 40, false, false, 0.72f };
    struct Case
    {
        const char* name;
        int mode;
        juce::ModifierKeys modifiers;
        Step before;
        Step after;
    };
    // In mode 0 the modifiers decide: shift toggles tie, right button accent, alt erases. Modes 1
    // to 3 do tie, accent and erase with a plain click. On a rest, tie places a plain note, while
    // accent sets the flag on an empty step.
    const Case cases[] = {
        { "shift ties a note", 0, shift, note, { 40, true, false, 0.72f } },
        { "tie mode unties", 1, left, { 40, true, false, 0.72f }, note },
        { "shift on a rest places", 0, shift, {}, note },
        { "tie mode on a rest places", 1, left, {}, note },
        { "right button accents", 0, right, note, { 40, false, true, 0.72f } },
        { "accent mode on a rest", 2, left, {}, { -1, false, true, 0.72f } },
        { "alt erases", 0, alt, { 40, true, true, 0.3f }, {} },
        { "erase mode", 3, left, note, {} },
    };
    for (const auto& c : cases)
    {
        grid.setEditMode (c.mode);
        grid.setStep (6, c.before);
        changes.clear();
        click (cell (6, 40), c.modifiers);
        EXPECT_EQ (grid.getStep (6), c.after) << c.name;
        // Each click reports exactly one change, carrying the new step.
        ASSERT_EQ (changes.size(), 1u) << c.name;
        EXPECT_EQ (changes[0].second, c.after) << c.name;
    }
}

TEST_F (StepPhraseGridTest, PaintingAcrossCellsEditsEachCellOnce)
{
    mouse.down (cell (1, 38));
    mouse.drag (cell (1, 38).translated (6.0f, 2.0f)); // same cell: already edited in this pass
    mouse.drag (cell (2, 41));
    mouse.drag (cell (3, 43));
    mouse.up (cell (3, 43));
    EXPECT_EQ (grid.getStep (1).note, 38);
    EXPECT_EQ (grid.getStep (2).note, 41);
    EXPECT_EQ (grid.getStep (3).note, 43);
    // Each cell crossed is edited and reported once and auditioned with a balanced on/off pair.
    EXPECT_EQ (changedIndices(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (audition, (std::vector<std::string> { "on 38", "off 38", "on 41", "off 41", "on 43", "off 43" }));
}

TEST_F (StepPhraseGridTest, SettersClampTheirArguments)
{
    // Rows clamp to 1..36 and to what fits below note 128 (120 + 8); the base note clamps at 0.
    grid.setNoteRange (120, 13);
    EXPECT_EQ (grid.getNumRows(), 8);
    grid.setNoteRange (40, 0);
    EXPECT_EQ (grid.getNumRows(), 1);
    grid.setNoteRange (-5, 50);
    EXPECT_EQ (grid.getBaseNote(), 0);
    EXPECT_EQ (grid.getNumRows(), 36);

    grid.setRootNote (-5);
    EXPECT_EQ (grid.getRootNote(), 0);
    grid.setRootNote (300);
    EXPECT_EQ (grid.getRootNote(), 127);

    // The playhead clamps to the last step and resets to -1 when the count shrinks past it.
    grid.setPlayheadStep (99);
    EXPECT_EQ (grid.getPlayheadStep(), 15);
    grid.setNumSteps (8);
    EXPECT_EQ (grid.getPlayheadStep(), -1);
    // Step count stays within 1..128; steps per beat and beats per bar are at least 1.
    grid.setNumSteps (0);
    EXPECT_EQ (grid.getNumSteps(), 1);
    grid.setNumSteps (500);
    EXPECT_EQ (grid.getNumSteps(), 128);
    grid.setStepsPerBeat (0);
    grid.setBeatsPerBar (-3);
    EXPECT_EQ (grid.getStepsPerBeat(), 1);
    EXPECT_EQ (grid.getBeatsPerBar(), 1);

    // Contents clamp: note to -1..127, velocity to 0.05..1. A write at index 128 is dropped, and
    // reads out of range give an empty Step.
    grid.setStep (0, { 200, false, false, 3.0f });
    grid.setStep (1, { -7, false, false, 0.0f });
    grid.setStep (128, { 40, false, false, 0.5f });
    EXPECT_EQ (grid.getStep (0), (Step { 127, false, false, 1.0f }));
    EXPECT_EQ (grid.getStep (1), (Step { -1, false, false, 0.05f }));
    EXPECT_EQ (grid.getStep (-1), Step {});
    // setStep fires no onStepChanged.
    EXPECT_TRUE (changes.empty());
}

TEST_F (StepPhraseGridTest, StepsBeyondTheCountKeepTheirContents)
{
    grid.setStep (10, { 50, false, false, 0.72f });
    grid.setNumSteps (8);
    // Steps past the count read as empty but keep their contents.
    EXPECT_EQ (grid.getStep (10), Step {});
    grid.setNumSteps (16);
    EXPECT_EQ (grid.getStep (10).note, 50);

    grid.setPlayheadStep (4);
    // clearSteps empties hidden steps too and clears the playhead, without reporting changes.
    grid.clearSteps();
    EXPECT_EQ (grid.getStep (10), Step {});
    EXPECT_EQ (grid.getPlayheadStep(), -1);
    EXPECT_TRUE (changes.empty());
}

TEST_F (StepPhraseGridTest, KeyColumnAuditionsRowByRowWithBalancedNotes)
{
    // x = 20 lies in the key column, left of the grid that starts at 56.
    const auto key = [this] (int note) { return juce::Point<float> { 20.0f, cell (0, note).y }; };
    mouse.down (key (48));
    // Moving within one key repeats nothing; reaching another key ends the old note before the new
    // one starts.
    mouse.drag (key (48));
    mouse.drag (key (46));
    mouse.drag (key (45));
    mouse.up (key (45));
    EXPECT_EQ (audition, (std::vector<std::string> { "on 48", "off 48", "on 46", "off 46", "on 45", "off 45" }));
    // Key auditions never edit steps.
    EXPECT_TRUE (changes.empty());

    // Leaving the component ends it too.
    audition.clear();
    mouse.down (key (40));
    grid.mouseExit (makeMouseEvent (grid, { { 900.0f, 10.0f } }));
    EXPECT_EQ (audition, (std::vector<std::string> { "on 40", "off 40" }));
}

TEST_F (StepPhraseGridTest, NotesOutsideTheWindowSurviveLoadsScrollingAndOtherEdits)
{
    // As the pattern page loads a pattern into its 13-row window at 36.
    grid.setStep (0, { 80, false, false, 0.72f });
    // Notes 80 and 10 lie outside rows 36..48 but are stored unchanged.
    grid.setStep (1, { 10, false, true, 0.9f });
    EXPECT_EQ (grid.getStep (0).note, 80);
    EXPECT_EQ (grid.getStep (1).note, 10);

    click (cell (3, 40));
    // Scrolling away and back does not trim them.
    grid.setNoteRange (60, 13);
    grid.setNoteRange (36, 13);
    EXPECT_EQ (grid.getStep (0).note, 80);
    EXPECT_EQ (grid.getStep (1).note, 10);

    // Editing the hidden note's flags reports the note as it is.
    changes.clear();
    // Flag edits keep a hidden note and its velocity: shift ties step 0, and right click turns
    // step 1's accent off.
    click (cell (0, 40), shift);
    click (cell (1, 40), right);
    ASSERT_EQ (changes.size(), 2u);
    EXPECT_EQ (changes[0].second, (Step { 80, true, false, 0.72f }));
    EXPECT_EQ (changes[1].second, (Step { 10, false, false, 0.9f }));

    // Scrolled into view, it is drawn and can be clicked away.
    const auto accent = currentTheme().colour (ColourRole::accentPrimary);
    const juce::Rectangle<int> noteColumn (60, 20, 44, 382); // step 0's column, inside its edges
    auto image = paintToImage (888, 412, [this] (juce::Graphics& g) { grid.paint (g); });
    // No accent pixels while note 80 is off-screen; once the window moves to 74..86 it is drawn.
    EXPECT_EQ (countPixels (image, isNear (accent, 2), noteColumn), 0);
    grid.setNoteRange (74, 13);
    image = paintToImage (888, 412, [this] (juce::Graphics& g) { grid.paint (g); });
    EXPECT_GT (countPixels (image, isNear (accent, 2), noteColumn), 300);
    // Note 80 is visible now, so a click on it removes it.
    click (cell (0, 80));
    EXPECT_EQ (grid.getStep (0).note, -1);
}

TEST_F (StepPhraseGridTest, BeatPillsShowOnlyWhileNothingIsVisibleOrHovered)
{
    const auto pill = currentTheme().colour (ColourRole::textMuted).withAlpha (0.12f);
    const auto paintCount = [&]
    {
        RecordingContext context;
        juce::Graphics g (context);
        grid.paint (g);
        // Counts fills in the pill colour, textMuted at 12 % alpha.
        return (int) context.matching ([&] (const RecordedOp& op) { return op.isColour() && op.colour() == pill; }).size();
    };

    EXPECT_EQ (paintCount(), 4); // one per beat of 16 steps
    grid.mouseMove (makeMouseEvent (grid, { cell (2, 40) }));
    // Hovering a cell hides the pills.
    EXPECT_EQ (paintCount(), 0);
    grid.mouseExit (makeMouseEvent (grid, { { 900.0f, 0.0f } }));
    grid.setStep (3, { 90, false, false, 0.72f }); // outside the rows: still empty to the eye
    EXPECT_EQ (paintCount(), 4);
    grid.setStep (3, { 40, false, false, 0.72f });
    // A note within the rows hides them.
    EXPECT_EQ (paintCount(), 0);
}

} // namespace skelda::widgets::test
