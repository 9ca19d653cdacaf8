#pragma once

#include <algorithm>

namespace velmora::dsp
{

// A section's share of the signal as it switches on or off: its output
// cross-fades with its input in a straight line over a set time instead of
// replacing it in one sample. share() is 1 for the section's output alone, 0
// for its input alone. A switch back during a fade turns round from where the
// share is.
class SectionFade
{
public:
    // The number of samples a whole fade takes.
    void setLength (int samples) noexcept { step = 1.0f / (float) std::max (samples, 1); }

    // On or off at once, as at a note from silence.
    void snap (bool on) noexcept
    {
        target = on;
        gain = on ? 1.0f : 0.0f;
    }

    // Starts toward on or off; `speed` shortens the fade (2 takes half the time).
    void request (bool on, float speed = 1.0f) noexcept
    {
        if (on != target)
        {
            target = on;
            rate = step * speed;
        }
    }

    bool isOn() const noexcept { return target; }
    // Whether the section sounds: on, or on its way off.
    bool isActive() const noexcept { return target || gain > 0.0f; }
    bool isFading() const noexcept { return gain != (target ? 1.0f : 0.0f); }
    float share() const noexcept { return gain; }

    // One sample on; returns the share for that sample.
    float next() noexcept
    {
        gain = target ? std::min (gain + rate, 1.0f) : std::max (gain - rate, 0.0f);
        return gain;
    }

private:
    float step = 1.0f;
    float rate = 1.0f;
    float gain = 0.0f;
    bool target = false;
};

} // namespace velmora::dsp
