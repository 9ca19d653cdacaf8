#pragma once

#include "dsp/Biquad.h"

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
    void setTilt (float dB) noexcept;
    void setNotchFrequency (float hz) noexcept;
    // 0..1: the notch cuts 18 dB x depth.
    void setNotchDepth (float newDepth) noexcept;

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

    void updateTilt() noexcept;
    void updateNotch() noexcept;

private:
    double sampleRate = 44100.0;
    bool enabled = false;
    float tilt = 0.0f;
    float notchFrequency = 800.0f;
    float notchDepth = 0.0f;
    BiquadCoefficients lowShelfCoefficients, highShelfCoefficients, notchCoefficients;
    BiquadState lowShelf, highShelf, notch;
};

} // namespace velmora::dsp
