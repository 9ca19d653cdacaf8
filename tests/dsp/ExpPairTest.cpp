#include "dsp/ExpPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

float lane (__m128 v, int n)
{
    float out[4];
    _mm_storeu_ps (out, v);
    return out[n];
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
        for (const auto& [x, y] : { std::pair { a, lane (pair, 0) }, std::pair { b, lane (pair, 1) } })
        {
            const float exact = std::exp (x);
            mismatches += y != exact ? 1 : 0;
            worstUlps = std::max (worstUlps, std::abs (orderedBits (y) - orderedBits (exact)));
        }
        ASSERT_EQ (lane (pair, 2), 0.0f);
        ASSERT_EQ (lane (pair, 3), 0.0f);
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
        EXPECT_EQ (lane (pair, 0), std::exp (c[0])) << c[0];
        EXPECT_EQ (lane (pair, 1), std::exp (c[1])) << c[1];
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (std::isnan (lane (expPair (nan, 1.0f), 0)));
    EXPECT_EQ (lane (expPair (nan, 1.0f), 1), std::exp (1.0f));
}

} // namespace
} // namespace velmora::dsp
