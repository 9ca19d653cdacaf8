#include "dsp/RadianSine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::dsp
{
namespace
{

// A dense sweep over the reverb's modulation range (its phase plus the spread
// between the tank halves) against the library's float sine.
TEST (RadianSine, StaysWithinAFewUlpsOfTheLibrarySineOverTheModulationRange)
{
    constexpr int steps = 4000000;
    double worst = 0.0;
    for (int i = 0; i <= steps; ++i)
    {
        const auto x = (float) (8.4 * i / steps);
        worst = std::max (worst, std::abs ((double) sinRadians (x) - (double) std::sin (x)));
    }
    EXPECT_LT (worst, 8.0e-7);
}

TEST (RadianSine, KeepsTheSineOfNegativeAnglesAndGivesNaNForNonFiniteOnes)
{
    for (const float x : { -0.3f, -1.5707964f, -3.0f, -6.0f })
        EXPECT_NEAR (sinRadians (x), std::sin (x), 8.0e-7) << x;
    EXPECT_TRUE (std::isnan (sinRadians (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (sinRadians (std::numeric_limits<float>::infinity())));
}

} // namespace
} // namespace velmora::dsp
