#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velmora
{

// What a host's bypass does to the sound, block by block. The sound that
// plays as the bypass starts fades out over 5 ms, rendered as usual; then the
// owner flushes the notes and every bypassed block after it is silence. A
// fade runs to its end even where the bypass ends first (a bypass of one
// short block, one switched at every block), so that neither edge clicks
// and nothing of the old sound plays on after the bypass.
//
// Audio thread, but for prepare, which the host calls while it does not play.
class HostBypass
{
public:
    static constexpr double fadeSeconds = 0.005;

    // How the owner plays one block.
    enum class Block
    {
        play,   // as usual
        fade,   // rendered as usual, then faded out (fadeOut); no new note
        silence // nothing rendered; no note
    };

    // Ends a fade in progress, which leaves the bypass silent, and tells
    // whether there was one: the owner flushes the notes then.
    bool prepare (double sampleRate) noexcept;

    // Whether the host bypasses this block decides what it plays.
    Block beginBlock (bool bypassed) noexcept;

    // Fades a rendered block on from where the last one left off; every
    // sample after the fade's end is 0. Tells whether the fade ended in this
    // block: the owner flushes the notes then.
    bool fadeOut (juce::AudioBuffer<float>& buffer) noexcept;

private:
    int fadeLength = 240;
    int fadeRemaining = 0;
    bool silent = false; // faded and flushed, until an unbypassed block
};

} // namespace velmora
