#include "dsp/RoundHalfAway.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using velmora::test::bitsOf;
using velmora::test::fromBits;

namespace velmora::dsp
{
namespace
{

// The same float as the library's round, sign of zero included, or NaN for NaN.
void expectSameAsLibrary (float x)
{
    const float expected = std::round (x);
    const float actual = roundHalfAwayFromZero (x);
    if (std::isnan (expected))
        EXPECT_TRUE (std::isnan (actual)) << x;
    else
        EXPECT_EQ (bitsOf (actual), bitsOf (expected)) << x;
}

// A stride through every bit pattern: both signs, every exponent, the
// subnormals, the whole-number range above 2^23, infinities and NaNs.
TEST (RoundHalfAway, MatchesTheLibraryAcrossTheFloatRange)
{
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 251)
        expectSameAsLibrary (fromBits ((std::uint32_t) bits));
}

// Half-way cases and their neighbours, where a rounding rule shows.
TEST (RoundHalfAway, TakesHalfWayCasesAwayFromZero)
{
    for (int k = -70000; k <= 70000; ++k)
    {
        const float half = (float) k + 0.5f;
        for (const float x : { half, std::nextafter (half, 0.0f), std::nextafter (half, 1.0e9f),
                               std::nextafter (half, -1.0e9f), (float) k, -0.0f })
            expectSameAsLibrary (x);
    }
    for (const float x : { 8388607.5f, -8388607.5f, 0.49999997f, -0.49999997f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
        expectSameAsLibrary (x);
}

// The crusher rounds four values at once: each lane must have the float's
// bits, through the same stride of bit patterns.
TEST (RoundHalfAway, LanesGiveTheFloatBits)
{
    int mismatches = 0;
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 4 * 251)
    {
        float x[4];
        for (int lane = 0; lane < 4; ++lane)
            x[lane] = fromBits ((std::uint32_t) (bits + (std::uint64_t) lane * 251));
        FloatLanes in;
        std::memcpy (&in, x, sizeof in);
        const FloatLanes out = roundHalfAwayFromZero (in);
        for (int lane = 0; lane < 4; ++lane)
            mismatches += bitsOf (out[lane]) != bitsOf (roundHalfAwayFromZero (x[lane])) ? 1 : 0;
    }
    EXPECT_EQ (mismatches, 0);
}

} // namespace
} // namespace velmora::dsp
