#pragma once

#include "kit/BypassablePanel.h"
#include "kit/Knob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::ui::widgets
{

using ValueFormatter = std::function<juce::String (double)>;

// A knob captioned with the label whose read-out comes from the formatter
// (an empty one keeps the knob's own). Unbound: the caller attaches it, sets
// its tooltip and wires it when it is a modulation destination.
std::unique_ptr<skelda::widgets::Knob> makeKnob (const juce::String& label, ValueFormatter formatter,
                                                 skelda::widgets::KnobSize size, bool bipolar, bool modulated);
// Small, unipolar, not modulated.
std::unique_ptr<skelda::widgets::Knob> makeDefaultKnob (const juce::String& label, ValueFormatter formatter);

// Typed entry of a control bound to the parameter, read as the host reads
// it: in the parameter's own units ("1.50 s" on a millisecond range, "250"
// on an envelope time is 250 ms, "OFF" on a level its minimum).
std::function<std::optional<double> (const juce::String&)>
    typedValueParser (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);

// The neutral value a parameter's knob snaps to, if it has one.
std::vector<skelda::widgets::Knob::Detent> detentsFor (const juce::String& parameterId);

// The effect cards' measures: inset, header band, mode band, gap above the
// knob row, knob box and the gap between knobs.
namespace effect_card_measures
{
inline constexpr int inset = 16;
inline constexpr int headerBand = 40;
inline constexpr int modeBand = 72;
inline constexpr int rowGap = 12;
inline constexpr int knobWidth = 44;
inline constexpr int knobHeight = 104;
inline constexpr int knobGap = 8;
} // namespace effect_card_measures

// An effect card's body: inside the inset, below the header band.
struct CardBody
{
    int x, top, width, height;
};
CardBody cardBodyBelowHeader (juce::Rectangle<int> bounds) noexcept;

// Knob boxes from the left of a row `width` wide; a null slot keeps its gap.
void placeKnobRow (const std::vector<juce::Component*>& slots, int left, int top, int width);

// The layout of an effect card with an optional mode field and up to four
// small knobs in one centred row; slot 1 empty leaves the body alone. An
// empty slot still keeps its gap. Call it as the card's resized.
void layoutStandardCard (skelda::widgets::BypassablePanel& card, juce::Component* modeField,
                         const std::array<juce::Component*, 4>& knobSlots);

} // namespace velmora::ui::widgets
