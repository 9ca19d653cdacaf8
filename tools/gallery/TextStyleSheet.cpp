// The 16 text styles, text colours and the ellipsis of text that does not fit.
#include "tools/gallery/Gallery.h"

#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <array>

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

// Pairs a caption for each style with the text drawn in it; only the sample is passed to drawText.
struct StyleSample
{
    const char* description;
    const char* sample;
};

// Entry i belongs to text style i, and the array's size is tied to textStyleCount.
constexpr std::array<StyleSample, sw::textStyleCount> samples { {
    { "semibold 15, tracking 0.375", "Phase distortion 0123" },
    { "semibold 18: dialog titles", "Save preset as" },
    { "semibold 11, tracking 0.88, capitals", "oscillator one" },
    { "semibold 13: preset name", "Init Clean Sub" },
    { "book 14: body text", "Replace the current sound?" },
    { "book 12: captions", "Drag a source onto a control" },
    { "semibold 13: value read-outs", "-12.5 dB  440 Hz" },
    { "semibold 14", "Phase distortion 0123" },
    { "book 11", "Phase distortion 0123" },
    { "semibold 12: buttons and tabs", "BROWSE  Cancel" },
    { "mono 12", "0123456789 -12.50" },
    { "book 11: piano keys", "C1 C2 C3 C4" },
    { "book 12 italic", "Modified since loading" },
    { "book 12: chips", "LFO 1  ENV 2" },
    { "book 11: inline labels", "rate  depth  mix" },
    { "book 30", "Velmora 0123" },
} };

// The nine roles shown as text colours in the last section, in this order.
constexpr std::array<sw::ColourRole, 9> textColours { {
    sw::ColourRole::textPrimary,
    sw::ColourRole::textMuted,
    sw::ColourRole::textDisabled,
    sw::ColourRole::accentPrimary,
    sw::ColourRole::accentDisplay,
    sw::ColourRole::accentModRing,
    sw::ColourRole::accentLive,
    sw::ColourRole::semanticWarn,
    sw::ColourRole::semanticError,
} };

void buildTextStylesSheet (Sheet& sheet)
{
    sheet.section ("Text styles", 318, 44);
    for (int style = 0; style < sw::textStyleCount; ++style)
    {
        const auto& sample = samples[static_cast<size_t> (style)];
        // The sample is copied into the capture as a juce::String, so the painter keeps its own
        // text.
        sheet.painter (juce::String (style) + "  " + sample.description,
                       [style, text = juce::String (sample.sample)] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
                       {
                           // The plate fills the whole body; the text is inset 10 px from the left
                           // and aligned to that edge.
                           sw::paintPlate (g, body, sw::ColourRole::surfaceRaised, 4.0f, sw::ColourRole::borderSubtle, 1.0f);
                           sw::drawText (g, style, text, body.reduced (10, 0),
                                         sw::themeColour (sw::ColourRole::textPrimary),
                                         juce::Justification::centredLeft);
                       });
    }

    sheet.section ("Text that does not fit ends in an ellipsis", 200, 32);
    const auto overlong = juce::String ("A caption far longer than its little box");
    const std::pair<const char*, juce::Justification> justifications[] = {
        { "left", juce::Justification::centredLeft },
        { "centred", juce::Justification::centred },
        { "right", juce::Justification::centredRight },
    };
    // Three alignments times styles 5 and 2 give six cells.
    for (const auto& [name, justification] : justifications)
        for (const int style : { 5, 2 })
            sheet.painter (juce::String ("style ") + juce::String (style) + ", " + name,
                           [style, overlong, justification = justification] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
                           {
                               // The 140 by 24 box is narrower than the 200 px cell, so the
                               // caption cannot fit in it and has to be cut short.
                               const auto box = body.withSizeKeepingCentre (140, 24);
                               g.setColour (sw::themeColour (sw::ColourRole::borderSubtle));
                               // The outline is drawn 1 px outside the box, so it marks the box
                               // without covering the text area.
                               g.drawRect (box.expanded (1), 1.0f);
                               sw::drawText (g, style, overlong, box, sw::themeColour (sw::ColourRole::textPrimary),
                                             justification);
                           });

    sheet.section ("Text colours on the canvas and on a card", 134, 44);
    for (const auto colourRole : textColours)
        sheet.painter (sw::colourRoleName (colourRole),
                       [colourRole] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component& cell)
                       {
                           // The right half becomes a card and the left half stays on the bare
                           // canvas. The same sample in style 6 goes on each half, so one colour
                           // can be compared against both backgrounds.
                           const auto card = body.withTrimmedLeft (body.getWidth() / 2);
                           sw::paintSurfaceLit (g, cell, card, sw::SurfaceRole::surfaceCard, 4.0f, -1);
                           sw::drawText (g, 6, "Aa 12", body.withWidth (body.getWidth() / 2),
                                         sw::themeColour (colourRole), juce::Justification::centred);
                           sw::drawText (g, 6, "Aa 12", card, sw::themeColour (colourRole),
                                         juce::Justification::centred);
                       });
}
} // namespace

// The registration object receives the sheet's id, its title and the builder above.
const SheetRegistration textStylesSheet { "text-styles", "Text styles", buildTextStylesSheet };

} // namespace velmora::gallery
