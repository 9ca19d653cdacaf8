#include "dsp/ExpPair.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using velmora::test::sameBits;

namespace velmora::dsp
{
namespace
{

std::int64_t orderedBits (float x)
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits < 0 ? -(std::int64_t) (bits & 0x7fffffff) : (std::int64_t) bits;
}

// The phaser's sweep takes both channels' exponentials in one step; the pair
// must give what the library gives, or the two paths of the phaser part ways.
TEST (ExpPair, MatchesTheLibraryAcrossItsMainRange)
{
    constexpr int steps = 2000000;
    int mismatches = 0;
    std::int64_t worstUlps = 0;
    for (int i = 0; i < steps; i += 2)
    {
        const float a = -87.9f + 175.8f * (float) i / (float) steps;
        const float b = -87.9f + 175.8f * (float) (i + 1) / (float) steps;
        const __m128 pair = expPair (a, b);
        for (const auto& [x, y] : { std::pair { a, pair[0] }, std::pair { b, pair[1] } })
        {
            const float exact = std::exp (x);
            mismatches += y != exact ? 1 : 0;
            worstUlps = std::max (worstUlps, std::abs (orderedBits (y) - orderedBits (exact)));
        }
        ASSERT_EQ (pair[2], 0.0f);
        ASSERT_EQ (pair[3], 0.0f);
    }
    // The one possible difference is a fused product's rounding tipping the
    // final rounding: at most one unit, and far rarer than once per sweep.
    EXPECT_LE (worstUlps, 1);
    EXPECT_LE (mismatches, 2);
}

TEST (ExpPair, ValuesOffTheMainRangeTakeTheLibrarysResult)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[][2] = { { 88.0f, 1.0f }, { -100.0f, 2.0f }, { 0.5f, inf }, { -inf, 0.0f }, { 89.0f, -104.0f } };
    for (const auto& c : cases)
    {
        const __m128 pair = expPair (c[0], c[1]);
        EXPECT_EQ (pair[0], std::exp (c[0])) << c[0];
        EXPECT_EQ (pair[1], std::exp (c[1])) << c[1];
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (std::isnan (expPair (nan, 1.0f)[0]));
    EXPECT_EQ (expPair (nan, 1.0f)[1], std::exp (1.0f));
}

// The phaser works two samples' sweeps out at once; each pair of lanes must
// come out as expPair gives it, also where one value leaves the main range.
TEST (ExpPair, FourLanesGiveWhatTwoPairsGive)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][4] = {
        { 6.765f, 7.5f, 6.0f, 5.9f },         { -87.9f, 87.9f, 0.0f, -0.0f },   { 88.0f, 1.0f, 2.0f, 3.0f },
        { 1.0f, 2.0f, -100.0f, 3.0f },        { 0.5f, inf, -inf, 0.25f },       { nan, 1.0f, 2.0f, nan },
        { 1.0e-30f, -1.0e-30f, 20.0f, -20.0f },
    };
    for (const auto& c : cases)
    {
        const __m128 four = expFour (_mm_loadu_ps (c));
        const __m128 low = expPair (c[0], c[1]);
        const __m128 high = expPair (c[2], c[3]);
        EXPECT_TRUE (sameBits (four[0], low[0])) << c[0];
        EXPECT_TRUE (sameBits (four[1], low[1])) << c[1];
        EXPECT_TRUE (sameBits (four[2], high[0])) << c[2];
        EXPECT_TRUE (sameBits (four[3], high[1])) << c[3];
    }

    int mismatches = 0;
    for (int i = 0; i < 400000; i += 4)
    {
        float x[4];
        for (int n = 0; n < 4; ++n)
            x[n] = -87.9f + 175.8f * (float) (i + n) / 400000.0f;
        const __m128 four = expFour (_mm_loadu_ps (x));
        const __m128 low = expPair (x[0], x[1]);
        const __m128 high = expPair (x[2], x[3]);
        mismatches += (four[0] != low[0]) + (four[1] != low[1]) + (four[2] != high[0]) + (four[3] != high[1]);
    }
    EXPECT_EQ (mismatches, 0);
}

} // namespace
} // namespace velmora::dsp
