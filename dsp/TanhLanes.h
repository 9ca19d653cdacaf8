#pragma once

#include <emmintrin.h>

namespace velmora::dsp
{

// Four floats in one SSE register: the shapers' short-step series runs up to
// four shapers side by side (a stereo pair, or both channels' multiband
// bands), one packed operation for all. A single shaper uses lane 0 of the
// same code, so a shaper gives the same bits alone as beside others.
using FloatLanes = float __attribute__ ((vector_size (16)));
using LaneMask = int __attribute__ ((vector_size (16)));

namespace tanhlanes
{
[[gnu::always_inline]] inline FloatLanes splat (float x) noexcept { return FloatLanes { x, x, x, x }; }

[[gnu::always_inline]] inline FloatLanes select (LaneMask mask, FloatLanes ifTrue, FloatLanes ifFalse) noexcept
{
    return mask ? ifTrue : ifFalse;
}

[[gnu::always_inline]] inline LaneMask bitsOf (FloatLanes x) noexcept { return (LaneMask) x; }
[[gnu::always_inline]] inline FloatLanes fromBits (LaneMask x) noexcept { return (FloatLanes) x; }

[[gnu::always_inline]] inline FloatLanes abs (FloatLanes x) noexcept
{
    return fromBits (bitsOf (x) & LaneMask { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff });
}

// e^y for y in -40..0 on each lane: y = k ln2 + r, |r| <= ln2 / 2, and a
// sixth-order fit of e^r (within one float unit in the last place) scaled by
// 2^k built in the exponent field.
[[gnu::always_inline]] inline FloatLanes expOfNonPositive (FloatLanes y) noexcept
{
    const __m128i k = _mm_cvtps_epi32 ((__m128) (y * 1.44269504088896341f)); // rounds to nearest
    const FloatLanes kf = (FloatLanes) _mm_cvtepi32_ps (k);
    // ln2 in two parts: the first has its low bits clear, so k times it is exact.
    const FloatLanes r = (y - kf * 0.693359375f) + kf * 2.12194440e-4f;
    const FloatLanes p = ((((((1.9875691500e-4f * r + 1.3981999507e-3f) * r + 8.3334519073e-3f) * r
                             + 4.1665795894e-2f) * r + 1.6666665459e-1f) * r + 5.0000001201e-1f) * r * r)
                         + r + 1.0f;
    const LaneMask scale = (LaneMask) _mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23);
    return p * fromBits (scale);
}

// The largest magnitude tanhOf is asked for: beyond 9 tanh rounds to 1 in
// single precision, and a larger argument is clamped on the way in.
inline constexpr float tanhClamp = 20.0f;

// tanh on each lane, within a few units in the last place of float. Near zero
// an odd series keeps the relative accuracy that 1 - e^(-2|x|) would lose;
// beyond, the exponential form. The caller keeps NaN and infinities out.
[[gnu::always_inline]] inline FloatLanes tanhOf (FloatLanes x) noexcept
{
    const FloatLanes magnitude = __builtin_ia32_minps (abs (x), splat (tanhClamp));
    const FloatLanes s = magnitude * magnitude;
    const FloatLanes nearZero = ((((-5.70498872745e-3f * s + 2.06390887954e-2f) * s - 5.37397155531e-2f) * s
                                  + 1.33314422036e-1f) * s - 3.33332819422e-1f) * s * magnitude + magnitude;
    const FloatLanes e = expOfNonPositive (-2.0f * magnitude);
    const FloatLanes beyond = (1.0f - e) / (1.0f + e);
    const FloatLanes t = select (magnitude < 0.625f, nearZero, beyond);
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
