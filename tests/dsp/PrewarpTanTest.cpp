#include "dsp/PrewarpTan.h"

#include <gtest/gtest.h>

#include <cmath>

using velmora::dsp::prewarpTan;

// The filters' cutoff prewarp stands in for the library's tan: over every
// argument a cutoff from 20 Hz to 0.45 x the rate can give, at low and high
// rates, it must agree to a few double units in the last place, so that the
// float coefficient built from it is the same (or one float unit off).
TEST (PrewarpTan, MatchesTheLibraryOverEveryCutoffArgument)
{
    constexpr double pi = 3.14159265358979323846;
    double worst = 0.0;
    int floatsApart = 0;
    for (double rate : { 44100.0, 88200.0, 96000.0, 192000.0 })
        for (double hz = 20.0; hz <= 0.45 * rate; hz *= 1.0001)
        {
            const double x = pi * hz / rate;
            const double exact = std::tan (x);
            worst = std::max (worst, std::abs (prewarpTan (x) / exact - 1.0));
            floatsApart += (float) prewarpTan (x) != (float) exact;
        }
    EXPECT_LT (worst, 1.0e-15);
    EXPECT_LE (floatsApart, 2);

    // Both ends of the range and the fold at pi/4, where the two forms meet.
    for (double x : { 1.0e-6, pi / 4.0 - 1.0e-12, pi / 4.0, pi / 4.0 + 1.0e-12, 0.45 * pi })
        EXPECT_NEAR (prewarpTan (x) / std::tan (x), 1.0, 1.0e-15) << x;
}
