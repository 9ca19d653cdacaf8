#pragma once

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

// The memories of a first-order high-pass, for one value or for lanes of
// values that run at one cutoff (see OnePoleHighPassPair): the step is
// written once, so each lane takes the single filter's operations in order.
template <typename Value>
struct OnePoleHighPassMemories
{
    Value lastInput {}, lastOutput {};

    Value process (Value input, Value coefficient) noexcept
    {
        const Value output = coefficient * (lastOutput + input - lastInput);
        lastInput = input;
        lastOutput = output;
        return output;
    }

    void clear() noexcept { lastInput = lastOutput = Value {}; }
};

// First-order high-pass: y = c x (last output + input - last input). Used as DC
// blocker, noise filter and the mono-low side filter.
class OnePoleHighPass
{
public:
    void prepare (double newSampleRate, float newCutoff) noexcept
    {
        sampleRate = newSampleRate;
        cutoff = clampCutoff (newCutoff);
        updateCoefficient();
        reset();
    }

    void reset() noexcept { memories.clear(); }

    // Called every sample by the noise filters, so the exponential is only
    // recomputed when the cutoff moves by more than 0.001 Hz.
    void setFrequency (float hz) noexcept
    {
        const float clamped = clampCutoff (hz);
        if (std::abs (clamped - cutoff) <= 0.001f)
            return;
        cutoff = clamped;
        updateCoefficient();
    }

    void updateCoefficient() noexcept
    {
        coefficient = sampleRate > 0.0 ? (float) std::exp (-2.0 * 3.141592653589793 * cutoff / sampleRate) : 0.0f;
    }

    float process (float input) noexcept { return memories.process (input, coefficient); }

    float getCutoff() const noexcept { return cutoff; }
    float getCoefficient() const noexcept { return coefficient; }

private:
    float clampCutoff (float hz) const noexcept
    {
        const float top = sampleRate > 0.0 ? (float) (0.45 * sampleRate) : 20000.0f;
        // Written so that NaN lands on 0 rather than in the state.
        return hz > 0.0f ? (hz < top ? hz : top) : 0.0f;
    }

    double sampleRate = 44100.0;
    float cutoff = 20.0f;
    float coefficient = (float) std::exp (-2.0 * 3.141592653589793 * 20.0 / 44100.0);
    OnePoleHighPassMemories<float> memories;
};

} // namespace velmora::dsp
