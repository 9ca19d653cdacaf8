#include "dsp/CycleTrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace velmora::dsp
{
namespace
{

// The phaser works out its four stages in lanes; a stage must sweep exactly
// as the single-value form would, or the two channels' stages drift apart
// from the scalar path by rounding.
TEST (CycleTrig, QuarterTurnSineOnLanesGivesTheScalarBits)
{
    constexpr int steps = 200000;
    int mismatches = 0;
    double worst = 0.0;
    for (int i = 0; i <= steps; i += 4)
    {
        float x[4];
        for (int lane = 0; lane < 4; ++lane)
            x[lane] = -0.25f + 0.5f * (float) (i + lane) / (float) steps;

        FloatLanes in;
        std::memcpy (&in, x, sizeof (x));
        const FloatLanes out = cycletrig::sinQuarterTurn (in);
        float y[4];
        std::memcpy (y, &out, sizeof (y));

        for (int lane = 0; lane < 4; ++lane)
        {
            const float scalar = cycletrig::sinQuarterTurn (x[lane]);
            mismatches += std::memcmp (&scalar, &y[lane], sizeof (float)) != 0 ? 1 : 0;
            worst = std::max (worst, std::abs ((double) y[lane] - std::sin (2.0 * M_PI * (double) x[lane])));
        }
    }
    EXPECT_EQ (mismatches, 0);
    EXPECT_LT (worst, 2.0e-7);
}

} // namespace
} // namespace velmora::dsp
