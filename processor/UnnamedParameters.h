#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace velmora
{

// Prepares a tree for juce::AudioProcessorValueTreeState::replaceState so that
// the parameters it gives no value keep their current one. (replaceState
// would reset each of them to its default.)
//
// For every parameter of the tree's processor whose value the tree does not
// give, a "PARAM" child with its ID and current value is appended. The tree
// gives a value when the last child with the parameter's "id", the one that
// replaceState binds, also has a "value".
//
// Every state load, preset load and snapshot recall goes through here before
// it replaces the parameters.
void keepUnnamedParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);

// The value the tree gives each parameter it names, by ID: that of the last
// child with the ID (the one replaceState binds), when that child has one.
std::map<juce::String, juce::var> boundParameterValues (const juce::ValueTree& tree);
// The child each parameter the tree names is bound to, by ID: the last with the ID.
std::map<juce::String, juce::ValueTree> boundParameterChildren (const juce::ValueTree& tree);

} // namespace velmora
