#pragma once

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

// A setting that reaches a new value in a straight line over a fixed number of
// samples instead of in one step, and lands on it exactly. Standing still it
// hands back exactly the value it was given, so a setting that does not move
// sounds as it would unramped.
class LinearRamp
{
public:
    explicit LinearRamp (float initialValue = 0.0f) noexcept
        : current (initialValue)
        , target (initialValue)
    {
    }

    // The length of the moves that start from now on, in samples (at least 1).
    void setLength (int samples) noexcept { length = std::max (1, samples); }

    // Starts a move from the current value to a new target; a target closer
    // than `smallestMove` to the old one is ignored. The first target after
    // snapToNextTarget is taken at once.
    void setTarget (float newTarget, float smallestMove = 0.0f) noexcept
    {
        if (snapNext)
        {
            snapNext = false;
            jumpTo (newTarget);
            return;
        }
        if (newTarget == target || std::abs (newTarget - target) < smallestMove)
            return;
        target = newTarget;
        remaining = length;
        increment = (target - current) / (float) length;
    }

    // Ends any move there, and lets the next target be taken at once: after a
    // reset, whose silence has nothing to move from.
    void snapToNextTarget() noexcept
    {
        jumpTo (target);
        snapNext = true;
    }

    void jumpTo (float value) noexcept
    {
        current = target = value;
        remaining = 0;
    }

    bool isMoving() const noexcept { return remaining > 0; }
    int samplesToGo() const noexcept { return remaining; }
    float getTarget() const noexcept { return target; }
    float getCurrent() const noexcept { return current; }

    // The value for the next sample.
    float next() noexcept
    {
        if (remaining > 0)
            current = --remaining > 0 ? current + increment : target;
        return current;
    }

private:
    float current, target, increment = 0.0f;
    int length = 1, remaining = 0;
    bool snapNext = false;
};

} // namespace velmora::dsp
