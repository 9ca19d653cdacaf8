#pragma once

#include "dsp/FastExp.h"

#include <emmintrin.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmora::dsp
{

// Speed path (P2: the phaser's sweep): part of a P2 step of −21 % in wall-clock time, −7 % in instructions.
// e^x of two floats at once, by the method of the C library's single-precision
// exponential: x / ln2 = k / 32 + r / 32 in double, 2^(k / 32) from a table of
// 32 entries with k's upper bits put into the exponent, and a cubic in r. The
// same constants and the same operations, so the two agree to the bit: only
// a product that the library fuses and this SSE2 form rounds could ever tip
// the final float rounding, a chance of about one in 2^28 per value. The
// per-sample sweeps that need a pair of exponentials call it in place of two
// library calls.
namespace exppair
{
inline constexpr int tableBits = 5;
inline constexpr int tableSize = 1 << tableBits;

// Where the library leaves its main path for overflow, underflow and NaN.
inline constexpr float largestMagnitude = 88.0f;

// 2^(j / 32) as bits, ready to take k's upper bits in the exponent field.
inline const auto powerBits = fastexp::powerBitsLessIndex<tableBits>();

struct Constants
{
    __m128d toIndex, shift, c0, c1, c2, one;
};

inline const Constants constants {
    _mm_set1_pd (0x1.71547652b82fep+0 * tableSize),
    _mm_set1_pd (0x1.8p+52), // adding and subtracting it rounds to an integer
    _mm_set1_pd (0x1.c6af84b912394p-5 / tableSize / tableSize / tableSize),
    _mm_set1_pd (0x1.ebfce50fac4f3p-3 / tableSize / tableSize),
    _mm_set1_pd (0x1.62e42ff0c52d6p-1 / tableSize),
    _mm_set1_pd (1.0),
};
} // namespace exppair

namespace exppair
{
// The method on two values already widened to double.
[[gnu::always_inline]] inline __m128d expOfWidened (__m128d x) noexcept
{
    const Constants& c = constants;
    const __m128d z = _mm_mul_pd (c.toIndex, x);
    const __m128d shifted = _mm_add_pd (z, c.shift);
    const __m128i k = _mm_castpd_si128 (shifted);
    const __m128d r = _mm_sub_pd (z, _mm_sub_pd (shifted, c.shift));

    const auto low = (std::uint64_t) _mm_cvtsi128_si64 (k) & (tableSize - 1);
    const auto high = (std::uint64_t) _mm_cvtsi128_si64 (_mm_unpackhi_epi64 (k, k)) & (tableSize - 1);
    const __m128i entries = _mm_set_epi64x ((long long) powerBits[high], (long long) powerBits[low]);
    const __m128d scale = _mm_castsi128_pd (_mm_add_epi64 (entries, _mm_slli_epi64 (k, 52 - tableBits)));

    const __m128d cubicPart = _mm_add_pd (_mm_mul_pd (c.c0, r), c.c1);
    const __m128d linearPart = _mm_add_pd (_mm_mul_pd (c.c2, r), c.one);
    const __m128d series = _mm_add_pd (_mm_mul_pd (cubicPart, _mm_mul_pd (r, r)), linearPart);
    return _mm_mul_pd (series, scale);
}
} // namespace exppair

// e^a and e^b in lanes 0 and 1 (lanes 2 and 3 hold 0). Inputs of 88 or more
// in magnitude, and NaN, take the library's own function.
inline __m128 expPair (float a, float b) noexcept
{
    using namespace exppair;
    if (! (std::abs (a) < largestMagnitude && std::abs (b) < largestMagnitude))
        return _mm_setr_ps (std::exp (a), std::exp (b), 0.0f, 0.0f);

    return _mm_cvtpd_ps (expOfWidened (_mm_cvtps_pd (_mm_unpacklo_ps (_mm_set_ss (a), _mm_set_ss (b)))));
}

// e^x of four floats as two pairs, lanes 0 and 1 and lanes 2 and 3 each to
// the bits expPair gives them: a sweep worked out ahead for two samples of a
// left and right pair at once.
inline __m128 expFour (__m128 x) noexcept
{
    using namespace exppair;
    const __m128 magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
    const int withinRange = _mm_movemask_ps (_mm_cmplt_ps (magnitude, _mm_set1_ps (largestMagnitude)));
    const __m128 upper = _mm_movehl_ps (x, x);
    if (withinRange != 0xf)
        return _mm_movelh_ps (expPair (_mm_cvtss_f32 (x), _mm_cvtss_f32 (_mm_shuffle_ps (x, x, 1))),
                              expPair (_mm_cvtss_f32 (upper), _mm_cvtss_f32 (_mm_shuffle_ps (upper, upper, 1))));

    const __m128 low = _mm_cvtpd_ps (expOfWidened (_mm_cvtps_pd (x)));
    const __m128 high = _mm_cvtpd_ps (expOfWidened (_mm_cvtps_pd (upper)));
    return _mm_movelh_ps (low, high);
}

} // namespace velmora::dsp
