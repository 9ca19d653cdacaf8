#pragma once

#include "dsp/FloatLanes.h"

#include <emmintrin.h>

#include <cmath>

namespace velmora::dsp
{

namespace roundhalfaway
{
// The magnitude truncated to a whole number, through the processor's
// truncating conversion (defined for every input; only magnitudes below 2^23
// are kept).
inline float truncated (float magnitude) noexcept { return (float) _mm_cvtt_ss2si (_mm_set_ss (magnitude)); }
inline FloatLanes truncated (FloatLanes magnitude) noexcept
{
    return (FloatLanes) _mm_cvtepi32_ps (_mm_cvttps_epi32 ((__m128) magnitude));
}

// A non-negative whole given the sign of x.
inline float withSignOf (float whole, float x) noexcept { return std::copysign (whole, x); }
inline FloatLanes withSignOf (FloatLanes whole, FloatLanes x) noexcept
{
    return (FloatLanes) ((LaneMask) whole | ((LaneMask) x & (LaneMask) floatlanes::splat (-0.0f)));
}

inline float uniform (float, float value) noexcept { return value; }
inline FloatLanes uniform (FloatLanes, float value) noexcept { return floatlanes::splat (value); }
} // namespace roundhalfaway

// std::round for one float or for each of four lanes, inline instead of a
// library call: half-way cases go away from zero. Below 2^23 the truncation of
// the magnitude and what it leaves are exact; from 2^23 on every float is
// already whole, and NaN or an infinity passes through. The sign is put back
// last, so -0.3 gives -0.
template <typename Value>
inline Value roundHalfAwayFromZero (Value x) noexcept
{
    using namespace roundhalfaway;
    using floatlanes::absOf;
    using floatlanes::select;
    const Value magnitude = absOf (x);
    const Value whole = truncated (magnitude);
    const Value raised = whole + select (magnitude - whole >= uniform (x, 0.5f), uniform (x, 1.0f), uniform (x, 0.0f));
    return select (magnitude < uniform (x, 8388608.0f), withSignOf (raised, x), x);
}

} // namespace velmora::dsp
