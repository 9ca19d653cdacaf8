#pragma once

#include "kit/Knob.h"
#include "kit/ScrubField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class VelmoraAudioProcessor;

namespace velmora::ui::matrix
{

// Make a control bound to a parameter a modulation target for the
// destination (1..58): it registers with the routing context and answers
// drops, its source menu, tooltip, rings, dots, depth, MIDI learn and
// "Reveal in matrix" from the routing parameters at the time it asks. A
// destination of 0 or less leaves only MIDI learn: the control refuses
// sources and shows no modulation. Wiring again replaces every hook.
void wireKnob (skelda::widgets::Knob& knob, VelmoraAudioProcessor& processor, const juce::String& paramId,
               int destination);
void wireScrubField (skelda::widgets::ScrubField& field, VelmoraAudioProcessor& processor,
                     const juce::String& paramId, int destination);

// "Modulating: <source> · +N%" for the first slot routing the destination; empty when none.
juce::String modulationTooltip (VelmoraAudioProcessor& processor, int destination);
// One ring per slot routing the destination (|depth|), then one per macro
// target naming it (depth times the macro's value, signed).
std::vector<skelda::widgets::Knob::ModulationOverlay> modulationOverlays (VelmoraAudioProcessor& processor,
                                                                         int destination);
// One dot per slot routing the destination, then one per macro naming it.
std::vector<skelda::widgets::Knob::SourceDot> sourceDots (VelmoraAudioProcessor& processor, int destination);
// The colour of the first routing slot's source; transparent when none.
juce::Colour overlayColour (VelmoraAudioProcessor& processor, int destination);

} // namespace velmora::ui::matrix
