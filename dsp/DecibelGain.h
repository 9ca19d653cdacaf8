#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

namespace velmora::dsp
{

// A level in dB as a gain, 0 at the floor or below (the framework's
// conversion); the power is taken again only when the level moves, as levels
// are read at every host sample and mostly stand still.
struct DecibelGain
{
    float floorDb;
    float lastDb = std::numeric_limits<float>::quiet_NaN();
    float gain = 0.0f;

    float operator() (float dB) noexcept
    {
        if (dB != lastDb)
        {
            lastDb = dB;
            gain = juce::Decibels::decibelsToGain (dB, floorDb);
        }
        return gain;
    }
};

} // namespace velmora::dsp
