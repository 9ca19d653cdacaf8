#pragma once

namespace velmora::dsp
{

// Clamps v into lo..hi, with NaN landing on lo so that it never reaches a
// block's state.
inline float clampOrLow (float v, float lo, float hi) noexcept
{
    return v > lo ? (v < hi ? v : hi) : lo;
}

} // namespace velmora::dsp
