/*
 * Runs one bypass fade per bypass start: beginBlock starts a fade, fadeOut ramps rendered blocks
 * down across calls until the fade ends and marks the bypass silent, and prepare cuts short an
 * unfinished fade.
 */
#include "processor/HostBypass.h"

#include <algorithm>
#include <cmath>

namespace velmora
{

bool HostBypass::prepare (double sampleRate) noexcept
{
    // At 48000 Hz this gives 240 samples; the floor of 1 keeps gainAt from dividing by zero.
    fadeLength = std::max (1, (int) std::lround (sampleRate * fadeSeconds));
    const bool wasFading = fadeRemaining > 0;
    if (wasFading)
    {
        fadeRemaining = 0;
        silent = true;
    }
    return wasFading;
}

HostBypass::Block HostBypass::beginBlock (bool bypassed) noexcept
{
    if (fadeRemaining > 0)
        return Block::fade;

    if (! bypassed)
    {
        silent = false;
        return Block::play;
    }

    if (silent)
        return Block::silence;

    fadeRemaining = fadeLength;
    return Block::fade;
}

bool HostBypass::fadeOut (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int fading = std::min (numSamples, fadeRemaining);
    const auto gainAt = [this] (int remaining) { return (float) remaining / (float) fadeLength; };

    // The ramp continues the previous block: with 240 samples and 100 per block, the first block
    // goes 1 to 140/240.
    buffer.applyGainRamp (0, fading, gainAt (fadeRemaining), gainAt (fadeRemaining - fading));
    if (fading < numSamples)
        buffer.clear (fading, numSamples - fading);

    fadeRemaining -= fading;
    if (fadeRemaining > 0)
        return false;

    silent = true;
    return true;
}

} // namespace velmora
