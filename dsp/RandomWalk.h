#pragma once

#include "dsp/Fades.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace velmora::dsp
{

// A smoothed random walk: a new uniform target in -1..1 every period, followed
// by a one-pole glide. The voice's smooth-random source and its oscillator
// drift are both made of one.
class RandomWalk
{
public:
    explicit RandomWalk (juce::int64 seedToUse) : seed (seedToUse), random (seedToUse) {}

    // periodSeconds: time between targets; glideSeconds: the one-pole's time constant.
    void prepare (double sampleRate, double periodSeconds, double glideSeconds)
    {
        period = samplesFor (periodSeconds, sampleRate);
        coefficient = sampleRate > 0.0 ? (float) (1.0 - std::exp (-1.0 / (sampleRate * glideSeconds))) : 1.0f;
        reset();
    }

    // Reseeds and rests at 0.
    void reset() noexcept
    {
        random.setSeed (seed);
        value = 0.0f;
        target = 0.0f;
        countdown = 0;
    }

    float step() noexcept
    {
        if (countdown < 1)
        {
            target = 2.0f * random.nextFloat() - 1.0f;
            countdown = period;
        }
        --countdown;
        value += (target - value) * coefficient;
        return value;
    }

    float getValue() const noexcept { return value; }
    int getPeriod() const noexcept { return period; }
    float getCoefficient() const noexcept { return coefficient; }

private:
    juce::int64 seed;
    juce::Random random;
    float value = 0.0f;
    float target = 0.0f;
    int countdown = 0;
    int period = 1;
    float coefficient = 1.0f;
};

} // namespace velmora::dsp
