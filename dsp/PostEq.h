#pragma once

namespace velmora::dsp
{

// The post EQ's interface as the render loop drives it. Until the shelves and
// the notch are in, it passes the signal through unchanged.
class PostEq
{
public:
    void prepare (double) noexcept { reset(); }
    void reset() noexcept {}

    // Switching off clears the sections' memories.
    void setEnabled (bool shouldBeEnabled) noexcept
    {
        if (enabled && ! shouldBeEnabled)
            reset();
        enabled = shouldBeEnabled;
    }
    bool isEnabled() const noexcept { return enabled; }

    void setTilt (float) noexcept {}
    void setNotchFrequency (float) noexcept {}
    void setNotchDepth (float) noexcept {}

    float process (float x) noexcept { return x; }

private:
    bool enabled = false;
};

} // namespace velmora::dsp
