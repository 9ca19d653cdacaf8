#pragma once

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

// Whole samples in `seconds` at `sampleRate`, rounded, at least one: the length
// of a fade, a declick or a random-walk period.
inline int samplesFor (double seconds, double sampleRate) noexcept
{
    return std::max (1, (int) std::floor (seconds * sampleRate + 0.5));
}

// Share of the incoming signal in a smoothstep cross-fade that still has
// `remaining` of its `length` samples to go: 0 at the start, 1 at the end, with
// no corner at either.
inline float smoothstepFadeIn (int remaining, int length) noexcept
{
    const float t = 1.0f - (float) remaining / (float) length;
    return t * t * (3.0f - 2.0f * t);
}

// A phase wrapped into 0..1. A tiny negative phase that rounds up to exactly 1,
// and NaN, restart at 0.
inline float wrapUnit (float p) noexcept
{
    const float wrapped = p - std::floor (p);
    return wrapped < 1.0f ? wrapped : 0.0f;
}

} // namespace velmora::dsp
