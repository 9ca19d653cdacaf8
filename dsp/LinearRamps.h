#pragma once

#include "dsp/LinearRamp.h"

#include <array>

namespace velmora::dsp
{

// N settings, each a LinearRamp, that keep count of how many of them move,
// so that a voice asks once whether any per-sample work is due. A value that
// has arrived holds its target exactly.
template <int N>
class LinearRamps
{
public:
    void setLength (int samples) noexcept
    {
        for (auto& ramp : ramps)
            ramp.setLength (samples);
    }

    // Every value on its target at once.
    void snap() noexcept
    {
        for (auto& ramp : ramps)
            ramp.jumpTo (ramp.getTarget());
        numMoving = 0;
    }

    // Value i on v at once.
    void snap (int i, float v) noexcept
    {
        auto& ramp = ramps[(size_t) i];
        if (ramp.isMoving())
            --numMoving;
        ramp.jumpTo (v);
    }

    // A new target while value i moves starts a new line from where it is.
    void setTarget (int i, float v) noexcept
    {
        auto& ramp = ramps[(size_t) i];
        const bool wasMoving = ramp.isMoving();
        ramp.setTarget (v);
        numMoving += (ramp.isMoving() ? 1 : 0) - (wasMoving ? 1 : 0);
    }

    bool isMoving() const noexcept { return numMoving > 0; }
    float operator[] (int i) const noexcept { return ramps[(size_t) i].getCurrent(); }

    // One sample on for the values that move.
    void advance() noexcept
    {
        for (size_t i = 0; i < (size_t) N && numMoving > 0; ++i)
        {
            auto& ramp = ramps[i];
            if (! ramp.isMoving())
                continue;
            ramp.next();
            if (! ramp.isMoving())
                --numMoving;
        }
    }

private:
    std::array<LinearRamp, (size_t) N> ramps;
    int numMoving = 0;
};

} // namespace velmora::dsp
