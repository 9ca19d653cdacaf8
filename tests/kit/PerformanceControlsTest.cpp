/*
 * Exercises PerformanceSlider, PerformanceWheel and PressurePad through their shared
 * PerformanceControl interface. Input arrives as synthetic mouse presses and drags, key presses
 * and direct setValue calls. CallLog records each onDragStart, onValueChange and onDragEnd as
 * text, in the order they fire. The slider keeps its value on release, while the wheel and pad
 * spring back to 0 before onDragEnd. Painting is judged on rendered images: the fill height, the
 * lighting while dragging, and where the pad's circle falls.
 */
#include "kit/PerformanceControls.h"
#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

#include <string>

namespace skelda::widgets::test
{
namespace
{
// Every callback of a control, in order.
struct CallLog
{
    std::vector<std::string> calls;

    // Values are logged to two decimals, so an entry such as "0.50" compares as a string without
    // float noise.
    void wire (PerformanceControl& control)
    {
        control.onDragStart = [this] { calls.push_back ("start"); };
        control.onValueChange = [this] (float v) { calls.push_back (juce::String (v, 2).toStdString()); };
        control.onDragEnd = [this] { calls.push_back ("end"); };
    }
};

const juce::KeyPress up { juce::KeyPress::upKey };
const juce::KeyPress down { juce::KeyPress::downKey };
} // namespace

class PerformanceControlsTest : public KitTest
{
protected:
    // Controls keep their default sizes, 44 x 96 for the slider and 96 x 96 for the pad, and the
    // press positions below rely on them.
    PerformanceSlider slider;
    PerformanceWheel wheel;
    PressurePad pad;
};

TEST_F (PerformanceControlsTest, PressPositionsGiveValuesOverEachRange)
{
    struct Case
    {
        PerformanceControl* control;
        float y;
        float expected;
    };
    // Within the 96 px height, y 0 gives the maximum and y 95 the minimum. The slider gives 1 - y
    // / 95, so 47.5 maps to 0.5. The wheel spans -1 to 1 with its centre at 47.5. The pad at 71.25
    // gives 1 - 71.25 / 95 = 0.25. Presses outside the height clamp.
    const Case cases[] = {
        { &slider, 0.0f, 1.0f },  { &slider, 95.0f, 0.0f }, { &slider, 47.5f, 0.5f }, { &slider, 200.0f, 0.0f },
        { &wheel, 0.0f, 1.0f },   { &wheel, 47.5f, 0.0f },  { &wheel, 95.0f, -1.0f }, { &wheel, -30.0f, 1.0f },
        { &pad, 0.0f, 1.0f },     { &pad, 71.25f, 0.25f },  { &pad, 95.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Starting every case at 0.3 shows that the press sets the value rather than leaving it
        // unchanged.
        c.control->setValue (0.3f, false);
        SyntheticMouse mouse (*c.control);
        mouse.down ({ 20.0f, c.y });
        EXPECT_NEAR (c.control->getValue(), c.expected, 1.0e-4f) << c.control->getTitle() << " at y " << c.y;
        // Releasing each press lets the next case start a fresh drag.
        mouse.up ({ 20.0f, c.y });
    }
}

TEST_F (PerformanceControlsTest, SliderHoldsItsValueOnRelease)
{
    CallLog log;
    log.wire (slider);
    SyntheticMouse mouse (slider);
    mouse.down ({ 20.0f, 0.0f });
    mouse.drag ({ 20.0f, 47.5f });
    mouse.up ({ 20.0f, 47.5f });

    EXPECT_FLOAT_EQ (slider.getValue(), 0.5f);
    // The press at the top reports 1.00 before the drag reports 0.50, and both sit between start
    // and end.
    EXPECT_EQ (log.calls, (std::vector<std::string> { "start", "1.00", "0.50", "end" }));
}

TEST_F (PerformanceControlsTest, WheelAndPadSpringBackBeforeTheDragEnds)
{
    for (PerformanceControl* control : { (PerformanceControl*) &wheel, (PerformanceControl*) &pad })
    {
        CallLog log;
        log.wire (*control);
        SyntheticMouse mouse (*control);
        // Pressing at the top reports 1.00. The release reports the return to 0.00 before end, so
        // a listener sees the control at rest by the time the drag finishes.
        mouse.down ({ 20.0f, 0.0f });
        mouse.up ({ 20.0f, 0.0f });

        EXPECT_EQ (control->getValue(), 0.0f);
        EXPECT_EQ (log.calls, (std::vector<std::string> { "start", "1.00", "0.00", "end" })) << control->getTitle();
    }
}

TEST_F (PerformanceControlsTest, DoubleClickResetsSliderAndWheelButNotThePad)
{
    int padCalls = 0;
    pad.setValue (0.6f, false);
    pad.onValueChange = [&] (float) { ++padCalls; };
    // The pad ignores double-clicks: its value stays 0.6 and no callback fires.
    pad.mouseDoubleClick (makeMouseEvent (pad, { { 48.0f, 10.0f } }));
    EXPECT_FLOAT_EQ (pad.getValue(), 0.6f);
    EXPECT_EQ (padCalls, 0);

    for (PerformanceControl* control : { (PerformanceControl*) &slider, (PerformanceControl*) &wheel })
    {
        // -5 lies outside every control's range, so a callback that never fired would show up.
        float reported = -5.0f;
        control->setValue (0.6f, false);
        control->onValueChange = [&] (float v) { reported = v; };
        control->mouseDoubleClick (makeMouseEvent (*control, { { 20.0f, 10.0f } }));
        EXPECT_EQ (control->getValue(), 0.0f);
        EXPECT_EQ (reported, 0.0f);
    }
}

TEST_F (PerformanceControlsTest, ArrowKeysStopAtTheEndsWithoutRepeatedCallbacks)
{
    std::vector<float> values;
    slider.onValueChange = [&] (float v) { values.push_back (v); };
    slider.setValue (0.98f, false);
    // From 0.98 the first up press reaches 1. The second is still reported as handled, but with
    // the value unchanged it fires no callback.
    EXPECT_TRUE (slider.keyPressed (up));
    EXPECT_TRUE (slider.keyPressed (up));
    EXPECT_EQ (values, (std::vector<float> { 1.0f }));

    wheel.setValue (-0.97f, false);
    // -0.97 less one step clamps to -1. Space then centres the wheel and return empties the pad,
    // while a letter key is left unhandled.
    wheel.keyPressed (down);
    EXPECT_EQ (wheel.getValue(), -1.0f);
    EXPECT_TRUE (wheel.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (wheel.getValue(), 0.0f);
    pad.setValue (0.5f, false);
    EXPECT_TRUE (pad.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (pad.getValue(), 0.0f);
    EXPECT_FALSE (pad.keyPressed (juce::KeyPress ('a')));
}

TEST_F (PerformanceControlsTest, DefaultTextsAndFormatter)
{
    struct Case
    {
        PerformanceControl* control;
        float value;
        const char* text;
    };
    // The wheel shows a signed percentage, and 0.004 rounds to a plain 0 with no sign. Slider and
    // pad show unsigned percentages, with 0.333 giving 33.
    const Case cases[] = {
        { &wheel, 0.5f, "+50" }, { &wheel, -0.25f, "-25" }, { &wheel, 0.0f, "0" }, { &wheel, 0.004f, "0" },
        { &slider, 0.5f, "50" }, { &slider, 1.0f, "100" }, { &pad, 0.333f, "33" },
    };
    for (const auto& c : cases)
    {
        c.control->setValue (c.value, false);
        EXPECT_EQ (c.control->valueText(), c.text) << c.value;
    }

    slider.setValueFormatter ([] (float v) { return juce::String (v, 1) + " vel"; });
    slider.setValue (0.5f, false);
    EXPECT_EQ (slider.valueText(), "0.5 vel");
    // An empty formatter brings back the default percentage text.
    slider.setValueFormatter ({});
    EXPECT_EQ (slider.valueText(), "50");
}

TEST_F (PerformanceControlsTest, SetValueClampsAndNotifiesOnlyWhenAskedAndChanged)
{
    std::vector<float> values;
    wheel.onValueChange = [&] (float v) { values.push_back (v); };
    // 3 clamps to 1 silently. -3 clamps to -1 and reports it, and the repeat of -1 changes
    // nothing, so only one value is logged.
    wheel.setValue (3.0f, false);
    EXPECT_EQ (wheel.getValue(), 1.0f);
    wheel.setValue (-3.0f, true);
    wheel.setValue (-1.0f, true);
    EXPECT_EQ (values, (std::vector<float> { -1.0f }));

    slider.setValue (-0.5f, false);
    EXPECT_EQ (slider.getValue(), 0.0f);
}

TEST_F (PerformanceControlsTest, DefaultsAndLabel)
{
    EXPECT_EQ (slider.getLabel(), "MOD");
    EXPECT_EQ (wheel.getLabel(), "PITCH");
    EXPECT_EQ (pad.getLabel(), "PRESS");
    EXPECT_EQ (slider.getTitle(), "Performance slider");
    EXPECT_EQ (wheel.getTitle(), "Performance wheel");
    EXPECT_EQ (pad.getTitle(), "Pressure pad");
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (0, 0, 44, 96));
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (0, 0, 96, 96));
    EXPECT_TRUE (wheel.getWantsKeyboardFocus());
    EXPECT_EQ (slider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    EXPECT_EQ (wheel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    EXPECT_EQ (pad.getMouseCursor(), ClosedHandCursor().cursor()) << "the kit's closed hand";

    // Setting the label also sets the title, which otherwise holds the descriptive name.
    wheel.setLabel ("BEND");
    EXPECT_EQ (wheel.getLabel(), "BEND");
    EXPECT_EQ (wheel.getTitle(), "BEND");
}

TEST_F (PerformanceControlsTest, TinyHeightsKeepTheSliderAndCentreTheWheel)
{
    for (PerformanceControl* control : { (PerformanceControl*) &slider, (PerformanceControl*) &wheel, (PerformanceControl*) &pad })
    {
        // At 1 px of height there is no travel: a press leaves the slider and pad at 0.4, while
        // the wheel snaps to its centre.
        control->setSize (44, 1);
        control->setValue (0.4f, false);
        SyntheticMouse mouse (*control);
        mouse.down ({ 10.0f, 0.0f });
        const auto expected = control == &wheel ? 0.0f : 0.4f;
        EXPECT_FLOAT_EQ (control->getValue(), expected) << control->getTitle();
        mouse.up ({ 10.0f, 0.0f });

        // Nothing to paint into, but painting must not fail.
        const auto image = paintToImage (44, 1, [&] (juce::Graphics& g) { control->paint (g); });
        EXPECT_TRUE (image.isValid());
        // Zero height is painted only into a recording context, and the test passes as long as
        // paint returns.
        control->setSize (44, 0);
        RecordingContext context;
        juce::Graphics g (context);
        control->paint (g);
    }
}

TEST_F (PerformanceControlsTest, SliderFillFollowsTheValueAndLightsWhileDragging)
{
    const auto display = currentTheme().colour (ColourRole::accentDisplay);
    const auto live = currentTheme().colour (ColourRole::accentLive);
    const auto fillHeight = [] (const juce::Image& image, juce::Colour colour)
    { return boundsOfPixels (image, isNear (colour.withAlpha (1.0f), 40)).getHeight(); };

    slider.setValue (1.0f, false);
    const auto full = paintToImage (44, 96, [&] (juce::Graphics& g) { slider.paint (g); });
    slider.setValue (0.5f, false);
    const auto half = paintToImage (44, 96, [&] (juce::Graphics& g) { slider.paint (g); });
    // Track: 96 - 24 - 8 = 64 px of room, less 24 for the caption: 40 px of travel.
    EXPECT_NEAR (fillHeight (full, display.withAlpha (0.85f)), 40, 2);
    // Half the value fills half of the 40 px travel, 20 px, within 2 px.
    EXPECT_NEAR (fillHeight (half, display.withAlpha (0.85f)), 20, 2);

    SyntheticMouse mouse (slider);
    // While the pointer is down the fill uses the live colour, and more than 100 pixels of it must
    // appear.
    mouse.down ({ 20.0f, 47.5f });
    const auto dragging = paintToImage (44, 96, [&] (juce::Graphics& g) { slider.paint (g); });
    EXPECT_GT (countPixels (dragging, isNear (live, 4)), 100);
    mouse.up ({ 20.0f, 47.5f });
}

TEST_F (PerformanceControlsTest, ThePadsCircleStaysBetweenTheReadOutAndTheCaption)
{
    const auto secondary = currentTheme().colour (ColourRole::accentSecondary);
    // For every value from empty to full, the circle must keep clear of the top 24 px read-out and
    // the bottom 24 px caption.
    for (const auto value : { 0.0f, 0.3f, 0.65f, 1.0f })
    {
        SCOPED_TRACE (value);
        pad.setValue (value, false);
        const auto image = paintToImage (96, 96, [&] (juce::Graphics& g) { pad.paint (g); });
        // The circle is located as the bounding box of pixels near the secondary accent.
        const auto circle = boundsOfPixels (image, isNear (secondary, 6));
        ASSERT_FALSE (circle.isEmpty());
        EXPECT_GE (circle.getY(), 24) << "over the read-out";
        EXPECT_LE (circle.getBottom(), 96 - 24) << "over the caption";
    }
}

} // namespace skelda::widgets::test
