#pragma once

#include "dsp/FilterStages.h"
#include "dsp/Tanh.h"

namespace velmora::dsp
{

// "state": a four-pole low-pass fed back from the last stage's memory, one
// sample behind, with a gentle feedback (k at most 0.95) and a fixed output
// trim of 0.85: a softer, rounder low-pass than the ladder.
class StateFilter
{
public:
    void reset() noexcept { cascade.reset(); }
    void setCoefficients (const OnePoleCoefficients& c) noexcept { coefficients = c; }
    void setResonance (float resonance) noexcept { k = 0.95f * resonance; }
    float getFeedback() const noexcept { return k; }

    float process (float x) noexcept
    {
        const float feedback = k != 0.0f ? k * tanhExact (cascade.s[3]) : 0.0f;
        return cascade.process (x - feedback, coefficients) * 0.85f;
    }

private:
    FourPoleCascade cascade;
    OnePoleCoefficients coefficients;
    float k = 0.0f;
};

} // namespace velmora::dsp
