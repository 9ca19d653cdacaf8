// The performance slider, wheel and pressure pad at several values, hovered
// and while pressed (the wheel and pad spring back once released), with the
// default value texts and a formatter.
#include "tools/gallery/Gallery.h"

#include "kit/PerformanceControls.h"

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

// Sets a label only when one is given. The calls that pass {} keep the control's own label.
template <typename Control>
Control& addControl (Sheet& sheet, const juce::String& caption, const juce::String& label, float value)
{
    auto& control = sheet.widget (caption, std::make_unique<Control>());
    if (label.isNotEmpty())
        control.setLabel (label);
    control.setValue (value, false);
    return control;
}

void buildPerformanceSheet (Sheet& sheet)
{
    sheet.section ("Performance slider", 110, 110);
    addControl<sw::PerformanceSlider> (sheet, "0", "MOD", 0.0f);
    addControl<sw::PerformanceSlider> (sheet, "0.5", "MOD", 0.5f);
    addControl<sw::PerformanceSlider> (sheet, "1", "VEL", 1.0f);
    hover (addControl<sw::PerformanceSlider> (sheet, "0.3, hovered", "MOD", 0.3f));
    auto& dragged = addControl<sw::PerformanceSlider> (sheet, "dragging to 0.7", "MOD", 0.0f);
    // Presses at y 95 * 0.3 = 28.5, which is 30 % down a 95 px span. That matches the caption's
    // 0.7, since 1 - 0.3 = 0.7.
    press (dragged, { 22.0f, 95.0f * 0.3f });
    auto& formatted = addControl<sw::PerformanceSlider> (sheet, "with a formatter", "VEL", 0.72f);
    // Maps 0 to 1 onto 0 to 127 and rounds. For example, 0.72 * 127 = 91.44, which is shown as
    // "91".
    formatted.setValueFormatter ([] (float v) { return juce::String (juce::roundToInt (v * 127.0f)); });

    sheet.section ("Performance wheel", 110, 110);
    addControl<sw::PerformanceWheel> (sheet, "-1", "BEND", -1.0f);
    addControl<sw::PerformanceWheel> (sheet, "-0.25", "BEND", -0.25f);
    addControl<sw::PerformanceWheel> (sheet, "0 (rest)", {}, 0.0f);
    addControl<sw::PerformanceWheel> (sheet, "+0.5", "BEND", 0.5f);
    hover (addControl<sw::PerformanceWheel> (sheet, "+1, hovered", "BEND", 1.0f));
    auto& bent = addControl<sw::PerformanceWheel> (sheet, "dragging to +0.6", "BEND", 0.0f);
    // Presses at y 95 * 0.2 = 19. On a -1 to +1 span, 1 - 2 * 0.2 = 0.6 gives the caption's +0.6.
    press (bent, { 22.0f, 95.0f * 0.2f });

    sheet.section ("Pressure pad", 120, 110);
    addControl<sw::PressurePad> (sheet, "0 (rest)", {}, 0.0f);
    addControl<sw::PressurePad> (sheet, "0.4", {}, 0.4f);
    addControl<sw::PressurePad> (sheet, "1", {}, 1.0f);
    hover (addControl<sw::PressurePad> (sheet, "hovered", {}, 0.0f));
    auto& pressed = addControl<sw::PressurePad> (sheet, "pressed at 0.65", {}, 0.0f);
    // Presses at y 95 * 0.35 = 33.25 and x 48 in the wider cell. 1 - 0.35 = 0.65 gives the
    // caption's value.
    press (pressed, { 48.0f, 95.0f * 0.35f });
}

const SheetRegistration performanceSheet { "performance-controls", "Performance slider, wheel and pressure pad",
                                           buildPerformanceSheet };
} // namespace
} // namespace velmora::gallery
