// Shown popup menus need a display (Xvfb in CI).
#include "kit/ScrubField.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
// The field is bound to the fixture's amount parameter, offers modulation drops and has a
// two-entry source menu whose callback ignores the choice, because these tests only check whether
// a menu opens.
class ScrubFieldMenuOnDisplay : public ParameterKitTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display";

        field.attach (tree, ids::amount);
        field.setAcceptsModulationDrops (true);
        field.setModulationSourceMenu ({ "Velocity", "Key" }, [] (int) {});
        window.setBounds (200, 200, 300, 100);
        window.addAndMakeVisible (field);
        field.setTopLeftPosition (10, 10);
        window.show();
        // Showing on a display is asynchronous; waiting until the window shows means the later
        // synthetic clicks reach a field that is really on screen.
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing(); })) << "the window never showed";
    }

    void TearDown() override
    {
        // Dismissing menus goes through the message loop, so the pump waits for the modal count to
        // reach zero before the window goes and the next test starts.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return ! menuIsShowing(); })) << "a menu stayed open";
        window.hide();
    }

    void rightClick()
    {
        // A press with the right-button modifier and a release with none, both at (40, 12), read
        // as one right click with no drag between them.
        SyntheticMouse mouse (field);
        mouse.down ({ 40.0f, 12.0f }, juce::ModifierKeys::rightButtonModifier);
        mouse.up ({ 40.0f, 12.0f });
    }

    DisplayWindow window;
    ScrubField field { 1, false };
    // Only passed as the source component of the simulated drags; it is never added to the window.
    juce::Component chip;
};

TEST_F (ScrubFieldMenuOnDisplay, ARightPressOpensTheMenuOnlyWhileTheFieldIsEnabled)
{
    field.setEnabled (false);
    rightClick();
    pump (300); // a menu that must NOT open: a fixed time on purpose
    EXPECT_FALSE (menuIsShowing()) << "a disabled field opened its menu";

    field.setEnabled (true);
    rightClick();
    EXPECT_TRUE (pumpUntil (menuIsShowing)) << "the enabled field's menu never opened";
}

TEST_F (ScrubFieldMenuOnDisplay, OnlyADropThatMadeARouteOpensTheMenu)
{
    for (const bool routed : { false, true })
    {
        SCOPED_TRACE (routed);
        std::vector<int> sources;
        field.setOnModulationSourceDropped ([&sources, routed] (int source)
                                            {
                                                sources.push_back (source);
                                                return routed;
                                            });
        // The chip's id "lfo1" reaches the callback as source number 5, the value the expectation
        // below pins.
        field.itemDragEnter ({ juce::var ("lfo1"), &chip, {} });
        field.itemDropped ({ juce::var ("lfo1"), &chip, {} });

        EXPECT_EQ (sources, std::vector<int> { 5 });
        EXPECT_FALSE (field.isDragHover());
        // Right after the drop the menu is not up yet, whether or not a route was made.
        EXPECT_FALSE (menuIsShowing()) << "the menu waits until the drop is over";
        // A true return from the drop callback means a route was made, and only then does a menu
        // open later.
        if (routed)
            EXPECT_TRUE (pumpUntil (menuIsShowing));
        else
        {
            pump (300); // a menu that must NOT open: a fixed time on purpose
            EXPECT_FALSE (menuIsShowing()) << "a full matrix made no route: nothing to show";
        }
    }
}

} // namespace skelda::widgets::test
