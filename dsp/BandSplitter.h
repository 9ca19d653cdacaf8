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

    Bands split (float x) noexcept
    {
        const double low = lowPass[1].process (lowPass[0].process (x, lowCoefficients), lowCoefficients);
        const double high = highPass[1].process (highPass[0].process (x, highCoefficients), highCoefficients);
        return { (float) low, (float) high };
    }

    void clear() noexcept;

private:
    void updateCoefficients() noexcept;

    double sampleRate = 44100.0;
    float frequency = 1000.0f;
    BiquadCoefficients lowCoefficients, highCoefficients;
    BiquadState lowPass[2], highPass[2];
};

} // namespace velmora::dsp
