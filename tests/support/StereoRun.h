#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <gtest/gtest.h>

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

// n samples of a constant value in each channel.
inline StereoSignal constant (int n, float left, float right)
{
    return { std::vector<float> ((size_t) n, left), std::vector<float> ((size_t) n, right) };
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
// Whether the block hands the signal back sample for sample (bypassed, or not
// yet prepared).
template <typename Block>
::testing::AssertionResult passesUnchanged (Block& block, const StereoSignal& dry)
{
    const auto out = runStereo (block, dry);
    for (size_t i = 0; i < dry.left.size(); ++i)
        if (out.left[i] != dry.left[i] || out.right[i] != dry.right[i])
            return ::testing::AssertionFailure() << "sample " << i << " became " << out.left[i] << ", " << out.right[i];
    return ::testing::AssertionSuccess();
}
} // namespace velmora::test
