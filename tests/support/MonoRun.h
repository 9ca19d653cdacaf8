#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace velmora::test
{
// numSamples of a sine at hz, from phase zero.
inline std::vector<float> sine (double hz, int numSamples, double sampleRate, double amplitude = 1.0)
{
    std::vector<float> s ((std::size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        s[(std::size_t) i] = (float) (amplitude * std::sin (2.0 * std::numbers::pi * hz * i / sampleRate));
    return s;
}

// Runs a block that processes one sample at a time (float process (float))
// over a signal.
template <typename Block>
std::vector<float> runMono (Block& block, const std::vector<float>& input)
{
    std::vector<float> out (input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        out[i] = block.process (input[i]);
    return out;
}
} // namespace velmora::test
