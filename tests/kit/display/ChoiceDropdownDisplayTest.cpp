// Shown popup menus need a display (Xvfb in CI).
#include "kit/ChoiceDropdown.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
juce::Component* shownMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}

void press (int key)
{
    if (auto* menu = shownMenu())
        menu->keyPressed (juce::KeyPress (key));
}
} // namespace

class ChoiceDropdownOnDisplay : public KitTest
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";

        window.setBounds (200, 200, 300, 200);
        window.addAndMakeVisible (dropdown);
        dropdown.setBounds (10, 10, 160, 32);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        dropdown.getComboBox().onChange = [this] { ++changes; };
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return shownMenu() == nullptr; })) << "a menu stayed open";
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    void open()
    {
        dropdown.getComboBox().showPopup();
        ASSERT_TRUE (pumpUntil ([] { return shownMenu() != nullptr; }));
    }

    juce::Component window;
    ChoiceDropdown dropdown { "Routes" };
    int changes = 0;
};

TEST_F (ChoiceDropdownOnDisplay, AnEmptyPopupOffersNothingToChoose)
{
    open();
    press (juce::KeyPress::downKey);
    press (juce::KeyPress::returnKey); // the placeholder is disabled: nothing happens
    pump (100); // a change that must NOT come: a fixed time on purpose
    EXPECT_EQ (changes, 0);

    press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (pumpUntil ([] { return shownMenu() == nullptr; })) << "Escape never closed the menu";
    pump (50); // a change that must NOT come: a fixed time on purpose
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (dropdown.getSelectedId(), 0);
}

TEST_F (ChoiceDropdownOnDisplay, ChoosingFromThePopupSelectsTheItem)
{
    dropdown.addItem ("ADD", 1);
    dropdown.addItem ("MULTIPLY", 2);
    dropdown.addItem ("GATE", 3);
    dropdown.setSelectedId (2, juce::dontSendNotification);

    open(); // the current item starts highlighted: Return chooses it again
    press (juce::KeyPress::returnKey);
    EXPECT_TRUE (pumpUntil ([] { return shownMenu() == nullptr; })) << "Return never closed the menu";
    pump (50); // a change that must NOT come: a fixed time on purpose
    EXPECT_EQ (dropdown.getSelectedId(), 2);

    open();
    press (juce::KeyPress::downKey);
    press (juce::KeyPress::returnKey);
    EXPECT_TRUE (pumpUntil ([&] { return changes == 1; })) << "the chosen item never reached the box";
    EXPECT_EQ (dropdown.getSelectedId(), 3);

    dropdown.getComboBox().setEnabled (false); // a disabled box opens nothing
    dropdown.getComboBox().showPopup();
    pump (100); // a menu that must NOT open: a fixed time on purpose
    EXPECT_EQ (shownMenu(), nullptr);
}

} // namespace skelda::widgets::test
