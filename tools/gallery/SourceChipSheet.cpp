// The source chip: regular and compact, draggable and not, idle, hovered,
// pressed, disabled, inactive, without a colour (hollow ring) and with a
// label too long to fit; and its drag images, narrow and at their limit.
// Focus and a running drag need a display; the surface-states sheet shows the
// status-chip body in those states.
#include "tools/gallery/Gallery.h"

#include "kit/SourceChip.h"

#include <memory>

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

void buildSourceChipSheet (Sheet& sheet)
{
    for (const bool compact : { false, true })
    {
        sheet.section (compact ? "Compact chips" : "Source chips", 172, 52);
        const auto chip = [&sheet, compact] (const char* caption, const char* label, juce::Colour colour) -> sw::SourceChip&
        {
            auto& c = sheet.widget (caption, std::make_unique<sw::SourceChip> ("lfo1", label));
            c.setSource ("lfo1", label, {}, colour, false);
            c.setCompact (compact);
            if (compact)
                c.setSize (112, 28);
            return c;
        };

        chip ("idle", "LFO 1", lfoColour);
        hover (chip ("hover", "LFO 1", lfoColour));
        press (chip ("pressed", "LFO 1", lfoColour));
        chip ("disabled", "LFO 1", lfoColour).setEnabled (false);
        auto& inactive = chip ("inactive", "Filter env", envColour);
        inactive.setSource ("filterEnv", "Filter env", {}, envColour, true);
        chip ("no colour: hollow ring", "Key", juce::Colours::transparentBlack);
        chip ("not draggable", "Macro 1", lfoColour).setDraggable (false);
        auto& plainHover = chip ("not draggable, hover", "Macro 1", lfoColour);
        plainHover.setDraggable (false);
        hover (plainHover);
        chip ("long label", "Smooth random modulation", envColour);
    }

    sheet.section ("Drag images", 172, 44);
    const auto image = [&sheet] (const char* caption, const char* label, juce::Colour colour)
    {
        sheet.painter (caption, [label, colour] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
        {
            sw::SourceChip chip ("lfo1", label);
            chip.setSource ("lfo1", label, {}, colour, false);
            const auto img = chip.createDragImage();
            g.drawImageAt (img, juce::roundToInt (body.getCentreX()) - img.getWidth() / 2,
                           juce::roundToInt (body.getCentreY()) - img.getHeight() / 2);
        });
    };
    image ("one letter: 72 px", "K", lfoColour);
    image ("LFO 1", "LFO 1", lfoColour);
    image ("no colour: mod ring", "Key", juce::Colours::transparentBlack);
    image ("long: 148 px", "Smooth random modulation", envColour);
}

const SheetRegistration sourceChipSheet { "source-chip", "Source chip", buildSourceChipSheet };
} // namespace
} // namespace velmora::gallery
