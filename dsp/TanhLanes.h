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

// The largest magnitude tanhOf is asked for: beyond 9 tanh rounds to 1 in
// single precision, and a larger argument is clamped on the way in.
inline constexpr float tanhClamp = 20.0f;

// The series' constants. Deliberately not const: GCC folds a constant vector
// back into a scalar load and a shuffle at each use, where an arithmetic
// instruction takes a variable from memory in itself. Never written.
struct LaneConstants
{
    FloatLanes log2e = splat (1.44269504088896341f);
    // ln2 in two parts: the first has its low bits clear, so k times it is exact.
    FloatLanes ln2High = splat (0.693359375f);
    FloatLanes ln2Low = splat (2.12194440e-4f);
    FloatLanes expSeries[6] { splat (1.9875691500e-4f), splat (1.3981999507e-3f), splat (8.3334519073e-3f),
                              splat (4.1665795894e-2f), splat (1.6666665459e-1f), splat (5.0000001201e-1f) };
    FloatLanes one = splat (1.0f);
    FloatLanes two = splat (2.0f);
    FloatLanes minusTwo = splat (-2.0f);
    FloatLanes clamp = splat (tanhClamp);
    FloatLanes sixteen = splat (16.0f);
    FloatLanes twentyFour = splat (24.0f);
    FloatLanes minus272 = splat (-272.0f);
    FloatLanes nineHundredSixty = splat (960.0f);
    FloatLanes sevenHundredTwenty = splat (720.0f);
    FloatLanes over24 = splat (1.0f / 24.0f);
    FloatLanes over1920 = splat (1.0f / 1920.0f);
    FloatLanes over322560 = splat (1.0f / 322560.0f);
    LaneMask exponentBias { 127, 127, 127, 127 };
    LaneMask signBit { INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN };
};
inline LaneConstants laneConstants;

// e^y - 1 for y in -40..0 on each lane: y = k ln2 + r, |r| <= ln2 / 2, and
// e^y - 1 = (2^k - 1) + 2^k (e^r - 1), with a sixth-order fit of e^r - 1
// (within a float unit in the last place) and 2^k built in the exponent
// field. Near 0, where k is 0, the fit alone keeps full relative accuracy.
[[gnu::always_inline]] inline FloatLanes expMinusOne (FloatLanes y) noexcept
{
    const auto& c = laneConstants;
    const __m128i k = _mm_cvtps_epi32 ((__m128) (y * c.log2e)); // rounds to nearest
    const FloatLanes kf = (FloatLanes) _mm_cvtepi32_ps (k);
    const FloatLanes r = (y - kf * c.ln2High) + kf * c.ln2Low;
    const FloatLanes* e = c.expSeries;
    const FloatLanes q = (((((((e[0] * r + e[1]) * r + e[2]) * r + e[3]) * r + e[4]) * r + e[5]) * r * r)) + r;
    const FloatLanes scale = fromBits ((LaneMask) _mm_slli_epi32 (_mm_add_epi32 (k, (__m128i) c.exponentBias), 23));
    return (scale - c.one) + scale * q;
}

// tanh on each lane, within a few units in the last place of float:
// tanh |x| = -m / (2 + m) with m = e^(-2|x|) - 1, which keeps its relative
// accuracy near zero. The caller keeps NaN out.
[[gnu::always_inline]] inline FloatLanes tanhOf (FloatLanes x) noexcept
{
    const auto& c = laneConstants;
    const FloatLanes m = expMinusOne (c.minusTwo * __builtin_ia32_minps (absOf (x), c.clamp));
    const FloatLanes t = -m / (c.two + m);
    return fromBits (bitsOf (t) | (bitsOf (x) & c.signBit));
}

// The mean of tanh over a step h around a midpoint m, beyond tanh(m) = t: the
// terms in h^2, h^4 and h^6 of its Taylor series (see tanhMeanCorrection).
// Well conditioned, so single precision holds it to a float's rounding.
[[gnu::always_inline]] inline FloatLanes meanCorrection (FloatLanes t, FloatLanes h) noexcept
{
    const auto& c = laneConstants;
    const FloatLanes t2 = t * t;
    const FloatLanes slope = c.one - t2;
    const FloatLanes h2 = h * h;
    const FloatLanes second = c.minusTwo * t * slope;
    const FloatLanes fourth = t * (c.sixteen - c.twentyFour * t2) * slope;
    const FloatLanes sixth = t * (c.minus272 + t2 * (c.nineHundredSixty - c.sevenHundredTwenty * t2)) * slope;
    return h2 * (second * c.over24 + h2 * (fourth * c.over1920 + h2 * sixth * c.over322560));
}
} // namespace tanhlanes

} // namespace velmora::dsp
