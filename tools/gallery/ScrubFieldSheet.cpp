// The scrub field in its six variants, each idle, hovered, pressed, disabled,
// bipolar, wired for modulation (bullet, source dots and their overflow), as a
// drop candidate and drop target, waiting for MIDI learn (at the start of its
// pulse) and in typed entry. Keyboard focus cannot
// be reached without a display; typed entry shows the focused editor.
#include "tools/gallery/Gallery.h"

#include "kit/ScrubField.h"

#include <memory>

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;
using ScrubField = sw::ScrubField;

struct VariantRow
{
    int variant;
    const char* heading;
    const char* label;
    int cellWidth, bodyHeight;
};

const VariantRow variants[] = {
    { 0, "Variant 0: value only", "", 120, 40 },
    { 1, "Variant 1: caption and value", "Rate", 176, 40 },
    { 2, "Variant 2: compact caption and value", "Dly", 120, 40 },
    { 3, "Variant 3: caption above value", "Attack", 120, 60 },
    { 4, "Variant 4: horizontal bar", "Depth", 232, 40 },
    { 5, "Variant 5: vertical bar", "Level", 120, 164 },
};

void wire (ScrubField& field, int dotCount)
{
    field.setModulationSummary ([] { return juce::String ("LFO 1 +35%"); }, [] {});
    field.setSourceDotProvider ([dotCount]
    {
        const juce::Colour colours[] = { lfoColour, envColour, macroColour, keyColour, lfoColour };
        std::vector<sw::SourceDot> dots;
        for (int i = 0; i < dotCount; ++i)
            dots.push_back ({ i + 1, colours[i % 5] });
        return dots;
    });
}

void buildScrubFieldSheet (Sheet& sheet)
{
    for (const auto& row : variants)
    {
        sheet.section (row.heading, row.cellWidth, row.bodyHeight);

        const auto add = [&] (const char* caption, bool bipolar, double value) -> ScrubField&
        {
            auto& field = sheet.widget (caption, std::make_unique<ScrubField> (row.variant, bipolar));
            field.setRange (bipolar ? -1.0 : 0.0, 1.0);
            field.setValue (value, juce::dontSendNotification);
            field.setLabel (row.label);
            return field;
        };

        add ("idle", false, 0.42);
        hover (add ("hover", false, 0.42));
        press (add ("pressed", false, 0.42));
        add ("disabled", false, 0.42).setEnabled (false);
        add ("bipolar +", true, 0.35);
        add ("bipolar -", true, -0.6);
        wire (add ("wired, no dots", false, 0.42), 0);
        wire (add ("wired, 2 dots", false, 0.42), 2);
        wire (add ("wired, 5 dots", false, 0.42), 5);

        auto& candidate = add ("drop candidate", false, 0.42);
        candidate.setAcceptsModulationDrops (true);
        candidate.setDragHighlight (true, envColour);

        auto& target = add ("drop hover", false, 0.42);
        target.setAcceptsModulationDrops (true);
        target.setDragHighlight (true, envColour);
        target.itemDragEnter ({ juce::var (5), nullptr, {} });

        auto& learning = add ("MIDI learn", false, 0.42);
        learning.setMidiLearnPending (true);

        auto& editing = add ("typed entry", false, 0.42);
        {
            juce::Image scratch (juce::Image::ARGB, std::max (1, editing.getWidth()), std::max (1, editing.getHeight()), true);
            juce::Graphics g (scratch);
            editing.paint (g); // lays out the value text the editor opens over
        }
        editing.enterEditMode();
    }
}

const SheetRegistration scrubFieldSheet { "scrub-field", "Scrub field", buildScrubFieldSheet };
} // namespace
} // namespace velmora::gallery
