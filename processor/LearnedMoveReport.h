#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora
{

// Reports, on the message thread, a move that a learned controller has made
// on the audio thread: into the saved state, to the host and to the
// parameter's own listeners, but never into the undo history: a controller
// move is played, not edited.
//
// `normalised` is the move's value and `value` the raw value it gave the
// parameter (MidiLearn::rawValueFor), which must stay as it is for the whole
// call. Telling the parameter then finds its raw value already equal, so
// the tree's adapter neither writes it nor leaves a write for its next flush
// (nor calls the tree's listeners: their views hear the parameter itself).
// `stateLock` is held while the value is written into the tree's state;
// whoever copies that state holds it too. The host is told outside it.
void reportLearnedMove (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter, float normalised,
                        float value, juce::CriticalSection& stateLock);

} // namespace velmora
