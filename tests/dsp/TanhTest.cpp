#include "dsp/LogCosh.h"
#include "dsp/Tanh.h"

#include <gtest/gtest.h>

#include <cmath>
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
