#include "dsp/CycleTrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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

// The sine and cosine are one definition for a float and for lanes, but the
// range test and the quarter folds are selects of a different kind for each:
// every lane must still have the float's bits, out to and past 2^22 turns,
// and for infinities and NaN.
TEST (CycleTrig, SineAndCosineOnLanesGiveTheScalarBits)
{
    std::vector<float> turns;
    for (int i = -40000; i <= 40000; ++i)
        turns.push_back ((float) i * 0.0001237f);
    for (const float x : { 0.25f, -0.25f, 0.5f, -0.5f, 0.75f, -0.75f, 4194303.5f, 4194304.0f, -4194304.0f, 4194304.5f,
                           1.0e9f, -1.0e9f, 0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        turns.push_back (x);
    while (turns.size() % 4 != 0)
        turns.push_back (0.0f);

    int mismatches = 0;
    for (size_t i = 0; i < turns.size(); i += 4)
    {
        FloatLanes in;
        std::memcpy (&in, &turns[i], sizeof (in));
        const FloatLanes sines = sinCycles (in), cosines = cosCycles (in);
        for (int lane = 0; lane < 4; ++lane)
        {
            const float sine = sinCycles (turns[i + (size_t) lane]), cosine = cosCycles (turns[i + (size_t) lane]);
            const float laneSine = sines[lane], laneCosine = cosines[lane];
            mismatches += std::memcmp (&sine, &laneSine, sizeof (float)) != 0 ? 1 : 0;
            mismatches += std::memcmp (&cosine, &laneCosine, sizeof (float)) != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ (mismatches, 0);
}

} // namespace
} // namespace velmora::dsp
