// Shown popup menus need a display (Xvfb in CI).
#include "kit/DepthSliderItem.h"
#include "kit/Knob.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// Depth-first search of root and its descendants; returns the first DepthSliderItem found, or
// nullptr.
DepthSliderItem* findDepthRow (juce::Component& root)
{
    if (auto* row = dynamic_cast<DepthSliderItem*> (&root))
        return row;
    for (auto* child : root.getChildren())
        if (auto* row = findDepthRow (*child))
            return row;
    return nullptr;
}

// Searches every desktop-level component, because a shown menu is its own desktop window rather
// than a child of the test window.
DepthSliderItem* shownDepthRow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* row = findDepthRow (*desktop.getComponent (i)))
            return row;
    return nullptr;
}

// A left-button event at horizontal position x and vertical position 12 in the row's own
// coordinates.
juce::MouseEvent rowEvent (DepthSliderItem& row, float x)
{
    return makeMouseEvent (row, { { x, 12.0f }, juce::ModifierKeys::leftButtonModifier, { x, 12.0f }, {}, 1, false });
}
} // namespace

// The knob is attached to the amount parameter, placed in a temporary desktop window, and given
// keyboard focus before each test.
class KnobMenuOnDisplay : public ParameterKitTest
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";

        knob = std::make_unique<Knob> (KnobSize::medium, false, false);
        knob->attach (tree, ids::amount);
        window.setBounds (200, 200, 300, 200);
        window.addAndMakeVisible (*knob);
        knob->setTopLeftPosition (10, 10);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        knob->grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&] { return knob->hasKeyboardFocus (false); })) << "the knob never took the focus";
    }

    void TearDown() override
    {
        // Menus are dismissed and the knob is deleted before the window leaves the desktop, so no
        // open menu outlives the knob.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return ! menuIsShowing(); })) << "a menu stayed open";
        knob.reset();
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    // Makes the knob modulated, with two sources and a fixed summary, and routes depth get, begin,
    // set and end through depth and calls. This lets tests check both the value and the order of
    // calls. depth starts at 0.4.
    void wireDepth()
    {
        knob->setModulated (true);
        knob->setModulationSourceMenu ({ "Velocity", "Key" }, [] (int) {});
        knob->setModulationSummary ([] { return juce::String ("Key +40%"); }, [] {});
        knob->setModulationDepthAccess ([this] { return depth; }, [this] { calls.push_back ("begin"); },
                                        [this] (float d) { depth = d; calls.push_back ("set"); },
                                        [this] { calls.push_back ("end"); });
    }

    juce::Component window;
    std::unique_ptr<Knob> knob;
    float depth = 0.4f;
    std::vector<std::string> calls;
};

TEST_F (KnobMenuOnDisplay, DraggingTheDepthRowSetsTheDepthAndClosesTheMenu)
{
    wireDepth();
    knob->showContextMenu();
    ASSERT_TRUE (pumpUntil ([] { return shownDepthRow() != nullptr; }));

    // The menu stays open until the row is released: it must NOT close by
    // itself, so a fixed time on purpose, past the 250 ms in which a menu
    // takes no release.
    pump (300);
    ASSERT_TRUE (menuIsShowing());

    auto* row = shownDepthRow();
    ASSERT_NE (row, nullptr);
    // The row reads its starting depth through the getter wired above.
    EXPECT_FLOAT_EQ (row->getDepth(), 0.4f);
    const auto track = row->track();
    row->mouseDown (rowEvent (*row, track.centreX));
    // The drag ends half of half-width left of the centre. The expected -0.5 is that offset
    // divided by half.
    row->mouseDrag (rowEvent (*row, track.centreX - track.half * 0.5f));
    row->mouseUp (rowEvent (*row, track.centreX - track.half * 0.5f));

    // One set on the press and one on the drag, with begin before them and end after.
    EXPECT_EQ (calls, (std::vector<std::string> { "begin", "set", "set", "end" }));
    EXPECT_FLOAT_EQ (depth, -0.5f);
    EXPECT_TRUE (pumpUntil ([] { return ! menuIsShowing(); })) << "the released row never closed the menu";
    pump (50); // no further call may come: a fixed time on purpose
    // Still four calls: closing the menu adds nothing.
    EXPECT_EQ (calls.size(), 4u);
}

TEST_F (KnobMenuOnDisplay, AnAcceptedDropOpensTheMenuOnceTheDropIsOver)
{
    wireDepth();
    // The knob is not modulated but accepts drops, and the drop callback reports the drop as
    // accepted.
    knob->setModulated (false);
    knob->setAcceptsModulationDrops (true);
    knob->setOnModulationSourceDropped ([] (int) { return true; });

    juce::Component chip;
    knob->itemDropped ({ juce::var ("lfo1"), &chip, {} });
    // The menu is not shown inside itemDropped itself; it appears only once the message loop runs.
    EXPECT_FALSE (menuIsShowing());
    EXPECT_TRUE (pumpUntil (menuIsShowing));
    EXPECT_NE (shownDepthRow(), nullptr);
}

TEST_F (KnobMenuOnDisplay, ARightPressInRoutingModeStillOpensTheMenu)
{
    knob->enterRoutingMode (2, juce::Colours::orange, [] { return 0.0f; }, nullptr, [] (float) {}, nullptr);
    SyntheticMouse mouse (*knob);
    mouse.down ({ 52, 24 }, juce::ModifierKeys::rightButtonModifier);
    mouse.up ({ 52, 24 });
    // A right press in routing mode starts no depth drag.
    EXPECT_FALSE (knob->isDepthDragActive());
    EXPECT_TRUE (pumpUntil (menuIsShowing));
}

TEST_F (KnobMenuOnDisplay, AKnobDeletedWhileItsMenuIsOpenIgnoresTheResult)
{
    wireDepth();
    knob->showContextMenu();
    ASSERT_TRUE (pumpUntil (menuIsShowing));
    // The knob is deleted while its menu is still open; the test passes if the later pumping and
    // dismissal reach no deleted knob.
    knob.reset();
    pump (100); // the open menu must NOT reach the deleted knob: a fixed time on purpose
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([] { return ! menuIsShowing(); })) << "the menu never closed";
}

} // namespace skelda::widgets::test
