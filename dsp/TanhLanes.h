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
    FloatLanes minusTwoLog2e = splat (-2.0f * 1.44269504088896341f); // exact: a power of two times log2(e)
    // ln2 in two parts: the first has its low bits clear, so k times it is exact.
    FloatLanes ln2High = splat (0.693359375f);
    FloatLanes ln2Low = splat (2.12194440e-4f);
    FloatLanes expSeries[6] { splat (1.9875691500e-4f), splat (1.3981999507e-3f), splat (8.3334519073e-3f),
                              splat (4.1665795894e-2f), splat (1.6666665459e-1f), splat (5.0000001201e-1f) };
    FloatLanes roundingShift = splat (12582912.0f); // 1.5 * 2^23
    FloatLanes one = splat (1.0f);
    FloatLanes two = splat (2.0f);
    FloatLanes minusTwo = splat (-2.0f);
    FloatLanes clamp = splat (tanhClamp);
    // The mean correction's weights: -1/12, 1/120 and -17/20160 for h^2, h^4
    // and h^6 alone; -1/80 and 1/336 for h^4 and h^6 with t^2; -1/448 for h^6 with t^4.
    FloatLanes meanA[3] { splat (-1.0f / 12.0f), splat (1.0f / 120.0f), splat (-17.0f / 20160.0f) };
    FloatLanes meanB[2] { splat (-1.0f / 80.0f), splat (1.0f / 336.0f) };
    FloatLanes meanC = splat (-1.0f / 448.0f);
    LaneMask exponentBias { 127, 127, 127, 127 };
    LaneMask signBit { INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN };
};
inline LaneConstants laneConstants;

// e^y - 1 for y in -40..0 on each lane: y = k ln2 + r, |r| <= ln2 / 2, and
// e^y - 1 = (2^k - 1) + 2^k (e^r - 1), with a sixth-order fit of e^r - 1
// (within a float unit in the last place) and 2^k built in the exponent
// field. Near 0, where k is 0, the fit alone keeps full relative accuracy.
// The shapers wait on this chain, so it is kept short: k is rounded by adding
// and taking away 1.5 * 2^23 (k then sits in the sum's low bits, with no
// conversion), and the fit runs in powers of r^2 (Estrin) instead of one long
// nested product. y log2(e) comes in beside y, as a caller holding y as a
// product can form it from y's factors a step sooner.
[[gnu::always_inline]] inline FloatLanes expMinusOne (FloatLanes y, FloatLanes yLog2e) noexcept
{
    const auto& c = laneConstants;
    const FloatLanes rounded = yLog2e + c.roundingShift; // rounds to nearest, as a conversion would
    const FloatLanes kf = rounded - c.roundingShift;
    const FloatLanes r = (y - kf * c.ln2High) + kf * c.ln2Low;
    const FloatLanes* e = c.expSeries;
    const FloatLanes r2 = r * r;
    const FloatLanes r4 = r2 * r2;
    const FloatLanes q = r + (r2 * (e[5] + e[4] * r) + r4 * ((e[3] + e[2] * r) + r2 * (e[1] + e[0] * r)));
    // The sum's low bits hold k; shifted into the exponent field they give 2^k.
    const FloatLanes scale = fromBits ((bitsOf (rounded) + c.exponentBias) << 23);
    return (scale - c.one) + scale * q;
}

[[gnu::always_inline]] inline FloatLanes expMinusOne (FloatLanes y) noexcept
{
    return expMinusOne (y, y * laneConstants.log2e);
}

// tanh of a magnitude on each lane, within a few units in the last place of
// float: tanh z = -m / (2 + m) with m = e^(-2z) - 1, which keeps its relative
// accuracy near zero. -2 z log2(e) is taken as z (-2 log2(e)): the same
// product, rounded once, without waiting for -2 z. A NaN takes the clamp.
[[gnu::always_inline]] inline FloatLanes tanhOfMagnitude (FloatLanes magnitude) noexcept
{
    const auto& c = laneConstants;
    const FloatLanes z = __builtin_ia32_minps (magnitude, c.clamp);
    const FloatLanes m = expMinusOne (c.minusTwo * z, z * c.minusTwoLog2e);
    return -m / (c.two + m);
}

// A magnitude given the sign of x.
[[gnu::always_inline]] inline FloatLanes withSignOf (FloatLanes magnitude, FloatLanes x) noexcept
{
    return fromBits (bitsOf (magnitude) | (bitsOf (x) & laneConstants.signBit));
}

// tanh on each lane (see tanhOfMagnitude).
[[gnu::always_inline]] inline FloatLanes tanhOf (FloatLanes x) noexcept
{
    return withSignOf (tanhOfMagnitude (absOf (x)), x);
}

// The mean of tanh over a step h around a midpoint m, beyond tanh(m) = t: the
// terms in h^2, h^4 and h^6 of its Taylor series (see tanhMeanCorrection),
// gathered as t (1 - t^2) (A + B t^2 + C t^4) with A, B and C from h alone.
// The step is known long before tanh is, so its weights are made while tanh
// runs and only the short polynomial in t^2 waits for it. Well conditioned,
// so single precision holds it to a float's rounding.
struct MeanCorrectionWeights
{
    FloatLanes a, b, c;
};

[[gnu::always_inline]] inline MeanCorrectionWeights meanCorrectionWeights (FloatLanes h) noexcept
{
    const auto& c = laneConstants;
    const FloatLanes h2 = h * h;
    const FloatLanes h4 = h2 * h2;
    return { h2 * (c.meanA[0] + h2 * (c.meanA[1] + h2 * c.meanA[2])), h4 * (c.meanB[0] + h2 * c.meanB[1]), h4 * h2 * c.meanC };
}

// t2 is t^2, which a caller may square from |t| before t's sign is set.
[[gnu::always_inline]] inline FloatLanes meanCorrection (FloatLanes t, FloatLanes t2, const MeanCorrectionWeights& w) noexcept
{
    const auto& c = laneConstants;
    return (t * (c.one - t2)) * (w.a + t2 * (w.b + t2 * w.c));
}
} // namespace tanhlanes

} // namespace velmora::dsp
