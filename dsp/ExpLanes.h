#pragma once

#include "dsp/FastExp.h"
#include "dsp/FloatLanes.h"

#include <emmintrin.h>

#include <cstdint>

namespace velmora::dsp
{

namespace explanes
{
inline constexpr int tableBits = 6;
inline constexpr int tableSize = 1 << tableBits;

// 1.5 * 2^52: adding and subtracting it rounds to the nearest integer, and
// the sum's low bits hold that integer.
inline constexpr double roundingBias = 6755399441055744.0;

// 2^(j / 64) as bits, ready to take the index's upper bits in the exponent field.
inline const auto adjustedPowers = fastexp::powerBitsLessIndex<tableBits>();

// e^(r ln2) = 1 + c1 r + ... + c4 r^4 for |r| <= 1/128: the next term stays
// below 4e-14 of the value.
inline constexpr double ln2 = 0.69314718055994530942;
inline constexpr double c1 = ln2;
inline constexpr double c2 = ln2 * ln2 / 2.0;
inline constexpr double c3 = ln2 * ln2 * ln2 / 6.0;
inline constexpr double c4 = ln2 * ln2 * ln2 * ln2 / 24.0;

// Beyond these the float result is 0 or infinity anyway; within them the
// double's exponent stays normal.
inline constexpr double lowest = -1000.0;
inline constexpr double highest = 1000.0;

// 2^x in two double lanes. x = k / 64 + r: a table entry, the power of two
// built in the exponent field and a short series. NaN stays NaN.
[[gnu::always_inline]] inline __m128d exp2Pair (__m128d x) noexcept
{
    // min and max return their second operand when either is NaN.
    x = _mm_max_pd (_mm_set1_pd (lowest), _mm_min_pd (_mm_set1_pd (highest), x));

    const __m128d biased = _mm_add_pd (_mm_mul_pd (x, _mm_set1_pd ((double) tableSize)), _mm_set1_pd (roundingBias));
    const __m128i k = _mm_castpd_si128 (biased);
    const __m128d kd = _mm_sub_pd (biased, _mm_set1_pd (roundingBias));
    const __m128d r = _mm_sub_pd (x, _mm_mul_pd (kd, _mm_set1_pd (1.0 / tableSize)));

    // Estrin's scheme: two short chains instead of one long one.
    const __m128d r2 = _mm_mul_pd (r, r);
    const __m128d low = _mm_add_pd (_mm_set1_pd (1.0), _mm_mul_pd (r, _mm_set1_pd (c1)));
    const __m128d high = _mm_add_pd (_mm_set1_pd (c2), _mm_mul_pd (r, _mm_set1_pd (c3)));
    const __m128d p = _mm_add_pd (low, _mm_mul_pd (r2, _mm_add_pd (high, _mm_mul_pd (r2, _mm_set1_pd (c4)))));

    const int j0 = _mm_cvtsi128_si32 (k) & (tableSize - 1);
    const int j1 = _mm_cvtsi128_si32 (_mm_unpackhi_epi64 (k, k)) & (tableSize - 1);
    const __m128i entries = _mm_set_epi64x (adjustedPowers[(size_t) j1], adjustedPowers[(size_t) j0]);
    const __m128i scale = _mm_add_epi64 (entries, _mm_slli_epi64 (k, 52 - tableBits));
    return _mm_mul_pd (_mm_castsi128_pd (scale), p);
}

// 2^(x scale) of four floats, the product taken in double so that the scale
// adds no float rounding, each lane rounded to float once.
[[gnu::always_inline]] inline FloatLanes exp2OfScaled (const FloatLanes x, double scale) noexcept
{
    const __m128 xs = (__m128) x;
    const __m128d s = _mm_set1_pd (scale);
    const __m128 low = _mm_cvtpd_ps (exp2Pair (_mm_mul_pd (_mm_cvtps_pd (xs), s)));
    const __m128 high = _mm_cvtpd_ps (exp2Pair (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (xs, xs)), s)));
    return (FloatLanes) _mm_movelh_ps (low, high);
}
} // namespace explanes

// 2^x of four floats, worked out in double precision and rounded once: within
// one unit in the last place of the library's exp2f (and the same value far
// more often than not), without its call or its error handling. Settings that
// move at every sample take theirs together through this.
[[gnu::always_inline]] inline FloatLanes exp2Lanes (const FloatLanes x) noexcept
{
    return explanes::exp2OfScaled (x, 1.0);
}

// e^y of four floats the same way: y log2(e) is taken in double, so the
// result stays as close as exp2Lanes's.
[[gnu::always_inline]] inline FloatLanes expLanes (const FloatLanes y) noexcept
{
    return explanes::exp2OfScaled (y, 1.44269504088896340736);
}

// 2^x of one value, given in double so that an exponent's own scaling (a
// decibel's log2(10) / 20, say) adds no float rounding.
[[gnu::always_inline]] inline float exp2Precise (double x) noexcept
{
    return (float) _mm_cvtsd_f64 (explanes::exp2Pair (_mm_set_sd (x)));
}

// exp2Precise of two values at once, in the two lanes of one exponential:
// each result has the bits exp2Precise gives it alone.
[[gnu::always_inline]] inline void exp2PreciseTwo (double x0, double x1, float& result0, float& result1) noexcept
{
    const __m128d powers = explanes::exp2Pair (_mm_set_pd (x1, x0));
    result0 = (float) _mm_cvtsd_f64 (powers);
    result1 = (float) _mm_cvtsd_f64 (_mm_unpackhi_pd (powers, powers));
}

// The framework's decibelsToGain (10^(dB / 20), 0 at or below the floor) by
// exp2Precise: the same float product dB x 0.05, its power of ten taken as
// a power of two in double.
[[gnu::always_inline]] inline float decibelsToGainPrecise (float dB, float floorDb = -100.0f) noexcept
{
    return dB > floorDb ? exp2Precise ((double) (dB * 0.05f) * 3.32192809488736234787) : 0.0f;
}

} // namespace velmora::dsp
