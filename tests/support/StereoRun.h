#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace velmora::test
{
struct StereoSignal
{
    std::vector<float> left, right;
};

// A signal of n samples, zero but for `value` at `position` in each channel
// (the right one only when `bothChannels`).
inline StereoSignal impulse (int n, int position = 0, float value = 1.0f, bool bothChannels = true)
{
    StereoSignal s { std::vector<float> ((size_t) n, 0.0f), std::vector<float> ((size_t) n, 0.0f) };
    s.left[(size_t) position] = value;
    if (bothChannels)
        s.right[(size_t) position] = value;
    return s;
}

// Runs a block that processes one stereo pair at a time (process (float&,
// float&)) over a signal, with denormals flushed as the processor flushes them.
template <typename Block>
StereoSignal runStereo (Block& block, StereoSignal signal)
{
    juce::ScopedNoDenormals noDenormals;
    for (size_t i = 0; i < signal.left.size(); ++i)
        block.process (signal.left[i], signal.right[i]);
    return signal;
}

// n samples of silence through the block.
template <typename Block>
StereoSignal runSilence (Block& block, int n)
{
    return runStereo (block, StereoSignal { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) });
}
} // namespace velmora::test
