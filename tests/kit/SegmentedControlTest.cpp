/*
 * Tests a segmented control bound to a choice parameter, where each label becomes a toggle cell
 * and the cell for the parameter's current index is lit. Clicks and host writes both move that
 * selection. The fixture takes the processor's mode parameter and wraps it in a gesture counter,
 * so tests can count begin/end gestures and value writes per click. Host changes reach the cells
 * asynchronously, so state checks wait through pumpUntil. Layout with gaps, empty labels, radio
 * groups and teardown with a pending delivery are covered too.
 */
#include "kit/SegmentedControl.h"
#include "kit/support/KitFixture.h"

#include <thread>

namespace skelda::widgets::test
{

class SegmentedControlTest : public ParameterKitTest
{
protected:
    // Requires ids::mode to name an AudioParameterChoice in the fixture's processor, since the
    // cast result is dereferenced directly.
    juce::AudioParameterChoice& mode = *dynamic_cast<juce::AudioParameterChoice*> (&processor.parameter (ids::mode));
    // Declared after mode so it is built from the already-bound reference; members initialise in
    // declaration order.
    GestureCounter gestures { mode };

    // Toggle state of every cell in cell order, so a whole selection compares in one EXPECT_EQ.
    static std::vector<bool> states (const SegmentedControl& control)
    {
        std::vector<bool> result;
        for (int i = 0; i < control.getNumCells(); ++i)
            result.push_back (control.getCell (i)->getToggleState());
        return result;
    }

    void setIndexFromHost (int index)
    {
        // The index is converted to the normalised 0..1 range first: index 0 maps to 0.0 and the
        // last choice to 1.0.
        mode.setValueNotifyingHost (mode.convertTo0to1 ((float) index));
    }
};

TEST_F (SegmentedControlTest, ClicksWriteOnceInsideAGestureOnlyForANewIndex)
{
    SegmentedControl control (mode, { "Saw", "Square", "Pulse", "Sine" });
    std::vector<int> told;
    control.onChange = [&] (int i) { told.push_back (i); };
    // A fresh control lights the cell for the parameter's current index, here 0.
    EXPECT_EQ (states (control), (std::vector<bool> { true, false, false, false }));

    control.getCell (0)->triggerClick(); // already selected
    // Waiting until the click is delivered makes the following empty checks meaningful: clicking
    // the lit cell yields no gesture, no write and no onChange.
    ASSERT_TRUE (pumpPostedMessages()) << "the click was never delivered";
    EXPECT_TRUE (gestures.values.empty());
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (told.empty());

    control.getCell (2)->triggerClick();
    // onChange can arrive after a posted message, so wait for it instead of asserting at once.
    ASSERT_TRUE (pumpUntil ([&] { return ! told.empty(); }));
    EXPECT_EQ (told, std::vector<int> { 2 });
    EXPECT_EQ (mode.getIndex(), 2);
    // One begin/end pair with exactly one value inside it: the click is a single gesture write.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.values.size(), 1u);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    // Cell states follow the parameter asynchronously, hence a second wait.
    EXPECT_TRUE (pumpUntil ([&] { return states (control) == std::vector<bool> { false, false, true, false }; }));
}

TEST_F (SegmentedControlTest, ChangesFromAnotherThreadReachTheCellsAfterAPump)
{
    SegmentedControl control (mode, { "Saw", "Square", "Pulse", "Sine" });
    // The write happens off the message thread and is joined first; the cells show it only after
    // pumpUntil runs the message loop.
    std::thread host ([this] { setIndexFromHost (3); });
    host.join();
    EXPECT_TRUE (pumpUntil ([&] { return states (control) == std::vector<bool> { false, false, false, true }; }));

    // An index beyond the cells leaves every cell off.
    SegmentedControl two (mode, { "A", "B" });
    // mode now holds index 3, which a two-cell control cannot show.
    EXPECT_EQ (states (two), (std::vector<bool> { false, false }));
}

TEST_F (SegmentedControlTest, WidthsFollowCellsGapAndRemainder)
{
    SegmentedControl control (mode, { "Saw", "Square" });
    const auto w0 = control.getCell (0)->getWidth();
    const auto w1 = control.getCell (1)->getWidth();
    // With no gap the width is the sum of the cells' own widths, and the height is fixed at 44.
    EXPECT_EQ (control.getWidth(), w0 + w1);
    EXPECT_EQ (control.getHeight(), 44);

    control.setGap (2);
    // For two cells, setGap (2) adds 8 px to the preferred width and resizes the control to it.
    EXPECT_EQ (control.getPreferredWidth(), w0 + w1 + 8);
    EXPECT_EQ (control.getWidth(), w0 + w1 + 8);

    control.setSize (149, 44); // 141 px to share: 71 and 70, 8 px apart
    // The odd pixel goes to the first cell; the second starts at 71 + 8 = 79.
    EXPECT_EQ (control.getCell (0)->getBounds(), juce::Rectangle<int> (0, 0, 71, 44));
    EXPECT_EQ (control.getCell (1)->getBounds(), juce::Rectangle<int> (79, 0, 70, 44));

    control.setSize (4, 44); // narrower than the gap: cells shrink to nothing
    // Widths clamp at 0 instead of going negative (4 - 8 leaves -4 to share).
    EXPECT_EQ (control.getCell (0)->getWidth(), 0);
    EXPECT_EQ (control.getCell (1)->getWidth(), 0);
}

TEST_F (SegmentedControlTest, EmptyLabelsGiveAZeroWidthControl)
{
    SegmentedControl control (mode, {});
    EXPECT_EQ (control.getNumCells(), 0);
    // An out-of-range index gives nullptr rather than failing.
    EXPECT_EQ (control.getCell (0), nullptr);
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (0, 0, 0, 44));
    control.setGap (5);
    // With no cells the gap adds nothing.
    EXPECT_EQ (control.getPreferredWidth(), 0);
    EXPECT_EQ (control.getWidth(), 0);
}

TEST_F (SegmentedControlTest, EveryControlHasItsOwnRadioGroup)
{
    SegmentedControl a (mode, { "Saw", "Square" });
    SegmentedControl b (mode, { "Saw", "Square" });
    // Ids are positive and a later control gets a larger one, so these two controls' cells don't
    // share a group.
    EXPECT_GT (a.getRadioGroup(), 0);
    EXPECT_GT (b.getRadioGroup(), a.getRadioGroup());
    EXPECT_EQ (a.getCell (1)->getRadioGroupId(), a.getRadioGroup());

    // Switching one control's cell leaves the other's alone.
    a.getCell (1)->setToggleState (true, juce::dontSendNotification);
    // Radio grouping turns cell 0 of a off even with dontSendNotification.
    EXPECT_FALSE (a.getCell (0)->getToggleState());
    EXPECT_TRUE (b.getCell (0)->getToggleState());
}

TEST_F (SegmentedControlTest, ADeliveryPendingAtDestructionIsDropped)
{
    {
        SegmentedControl control (mode, { "Saw", "Square", "Pulse", "Sine" });
        // The host write schedules a delivery that is still pending when this block ends.
        setIndexFromHost (1);
    }
    // Would touch the destroyed cells if the work marked for the shared poll
    // survived: a crash that must NOT come, given several polls' time on
    // purpose.
    pump (60);

    // A new control reads the current index, 1, at construction, so the write itself was kept even
    // though the old delivery was dropped.
    SegmentedControl control (mode, { "Saw", "Square", "Pulse", "Sine" });
    EXPECT_EQ (states (control), (std::vector<bool> { false, true, false, false }));
}

TEST_F (SegmentedControlTest, AParameterOutsideAProcessorIsWrittenWithoutGestures)
{
    // Built standalone, with no owning processor; a click must still set the index and call
    // onChange.
    juce::AudioParameterChoice display ("display", "Display", { "A", "B", "C" }, 0);
    SegmentedControl control (display, { "A", "B", "C" });
    int told = -1;
    control.onChange = [&] (int i) { told = i; };
    control.getCell (1)->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return told == 1; }));
    EXPECT_EQ (display.getIndex(), 1);
}

} // namespace skelda::widgets::test
