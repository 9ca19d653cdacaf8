#pragma once

#include "dsp/CycleTrig.h"

namespace velmora::dsp
{

// sin(x) for an angle in radians, from the short polynomial in cycles: one
// rounding to turns, so over a couple of turns it stays within a few units in
// the last place of full scale of the library's float sine, without a call.
// For per-sample modulation, where that is far below anything audible.
inline float sinRadians (float radians) noexcept
{
    constexpr float turnsPerRadian = 0.159154943f; // 1 / 2 pi
    return sinCycles (radians * turnsPerRadian);
}

} // namespace velmora::dsp
