/*
 * Builds the effect cards' knobs and lays out a standard card body. makeKnob and makeDefaultKnob
 * create unbound knobs, and typedValueParser and detentsFor supply a knob's text entry and snap
 * point by parameter id. layoutStandardCard cuts the body out with cardBodyBelowHeader, gives an
 * optional mode field the top band, and hands a centred row to placeKnobRow.
 */
#include "ui/pages/CardHelpers.h"

#include "processor/Parameters.h"

#include <string_view>

namespace velmora::ui::widgets
{

namespace
{
// One detent per parameter id; the three numbers after the id go unchanged, in this order, into a
// Knob::Detent.
struct DetentRow
{
    std::string_view parameterId;
    double value, captureRange, strength;
};

// First row naming the parameter wins.
constexpr DetentRow kDetents[] {
    { "outputGain", 0.0, 0.5, 0.82 },
    { "osc1Level", 0.0, 0.5, 0.82 },
    { "osc2Level", 0.0, 0.5, 0.82 },
    { "driveGain", 0.0, 0.5, 0.82 },
    { "postEqTilt", 0.0, 0.5, 0.82 },
    { "filterEnvAmount", 0.0, 0.5, 0.82 },
    { "limiterCeilingDb", 0.0, 0.5, 0.82 },
    { "osc1Semitone", 0.0, 0.5, 0.82 },
    { "osc2Semitone", 0.0, 0.5, 0.82 },
    { "subSemitone", 0.0, 0.5, 0.82 },
    { "osc1Fine", 0.0, 1.25, 0.82 },
    { "osc2Fine", 0.0, 1.25, 0.82 },
    { "subFine", 0.0, 1.25, 0.82 },
    { "osc2Detune", 0.0, 1.25, 0.82 },
    { "osc2PhaseOffset", 0.0, 3.0, 0.78 },
    { "lfo1Phase", 0.0, 3.0, 0.78 },
    { "osc2DetuneHz", 0.0, 0.35, 0.82 },
    { "driveMix", 0.5, 0.04, 0.76 },
    { "mbdMix", 0.5, 0.04, 0.76 },
    { "modFxMix", 0.5, 0.04, 0.76 },
    { "delayMix", 0.5, 0.04, 0.76 },
    { "reverbMix", 0.5, 0.04, 0.76 },
    { "crushMix", 0.5, 0.04, 0.76 },
    { "phaseMix", 0.5, 0.04, 0.76 },
};

using namespace effect_card_measures;
// Four 44-px knobs and three 8-px gaps make 4 × 44 + 3 × 8 = 200, so a full row ends exactly on
// its last knob with no trailing gap.
constexpr int kRowWidth = 200;
} // namespace

std::unique_ptr<skelda::widgets::Knob> makeKnob (const juce::String& label, ValueFormatter formatter,
                                                 skelda::widgets::KnobSize size, bool bipolar, bool modulated)
{
    auto knob = std::make_unique<skelda::widgets::Knob> (size, bipolar, modulated);
    knob->setLabel (label);
    if (formatter)
        knob->setValueFormatter (std::move (formatter));
    return knob;
}

std::unique_ptr<skelda::widgets::Knob> makeDefaultKnob (const juce::String& label, ValueFormatter formatter)
{
    return makeKnob (label, std::move (formatter), skelda::widgets::KnobSize::small, false, false);
}

std::function<std::optional<double> (const juce::String&)>
    typedValueParser (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    auto* parameter = tree.getParameter (parameterId);
    // An id the tree does not know gives an empty function rather than a parser.
    if (parameter == nullptr)
        return {};
    return typedTextParser (*parameter);
}

std::vector<skelda::widgets::Knob::Detent> detentsFor (const juce::String& parameterId)
{
    const auto id = parameterId.toStdString();
    for (const auto& row : kDetents)
        if (row.parameterId == id)
            return { { row.value, row.captureRange, row.strength } };
    return {};
}

CardBody cardBodyBelowHeader (juce::Rectangle<int> bounds) noexcept
{
    // Worked: bounds 0,0,300,200 give height 168 and header 40, so the body is x 16, top 56, width
    // 268, height 128, ending one inset above the bottom. The clamps keep width and height at zero
    // or more on a card smaller than twice the inset.
    const int height = juce::jmax (0, bounds.getHeight() - 2 * inset);
    const int header = juce::jmin (height, headerBand);
    return { bounds.getX() + inset, bounds.getY() + inset + header, juce::jmax (0, bounds.getWidth() - 2 * inset), height - header };
}

void layoutStandardCard (skelda::widgets::BypassablePanel& card, juce::Component* modeField,
                         const std::array<juce::Component*, 4>& knobSlots)
{
    // The call is qualified, so it runs the panel's own resized rather than the virtual override;
    // a card whose resized calls this function would otherwise recurse.
    card.skelda::widgets::BypassablePanel::resized();
    if (knobSlots[0] == nullptr)
        return;

    auto [x, top, innerWidth, innerHeight] = cardBodyBelowHeader (card.getLocalBounds());

    if (modeField != nullptr)
    {
        const int band = juce::jmin (innerHeight, modeBand);
        modeField->setBounds (x, top, innerWidth, band);
        innerHeight -= band;
        top += band;
    }

    // A card too short for the knob box pulls the row up by half the shortfall.
    const int gap = juce::jmin (innerHeight, rowGap);
    const int rest = innerHeight - gap;
    int rowTop = top + gap;
    // Worked: a body 90 high with no mode field gives gap 12 and rest 78, which is 26 short of the
    // 104-px knob, so the row starts at top + 12 − 13 = top − 1.
    if (rest < knobHeight)
        rowTop -= (knobHeight - rest) / 2;

    const int rowWidth = juce::jmin (innerWidth, kRowWidth);
    placeKnobRow ({ knobSlots.begin(), knobSlots.end() }, x + (innerWidth - rowWidth) / 2, rowTop, rowWidth);
}

void placeKnobRow (const std::vector<juce::Component*>& slots, int left, int top, int width)
{
    for (auto* knob : slots)
    {
        if (knob != nullptr)
        {
            // On a row narrower than a knob, the knob shrinks to what is left. Once width reaches
            // zero, any further knobs get zero-width bounds at the row's end.
            const int w = juce::jmin (width, knobWidth);
            knob->setBounds (left, top, w, knobHeight);
            left += w;
            width -= w;
        }
        // The gap is taken only while width remains and never beyond it, so left never passes the
        // row's end and width never drops below zero.
        if (width > 0)
        {
            const int gap = juce::jmin (width, knobGap);
            left += gap;
            width -= gap;
        }
    }
}

} // namespace velmora::ui::widgets
