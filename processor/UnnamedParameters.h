#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace velmora
{

// Prepare a tree for juce::AudioProcessorValueTreeState::replaceState, which
// would reset each parameter the tree gives no value to its default and
// leave that parameter's PARAM child without a value. For every parameter
// of the tree's processor whose value the tree does not give, each appends
// a "PARAM" child with its ID and a value. The tree gives a value when the
// last child with the parameter's "id", the one that replaceState binds,
// also has a "value".
//
// State loads and snapshot recalls: the parameter keeps its current value.
void keepUnnamedParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);
// Presets, which are whole sounds: the parameter takes its default, the
// value a new instance holds. Returns the values appended, by ID: the tree
// hands them over in the normalised form, which can land a float step away.
std::map<juce::String, juce::var> defaultUnnamedParameters (juce::ValueTree& tree,
                                                            const juce::AudioProcessorValueTreeState& parameters);

// The value the tree gives each parameter it names, by ID: that of the last
// child with the ID (the one replaceState binds), when that child has one.
std::map<juce::String, juce::var> boundParameterValues (const juce::ValueTree& tree);
// The child each parameter the tree names is bound to, by ID: the last with the ID.
std::map<juce::String, juce::ValueTree> boundParameterChildren (const juce::ValueTree& tree);

} // namespace velmora
