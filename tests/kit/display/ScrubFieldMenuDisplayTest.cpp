// Shown popup menus need a display (Xvfb in CI).
#include "kit/ScrubField.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
bool menuIsShowing()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}
} // namespace

class ScrubFieldMenuOnDisplay : public ParameterKitTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display";

        field.attach (tree, ids::amount);
        field.setModulationSourceMenu ({ "Velocity", "Key" }, [] (int) {});
        window.setBounds (200, 200, 300, 100);
        window.addAndMakeVisible (field);
        field.setTopLeftPosition (10, 10);
        window.show();
        pump (50);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        window.hide();
    }

    void rightClick()
    {
        SyntheticMouse mouse (field);
        mouse.down ({ 40.0f, 12.0f }, juce::ModifierKeys::rightButtonModifier);
        mouse.up ({ 40.0f, 12.0f });
    }

    ScrubField field { 1, false };
    DisplayWindow window;
};

TEST_F (ScrubFieldMenuOnDisplay, ARightPressOpensTheMenuOnlyWhileTheFieldIsEnabled)
{
    field.setEnabled (false);
    rightClick();
    pump (300);
    EXPECT_FALSE (menuIsShowing()) << "a disabled field opened its menu";

    field.setEnabled (true);
    rightClick();
    EXPECT_TRUE (pumpUntil (menuIsShowing, 2000));
}

} // namespace skelda::widgets::test
