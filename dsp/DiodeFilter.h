#pragma once

#include "dsp/FilterStages.h"
#include "dsp/Tanh.h"

#include <algorithm>

namespace velmora::dsp
{

// "diode": a four-pole low-pass with a harder feedback that saturates its
// negative half earlier, as a diode ladder's unequal junctions do, and an
// output that loses 60 % of what lies below about 30 Hz: the diode sound is
// lean at the bottom.
class DiodeFilter
{
public:
    void prepare (double sampleRate) noexcept
    {
        trackerCoefficient = std::clamp ((float) (2.0 * 3.14159265358979323846 * 30.0 / sampleRate), 0.0f, 1.0f);
    }

    void reset() noexcept
    {
        cascade.reset();
        tracker = 0.0f;
    }

    void setCoefficients (const OnePoleCoefficients& c) noexcept { coefficients = c; }
    void setResonance (float resonance) noexcept { k = 4.2f * resonance; }
    float getFeedback() const noexcept { return k; }

    float process (float x) noexcept
    {
        float feedback = 0.0f;
        if (k != 0.0f)
        {
            const float estimate = cascade.memoryEstimate (coefficients);
            feedback = k * (estimate >= 0.0f ? tanhExact (estimate) : 0.85f * tanhExact (estimate / 0.85f));
        }
        const float y = cascade.process (x - feedback, coefficients);

        // A one-pole low-pass near 30 Hz follows the bass; most of it is taken out.
        tracker += (y - tracker) * trackerCoefficient;
        snapToZero (tracker);
        return (y - 0.6f * tracker) * 0.95f;
    }

private:
    FourPoleCascade cascade;
    OnePoleCoefficients coefficients;
    float k = 0.0f;
    float tracker = 0.0f;
    float trackerCoefficient = 0.0f;
};

} // namespace velmora::dsp
