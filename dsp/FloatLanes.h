#pragma once

#include <xmmintrin.h>

namespace velmora::dsp
{

// Four floats in one SSE register, and a mask of the same width: blocks that
// run several instances side by side (shaper lanes, oscillator pairs, the
// down-sampler's paths) do each lane's operations in one packed step.
using FloatLanes = float __attribute__ ((vector_size (16)));
using LaneMask = int __attribute__ ((vector_size (16)));

namespace floatlanes
{
// Constants spelled as vectors so they load whole instead of being broadcast.
[[gnu::always_inline]] inline constexpr FloatLanes splat (float x) noexcept { return FloatLanes { x, x, x, x }; }

[[gnu::always_inline]] inline FloatLanes absOf (FloatLanes x) noexcept
{
    return (FloatLanes) ((LaneMask) x & LaneMask { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff });
}

// Lanes 0 and 1 of a, lanes 2 and 3 of b.
[[gnu::always_inline]] inline FloatLanes lowHalfOf (FloatLanes a, FloatLanes b) noexcept
{
    return (FloatLanes) _mm_shuffle_ps ((__m128) a, (__m128) b, _MM_SHUFFLE (3, 2, 1, 0));
}
} // namespace floatlanes

} // namespace velmora::dsp
