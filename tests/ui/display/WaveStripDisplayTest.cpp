// Accessibility handlers exist only for components on a display (Xvfb in CI).

#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/pages/WaveStrip.h"

namespace velmora::test
{
namespace
{
using skelda::widgets::test::DisplayWindow;

class WaveStripOnDisplay : public skelda::widgets::test::KitTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP here skips the test body too, and the window is never shown.
        if (! skelda::widgets::test::hasDisplay())
            GTEST_SKIP() << "needs a display";
        window.setBounds (200, 200, 320, 60);
        window.addAndMakeVisible (strip);
        strip.setBounds (10, 10, 296, 36);
        window.show();
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing(); }));
    }

    void TearDown() override { window.hide(); }

    juce::AudioParameterChoice& wave()
    {
        // Dereferenced without a check, so osc1Wave must be a choice parameter.
        return *dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("osc1Wave"));
    }

    VelmoraAudioProcessor processor;
    ui::widgets::WaveStrip strip { processor.parameters, 1 };
    DisplayWindow window;
};

TEST_F (WaveStripOnDisplay, AnAccessibilityPressOnACellSelectsItsShape)
{
    // Starts at index 0 so that pressing cell 7 is a real change.
    wave().setValueNotifyingHost (wave().convertTo0to1 (0.0f));
    auto* handler = strip.getCell (7).getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    // Both waits poll the message loop, so an update the strip makes on a later message still
    // counts.
    EXPECT_TRUE (pumpUntil ([this] { return wave().getIndex() == 7; }));
    EXPECT_TRUE (pumpUntil ([this] { return strip.getCell (7).getToggleState(); }));
}

} // namespace
} // namespace velmora::test
