#pragma once

#include "dsp/FilterStages.h"
#include "dsp/PrewarpTan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora::dsp
{

// "phase": six first-order all-passes in a feedback loop, mixed with the dry
// input. Where the chain's phase reaches an odd multiple of 180 degrees the
// mix cancels: notches whose break frequencies spread evenly, on a
// logarithmic scale, from half to twice the centre frequency. The stereo
// offset moves the whole spread by up to an octave either way.
class PhaseFilter
{
public:
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        coefficientsStale = true;
    }

    void reset() noexcept
    {
        memories.fill (0.0f);
        lastOutput = 0.0f;
    }

    void setCentre (float hz) noexcept
    {
        centre = hz;
        coefficientsStale = true;
    }

    void setResonance (float resonance) noexcept { feedback = 0.95f * resonance; }
    void setMix (float m) noexcept { mix = m; }
    void setNotch (float n) noexcept { notch = n; }

    // Octaves, -1..1. Moves of less than 1e-5 octave keep the coefficients.
    void setStereoOffset (float octaves) noexcept
    {
        if (std::abs (octaves - stereoOffset) < 1.0e-5f)
            return;
        stereoOffset = octaves;
        coefficientsStale = true;
    }

    // Mix, notch and stereo offset of a phase filter that was given the same
    // settings; centre and feedback come with the cutoff and resonance.
    void followSettings (const PhaseFilter& leader) noexcept
    {
        mix = leader.mix;
        notch = leader.notch;
        if (stereoOffset != leader.stereoOffset)
        {
            stereoOffset = leader.stereoOffset;
            coefficientsStale = true;
        }
    }

    float getFeedback() const noexcept { return feedback; }
    float getStereoOffset() const noexcept { return stereoOffset; }

    float process (float x) noexcept
    {
        // The cutoff may move at every sample while another model plays: the
        // coefficients are worked out only when this model next runs.
        if (coefficientsStale)
            updateCoefficients();

        float u = x - feedback * lastOutput;
        for (size_t i = 0; i < memories.size(); ++i)
        {
            const float y = memories[i] - coefficients[i] * u;
            memories[i] = coefficients[i] * y + u;
            snapToZero (memories[i]);
            u = y;
        }
        lastOutput = u;
        snapToZero (lastOutput);
        return x + (u - x) * notch * mix;
    }

private:
    void updateCoefficients() noexcept
    {
        const double limit = 0.45 * sampleRate;
        const double shift = std::exp2 ((double) stereoOffset);
        const double lowest = centre * 0.5 * shift;
        const double ratio = std::pow (centre * 2.0 * shift / std::max (1.0, lowest), 0.2);
        for (size_t i = 0; i < coefficients.size(); ++i)
        {
            const double f = std::clamp (lowest * std::pow (ratio, (double) i), 20.0, limit);
            const double t = prewarpTan (3.14159265358979323846 * f / sampleRate);
            coefficients[i] = (float) ((1.0 - t) / (1.0 + t));
        }
        coefficientsStale = false;
    }

    double sampleRate = 88200.0;
    float centre = 20000.0f;
    float feedback = 0.0f;
    float mix = 0.5f;
    float notch = 1.0f;
    float stereoOffset = 0.0f;
    float lastOutput = 0.0f;
    std::array<float, 6> coefficients {};
    std::array<float, 6> memories {};
    bool coefficientsStale = true;
};

} // namespace velmora::dsp
