#pragma once

#include "dsp/LinearRamp.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

// A section's share of the signal as it switches on or off: its output
// cross-fades with its input in a straight line over a set time instead of
// replacing it in one sample. The share next() gives is 1 for the section's
// output alone, 0 for its input alone. A switch back during a fade turns round
// from where the share is.
class SectionFade
{
public:
    // The number of samples a whole fade takes.
    void setLength (int samples) noexcept { length = std::max (samples, 1); }

    // On or off at once, as at a note from silence.
    void snap (bool on) noexcept { ramp.jumpTo (on ? 1.0f : 0.0f); }

    // Starts toward on or off; `speed` shortens the fade (2 takes half the time).
    void request (bool on, float speed = 1.0f) noexcept
    {
        if (on == isOn())
            return;
        ramp.setLength ((int) std::lround ((float) length / speed));
        ramp.setTarget (on ? 1.0f : 0.0f);
    }

    bool isOn() const noexcept { return ramp.getTarget() > 0.0f; }
    // Whether the section sounds: on, or on its way off.
    bool isActive() const noexcept { return isOn() || ramp.getCurrent() > 0.0f; }
    bool isFading() const noexcept { return ramp.isMoving(); }

    // One sample on; returns the share for that sample.
    float next() noexcept { return ramp.next(); }

private:
    LinearRamp ramp;
    int length = 1;
};

} // namespace velmora::dsp
