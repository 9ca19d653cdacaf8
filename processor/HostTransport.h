#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velmora
{
// The host's transport at a block's first sample, as the performance engine
// reads it.
struct HostTransport
{
    double tempo = 120.0;        // beats per minute the steps run at
    bool playing = false;
    bool hasPosition = false;
    double position = 0.0;       // quarter notes; negative during a pre-roll
    bool tempoFromHost = false;  // the tempo is the host's own, not a fallback
    bool looping = false;        // the host loops from loopStart to loopEnd (quarter notes)
    double loopStart = 0.0;
    double loopEnd = 0.0;
};

// What one block takes from the host's play head.
struct BlockTransport
{
    float engineBpm = 120.0f; // what the synthesis engine's synced parts run at
    double hostBpm = 0.0;     // the host's own tempo as the engine takes it; 0 for none
    HostTransport transport;  // what the performance engine follows
};

// Reads the play head (null for none); fallbackBpm is the tempo when the
// host gives none, already limited. The steps follow the host's grid only at
// a tempo they can take as it comes (20 to 999 bpm).
BlockTransport readBlockTransport (juce::AudioPlayHead* head, float fallbackBpm) noexcept;
} // namespace velmora
