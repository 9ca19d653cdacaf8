#pragma once

#include "dsp/Biquad.h"
#include "dsp/RangeClamp.h"

#include <cmath>

namespace velmora::dsp
{

// The voice's post EQ for one channel: a tilt made of a low shelf at 200 Hz
// and a high shelf at 2500 Hz moving in opposite directions, and a peaking
// notch (Q 4) that cuts up to 18 dB. Runs at the host rate.
class PostEq
{
public:
    // Takes the rate (44100 when 0 or less), clears the memories and computes
    // the coefficients from the stored settings.
    void prepare (double newSampleRate) noexcept;

    // Clears the memories of the three sections.
    void reset() noexcept;

    // Switching off clears the memories; the coefficients follow the settings either way.
    void setEnabled (bool shouldBeEnabled) noexcept
    {
        if (enabled && ! shouldBeEnabled)
            reset();
        enabled = shouldBeEnabled;
    }
    bool isEnabled() const noexcept { return enabled; }

    // dB, -12..12: positive lowers the lows and raises the highs by as much.
    // The voice hands every setting over at every sample, so the setters are
    // inline; a setting that moved by less than its tolerance keeps the
    // coefficients as they are.
    void setTilt (float dB) noexcept
    {
        if (storeIfMoved (tilt, clampToRange (dB, -12.0f, 12.0f), 0.001f))
            updateTilt();
    }
    void setNotchFrequency (float hz) noexcept
    {
        if (storeIfMoved (notchFrequency, clampToRange (hz, 10.0f, 20000.0f), 0.01f))
            updateNotch();
    }
    // 0..1: the notch cuts 18 dB x depth.
    void setNotchDepth (float newDepth) noexcept
    {
        if (storeIfMoved (notchDepth, clampToRange (newDepth, 0.0f, 1.0f), 0.001f))
            updateNotch();
    }

    float getTilt() const noexcept { return tilt; }
    float getNotchFrequency() const noexcept { return notchFrequency; }
    float getNotchDepth() const noexcept { return notchDepth; }

    float process (float x) noexcept
    {
        if (! enabled)
            return x;

        double y = x;
        if (std::abs (tilt) > 0.01f)
            y = highShelf.process (lowShelf.process (y, lowShelfCoefficients), highShelfCoefficients);
        if (notchDepth > 0.001f)
            y = notch.process (y, notchCoefficients);
        return (float) y;
    }

    // Left and right in one pass, for two channels that get the same settings:
    // each channel takes process()'s operations in the same order, so its
    // samples, from memories of its own beside those of process().
    void processStereo (float& left, float& right) noexcept { processBlock (&left, &right, 1); }

    // processStereo() over a block, in place; the settings hold through it.
    void processBlock (float* left, float* right, int numSamples) noexcept
    {
        if (! enabled)
            return;
        const bool tilted = std::abs (tilt) > 0.01f;
        const bool notched = notchDepth > 0.001f;
        if (tilted && notched)
            runSections<true, true> (left, right, numSamples);
        else if (tilted)
            runSections<true, false> (left, right, numSamples);
        else if (notched)
            runSections<false, true> (left, right, numSamples);
    }

    void updateTilt() noexcept;
    void updateNotch() noexcept;

private:
    // The memories live in locals through the block, where the stores of the
    // samples cannot touch them.
    template <bool tilted, bool notched>
    void runSections (float* left, float* right, int numSamples) noexcept
    {
        BiquadLaneState low = stereoLowShelf, high = stereoHighShelf, cut = stereoNotch;
        for (int i = 0; i < numSamples; ++i)
        {
            BiquadLanes y { left[i], right[i] };
            if constexpr (tilted)
                y = high.process (low.process (y, lowShelfLanes), highShelfLanes);
            if constexpr (notched)
                y = cut.process (y, notchLanes);
            left[i] = (float) y[0];
            right[i] = (float) y[1];
        }
        stereoLowShelf = low;
        stereoHighShelf = high;
        stereoNotch = cut;
    }

    static bool storeIfMoved (float& setting, float value, float tolerance) noexcept
    {
        if (std::abs (value - setting) < tolerance)
            return false;
        setting = value;
        return true;
    }

    double sampleRate = 44100.0;
    bool enabled = false;
    float tilt = 0.0f;
    float notchFrequency = 800.0f;
    float notchDepth = 0.0f;
    BiquadCoefficients lowShelfCoefficients, highShelfCoefficients, notchCoefficients;
    BiquadState lowShelf, highShelf, notch;
    BiquadLaneCoefficients lowShelfLanes, highShelfLanes, notchLanes;
    BiquadLaneState stereoLowShelf, stereoHighShelf, stereoNotch;
};

} // namespace velmora::dsp
