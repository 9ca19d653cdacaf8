#pragma once

#include "processor/Macros.h"
#include "processor/MidiLearn.h"
#include "processor/Pattern.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace velmora
{

// The sections that the plug-in state adds to the parameter tree's "PARAMS"
// state, and that preset files share (MACROS and PATTERN):
//
//   MACROS     four MACRO children: "index" 0..3, "name", "dest" (the carried
//              target parameter ID), "depth" -1..1
//   PATTERN    "stepCount" 1..128 and one STEP per step that holds a note:
//              "index" 0..127, "note", "tie", "accent", "vel" 0..1
//   MIDILEARN  one MAP per bound controller: "cc" 0..127, "param" (an ID);
//              written only when a controller is bound
//   UISTATE    "presetName" and "presetSource" (each only when not empty),
//              "presetDirty", "activeView", "canvasDisclosure", "hostProgram"
//              (the host's program number; missing in older states)
//
// Each writer removes every child of its kind before it appends a fresh one,
// so a tree that arrived with duplicates leaves with exactly one. Each reader
// looks at the first child of its kind, skips entries it cannot use and takes
// the default for anything missing or not a finite number.

void writeMacros (juce::ValueTree& tree, const MacroBank& macros);
// Starts from the default assignments; a later MACRO with the same index wins.
void readMacros (const juce::ValueTree& tree, MacroBank& macros);

void writePattern (juce::ValueTree& tree, const Pattern& pattern);
// Without a PATTERN child: an empty 16-step pattern. Each step is written
// once, so the audio thread never meets a pattern emptied half-way.
void readPattern (const juce::ValueTree& tree, Pattern& pattern);

void writeMidiLearn (juce::ValueTree& tree, const MidiLearn& midiLearn);
// Replaces the whole map: without a MIDILEARN child every controller is
// unbound. A later MAP with the same controller wins.
void readMidiLearn (const juce::ValueTree& tree, MidiLearn& midiLearn);

struct UiState
{
    juce::String presetName;
    juce::String presetSource;
    bool presetDirty = false;
    int activeView = 0;
    int canvasDisclosure = 0;
    std::optional<int> hostProgram;

    bool operator== (const UiState&) const = default;
};

void writeUiState (juce::ValueTree& tree, const UiState& state);
UiState readUiState (const juce::ValueTree& tree);

// Removes every MIDILEARN and UISTATE child: what a project keeps beyond the
// sound, which a preset does not carry.
void removeProjectSections (juce::ValueTree& tree);

// True for the names of the root's children that the state and preset
// formats write themselves: PARAM and the four sections above.
bool isStateChildName (const juce::String& tagName);

} // namespace velmora
