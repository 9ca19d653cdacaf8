#include "dsp/LogCosh.h"
#include "dsp/Tanh.h"
#include "dsp/TanhLanes.h"
#include "dsp/TanhPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using velmora::dsp::tanhExact;

namespace
{
// ln(cosh(z)) in long double, as the reference for the anti-derivative quotient.
long double referenceLogCosh (long double z)
{
    const long double a = std::fabs (z);
    return a + std::log1p (std::exp (-2.0L * a)) - std::log (2.0L);
}
} // namespace

TEST (Tanh, MatchesTheLibraryToItsLastDigitsFromTinyToHuge)
{
    for (double x = 1.0e-12; x < 40.0; x *= 1.07)
        for (double sign : { -1.0, 1.0 })
        {
            const double v = sign * x;
            EXPECT_NEAR (tanhExact (v), std::tanh (v), 2.0e-16) << v;
            EXPECT_NEAR (tanhExact ((float) v), std::tanh ((float) v),
                         2.0f * std::numeric_limits<float>::epsilon() * std::abs (std::tanh ((float) v)))
                << v;
        }
    EXPECT_EQ (tanhExact (0.0), 0.0);
    EXPECT_EQ (tanhExact (std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_EQ (tanhExact (-std::numeric_limits<double>::infinity()), -1.0);
    EXPECT_TRUE (std::isnan (tanhExact (std::numeric_limits<float>::quiet_NaN())));
}

// The inline exponential under tanhExact and logCosh: within two units in the
// last place of the library's over its whole range, and 0 beyond it.
TEST (Tanh, ExponentialStaysWithinTwoUnitsInTheLastPlaceOfTheLibrary)
{
    double worst = 0.0;
    for (double y = -708.0; y <= 0.0; y += 0.000917)
    {
        const double exact = std::exp (y);
        worst = std::max (worst, std::abs (velmora::dsp::expOfNonPositive (y) - exact) / (exact * std::numeric_limits<double>::epsilon()));
    }
    EXPECT_LE (worst, 2.0);
    EXPECT_EQ (velmora::dsp::expOfNonPositive (0.0), 1.0);
    EXPECT_EQ (velmora::dsp::expOfNonPositive (-709.0), 0.0);
    EXPECT_TRUE (std::isnan (velmora::dsp::expOfNonPositive (std::numeric_limits<double>::quiet_NaN())));
}

// The midpoint series stands in for the anti-derivative quotient on short
// steps: it must agree with the exact quotient far below a float's rounding,
// up to the longest step it is used for, at any level of saturation.
TEST (Tanh, MidpointSeriesGivesTheMeanOfTanhOverAShortStep)
{
    double worst = 0.0;
    for (double m = -12.0; m <= 12.0; m += 0.0137)
        for (double h : { 1.0e-3, 0.01, 0.05, 0.1, 0.2, 0.2499 })
        {
            const long double u = (long double) m + h / 2, v = (long double) m - h / 2;
            const long double exact = (referenceLogCosh (u) - referenceLogCosh (v)) / (u - v);
            const double t = tanhExact (m);
            const double series = t + velmora::dsp::tanhMeanCorrection (t, h);
            worst = std::max (worst, (double) std::fabs ((long double) series - exact));
        }
    EXPECT_LT (worst, 1.0e-9);
}

// The float lanes' tanh and e^y - 1 stand in for the double ones where a
// float result is all that is kept: each must stay within a few float units
// in the last place of the library, from tiny arguments to saturation.
TEST (TanhLanes, TanhAndExpMinusOneStayWithinAFewFloatUnitsOfTheLibrary)
{
    using namespace velmora::dsp::tanhlanes;
    using velmora::dsp::FloatLanes;
    constexpr double eps = std::numeric_limits<float>::epsilon();
    double worstTanh = 0.0, worstExp = 0.0;
    for (double x = 1.0e-30; x < 40.0; x *= 1.0003)
    {
        const float v = (float) x;
        const FloatLanes t = tanhOf (FloatLanes { v, -v, v, -v });
        const double reference = std::tanh ((double) v);
        worstTanh = std::max ({ worstTanh, std::abs (t[0] - reference) / reference, std::abs (t[1] + reference) / reference });
        if (v <= 40.0f)
        {
            const double m = expMinusOne (splat (-v))[0];
            const double exact = std::expm1 (-(double) v);
            worstExp = std::max (worstExp, std::abs (m - exact) / -exact);
        }
    }
    EXPECT_LT (worstTanh, 2.0 * eps);
    EXPECT_LT (worstExp, 1.0 * eps);

    const FloatLanes ends = tanhOf (FloatLanes { 0.0f, -0.0f, 1.0e6f, -std::numeric_limits<float>::max() });
    EXPECT_EQ (ends[0], 0.0f);
    EXPECT_TRUE (std::signbit (ends[1]));
    EXPECT_EQ (ends[2], 1.0f);
    EXPECT_EQ (ends[3], -1.0f);
}

// The paired exponential takes its table index and power of two from the bits
// of the rounding sum instead of a per-lane conversion; the shapers' pair tests
// rely on it giving the scalar one's results bit for bit, so check that across
// its whole range, down to the power of two at the bottom of the exponent field.
TEST (TanhPair, ExponentEqualsTheScalarOneBitForBitOverItsRange)
{
    namespace pair = velmora::dsp::tanhpair;
    auto sameBits = [] (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    int mismatches = 0;
    for (double y = -708.0; y <= 0.0; y += 0.000731)
    {
        const double other = -708.0 - y; // the other lane runs the range backwards
        const velmora::dsp::DoublePair e = pair::expOfNonPositive (pair::make (y, other));
        if (! sameBits (e[0], velmora::dsp::expOfNonPositive (y)) || ! sameBits (e[1], velmora::dsp::expOfNonPositive (other)))
            ++mismatches;
    }
    for (double y : { -708.0, -707.9999, -354.0, -1.0e-300, -0.0, 0.0 })
    {
        const velmora::dsp::DoublePair e = pair::expOfNonPositive (pair::make (y, y));
        EXPECT_TRUE (sameBits (e[0], velmora::dsp::expOfNonPositive (y))) << y;
        EXPECT_TRUE (sameBits (e[1], velmora::dsp::expOfNonPositive (y))) << y;
    }
    EXPECT_EQ (mismatches, 0);
}

// The paired tanh finds its exponential's index from |x| with the doubling
// folded into the index scale; the shapers' and the ladder's pair tests rely
// on it rounding as tanhExact does, so check that across the exponential path.
TEST (TanhPair, TanhEqualsTheScalarOneBitForBitOnItsExponentialPath)
{
    namespace pair = velmora::dsp::tanhpair;
    auto sameBits = [] (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    int mismatches = 0;
    for (double m = 1.0001e-4; m <= 353.9; m *= 1.0000137)
    {
        const double other = -(354.0 * 1.0e-4) / m; // the other lane runs the range backwards, negated
        ASSERT_TRUE (pair::bothOnExponentialPath (pair::make (m, other))) << m;
        const velmora::dsp::DoublePair t = pair::tanh (pair::make (m, other));
        if (! sameBits (t[0], tanhExact (m)) || ! sameBits (t[1], tanhExact (other)))
            ++mismatches;
    }
    EXPECT_EQ (mismatches, 0);
}
