/*
 * Checks a panel whose enable switch is tied to a parameter. The switch writes the parameter, and
 * the panel's enabled state, dimming and title badge change only when that parameter's change is
 * delivered on the message thread. The local card subclass keeps the chip returned by
 * installEnableControl so tests can click it, read it and swap its handlers. Each test installs
 * the chip after setting the parameter, then pumps the message loop until the panel has caught up.
 * Fixed-time pumps are used only where a change must not come.
 */
#include "kit/BypassablePanel.h"
#include "kit/support/KitFixture.h"

#include <thread>

namespace skelda::widgets::test
{
namespace
{
// A card as the pages make one: it keeps the chip the panel installs.
class Card final : public BypassablePanel
{
public:
    using BypassablePanel::BypassablePanel;

    // The width argument becomes the chip's width: 24 gives a 24 px chip, and 0 is raised to 1, as
    // the narrow-card test shows.
    void install (juce::AudioProcessorValueTreeState& state, const juce::String& id, int width)
    {
        chip = installEnableControl (state, id, "Power", "Switches the section on or off.", width);
    }

    // Held here because the panel hands the chip back to its caller, so it lives as long as the
    // card does.
    std::unique_ptr<BypassToggleChip> chip;
};
} // namespace

class BypassablePanelTest : public ParameterKitTest
{
protected:
    BypassablePanelTest()
    {
        // These bounds give the header numbers checked in the layout test.
        card.setBounds (0, 0, 300, 200);
        card.addDimmedComponent (&content);
    }

    void setPowerFromHost (float value) { power.setValueNotifyingHost (value); }

    // Declared before gestures, since members initialise in declaration order and the counter is
    // built from this reference.
    juce::RangedAudioParameter& power = processor.parameter (ids::power);
    GestureCounter gestures { power };
    Card card { "Delay" };
    juce::Component content;
};

TEST_F (BypassablePanelTest, TheChipWritesInOneGestureAndTheDimmingFollowsTheParameter)
{
    // Starting on means the click below makes one change, to 0.
    setPowerFromHost (1.0f);
    card.install (tree, ids::power, 24);
    ASSERT_TRUE (card.isSectionEnabled());
    // Drops whatever install counted, so only the click's gesture remains.
    gestures.reset();

    card.chip->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! gestures.values.empty(); }));
    // One value inside one begin/end pair, and nothing written outside it.
    EXPECT_EQ (gestures.values, std::vector<float> { 0.0f });
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);

    EXPECT_TRUE (pumpUntil ([&] { return ! card.isSectionEnabled(); }));
    EXPECT_EQ (card.getTitle().getActionText(), "BYPASS");
    // The 0.004 tolerance is about one 8-bit alpha step (1/255 ≈ 0.0039).
    EXPECT_NEAR (content.getAlpha(), 0.9f, 0.004f);
    EXPECT_NEAR (card.getTitle().getAlpha(), 0.9f, 0.004f);
}

TEST_F (BypassablePanelTest, ThePanelChangesOnlyWhenTheParameterChangeArrives)
{
    setPowerFromHost (1.0f);
    card.install (tree, ids::power, 24);
    // Flips the toggle silently, as a click does before onClick, so onClick reads the new off
    // state.
    card.chip->setToggleState (false, juce::dontSendNotification); // as the click flips it
    card.chip->onClick();
    EXPECT_FLOAT_EQ (power.getValue(), 0.0f);
    // The write is synchronous, yet the panel stays enabled and undimmed until the parameter
    // notification is delivered.
    EXPECT_TRUE (card.isSectionEnabled());
    EXPECT_FLOAT_EQ (content.getAlpha(), 1.0f);
    EXPECT_TRUE (pumpUntil ([&] { return ! card.isSectionEnabled(); }));
}

TEST_F (BypassablePanelTest, HostChangesFromAnotherThreadSwitchAtHalfway)
{
    card.install (tree, ids::power, 24); // the switch starts off
    EXPECT_FALSE (card.isSectionEnabled());
    EXPECT_NEAR (content.getAlpha(), 0.9f, 0.004f);

    std::vector<bool> told;
    // Keeps the installed handler so the wrapper can record each call and still forward it.
    auto forward = card.chip->onStateChange;
    card.chip->onStateChange = [&] (bool on)
    {
        told.push_back (on);
        forward (on);
    };

    // 0.6 lies past halfway, so it reads as on; joining first ensures the change was made before
    // pumping starts.
    std::thread host ([this] { setPowerFromHost (0.6f); });
    host.join();
    EXPECT_TRUE (pumpUntil ([&] { return card.isSectionEnabled(); }));
    EXPECT_TRUE (card.chip->getToggleState());
    EXPECT_TRUE (card.getTitle().getActionText().isEmpty());
    EXPECT_FLOAT_EQ (content.getAlpha(), 1.0f);
    // Exactly one state change reaches the chip, and it says on.
    EXPECT_EQ (told, std::vector<bool> { true });
}

TEST_F (BypassablePanelTest, DimmedComponentsAddedLaterOrDeletedAreHandled)
{
    // Disabling first shows that a component added later takes the current dimming at once.
    card.setSectionEnabled (false);
    juce::Component late;
    card.addDimmedComponent (&late);
    EXPECT_NEAR (late.getAlpha(), 0.9f, 0.004f);

    {
        juce::Component doomed;
        card.addDimmedComponent (&doomed);
    }
    // The destroyed component and a null pointer both stay registered, so re-enabling has to pass
    // over them.
    card.addDimmedComponent (nullptr);
    card.setSectionEnabled (true); // must skip the dead entries
    EXPECT_FLOAT_EQ (late.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (content.getAlpha(), 1.0f);

    // Bypass text shows only while disabled: set while enabled it leaves the action text empty
    // until the next disable.
    card.setBypassText ("OFF");
    EXPECT_TRUE (card.getTitle().getActionText().isEmpty());
    card.setSectionEnabled (false);
    EXPECT_EQ (card.getTitle().getActionText(), "OFF");
}

TEST_F (BypassablePanelTest, HeaderLayoutWithAndWithoutAChip)
{
    // Without a chip the title leaves 48 px free: row 20..280 at y 8.
    EXPECT_EQ (card.headerRightInset(), 48);
    // 20 + 212 = 232 = 280 - 48: the title stops at the inset measured from the 280 px right edge.
    EXPECT_EQ (card.getTitle().getBounds(), juce::Rectangle<int> (20, 8, 212, 24));

    card.install (tree, ids::power, 24);
    // With a chip the inset is its width plus 12 (24 gives 36, and 1 gives 13 below); the title
    // ends 4 px before the chip at 256, since 20 + 232 = 252.
    EXPECT_EQ (card.headerRightInset(), 36);
    EXPECT_EQ (card.chip->getBounds(), juce::Rectangle<int> (256, 12, 24, 24));
    EXPECT_EQ (card.getTitle().getBounds(), juce::Rectangle<int> (20, 8, 232, 24));

    Card narrow { "Tiny" };
    narrow.setBounds (0, 0, 300, 40);
    narrow.install (tree, ids::power, 0);
    EXPECT_EQ (narrow.chip->getWidth(), 1);
    EXPECT_EQ (narrow.headerRightInset(), 13);
}

TEST_F (BypassablePanelTest, AMissingParameterLeavesAnInertSwitch)
{
    // An id absent from the tree gives a chip with no parameter.
    card.install (tree, "no-such-parameter", 24);
    EXPECT_EQ (card.chip->getParameter(), nullptr);
    EXPECT_TRUE (card.chip->getToggleState());
    EXPECT_TRUE (card.isSectionEnabled());

    card.chip->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return ! card.chip->getToggleState(); })) << "the click never switched the chip off";
    // What must NOT happen (a parameter sync disabling the section) gets a
    // fixed time on purpose.
    pump (50);
    EXPECT_TRUE (card.isSectionEnabled()); // no parameter sync ever runs
}

TEST_F (BypassablePanelTest, TheTitleTakesNoClicksAndTheChipIsAFocusableSwitch)
{
    SectionTitle title ("Filter");
    bool self = true, children = true;
    // Both false: the title takes no mouse clicks, neither itself nor through its children.
    title.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (title.getTextStyle(), 2);
    EXPECT_FALSE (title.getWantsKeyboardFocus()) << "a title with nothing to do is no focus stop";
    title.setBadgeText ("BYPASS");
    EXPECT_FALSE (title.getWantsKeyboardFocus());

    card.install (tree, ids::power, 24);
    EXPECT_FALSE (card.getTitle().getWantsKeyboardFocus());
    EXPECT_TRUE (card.chip->getWantsKeyboardFocus());
    EXPECT_EQ (card.chip->getTitle(), "Power");
    EXPECT_EQ (card.chip->getHelpText(), "Switches the section on or off.");
    // The panel's getTitle returns its title row, so the base class is named to read the
    // accessible title.
    EXPECT_EQ (card.juce::Component::getTitle(), "Delay"); // getTitle() of the panel is its title row
}

} // namespace skelda::widgets::test
