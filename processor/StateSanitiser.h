#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora
{

// Forces every stored parameter value of a state or preset tree into its
// parameter's legal range before the tree is applied. Works on a private
// copy; nothing in the processor changes.

// For every child with an "id" and a "value" whose ID names a parameter: a
// finite value is clamped to the range and snapped by the range's own
// snapping (written back only when that moves it beyond float tolerance); a
// value that is not finite becomes the parameter's default. Children whose ID
// names no parameter stay as they are.
void sanitiseParameterValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

// The upgrade to the current version (migrateState), then the value pass above.
void sanitiseStateTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

} // namespace velmora
