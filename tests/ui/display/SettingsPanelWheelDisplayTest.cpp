// Wheel gestures over the settings panel, sent through the editor's window as
// a mouse wheel sends them: needs a window on a display.

#include "support/EditorFixture.h"

namespace velmora::test
{
namespace
{
class SettingsPanelWheelDisplayTest : public ShownEditorTest
{
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        editor->setDisplayScale (1.0f);
        editor->showOverlayPanel (ui::OverlayPanel::settings);
        ASSERT_TRUE (pumpUntil ([this] { return skelda::widgets::test::floatingPanelsAtRest (*editor); }))
            << "the settings panel never finished opening";
    }

    ui::widgets::SettingsPanel& panel() { return editor->getSettingsPanel(); }
    int viewY() { return panel().getViewport().getViewPositionY(); }

    // One notch-sized step at a fixed point over the viewport, 16 ms after
    // the previous one unless a pause is asked for.
    void wheel (float deltaY, int pauseMs = 16)
    {
        time += pauseMs;
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        editor->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, pointer, time, details);
    }

    // Over the viewport's left part, where the body's rows pass as it scrolls.
    juce::Point<float> pointer { 912.0f + 16.0f + 100.0f, 64.0f + 104.0f + 100.0f };
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F (SettingsPanelWheelDisplayTest, AScrollKeepsScrollingOverASliderThatPassesUnderThePointer)
{
    auto& brightness = panel().getBrightnessChip();
    ASSERT_EQ (viewY(), 0);
    ASSERT_FALSE (brightness.getScreenBounds().contains (editor->localPointToGlobal (pointer).roundToInt()));

    for (int step = 0; step < 40; ++step)
        wheel (-0.05f);

    EXPECT_EQ (viewY(), panel().getBody().getHeight() - panel().getViewport().getViewHeight()) << "scrolled to the end";
    EXPECT_DOUBLE_EQ (brightness.getValue(), 0.0);
    EXPECT_FLOAT_EQ (editor->getAppearanceBrightness(), 0.0f);
}

TEST_F (SettingsPanelWheelDisplayTest, ASliderTakesAGestureThatStartsOverItOrWhileItHasTheFocus)
{
    auto& brightness = panel().getBrightnessChip();
    // The chip's row under the pointer.
    panel().getViewport().setViewPosition (0, 420);
    ASSERT_TRUE (brightness.getScreenBounds().contains (editor->localPointToGlobal (pointer).roundToInt()));

    wheel (0.05f, 1000);
    EXPECT_GT (brightness.getValue(), 0.0) << "a gesture that starts over the chip moves it";
    EXPECT_EQ (viewY(), 420);

    // A scroll from the top with the chip focused: the chip takes the wheel
    // as it arrives under the pointer.
    brightness.setValue (0.0, juce::sendNotificationSync);
    brightness.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return brightness.hasKeyboardFocus (false); }));
    panel().getViewport().setViewPosition (0, 0);
    wheel (-0.05f, 1000);
    for (int step = 0; step < 40; ++step)
        wheel (-0.05f);
    EXPECT_NE (brightness.getValue(), 0.0);
    EXPECT_LT (viewY(), 460) << "the scroll stopped at the focused chip";
}

} // namespace
} // namespace velmora::test
