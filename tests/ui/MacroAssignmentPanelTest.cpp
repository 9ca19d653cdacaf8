/*
 * Tests the macro assignment panel's row layout, destination menu, depth bars, clear button and
 * name editing, each on a real MacroAssignmentPanel built on the fixture's processor. Routing is
 * set with aimMacro and read back through the processor's parameters, so each test checks the
 * panel against parameter state and not against its own widgets alone. Panel rows and slots are
 * zero-based while aimMacro, macroTargetId and destination take one-based macro and target
 * numbers.
 */
#include "support/RoutingFixture.h"

#include "ui/pages/MacroAssignmentPanel.h"
#include "ui/pages/MacroPerformanceCard.h"

namespace velmora::test
{
namespace
{
using namespace ui::widgets;
using skelda::widgets::test::GestureCounter;

class MacroAssignmentPanelTest : public RoutingFixture
{
protected:
    // 704 x 300 is the size the layout tests' pixel positions are worked out for.
    MacroAssignmentPanelTest() { panel.setSize (704, 300); }

    juce::AudioParameterChoice& destination (int macro, int target)
    {
        // Precondition: every slot's "Dest" parameter is an AudioParameterChoice, because the
        // cast's result is dereferenced unchecked.
        return *dynamic_cast<juce::AudioParameterChoice*> (
            processor.parameters.getParameter (macroTargetId (macro, target, "Dest")));
    }

    // Opens the label's editor and types into it, as a user would.
    static void type (juce::Label& label, const juce::String& text)
    {
        label.showEditor();
        // A fatal assertion here returns from this helper only, so the calling test keeps running
        // after it fails.
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        // Passing false sends no change message, so the text stays unapplied in the editor until
        // hideEditor commits it.
        label.getCurrentTextEditor()->setText (text, false);
    }

    MacroAssignmentPanel panel { processor };
};

TEST_F (MacroAssignmentPanelTest, RowColumnsAtTheDefaultSize)
{
    // macroRowColumns takes the row by reference and trims it, which the check after the loop
    // relies on.
    juce::Rectangle<int> row (0, 0, 704, 64);
    const auto c = macroRowColumns (row);
    struct Row
    {
        juce::Rectangle<int> column;
        int x, width;
    };
    // At 704 px: a 16 px margin, label, dot, a 16 px gap, name, an 8 px gap, three 104 px targets
    // 4 px apart, a narrower 84 px fourth, an 8 px gap, then clear ending at 688, which leaves 16
    // px on the right.
    const Row rows[] {
        { c.label, 16, 48 },       { c.dot, 64, 24 },         { c.name, 104, 112 },      { c.targets[0], 224, 104 },
        { c.targets[1], 332, 104 }, { c.targets[2], 440, 104 }, { c.targets[3], 548, 84 }, { c.clear, 640, 48 },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (r.column, juce::Rectangle<int> (r.x, 8, r.width, 48)) << r.x;
    }
    EXPECT_EQ (row, juce::Rectangle<int> (224, 0, 704, 64)) << "left edge moved to the first target, width kept";

    juce::Rectangle<int> wide (0, 0, 1000, 64);
    // The terms match the default row: 32 for the two margins, 208 from the label's left edge to
    // the first target, 56 for clear and its gap, and 12 for three target gaps. 1000 gives 692 / 4
    // = 173, while 704 gives 396, split as 3 x 104 + 84.
    EXPECT_EQ (macroRowColumns (wide).targets[0].getWidth(), (1000 - 32 - 208 - 56 - 12) / 4);
}

TEST_F (MacroAssignmentPanelTest, RowsFollowTheHeadingStrip)
{
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ (panel.getRow (m).getBounds(), juce::Rectangle<int> (0, 32 + 68 * m, 704, 64)) << m;

    auto& row = panel.getRow (0);
    EXPECT_EQ (row.getNameEditor().getBounds(), juce::Rectangle<int> (104, 8, 112, 48));
    // Each target column splits its 48 px height into a 24 px button at the top and an 18 px depth
    // bar at y = 36.
    EXPECT_EQ (row.getTargetButton (0).getBounds(), juce::Rectangle<int> (224, 8, 104, 24));
    EXPECT_EQ (row.getDepthBar (0).getBounds(), juce::Rectangle<int> (224, 36, 104, 18));
    EXPECT_EQ (row.getDepthBar (3).getTrackWidth(), 84);
    EXPECT_EQ (row.getClearButton().getBounds(), juce::Rectangle<int> (640, 8, 48, 48));
}

TEST_F (MacroAssignmentPanelTest, TheDestinationMenuLeavesTheMacrosOut)
{
    // Routes macro 1's first target to choice 3, which row 0's slot 0 shows after refresh.
    aimMacro (1, 1, 3, 0.5f);
    auto& row = panel.getRow (0);
    row.refresh();

    juce::StringArray texts;
    int ticked = 0, tickedId = 0;
    const auto menu = row.buildDestinationMenu (0);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        texts.add (item.text);
        if (item.isTicked)
        {
            ++ticked;
            tickedId = item.itemID;
        }
    }
    auto& dest = destination (1, 1);
    EXPECT_EQ (texts[0], "(unassigned)");
    // The menu has four fewer entries than the parameter has choices, while choice 0 still appears
    // first as "(unassigned)".
    EXPECT_EQ (texts.size(), dest.choices.size() - 4) << "every destination but off and the four macros";
    for (const auto& text : texts)
        EXPECT_FALSE (text.startsWith ("macro ")) << text;
    EXPECT_EQ (ticked, 1);
    // Item IDs are choice index + 1, so no item uses ID 0, the ID PopupMenu returns when it is
    // dismissed. Choice 3 appears as ID 4.
    EXPECT_EQ (tickedId, 4) << "the current destination, index 3";
}

TEST_F (MacroAssignmentPanelTest, PickingADestinationGivesASilentSlotHalfDepth)
{
    struct Row
    {
        float startDepth;
        int picked; // choice index, 0 for "(unassigned)"
        float depth;
    };
    // Starting at 0 or 0.0005 counts as silent, and picking a destination sets the depth to 0.5. A
    // real depth of either sign is kept, and picking "(unassigned)" leaves the depth alone.
    const Row rows[] {
        { 0.0f, 5, 0.5f },
        { 0.0005f, 5, 0.5f },
        { -0.3f, 5, -0.3f },
        { 0.8f, 7, 0.8f },
        { 0.4f, 0, 0.4f },
    };
    auto& row = panel.getRow (1);
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.startDepth) + " -> " + juce::String (r.picked));
        aimMacro (2, 2, 3, r.startDepth);
        // Slot 1 of row 1 is macro 2's target 2, and the result is the menu ID, which is choice +
        // 1.
        row.handleDestinationMenuResult (1, r.picked + 1);
        EXPECT_EQ (destination (2, 2).getIndex(), r.picked);
        EXPECT_NEAR (units (macroTargetId (2, 2, "Depth")), r.depth, 1.0e-4);

        auto& button = row.getTargetButton (1);
        EXPECT_EQ (button.getButtonText(), r.picked == 0 ? "(unassigned)" : destination (2, 2).choices[r.picked]);
        // An unassigned slot dims its button to 0.62 alpha and hides its depth bar.
        EXPECT_NEAR (button.getAlpha(), r.picked == 0 ? 0.62f : 1.0f, 0.005f);
        EXPECT_EQ (row.getDepthBar (1).isVisible(), r.picked != 0);
    }
    EXPECT_EQ (destination (2, 1).getIndex(), 0) << "other slots untouched";
}

TEST_F (MacroAssignmentPanelTest, ClearEmptiesAllEightTargets)
{
    for (int t = 1; t <= 8; ++t)
        aimMacro (3, t, t + 2, -0.4f);
    aimMacro (4, 1, 9, 0.7f);
    panel.getRow (2).getClearButton().triggerClick();
    // Processes any pending work before the parameters are read back.
    settle();
    for (int t = 1; t <= 8; ++t)
    {
        EXPECT_EQ (destination (3, t).getIndex(), 0) << t;
        EXPECT_EQ (units (macroTargetId (3, t, "Depth")), 0.0f) << t;
    }
    EXPECT_EQ (destination (4, 1).getIndex(), 9) << "another macro keeps its routing";
}

TEST_F (MacroAssignmentPanelTest, DepthBarsWriteInsideOneGestureAndShowTheParameter)
{
    aimMacro (1, 3, 4, 0.2f);
    auto& row = panel.getRow (0);
    row.refresh();
    auto& bar = row.getDepthBar (2);
    EXPECT_FLOAT_EQ (bar.getValue(), 0.2f);

    // Counts begin and end gestures on this one depth parameter, and any change made outside them.
    GestureCounter gestures (*processor.parameters.getParameter (macroTargetId (1, 3, "Depth")));
    // Calls the bar's drag callbacks directly. Both value changes must land inside the single
    // begin/end pair.
    bar.onDragStart();
    bar.onValueChange (-0.25f);
    bar.onValueChange (-0.5f);
    bar.onDragEnd();
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    EXPECT_NEAR (units (macroTargetId (1, 3, "Depth")), -0.5f, 1.0e-4);
}

TEST_F (MacroAssignmentPanelTest, NamesAreStoredTrimmedAndSurviveRefreshesWhileTyped)
{
    auto& label = panel.getRow (0).getNameEditor();
    type (label, "  Deep Bass ");
    for (int tick = 0; tick < 5; ++tick)
    {
        // Moving the macro and refreshing every row, as a timer would, must not overwrite text
        // still being typed.
        processor.setMacroValue (0, 0.1f * (float) tick, 1);
        panel.refreshRows();
    }
    ASSERT_TRUE (label.isBeingEdited());
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "  Deep Bass ");

    // false commits the typed text instead of discarding it, and the name is stored trimmed.
    label.hideEditor (false);
    EXPECT_EQ (processor.getMacroName (0), "Deep Bass");
    panel.refreshRows();
    EXPECT_EQ (label.getText(), "Deep Bass");
}

TEST_F (MacroAssignmentPanelTest, APerformanceCardKeepsANameBeingTypedWhileItsMacroMoves)
{
    // The performance card has its own name editor and must keep typed text through the same
    // refreshes.
    MacroPerformanceCard card (processor, 0);
    card.setSize (320, 200);
    auto& label = card.getNameEditor();
    type (label, "Wob");
    for (int tick = 1; tick <= 5; ++tick)
    {
        processor.setMacroValue (0, 0.15f * (float) tick, 1);
        card.refresh();
    }
    ASSERT_TRUE (label.isBeingEdited());
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "Wob");
    label.hideEditor (false);
    EXPECT_EQ (processor.getMacroName (0), "Wob");
}

} // namespace
} // namespace velmora::test
