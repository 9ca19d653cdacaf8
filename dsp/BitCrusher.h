#pragma once

#include <cstdint>

namespace velmora::dsp
{

// Sample-and-hold rate reduction with a jittered clock, and quantisation to a
// (fractional) bit depth with optional high-passed triangular dither.
class BitCrusher
{
public:
    static constexpr std::uint32_t seed = 0xC0FFEEu;

    // A rate of 0 or less counts as 44100 Hz.
    void prepare (double sampleRate) noexcept;

    // Drops the held values and restarts the random sequence at its seed.
    void reset() noexcept;

    // Switching on or off starts from a clean state, so a crusher switched on
    // again sounds as it did the first time.
    void setEnabled (bool shouldBeEnabled) noexcept;
    void setBits (float newBits) noexcept;
    void setRateHz (float hz) noexcept;
    void setJitter (float newJitter) noexcept;
    void setDither (bool shouldDither) noexcept { dither = shouldDither; }
    void setMix (float newMix) noexcept;

    void process (float& left, float& right) noexcept;

    // process over a block, in place: one call per block, so that the
    // per-sample work runs inline with its state at hand.
    void processBlock (float* left, float* right, int numSamples) noexcept;

private:
    std::uint32_t nextRandom() noexcept;
    float nextUnit() noexcept;
    float quantise (float x, float& previousDither) noexcept;

    double sampleRate = 44100.0;
    bool enabled = false;
    bool dither = false;
    float bits = 12.0f;
    // 2^(bits - 1) and its reciprocal, taken again only when the depth moves.
    float levels = 2048.0f;
    float step = 1.0f / 2048.0f;
    float rateHz = 22050.0f;
    float jitter = 0.0f;
    float mix = 1.0f;
    float heldLeft = 0.0f, heldRight = 0.0f;
    float holdPhase = 0.0f;
    float previousDitherLeft = 0.0f, previousDitherRight = 0.0f;
    bool hasHeld = false;
    std::uint32_t randomState = seed;
};

} // namespace velmora::dsp
