#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VelmoraAudioProcessor;

namespace velmora::ui::matrix
{

// The only way the interface reads, creates and removes modulation routes.
// Routes live in the routing parameters alone: every query reads them by ID
// when it runs, every change is one host gesture per parameter. Scans run
// slot 1 to 8, target 1 to 8, and the first hit wins. Message thread only.

inline constexpr int kNumRouteSlots = 8;
inline constexpr int kNumRouteTargets = 8;
// The depth a new route starts at, and the one a silent route is raised to.
inline constexpr float kNewRouteDepth = 0.35f;

juce::String slotSourceParamId (int slot);
juce::String targetDestParamId (int slot, int target);
juce::String targetDepthParamId (int slot, int target);

// The name the interface gives a destination (0..58): its choice text in
// upper case ("OSC1 LEVEL", "AMP ATK"), as the Matrix page lists it and the
// source chips offer it; empty outside the list.
juce::String destinationName (int destination);

// The index of a choice parameter; -1 when it is missing or not a choice,
// which matches no source or destination and never counts as empty.
int choiceIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);

// Puts the source (1..16) on the destination (1..58). True when the route
// exists afterwards; false, with nothing written, when no slot can take it.
bool assignRoute (VelmoraAudioProcessor& processor, int source, int destination);

// First slot with a source that routes the destination; 0 when none.
int findSlotForDestination (VelmoraAudioProcessor& processor, int destination);
// First target of the slot on the destination, whatever the slot's source; 0 when none.
int findTargetInSlot (VelmoraAudioProcessor& processor, int slot, int destination);
// First target of the slot without a destination; 0 when none.
int findEmptyTargetInSlot (VelmoraAudioProcessor& processor, int slot);
// First slot carrying the source that routes the destination; 0 when none.
int findSlotForRoute (VelmoraAudioProcessor& processor, int source, int destination);

// The depth parameter of the first route to the destination; null when none.
juce::RangedAudioParameter* routeDepthParameter (VelmoraAudioProcessor& processor, int destination);

// Takes the destination off every target naming it (depth to 0); the slots keep their sources.
void clearRoutesToDestination (VelmoraAudioProcessor& processor, int destination);

// The parameter's value in its own units; 0 when it is missing.
float parameterValueInUnits (VelmoraAudioProcessor& processor, const juce::String& parameterId);

} // namespace velmora::ui::matrix

namespace velmora::ui
{

// Sets a choice parameter to an index in one gesture; nothing when it already
// holds the index, is missing, is not a choice or has fewer than 2 choices.
void setChoiceParameterIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int index);

// Sets a parameter from a value in its units (snapped and limited to its
// range) in one gesture, also when the value does not change.
void setParameterFromUnits (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float value);

} // namespace velmora::ui
