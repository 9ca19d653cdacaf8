#pragma once

#include "dsp/Biquad.h"

namespace velmora::dsp
{

// A fourth-order Linkwitz-Riley crossover: two cascaded second-order
// Butterworth sections on each side, so that low + high is an all-pass.
class BandSplitter
{
public:
    struct Bands
    {
        float low;
        float high;
    };

    BandSplitter() noexcept { updateCoefficients(); }

    // Takes the rate (44100 when 0 or less), clears the memories and computes
    // the coefficients for the stored frequency.
    void prepare (double newSampleRate) noexcept;

    // Clamped to 20 Hz .. 0.45 x rate; a move of less than 0.01 Hz changes nothing.
    void setFrequency (float hz) noexcept;
    float getFrequency() const noexcept { return frequency; }

    // The low- and high-pass sides run side by side: lane 0 low, lane 1 high.
    Bands split (float x) noexcept
    {
        const BiquadLanes input { x, x };
        const BiquadLanes bands = sections[1].process (sections[0].process (input, coefficients), coefficients);
        return { (float) bands[0], (float) bands[1] };
    }

    void clear() noexcept;

private:
    void updateCoefficients() noexcept;

    double sampleRate = 44100.0;
    float frequency = 1000.0f;
    BiquadLaneCoefficients coefficients; // lane 0 low-pass, lane 1 high-pass
    BiquadLaneState sections[2];
};

} // namespace velmora::dsp
