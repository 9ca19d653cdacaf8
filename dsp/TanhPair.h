#pragma once

#include "dsp/FastExp.h"
#include "dsp/LogCosh.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace velmora::dsp
{

// Speed path (P2: the character stages): P2 −2 % in instructions (1489 M to 1459 M over the --short run).
// Two doubles in one register: the left and right shapers of a stereo pair
// run their common path side by side, one packed operation for two.
using DoublePair = double __attribute__ ((vector_size (16)));
using BitsPair = std::int64_t __attribute__ ((vector_size (16)));

namespace tanhpair
{
[[gnu::always_inline]] inline DoublePair make (double a, double b) noexcept { return DoublePair { a, b }; }

// Both lanes set to x.
[[gnu::always_inline]] inline constexpr DoublePair splat (double x) noexcept { return DoublePair { x, x }; }

// A constants table of doubles as one of pairs, each member in both lanes.
constexpr fastexp::SeriesConstants<DoublePair> splatEach (const fastexp::SeriesConstants<double>& c) noexcept
{
    return { splat (c.stepHigh), splat (c.stepLow), splat (c.one), splat (c.half), splat (c.sixth), splat (c.twentyFourth),
             splat (c.hundredTwentieth) };
}

constexpr TanhMeanWeights<DoublePair> splatEach (const TanhMeanWeights<double>& c) noexcept
{
    return { splat (c.minusTwelfth), splat (c.hundredTwentieth), splat (c.seventeenOver20160), splat (c.minusOver80),
             splat (c.over336), splat (c.minusOver448), splat (c.one) };
}

// The constants of the paths below, each a whole register in memory.
// Deliberately not const: GCC folds a constant pair back into a scalar load
// and a broadcast at each use, two instructions where an arithmetic
// instruction takes a variable from memory in itself. Never written.
struct PairConstants
{
    DoublePair toIndex = splat (fastexp::toIndex);
    DoublePair minusTwoToIndex = splat (-2.0 * fastexp::toIndex);
    DoublePair roundingBias = splat (fastexp::roundingBias);
    DoublePair one = splat (1.0);
    DoublePair half = splat (0.5);
    DoublePair minusTwo = splat (-2.0);
    fastexp::SeriesConstants<DoublePair> series = splatEach (fastexp::seriesConstants);
    TanhMeanWeights<DoublePair> meanWeights = splatEach (tanhMeanWeights);
    DoublePair nearZero = splat (1.0e-4);
    DoublePair exponentialLimit = splat (354.0);
    DoublePair seriesMaxStep = splat (tanhSeriesMaxStep);
};
inline PairConstants pairConstants;

[[gnu::always_inline]] inline DoublePair abs (DoublePair x) noexcept
{
    return (DoublePair) ((BitsPair) x & BitsPair { INT64_MAX, INT64_MAX });
}

// |magnitude| with the sign of x, as std::copysign for a non-negative magnitude.
[[gnu::always_inline]] inline DoublePair withSignOf (DoublePair magnitude, DoublePair x) noexcept
{
    return (DoublePair) ((BitsPair) magnitude | ((BitsPair) x & BitsPair { INT64_MIN, INT64_MIN }));
}

// True when both lanes of a packed comparison hold.
[[gnu::always_inline]] inline bool bothSet (__m128d mask) noexcept { return _mm_movemask_pd (mask) == 3; }

// expOfNonPositive on both lanes, for lanes known to lie in -708..0: each lane
// is bit for bit the scalar one's. The rounding that finds k leaves k in the
// low bits of the biased sum, so the table index and the power of two come
// from those bits in the register instead of through a conversion per lane;
// 2^(k >> 6) times a table entry in 1..2 is exact and normal here, so adding
// it to the entry's exponent field gives the same product. biased is y times
// the index scale plus the rounding bias: a caller may reach that sum by a
// shorter path, as long as it rounds alike.
[[gnu::always_inline]] inline DoublePair expOfNonPositive (DoublePair y, DoublePair biased) noexcept
{
    using namespace fastexp;
    const PairConstants& c = pairConstants;
    const DoublePair p = seriesAfterIndex (y, biased - c.roundingBias, c.series);

    // The bias's low 52 bits are clear, so its low bits are k's (two's complement).
    const auto bits = (__m128i) biased;
    const int low = _mm_cvtsi128_si32 (bits) & (tableSize - 1);
    const int high = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (bits, _MM_SHUFFLE (3, 2, 3, 2))) & (tableSize - 1);
    const __m128d entries = _mm_loadh_pd (_mm_load_sd (&powersOfTwo[(size_t) low]), &powersOfTwo[(size_t) high]);
    // (k >> 6) << 52: k shifted up and the index bits below the exponent field cleared.
    const __m128i exponent = _mm_and_si128 (_mm_slli_epi64 (bits, 52 - tableBits), _mm_set1_epi64x ((std::int64_t) (~0ULL << 52)));
    const auto scaled = (DoublePair) _mm_add_epi64 ((__m128i) entries, exponent);
    return scaled * p;
}

[[gnu::always_inline]] inline DoublePair expOfNonPositive (DoublePair y) noexcept
{
    return expOfNonPositive (y, y * pairConstants.toIndex + pairConstants.roundingBias);
}

// The lanes of x where tanhExact takes its exponential path: neither near
// zero, beyond the exponential's range nor NaN.
[[gnu::always_inline]] inline __m128d onExponentialPath (DoublePair x) noexcept
{
    const auto m = (__m128d) abs (x);
    return _mm_and_pd (_mm_cmpge_pd (m, (__m128d) pairConstants.nearZero), _mm_cmple_pd (m, (__m128d) pairConstants.exponentialLimit));
}

// True when tanhExact takes its exponential path for both lanes.
inline bool bothOnExponentialPath (DoublePair x) noexcept { return bothSet (onExponentialPath (x)); }

// tanhExact on both lanes; only for lanes on its exponential path (see above).
[[gnu::always_inline]] inline DoublePair tanh (DoublePair x) noexcept
{
    const PairConstants& c = pairConstants;
    const DoublePair m = abs (x);
    // Doubling is exact, so m times -2 toIndex rounds as -2 m times toIndex
    // does: the index is ready one multiplication sooner.
    const DoublePair e = expOfNonPositive (c.minusTwo * m, m * c.minusTwoToIndex + c.roundingBias);
    return withSignOf ((c.one - e) / (c.one + e), x);
}

// tanhMeanCorrection on both lanes.
[[gnu::always_inline]] inline DoublePair meanCorrection (DoublePair t, DoublePair h) noexcept
{
    return tanhMeanCorrection (t, h, pairConstants.meanWeights);
}
} // namespace tanhpair

} // namespace velmora::dsp
