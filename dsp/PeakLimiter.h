#pragma once

namespace velmora::dsp
{

// Stereo-linked peak limiter without look-ahead: the gain drops at once to
// whatever keeps the louder channel at the ceiling and recovers with the
// release time; a final clamp catches what rounding lets through.
class PeakLimiter
{
public:
    static constexpr float defaultCeilingDb = -0.3f;
    static constexpr float defaultReleaseMs = 80.0f;

    // A rate of 0 or less counts as 44100 Hz.
    void prepare (double sampleRate) noexcept;
    void reset() noexcept { gain = 1.0f; }

    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    // Non-finite settings fall back to the defaults.
    void setCeilingDb (float decibels) noexcept;
    void setReleaseMs (float milliseconds) noexcept;

    void process (float& left, float& right) noexcept;

    // process over a block, in place: one call per block, so that the
    // per-sample work runs inline with its state at hand.
    void processBlock (float* left, float* right, int numSamples) noexcept;

private:
    void updateReleaseCoefficient() noexcept;

    double sampleRate = 44100.0;
    bool enabled = true;
    float ceilingDb = defaultCeilingDb;
    float ceilingGain = 0.96605f;
    float releaseMs = defaultReleaseMs;
    float releaseCoefficient = 0.000283407f; // 80 ms at 44100 Hz
    float gain = 1.0f;
};

} // namespace velmora::dsp
