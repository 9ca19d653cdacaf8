#pragma once

namespace velmora::dsp
{

// Clamps like std::clamp, but a NaN lands on `low` instead of passing through:
// a NaN setting would otherwise reach a delay index or a feedback path and stay
// there.
inline float clampToRange (float value, float low, float high) noexcept
{
    return value > low ? (value < high ? value : high) : low;
}

inline double clampToRange (double value, double low, double high) noexcept
{
    return value > low ? (value < high ? value : high) : low;
}

} // namespace velmora::dsp
