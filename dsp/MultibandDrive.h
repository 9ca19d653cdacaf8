#pragma once

namespace velmora::dsp
{

// The three-band drive's interface as the render loop drives it. Until the
// band splitters and shapers are in, it passes the signal through unchanged.
class MultibandDrive
{
public:
    enum Band { low = 0, mid = 1, high = 2 };

    void prepare (double) noexcept { reset(); }
    void reset() noexcept {}

    // Switching off clears the bands.
    void setEnabled (bool shouldBeEnabled) noexcept
    {
        if (enabled && ! shouldBeEnabled)
            reset();
        enabled = shouldBeEnabled;
    }
    bool isEnabled() const noexcept { return enabled; }

    void setMix (float m) noexcept { mix = m; }
    float getMix() const noexcept { return mix; }
    void setCrossovers (float, float) noexcept {}
    void setBandAmountDb (int, float) noexcept {}
    void requestBandMode (int, int) noexcept {}

    float process (float x) noexcept { return x; }

private:
    bool enabled = false;
    float mix = 1.0f;
};

} // namespace velmora::dsp
