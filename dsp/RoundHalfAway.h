#pragma once

#include <cmath>

namespace velmora::dsp
{

// std::round for a float, inline instead of a library call: half-way cases
// go away from zero. Below 2^23 the truncation of the magnitude and what it
// leaves are exact; from 2^23 on every float is already whole, and NaN or an
// infinity passes through. The sign is put back last, so -0.3 gives -0.
inline float roundHalfAwayFromZero (float x) noexcept
{
    const float magnitude = std::abs (x);
    if (! (magnitude < 8388608.0f))
        return x;
    float whole = (float) (int) magnitude;
    if (magnitude - whole >= 0.5f)
        whole += 1.0f;
    return std::copysign (whole, x);
}

} // namespace velmora::dsp
