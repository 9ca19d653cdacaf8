#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace velmora
{

// Upgrades a state or preset tree ("PARAMS" with "PARAM" children holding
// "id" and "value") written by an older version of the program to the
// current format. Factory presets carry no version and always start at 0.
//
//   0: a stereo switch instead of a width, a drive switch instead of a mix
//   1: one target per matrix slot
//   2: no character amount
//   3: current
//
// A legacy child is used only when its replacement is missing, and is left
// in the tree (IDs that name no parameter change nothing when applied).
// Running the upgrade twice gives the same tree as running it once.

inline constexpr int currentStateVersion = 3;
inline const juce::Identifier stateVersionProperty { "velmoraStateVersion" };

// The tree's version: 0 when missing (or not a number).
int stateVersionOf (const juce::ValueTree& tree);
void stampStateVersion (juce::ValueTree& tree);

// The first child whose "id" is exactly `id`, or an invalid tree.
juce::ValueTree findParamChild (const juce::ValueTree& tree, const juce::String& id);
// Appends a "PARAM" child with the given "id" and "value".
void addParamChild (juce::ValueTree& tree, const juce::String& id, double value);

// Copies each slot's former single destination and amount to its first target.
void migrateLegacyMatrix (juce::ValueTree& tree);

// Brings a tree of any version up to the current one; a tree from a newer
// version is left exactly as it is.
void migrateState (juce::ValueTree& tree);

} // namespace velmora
