// Inline chips in every state: slider (plain, well and status looks), toggle
// off and on, and the readout, each idle, hovered, pressed, focused and
// disabled; then the live widgets with formatters, a value colour and a
// narrow toggle that drops its ON/OFF text; then bipolar bars.
#include "tools/gallery/Gallery.h"

#include "kit/BipolarBar.h"
#include "kit/InlineChips.h"

#include <memory>

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

// The table's columns, in the same order as the captions given in buildInlineChipsSheet.
enum class ChipColumn
{
    idle,
    hover,
    down,
    focused,
    disabled
};
// chipRow walks this array, so each row gets one cell per column in this order.
constexpr ChipColumn chipColumns[] = { ChipColumn::idle, ChipColumn::hover, ChipColumn::down, ChipColumn::focused,
                                       ChipColumn::disabled };

Sheet::Painter chipCell (sw::InlineChipSpec spec, ChipColumn column)
{
    // Hover and pressed both count as highlighted, only pressed is down, and only disabled clears
    // enabled; e.g. ChipColumn::down gives highlighted, down, not focused, enabled.
    spec.highlighted = column == ChipColumn::hover || column == ChipColumn::down;
    spec.down = column == ChipColumn::down;
    spec.focused = column == ChipColumn::focused;
    spec.enabled = column != ChipColumn::disabled;
    return [spec] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
    {
        // The chip is painted at a fixed 28 px height, centred vertically and as wide as the body.
        sw::paintInlineChip (g, body.toNearestInt().withSizeKeepingCentre (juce::roundToInt (body.getWidth()), 28), spec);
    };
}

std::vector<Sheet::Painter> chipRow (const sw::InlineChipSpec& spec)
{
    std::vector<Sheet::Painter> cells;
    for (auto column : chipColumns)
        cells.push_back (chipCell (spec, column));
    return cells;
}

// Sets only label, value text, kind, variant and on; chipCell then overwrites the state flags for
// each column.
sw::InlineChipSpec spec (const char* label, const char* value, int kind, int variant, bool on = false)
{
    sw::InlineChipSpec s;
    s.label = label;
    s.valueText = value;
    s.kind = kind;
    s.variant = variant;
    s.on = on;
    return s;
}

void buildInlineChipsSheet (Sheet& sheet)
{
    // The caption column and the five cells are each 150 px wide with 32 px bodies.
    sheet.table ("Inline chips (paintInlineChip)", { "idle", "hover", "pressed", "focused", "disabled" }, 150, 150, 32);
    sheet.row ("slider, plain", chipRow (spec ("Gain", "-3.0 dB", 0, 0)));
    sheet.row ("slider, well", chipRow (spec ("Tempo", "120.0", 0, 1)));
    sheet.row ("slider, status", chipRow (spec ("Glide", "80 ms", 0, 2)));
    sheet.row ("toggle off", chipRow (spec ("Legato", "OFF", 1, 0)));
    sheet.row ("toggle on", chipRow (spec ("Legato", "ON", 1, 0, true)));
    sheet.row ("readout", chipRow (spec ("CPU", "12%", 2, 0)));

    sheet.section ("Live chips", 150, 32);
    // These widgets have no size of their own, so each fills its 150 × 32 body; they are
    // configured after widget() returns, once they are placed.
    auto& slider = sheet.widget ("slider 0.5, no formatter", std::make_unique<sw::InlineChipSlider> ("Mix"));
    slider.setValue (0.5);
    auto& ms = sheet.widget ("formatter with lower-case unit", std::make_unique<sw::InlineChipSlider> ("Glide"));
    // E.g. 0.3 × 500 = 150, so the chip reads 150 ms.
    ms.setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v * 500)) + " ms"; });
    ms.setValue (0.3);
    auto& well = sheet.widget ("well, hovered", std::make_unique<sw::InlineChipSlider> ("Octave"));
    well.setVariant (1);
    // Maps 0..1 to -2..2, rounded; e.g. 0.5 reads 0.
    well.setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v * 4 - 2)); });
    // Sent after the variant and formatter are set, so the hovered paint uses them.
    hover (well);
    auto& narrow = sheet.widget ("60 px, long label", std::make_unique<sw::InlineChipSlider> ("Brightness level"));
    // setSize after placement keeps the top-left corner hold gave it, so this chip sits at the
    // body's left edge instead of centred.
    narrow.setSize (60, 28);
    auto& toggle = sheet.widget ("toggle on", std::make_unique<sw::InlineChipToggle> ("Legato"));
    // dontSendNotification switches the toggle on without notifying any listeners.
    toggle.setToggleState (true, juce::dontSendNotification);
    auto& small = sheet.widget ("toggle 80 px: no text", std::make_unique<sw::InlineChipToggle> ("Legato"));
    small.setSize (80, 28);
    auto& readout = sheet.widget ("readout, value colour", std::make_unique<sw::InlineChipReadout> ("CPU"));
    readout.setValueText ("97%");
    readout.setValueColour (juce::Colour (0xffff8a3d));
    auto& disabled = sheet.widget ("slider, disabled", std::make_unique<sw::InlineChipSlider> ("Gain"));
    disabled.setValue (0.25);
    disabled.setEnabled (false);

    sheet.section ("Bipolar bars", 340, 44);
    // Adds a fresh bar to the 340 × 44 section, sets its value and interactivity, and returns it
    // so a caller can change one more setting.
    const auto bar = [&sheet] (const char* caption, float value, bool interactive) -> sw::BipolarBar&
    {
        auto& b = sheet.widget (caption, std::make_unique<sw::BipolarBar>());
        b.setValue (value);
        b.setInteractive (interactive);
        return b;
    };
    bar ("0, display only", 0.0f, false);
    bar ("+25%, display only", 0.25f, false);
    bar ("-60%, interactive", -0.6f, true);
    // Hovered after setup, so the hover paint shows the full positive value.
    hover (bar ("+100%, hovered", 1.0f, true));
    bar ("-100%", -1.0f, true);
    bar ("0.004 reads 0%", 0.004f, true).setShowValueChip (true);
    bar ("+40%, no read-out", 0.4f, true).setShowValueChip (false);
    bar ("-30%, track 160", -0.3f, true).setTrackWidth (160);
}
} // namespace

// A namespace-scope object, so the sheet joins the registry during static initialization.
const SheetRegistration inlineChipsSheet { "inline-chips", "Inline chips and bipolar bars", buildInlineChipsSheet };

} // namespace velmora::gallery
