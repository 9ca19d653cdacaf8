#pragma once

#include "dsp/FilterStages.h"
#include "dsp/Tanh.h"

namespace velmora::dsp
{

// "ladder": a four-pole low-pass whose feedback is the saturated estimate of
// its own output. The input is raised by half the feedback amount, so turning
// the resonance up thins the passband less than a plain ladder would. With
// k = 3.95 at full resonance the loop stays just short of self-oscillation on
// its linear path; the tanh keeps a ringing filter bounded.
class LadderFilter
{
public:
    void reset() noexcept { cascade.reset(); }
    void setCoefficients (const OnePoleCoefficients& c) noexcept { coefficients = c; }
    void setResonance (float resonance) noexcept { k = 3.95f * resonance; }
    float getFeedback() const noexcept { return k; }

    float process (float x) noexcept
    {
        // Without resonance the feedback is nothing whatever the estimate.
        const float feedback = k != 0.0f ? k * tanhExact (cascade.memoryEstimate (coefficients)) : 0.0f;
        return cascade.process ((1.0f + 0.5f * k) * x - feedback, coefficients);
    }

private:
    FourPoleCascade cascade;
    OnePoleCoefficients coefficients;
    float k = 0.0f;
};

} // namespace velmora::dsp
