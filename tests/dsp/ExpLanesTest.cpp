#include "dsp/ExpLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using velmora::dsp::exp2Lanes;
using velmora::dsp::decibelsToGainPrecise;
using velmora::dsp::exp2Precise;
using velmora::dsp::expLanes;
using velmora::dsp::FloatLanes;

namespace
{
// How many floats lie between a and b (0 for the same value).
std::int64_t floatsApart (float a, float b)
{
    std::int32_t ia, ib;
    std::memcpy (&ia, &a, sizeof ia);
    std::memcpy (&ib, &b, sizeof ib);
    if (ia < 0)
        ia = std::numeric_limits<std::int32_t>::min() - ia;
    if (ib < 0)
        ib = std::numeric_limits<std::int32_t>::min() - ib;
    return std::abs ((std::int64_t) ia - (std::int64_t) ib);
}

struct Tally
{
    std::int64_t worst = 0;
    int differing = 0;
    int total = 0;

    void add (float got, float exact)
    {
        const auto apart = floatsApart (got, exact);
        worst = std::max (worst, apart);
        differing += apart != 0;
        ++total;
    }
};
} // namespace

// The settings' exponentials stand in for the library's: over the exponents
// levels, gains and cutoffs reach (a few hundred dB, a dozen octaves and more),
// every lane must round to the exactly rounded value or, rarely, the float next to it.
TEST (ExpLanes, MatchTheExactlyRoundedExponentials)
{
    Tally base2, natural, single, library;
    for (float x = -140.0f; x < 127.0f; x += 0.000731f)
    {
        const FloatLanes in { x, x + 0.25f, -x * 0.5f, x * 0.01f };
        const FloatLanes two = exp2Lanes (in);
        const FloatLanes e = expLanes (in * 0.5f);
        for (int lane = 0; lane < 4; ++lane)
        {
            base2.add (two[lane], (float) std::exp2 ((double) in[lane]));
            natural.add (e[lane], (float) std::exp ((double) (in[lane] * 0.5f)));
            library.add (two[lane], std::exp2 (in[lane]));
        }
        const double dB = (double) x * 0.05;
        single.add (exp2Precise (dB * 3.32192809488736234787), (float) std::pow (10.0, dB));
    }

    for (const auto* tally : { &base2, &natural, &single })
    {
        EXPECT_LE (tally->worst, 1);
        EXPECT_LT (tally->differing, tally->total / 100000 + 1);
    }
    EXPECT_LE (library.worst, 1);
}

// Levels in dB become gains as the framework's 10^(dB x 0.05f) does, to a
// float unit, with nothing at or below the floor.
TEST (ExpLanes, DecibelsBecomeTheFrameworksGains)
{
    Tally gains;
    for (float dB = -89.99f; dB < 40.0f; dB += 0.00037f)
        gains.add (decibelsToGainPrecise (dB, -90.0f), std::pow (10.0f, dB * 0.05f));
    EXPECT_LE (gains.worst, 1);
    EXPECT_LT (gains.differing, gains.total / 1000);

    EXPECT_EQ (decibelsToGainPrecise (0.0f), 1.0f);
    EXPECT_EQ (decibelsToGainPrecise (-90.0f, -90.0f), 0.0f);
    EXPECT_EQ (decibelsToGainPrecise (-120.0f), 0.0f);
    EXPECT_GT (decibelsToGainPrecise (-99.0f), 0.0f);
    EXPECT_TRUE (std::isnan (exp2Precise (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ (exp2Precise (1.0e9), std::numeric_limits<float>::infinity());
    EXPECT_EQ (exp2Precise (-1.0e9), 0.0f);
}

TEST (ExpLanes, KeepsTheEdgesOfTheFloatRange)
{
    const FloatLanes zeroes = exp2Lanes (FloatLanes { 0.0f, -0.0f, 0.0f, 0.0f });
    const FloatLanes ones = expLanes (FloatLanes { 0.0f, -0.0f, 0.0f, 0.0f });
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ (zeroes[lane], 1.0f);
        EXPECT_EQ (ones[lane], 1.0f);
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FloatLanes edges = exp2Lanes (FloatLanes { 200.0f, -200.0f, nan, 1.0e30f });
    EXPECT_EQ (edges[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ (edges[1], 0.0f);
    EXPECT_TRUE (std::isnan (edges[2]));
    EXPECT_EQ (edges[3], std::numeric_limits<float>::infinity());
    EXPECT_EQ (exp2Lanes (FloatLanes { -1.0e30f, 3.0f, -3.0f, 10.0f })[0], 0.0f);
    EXPECT_EQ (exp2Lanes (FloatLanes { -1.0e30f, 3.0f, -3.0f, 10.0f })[1], 8.0f);
    EXPECT_EQ (exp2Lanes (FloatLanes { -1.0e30f, 3.0f, -3.0f, 10.0f })[2], 0.125f);
    EXPECT_EQ (exp2Lanes (FloatLanes { -1.0e30f, 3.0f, -3.0f, 10.0f })[3], 1024.0f);
}

// Two powers taken in one go must each be the one exp2Precise gives alone, bit
// for bit: a voice takes its cutoff's and its output level's together.
TEST (ExpLanes, TwoPowersInOneGoMatchEachAlone)
{
    const double edges[] = { 0.0, -0.0, 1.0e-12, -1.0e-12, 0.5, -7.25, 3.999, 127.0, -149.0, 1.0e9, -1.0e9,
                             std::numeric_limits<double>::quiet_NaN() };
    auto bits = [] (float x) {
        std::uint32_t b;
        std::memcpy (&b, &x, sizeof b);
        return b;
    };
    auto check = [&] (double x0, double x1) {
        float r0 = -1.0f, r1 = -1.0f;
        velmora::dsp::exp2PreciseTwo (x0, x1, r0, r1);
        ASSERT_EQ (bits (r0), bits (exp2Precise (x0))) << x0 << " beside " << x1;
        ASSERT_EQ (bits (r1), bits (exp2Precise (x1))) << x1 << " beside " << x0;
    };
    for (double a : edges)
        for (double b : edges)
            check (a, b);
    // A sweep of semitone-sized and decibel-sized exponents, each beside another.
    for (int i = -4000; i <= 4000; ++i)
        check (i * (1.0 / 1200.0), -i * 0.0166096404744368);
}
