#pragma once

#include "dsp/FloatLanes.h"
#include "dsp/OnePoleHighPass.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::dsp
{

// Speed path (P2: the noise and DC filters): part of a P2 step of −21 % in instructions (11552 to 9162 a frame).
// Two OnePoleHighPass filters at one cutoff, the left and right channel in
// lanes 0 and 1 of one register (lanes 2 and 3 run along unheard), through
// the single filter's step.
class OnePoleHighPassPair
{
public:
    void prepare (double sampleRate, float cutoff) noexcept
    {
        tuning.prepare (sampleRate, cutoff);
        lastRequested = std::numeric_limits<float>::quiet_NaN();
        reset();
    }

    void reset() noexcept { memories.clear(); }

    // The single filter's tolerance applies: the exponential is only taken
    // again when the cutoff moves by more than 0.001 Hz. The noise filters are
    // set at every sample, mostly to the value they already had, which the
    // single filter would take as no change after its clamp and comparison.
    void setFrequency (float hz) noexcept
    {
        if (hz == lastRequested)
            return;
        lastRequested = hz;
        tuning.setFrequency (hz);
    }

    FloatLanes process (FloatLanes input) noexcept { return memories.process (input, floatlanes::splat (tuning.getCoefficient())); }

    float getCutoff() const noexcept { return tuning.getCutoff(); }

    // What the pair still holds of its past input, the larger of the two
    // channels': with silence from here on, each output is its channel's share
    // times a rising power of the coefficient.
    float remainder() const noexcept
    {
        const FloatLanes held = memories.lastOutput - memories.lastInput;
        return std::max (std::abs (held[0]), std::abs (held[1]));
    }

private:
    OnePoleHighPass tuning; // holds the cutoff and coefficient; its memories go unused
    float lastRequested = std::numeric_limits<float>::quiet_NaN();
    OnePoleHighPassMemories<FloatLanes> memories;
};

} // namespace velmora::dsp
