#include "dsp/RationalTanh.h"
#include "dsp/Tanh.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tanhfn = velmora::dsp::rationaltanh;
using velmora::dsp::tanhExact;
using velmora::test::bitsOf;
using velmora::test::fromBits;

namespace
{
// Signed, so that the difference of two same-signed floats counts the floats between them.
std::int32_t signedBitsOf (float x)
{
    std::int32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}
} // namespace

// Every finite float magnitude, from subnormal to huge, in a fine stride of
// their bit patterns: at most one unit in the last place from tanhExact, and
// that one only for the rare values on a rounding boundary's edge.
TEST (RationalTanh, StaysWithinOneUnitInTheLastPlaceOfTanhExactEverywhere)
{
    long differing = 0;
    long total = 0;
    for (std::uint32_t b = 1; b < 0x7f800000u; b += 251)
        for (const std::uint32_t sign : { 0u, 0x80000000u })
        {
            const float x = fromBits (b | sign);
            const float t = tanhfn::tanh (x);
            const int ulps = std::abs (signedBitsOf (t) - signedBitsOf (tanhExact (x)));
            ASSERT_LE (ulps, 1) << x;
            differing += ulps;
            ++total;
        }
    EXPECT_LT ((double) differing / (double) total, 1.0e-6);
}

TEST (RationalTanh, KeepsZeroSignsSaturatesInfinitiesAndPassesNaN)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float x;
        float expected;
    } cases[] = {
        { 0.0f, 0.0f },  { -0.0f, -0.0f }, { inf, 1.0f },     { -inf, -1.0f },
        { 9.05f, 1.0f }, { 9.2f, 1.0f },   { 1.0e30f, 1.0f }, { -3.0e38f, -1.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (bitsOf (tanhfn::tanh (c.x)), bitsOf (c.expected)) << c.x;
    EXPECT_TRUE (std::isnan (tanhfn::tanh (std::numeric_limits<float>::quiet_NaN())));
}

// A NaN or an infinity in one lane must not leak into the other, and each
// lane is the scalar's value bit for bit.
TEST (RationalTanh, PairLanesMatchTheScalarAndStayApart)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float values[] = { 0.3f, -2.5f, 1.0e-6f, std::numeric_limits<float>::quiet_NaN(), inf, -8.0f };
    for (const float a : values)
        for (const float b : values)
        {
            const __m128 t = tanhfn::tanhPair (_mm_setr_ps (a, b, 0.0f, 0.0f));
            const float lane0 = _mm_cvtss_f32 (t);
            const float lane1 = _mm_cvtss_f32 (_mm_shuffle_ps (t, t, _MM_SHUFFLE (1, 1, 1, 1)));
            EXPECT_EQ (bitsOf (lane0), bitsOf (tanhfn::tanh (a))) << a << " " << b;
            EXPECT_EQ (bitsOf (lane1), bitsOf (tanhfn::tanh (b))) << a << " " << b;
        }
}
