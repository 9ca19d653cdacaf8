#pragma once

#include <xmmintrin.h>

#include <cmath>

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

// a where m holds, else b, on each lane.
[[gnu::always_inline]] inline FloatLanes select (LaneMask m, FloatLanes a, FloatLanes b) noexcept { return m ? a : b; }

// The same two for one float, so that a formula written once over its value
// type serves a single value and four lanes alike.
[[gnu::always_inline]] inline float absOf (float x) noexcept { return std::abs (x); }
[[gnu::always_inline]] inline float select (bool m, float a, float b) noexcept { return m ? a : b; }

// Lanes 0 and 1 of a, lanes 2 and 3 of b.
[[gnu::always_inline]] inline FloatLanes lowHalfOf (FloatLanes a, FloatLanes b) noexcept
{
    return (FloatLanes) _mm_shuffle_ps ((__m128) a, (__m128) b, _MM_SHUFFLE (3, 2, 1, 0));
}
} // namespace floatlanes

} // namespace velmora::dsp
