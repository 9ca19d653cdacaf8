#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace velmora
{

// Reports, on the message thread, a move that a learned controller has made
// on the audio thread: to the host, to the parameter tree's listeners (the
// views that listen through the tree, the preset-modified flag) and into the
// saved state, but not into the undo history: a controller move is played,
// not edited.
//
// `raw` is the parameter's raw value in `tree`, which the audio thread has
// already set, and `normalised` the value it reported. `stateLock` is held
// while the move is written into the tree's state; whoever copies that state
// holds it too, so that a host saving from another thread never meets a
// half-written move. The host is told outside the lock.
void reportLearnedMove (juce::AudioProcessorValueTreeState& tree, juce::RangedAudioParameter& parameter,
                        std::atomic<float>& raw, float normalised, juce::CriticalSection& stateLock);

} // namespace velmora
