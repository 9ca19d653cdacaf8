#pragma once

#include "dsp/FloatLanes.h"

#include <cstdint>
#include <emmintrin.h>

namespace velmora::dsp
{

// The shapers' short-step series runs up to four shapers side by side (a
// stereo pair, or both channels' multiband bands), one packed operation for
// all. A single shaper uses lane 0 of the same code, so a shaper gives the
// same bits alone as beside others.
namespace tanhlanes
{
using floatlanes::absOf;
using floatlanes::splat;

[[gnu::always_inline]] inline LaneMask bitsOf (FloatLanes x) noexcept { return (LaneMask) x; }
[[gnu::always_inline]] inline FloatLanes fromBits (LaneMask x) noexcept { return (FloatLanes) x; }

// e^y - 1 for y in -40..0 on each lane: y = k ln2 + r, |r| <= ln2 / 2, and
// e^y - 1 = (2^k - 1) + 2^k (e^r - 1), with a sixth-order fit of e^r - 1
// (within a float unit in the last place) and 2^k built in the exponent
// field. Near 0, where k is 0, the fit alone keeps full relative accuracy.
[[gnu::always_inline]] inline FloatLanes expMinusOne (FloatLanes y) noexcept
{
    const __m128i k = _mm_cvtps_epi32 ((__m128) (y * 1.44269504088896341f)); // rounds to nearest
    const FloatLanes kf = (FloatLanes) _mm_cvtepi32_ps (k);
    // ln2 in two parts: the first has its low bits clear, so k times it is exact.
    const FloatLanes r = (y - kf * 0.693359375f) + kf * 2.12194440e-4f;
    const FloatLanes q = ((((((1.9875691500e-4f * r + 1.3981999507e-3f) * r + 8.3334519073e-3f) * r
                             + 4.1665795894e-2f) * r + 1.6666665459e-1f) * r + 5.0000001201e-1f) * r * r)
                         + r;
    const FloatLanes scale = fromBits ((LaneMask) _mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23));
    return (scale - 1.0f) + scale * q;
}

// The largest magnitude tanhOf is asked for: beyond 9 tanh rounds to 1 in
// single precision, and a larger argument is clamped on the way in.
inline constexpr float tanhClamp = 20.0f;

// tanh on each lane, within a few units in the last place of float:
// tanh |x| = -m / (2 + m) with m = e^(-2|x|) - 1, which keeps its relative
// accuracy near zero. The caller keeps NaN out.
[[gnu::always_inline]] inline FloatLanes tanhOf (FloatLanes x) noexcept
{
    const FloatLanes m = expMinusOne (-2.0f * __builtin_ia32_minps (absOf (x), splat (tanhClamp)));
    const FloatLanes t = -m / (2.0f + m);
    return fromBits (bitsOf (t) | (bitsOf (x) & LaneMask { INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN }));
}

// The mean of tanh over a step h around a midpoint m, beyond tanh(m) = t: the
// terms in h^2, h^4 and h^6 of its Taylor series (see tanhMeanCorrection).
// Well conditioned, so single precision holds it to a float's rounding.
[[gnu::always_inline]] inline FloatLanes meanCorrection (FloatLanes t, FloatLanes h) noexcept
{
    const FloatLanes t2 = t * t;
    const FloatLanes slope = 1.0f - t2;
    const FloatLanes h2 = h * h;
    const FloatLanes second = -2.0f * t * slope;
    const FloatLanes fourth = t * (16.0f - 24.0f * t2) * slope;
    const FloatLanes sixth = t * (-272.0f + t2 * (960.0f - 720.0f * t2)) * slope;
    return h2 * (second * (1.0f / 24.0f) + h2 * (fourth * (1.0f / 1920.0f) + h2 * sixth * (1.0f / 322560.0f)));
}
} // namespace tanhlanes

} // namespace velmora::dsp
