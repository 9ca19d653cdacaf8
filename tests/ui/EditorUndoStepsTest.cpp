
/*
 * Makes parameter edits through rows, panels and editor actions, then undoes them through the
 * processor's UndoRecorder. After each undo it compares every raw parameter value with a snapshot
 * taken earlier. The fixture settles pending messages and clears the history when it is built, so
 * the first undo belongs to the test's own edits. Tests undo until canUndo is false to count how
 * many steps were made.
 */
#include "support/EditorFixture.h"
#include "support/MatrixIndices.h"
#include "support/RawParameterValues.h"
#include "support/RoutingFixture.h"
#include "ui/editor/EditorActions.h"
#include "ui/pages/CentrePanel.h"
#include "ui/pages/MacroAssignmentPanel.h"
#include "ui/pages/RoutingRow.h"

#include <map>

// Every editor action that sets several parameters undoes in one step, and
// a value one control only mirrors from another never becomes a step.
namespace velmora::test
{
namespace
{
using namespace ui::matrix;

class EditorUndoSteps : public RoutingFixture
{
protected:
    EditorUndoSteps()
    {
        // Settles before clearing, so steps from messages sent during construction do not count.
        settle();
        history().clearHistory();
    }

    velmora::UndoRecorder& history() { return processor.getUndoRecorder(); }

    // A map from parameter id to raw value, compared key by key with ==.
    std::map<juce::String, float> allRaw() { return rawParameterValues (processor); }

    // Undoes one step and lets every follow-up message run.
    void undoOnce()
    {
        // A failed ASSERT returns only from this helper.
        ASSERT_TRUE (history().undo());
        settle();
    }

    PrivateHome home;
};
} // namespace

// Clearing a slot with five settings is one step, and redo clears it again in one step. Six steps
// exist in all: the clear, plus the five single edits that built the slot.
TEST_F (EditorUndoSteps, AMatrixSlotBuiltAndClearedComesBackWholeWithOneUndo)
{
    auto& tree = processor.parameters;
    ui::setChoiceParameterIndex (tree, slotSourceParamId (4), kLfo1);
    ui::setChoiceParameterIndex (tree, targetDestParamId (4, 1), kCutoff);
    ui::setParameterFromUnits (tree, targetDepthParamId (4, 1), 0.6f);
    ui::setChoiceParameterIndex (tree, targetDestParamId (4, 2), kDrive);
    ui::setParameterFromUnits (tree, targetDepthParamId (4, 2), -0.3f);
    settle();
    const auto built = allRaw();

    // Built after the slot is filled, so the row starts out showing slot 4 as set.
    ui::widgets::RoutingRow row (tree, 4);
    row.setBounds (0, 0, 704, 96);
    settle();
    row.getClearButton().triggerClick();
    settle();
    ASSERT_FALSE (ui::widgets::slotHasSettings (tree, 4));

    undoOnce();
    EXPECT_EQ (allRaw(), built) << "source, destinations and depths together";

    ASSERT_TRUE (history().redo());
    settle();
    EXPECT_FALSE (ui::widgets::slotHasSettings (tree, 4));
    undoOnce();
    EXPECT_EQ (allRaw(), built);

    // Then the five edits that built it, one at a time.
    for (int step = 0; step < 5; ++step)
        undoOnce();
    // The five edits above each made one step, and none remain after them.
    EXPECT_FALSE (history().canUndo());
    EXPECT_FALSE (ui::widgets::slotHasSettings (tree, 4));
}

TEST_F (EditorUndoSteps, DroppingASourceOnAControlIsOneStep)
{
    const auto before = allRaw();
    // One drop sets a source, a destination and a depth, and all of them undo in one step.
    ASSERT_TRUE (assignRoute (processor, kLfo1, kCutoff));
    settle();
    undoOnce();
    EXPECT_EQ (allRaw(), before);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EditorUndoSteps, MacroTargetEditsAndTheirClearAreOneStepEach)
{
    ui::widgets::MacroAssignmentPanel panel (processor);
    panel.setSize (704, 300);
    settle();
    auto& row = panel.getRow (1);

    const auto empty = allRaw();
    // Two steps in all: the pick and the clear, each undone on its own.
    row.handleDestinationMenuResult (2, 5 + 1); // a destination and its fresh depth
    settle();
    const auto picked = allRaw();
    ASSERT_NE (picked, empty);

    row.getClearButton().triggerClick();
    settle();
    undoOnce();
    EXPECT_EQ (allRaw(), picked);
    undoOnce();
    EXPECT_EQ (allRaw(), empty);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EditorUndoSteps, RandomiseAndMorphUndoInOneStepEach)
{
    ui::EditorActions actions (processor);
    const auto before = allRaw();

    ASSERT_TRUE (actions.randomise ("full"));
    settle();
    const auto randomised = allRaw();
    ASSERT_NE (randomised, before);
    // The undo step is named after the randomise mode.
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Randomise full");

    actions.captureSnapshot (false);
    // Morphs halfway between A and B, making one further step.
    ASSERT_TRUE (actions.morphSnapshots (0.5f)); // A is the opening state, B the random one
    settle();
    ASSERT_NE (allRaw(), randomised);

    undoOnce();
    EXPECT_EQ (allRaw(), randomised);
    undoOnce();
    EXPECT_EQ (allRaw(), before);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EditorUndoSteps, ChoosingCloneCopiesInTheSameStepAndMirroringMakesNone)
{
    // Set up before the history is cleared below, so these edits make no steps that count.
    editUnits ("oscRelation", 0.0f);
    editUnits ("osc1DcwDepth", 0.8f);
    editUnits ("osc2DcwDepth", 0.1f);
    ui::widgets::CentrePanel centre (processor);
    centre.setBounds (0, 0, 300, 400);
    settle();
    history().clearHistory();
    const auto split = allRaw();

    // The test expects chip 2 to switch the oscillators to clone, copying oscillator 1's depth
    // over in the same step.
    centre.getHub().getChip (2).triggerClick();
    settle();
    EXPECT_NEAR (units ("osc2DcwDepth"), 0.8f, 1.0e-6f) << "clone copies oscillator 1";

    // An edit on oscillator 1 is mirrored, and undoing the edit undoes the mirror.
    editUnits ("osc1DcwDepth", 0.4f);
    settle();
    EXPECT_NEAR (units ("osc2DcwDepth"), 0.4f, 1.0e-6f);
    undoOnce();
    EXPECT_NEAR (units ("osc1DcwDepth"), 0.8f, 1.0e-6f);
    // One undo reverts both the edit and its mirrored copy.
    EXPECT_NEAR (units ("osc2DcwDepth"), 0.8f, 1.0e-6f);

    undoOnce();
    EXPECT_EQ (allRaw(), split) << "the clone step takes the copy back with it";
    EXPECT_FALSE (history().canUndo());

    // Automation of oscillator 1 is mirrored too, and leaves no step.
    centre.getHub().getChip (1).triggerClick();
    settle();
    // Cleared after the chip click, so only the change below could make a step.
    history().clearHistory();
    setUnits ("osc1DcwDepth", 0.25f);
    settle();
    EXPECT_NEAR (units ("osc2DcwDepth"), 0.25f, 1.0e-6f);
    EXPECT_FALSE (history().canUndo());
}

} // namespace velmora::test
