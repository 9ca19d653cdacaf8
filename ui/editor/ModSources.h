#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class VelmoraAudioProcessor;

namespace velmora::ui::matrix
{

class RoutingContext;

// One modulation source: its choice index in the slot-source parameters and
// the texts each part of the interface shows for it.
struct ModSourceInfo
{
    std::int32_t index;
    const char* id;          // also the drag description a chip sends
    const char* displayName; // menus, tooltips, routing rows
    const char* shortLabel;
    const char* detailLabel; // preset detail view
    const char* chipLabel;   // status footer chips
};

inline constexpr std::array<ModSourceInfo, 17> kModSources { {
    { 0, "off", "OFF", "OFF", "OFF", "OFF" },
    { 1, "velocity", "Velocity", "VEL", "VEL", "Velocity" },
    { 2, "key", "Key", "KEY", "KEY", "Key" },
    { 3, "modwheel", "Mod wheel", "MWHL", "MWHL", "Wheel" },
    { 4, "aftertouch", "Aftertouch", "AT", "AT", "After" },
    { 5, "lfo1", "LFO 1", "LFO 1", "LFO1", "LFO 1" },
    { 6, "dcw1Env", "DCW env osc 1", "DCW 1", "DCW1 ENV", "DCW 1" },
    { 7, "dcw2Env", "DCW env osc 2", "DCW 2", "DCW2 ENV", "DCW 2" },
    { 8, "filterEnv", "Filter env", "FENV", "FILTER ENV", "Filter" },
    { 9, "ampEnv", "Amp env", "AENV", "AMP ENV", "Amp" },
    { 10, "noteRandom", "Note random", "NRND", "NOTE RND", "Random" },
    { 11, "smoothRandom", "Smooth random", "SRND", "SMOOTH RND", "Smooth" },
    { 12, "beatPhase", "Beat phase", "BEAT", "BEAT", "Beat" },
    { 13, "macro1", "Macro 1", "M1", "M1", "M1" },
    { 14, "macro2", "Macro 2", "M2", "M2", "M2" },
    { 15, "macro3", "Macro 3", "M3", "M3", "M3" },
    { 16, "macro4", "Macro 4", "M4", "M4", "M4" },
} };

// The row whose id equals the text exactly; null when none does.
const ModSourceInfo* findModSource (const juce::String& id);

// The live palette colour of a source, read at the call so it follows the theme.
juce::Colour sourceColour (int index);

// Every destination a control is wired to in the context, knobs first, then
// scrub fields, in registration order, each once: (destination, its name as
// destinationName gives it).
std::vector<std::pair<int, juce::String>> collectDestinations (RoutingContext& context);

// Result ids of the source-assignment menu.
inline constexpr int kRoutingModeMenuItem = 199;
inline constexpr int kFirstDestinationMenuItem = 200;

// The menu a source chip opens: a header, routing mode for a real source,
// then one item per destination of the list.
juce::PopupMenu buildSourceAssignmentMenu (const juce::String& sourceId, const juce::String& sourceLabel,
                                           const std::vector<std::pair<int, juce::String>>& destinations);
// Acts on a choice from that menu, in the context the destinations came
// from; 0 (dismissed) and unknown ids do nothing.
void handleSourceAssignmentResult (RoutingContext& context, juce::AudioProcessorValueTreeState& tree, int source,
                                   const std::vector<std::pair<int, juce::String>>& destinations, int result);
// Shows the menu at the anchor, listing the controls of the anchor's window;
// nothing when none is wired.
void showSourceAssignmentMenu (juce::Component& anchor, juce::AudioProcessorValueTreeState& tree,
                               juce::String sourceId, juce::String sourceLabel);

// Every knob registered in the context with a destination edits the depth of
// this source's route to it by dragging; a source of 0 or less leaves
// routing mode.
void enterRoutingMode (RoutingContext& context, VelmoraAudioProcessor& processor, int source);

} // namespace velmora::ui::matrix
