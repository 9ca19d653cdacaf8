/*
 * Checks pdWaveform(shape, phase, dcw, resonance) and its shared loudness table against modelWave,
 * a double-precision model written in this file, and against hand-worked points. rmsOver4096Phases
 * turns any wave into a loudness, which ties the gains table to the model. Further tests clamp
 * out-of-range and non-finite arguments and require unknown shape indices to give 0. The last test
 * uses grid and evaluate for a fixed input set and its expected values. It then checks that
 * results do not depend on call order or thread, that the table stays put, and that evaluation
 * allocates nothing.
 */
#include "dsp/PdWaveform.h"
#include "support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

using velmora::dsp::pdShapeCount;
using velmora::dsp::pdWaveform;
using velmora::dsp::shapeLoudnessGains;

namespace
{
// Fractional part in [0, 1), also for negatives: frac(-0.25) is 0.75, so any phase wraps back into
// one cycle.
double frac (double x) { return x - std::floor (x); }

double bend (double p, double w)
{
    return p + std::min ((0.5 - w) / (1.0 - w) * (1.0 - p), (0.5 - w) / w * p);
}

// The shapes written straight from their definitions in double precision, as the
// independent model the float function and its loudness table are checked against.
double modelWave (int shape, double p, double dcw, double r)
{
    // Depth outside [0, 1] acts as its nearest end, which the out-of-range test also expects of
    // the float function.
    const double d = std::clamp (dcw, 0.0, 1.0);
    // The ratio grows linearly from 1 at depth 0 to r at depth 1 and is never below 1. For
    // example, r = 16, d = 1, p = 0.5 gives K = 8, a whole number, so the resonant cosine peaks
    // there.
    const double K = std::max (1.0 + (r - 1.0) * d, 1.0) * p;

    switch (shape)
    {
        // The knee moves from 0.5 (a plain cosine) at depth 0 to 0.01 at depth 1; depth 0.5 puts
        // it at 0.25.
        case 0: return std::cos (2 * std::numbers::pi * bend (p, std::clamp (0.5 * (1 - d), 0.01, 0.5)));
        case 1:
        {
            const double q = std::clamp (std::pow (d, 0.25), 0.0, 0.999);
            const double t = frac (2 * p + 1);
            // u stays 0 while t <= q, then rises as (t - q) / (1 - q) to 1. With depth 0.0625, q =
            // 0.5, so p = 0.375 gives t = 0.75, u = 0.5 and a value of 0.
            const double u = t - std::min (q / (1 - q) * (1 - t), t);
            // The extra half turn in the second half makes the first half fall from +1 to -1 and
            // the second rise back.
            return std::cos (std::numbers::pi * (u + (p >= 0.5 ? 1 : 0)));
        }
        case 2:
        {
            // Phase is held at 0 until p reaches q, then runs one full cycle in the rest. With q
            // capped at 0.99, full depth runs the cycle in the last 1 %, and p = 0.995 sits at the
            // bottom.
            const double q = std::clamp (d, 0.0, 0.99);
            return std::cos (2 * std::numbers::pi * (p - std::min (q / (1 - q) * (1 - p), p)));
        }
        // Shape 0's warp at twice the frequency, with a knee reaching 0.01 at full depth; p =
        // 0.005 then maps to 0.25, giving -1.
        case 3: return std::cos (4 * std::numbers::pi * bend (p, std::clamp (0.5 - 0.49 * d, 0.01, 0.5)));
        case 4:
        {
            if (p < 0.5)
                return std::cos (2 * std::numbers::pi * p);
            const double w = std::clamp (0.5 * (1 - d), 0.01, 0.5);
            // The second half is squeezed into 0.5 .. 0.5 + w, then held at phase 1. At full depth
            // w = 0.01, so p = 0.505 lands on 0.75 and gives 0.
            return std::cos (2 * std::numbers::pi * std::min ((p - 0.5) * 0.5 / w + 0.5, 1.0));
        }
        // Raised cosine of the resonant phase under a ramp falling from 2 to 0, subtracted from 1;
        // p = 0.53125 at K = 8.5 gives 1 - 2 × 0.46875 = 0.0625.
        case 5: return 1 - (0.5 - 0.5 * std::cos (2 * std::numbers::pi * frac (K))) * 2 * (1 - p);
        case 6:
        {
            const double T = p < 0.5 ? 2 * p : 2 - 2 * p;
            return T * (0.5 + 0.5 * std::cos (2 * std::numbers::pi * frac (K))) * 2 - 1;
        }
        case 7: return std::sin (2 * std::numbers::pi * frac (K)) * std::min (2 * (1 - p), 1.0);
        case 8: return p < 0.5 ? 1 : -1;
        // Resonant cosine under a V window that is 1 at both ends and 0 at p = 0.5.
        case 9: return std::cos (2 * std::numbers::pi * frac (K)) * (p < 0.5 ? 1 - 2 * p : 2 * (p - 0.5));
        default: return 0;
    }
}

// Loudness as RMS over 4096 evenly spaced phases in [0, 1), the same sampling for every shape.
template <typename Wave>
double rmsOver4096Phases (Wave&& wave)
{
    double sum = 0;
    for (int i = 0; i < 4096; ++i)
    {
        const double v = wave (i / 4096.0);
        sum += v * v;
    }
    return std::sqrt (sum / 4096);
}

struct GridPoint
{
    int shape;
    float phase, dcw, resonance;
};

// Wide enough to reach every branch of every shape.
std::vector<GridPoint> grid()
{
    std::vector<GridPoint> points;
    // Per shape: 4 depths × 3 resonances × 256 phases, in a fixed order that the purity test
    // indexes into.
    for (int shape = 0; shape < pdShapeCount; ++shape)
        for (float dcw : { 0.0f, 0.3f, 0.7f, 1.0f })
            for (float resonance : { 1.0f, 4.0f, 16.0f })
                for (int i = 0; i < 256; ++i)
                    points.push_back ({ shape, (float) i / 256.0f, dcw, resonance });
    return points;
}

// One pdWaveform call per point in grid order, so values[j] belongs to points[j].
std::vector<float> evaluate (const std::vector<GridPoint>& points)
{
    std::vector<float> values;
    for (const auto& g : points)
        values.push_back (pdWaveform (g.shape, g.phase, g.dcw, g.resonance));
    return values;
}
} // namespace

TEST (ShapeLoudnessGains, LevelEveryShapeAtFullDepthToTheFullDepthSaw)
{
    // Model shape 0 at full depth: 0.4949495 is 0.49 / 0.99 and 49 is 0.49 / 0.01, bend's two
    // slopes for the 0.01 knee.
    const double reference = rmsOver4096Phases (
        [] (double p) { return std::cos (2 * std::numbers::pi * (p + std::min ((1 - p) * 0.4949495, 49 * p))); });

    const float* gains = shapeLoudnessGains();
    ASSERT_NE (gains, nullptr);
    EXPECT_EQ (gains, shapeLoudnessGains()) << "every caller shares one table";
    // Shape 0 is the reference itself, so its gain is 1.
    EXPECT_NEAR (gains[0], 1.0f, 1.0e-6f);
    // A ±1 square has RMS 1, so its gain equals the reference RMS.
    EXPECT_NEAR (gains[8], reference, 1.0e-5) << "pwm is a full-scale square";

    for (int shape = 0; shape < pdShapeCount; ++shape)
    {
        SCOPED_TRACE (shape);
        // Each gain should be the reference RMS over the model shape's RMS at dcw 1 and resonance
        // 16, within a relative 1e-4.
        const double modelGain =
            reference / rmsOver4096Phases ([shape] (double p) { return modelWave (shape, p, 1, 16); });
        EXPECT_NEAR (gains[shape], modelGain, 1.0e-4 * modelGain);

        // What the oscillator actually plays: each levelled shape as loud as the saw.
        const double levelled =
            rmsOver4096Phases ([&] (double p) { return gains[shape] * pdWaveform (shape, (float) p, 1.0f, 16.0f); });
        EXPECT_NEAR (levelled, reference, 1.0e-4);
    }
}

TEST (PdWaveform, KeyPhasesGiveTheShapesCharacteristicValues)
{
    struct Case
    {
        int shape;
        float phase, dcw, resonance, expected;
    };
    // Hand-worked values at knees, plateaus and resonant peaks.
    const Case cases[] = {
        { 0, 0.0f, 1.0f, 16.0f, 1.0f },           // saw starts at the top
        { 0, 0.01f, 1.0f, 16.0f, -1.0f },         // and reaches the bottom at the 0.01 knee
        { 0, 0.505f, 1.0f, 16.0f, 0.0f },         // halfway up the slow return
        { 0, 0.25f, 0.5f, 16.0f, -1.0f },         // half depth: knee at 0.25
        { 1, 0.25f, 1.0f, 16.0f, 1.0f },          // full-depth square holds +1
        { 1, 0.49f, 1.0f, 16.0f, 1.0f },
        { 1, 0.5f, 1.0f, 16.0f, -1.0f },          // then -1
        { 1, 0.99f, 1.0f, 16.0f, -1.0f },
        { 1, 0.375f, 0.0625f, 16.0f, 0.0f },      // depth^0.25 = 0.5 halves each half cycle
        { 1, 0.25f, 0.0625f, 16.0f, 1.0f },
        { 2, 0.5f, 1.0f, 16.0f, 1.0f },           // pulse holds its start value
        { 2, 0.995f, 1.0f, 16.0f, -1.0f },        // and runs the cycle in the last 1 %
        { 2, 0.75f, 0.5f, 16.0f, -1.0f },
        { 3, 0.25f, 0.0f, 16.0f, -1.0f },         // two cycles per period
        { 3, 0.005f, 1.0f, 16.0f, -1.0f },
        { 4, 0.25f, 1.0f, 16.0f, 0.0f },          // first half untouched by depth
        { 4, 0.505f, 1.0f, 16.0f, 0.0f },         // return compressed into 0.5..0.51
        { 4, 0.75f, 1.0f, 16.0f, 1.0f },          // then held at the top
        { 4, 0.625f, 0.5f, 16.0f, 0.0f },
        { 5, 0.5f, 1.0f, 16.0f, 1.0f },           // resonant phase 8 is a cosine peak
        { 5, 0.53125f, 1.0f, 16.0f, 0.0625f },    // half a resonant cycle later, trough under the ramp
        { 5, 0.25f, 0.0f, 16.0f, 0.25f },         // depth 0 resonates at the fundamental
        { 6, 0.25f, 0.0f, 16.0f, -0.5f },
        { 6, 0.5f, 1.0f, 16.0f, 1.0f },
        { 6, 0.75f, 1.0f, 4.0f, 0.0f },           // resonance 4: phase 3
        { 7, 0.25f, 0.0f, 16.0f, 1.0f },
        { 7, 0.75f, 0.0f, 16.0f, -0.5f },         // falling side of the trapezoid
        { 7, 0.125f, 0.5f, 5.0f, 0.70710678f },   // half depth of resonance 5 is a multiple of 3
        { 8, 0.49f, 0.3f, 2.0f, 1.0f },
        { 8, 0.5f, 0.3f, 2.0f, -1.0f },
        { 9, 0.0f, 0.0f, 16.0f, 1.0f },
        { 9, 0.75f, 1.0f, 16.0f, 0.5f },          // resonant peak under the V
        { 9, 0.125f, 1.0f, 5.0f, -0.53033009f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (pdWaveform (c.shape, c.phase, c.dcw, c.resonance), c.expected, 1.0e-4)
            << "shape " << c.shape << " phase " << c.phase << " dcw " << c.dcw << " resonance " << c.resonance;
}

TEST (PdWaveform, DepthZeroIsAPlainCosineAtTheFundamental)
{
    for (int i = 0; i < 512; ++i)
    {
        const float p = (float) i / 512.0f;
        SCOPED_TRACE (p);
        // At depth 0, shapes 0, 1, 2 and 4 lose their knees and holds and collapse to this cosine;
        // shape 3 gives twice its frequency.
        const float fundamental = (float) std::cos (2 * std::numbers::pi * p);
        for (int shape : { 0, 1, 2, 4 })
            EXPECT_NEAR (pdWaveform (shape, p, 0.0f, 16.0f), fundamental, 2.0e-6f) << "shape " << shape;
        EXPECT_NEAR (pdWaveform (3, p, 0.0f, 16.0f), std::cos (4 * std::numbers::pi * p), 2.0e-6);

        // The resonant shapes ignore the resonance until DCW opens it.
        for (int shape : { 5, 6, 7, 9 })
            EXPECT_EQ (pdWaveform (shape, p, 0.0f, 16.0f), pdWaveform (shape, p, 0.0f, 1.0f)) << "shape " << shape;
    }
}

TEST (PdWaveform, OutOfRangeArgumentsActAsTheirNearestValidValue)
{
    for (int shape = 0; shape < pdShapeCount; ++shape)
        for (int i = 0; i < 256; ++i)
        {
            const float p = (float) i / 256.0f;
            SCOPED_TRACE (testing::Message() << "shape " << shape << " phase " << p);
            // Depth acts as clamped to [0, 1] and resonance below 1 as 1, compared exactly rather
            // than within a tolerance.
            EXPECT_EQ (pdWaveform (shape, p, -1.0f, 16.0f), pdWaveform (shape, p, 0.0f, 16.0f));
            EXPECT_EQ (pdWaveform (shape, p, 2.0f, 16.0f), pdWaveform (shape, p, 1.0f, 16.0f));
            EXPECT_EQ (pdWaveform (shape, p, 0.8f, 0.5f), pdWaveform (shape, p, 0.8f, 1.0f));
            EXPECT_EQ (pdWaveform (shape, p, 0.8f, -3.0f), pdWaveform (shape, p, 0.8f, 1.0f));
        }

    // pwm is a plain square whatever the depth and resonance.
    for (float dcw : { 0.0f, 0.5f, 1.0f })
        for (float resonance : { 1.0f, 16.0f })
        {
            EXPECT_EQ (pdWaveform (8, 0.0f, dcw, resonance), 1.0f);
            EXPECT_EQ (pdWaveform (8, 0.4999f, dcw, resonance), 1.0f);
            EXPECT_EQ (pdWaveform (8, 0.5f, dcw, resonance), -1.0f);
            EXPECT_EQ (pdWaveform (8, 0.9999f, dcw, resonance), -1.0f);
        }

    // Indices on both sides of the valid range, including the int extremes, give 0.
    for (int shape : { -1, 10, 11, 1000, INT_MIN, INT_MAX })
        EXPECT_EQ (pdWaveform (shape, 0.25f, 0.5f, 16.0f), 0.0f) << "shape " << shape;
}

TEST (PdWaveform, MatchesTheDoublePrecisionShapesAcrossPhasesDepthsAndResonances)
{
    for (int shape = 0; shape < pdShapeCount; ++shape)
        for (float dcw : { 0.0f, 0.05f, 0.3f, 0.5f, 0.8f, 0.97f, 1.0f })
            for (float resonance : { 1.0f, 2.5f, 4.0f, 16.0f })
                for (int i = 0; i < 1024; ++i)
                {
                    const float p = (float) i / 1024.0f;
                    // ASSERT stops at the first mismatch, so a broken branch reports one point
                    // instead of thousands.
                    ASSERT_NEAR (pdWaveform (shape, p, dcw, resonance), modelWave (shape, p, dcw, resonance), 1.0e-3)
                        << "shape " << shape << " phase " << p << " dcw " << dcw << " resonance " << resonance;
                }
}

TEST (PdWaveform, StaysFiniteAndWithinUnitRangeForAnyArguments)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    std::vector<float> phases;
    for (int i = 0; i < 1024; ++i)
        phases.push_back ((float) i / 1024.0f);
    // Unwrapped phases extrapolate; the resonant windows then grow past 1 and are held.
    for (float p : { -2.5f, -1.0f, -0.25f, -1.0e-7f, 1.0f, 1.5f, 7.0f, 1.0e6f, nan, inf, -inf })
        phases.push_back (p);

    const float depths[] = { -1.0f, 0.0f, 0.001f, 0.25f, 0.5f, 0.75f, 0.999f, 1.0f, 2.0f, nan, inf, -inf };
    const float resonances[] = { -4.0f, 0.0f, 0.5f, 1.0f, 4.0f, 16.0f, 64.0f, 1.0e6f, nan, inf };

    // Runs one index past each end of the valid shapes. With NaN and infinities in every argument,
    // even invalid calls must give a finite value in [-1, 1].
    for (int shape = -1; shape <= pdShapeCount; ++shape)
        for (float p : phases)
            for (float dcw : depths)
                for (float resonance : resonances)
                {
                    const float v = pdWaveform (shape, p, dcw, resonance);
                    ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 1.0f)
                        << v << " from shape " << shape << " phase " << p << " dcw " << dcw
                        << " resonance " << resonance;
                }
}

TEST (PdWaveform, IsPureAcrossCallOrderAndThreadsAndDoesNotAllocate)
{
    const float* gains = shapeLoudnessGains(); // warm the table as a voice's prepare would
    const std::vector<GridPoint> points = grid();
    const std::vector<float> expected = evaluate (points);

    // Backwards through the grid: no value depends on the call before it.
    for (size_t j = points.size(); j-- > 0;)
        ASSERT_EQ (pdWaveform (points[j].shape, points[j].phase, points[j].dcw, points[j].resonance), expected[j]) << j;

    // Four threads fetch the table and evaluate the whole grid concurrently; each must see the
    // same table pointer and bit-identical values.
    std::array<std::vector<float>, 4> fromThreads;
    std::array<const float*, 4> tables {};
    {
        std::vector<std::thread> threads;
        for (size_t t = 0; t < fromThreads.size(); ++t)
            threads.emplace_back ([&, t] {
                tables[t] = shapeLoudnessGains();
                fromThreads[t] = evaluate (points);
            });
        for (auto& thread : threads)
            thread.join();
    }
    for (size_t t = 0; t < fromThreads.size(); ++t)
    {
        EXPECT_EQ (tables[t], gains);
        EXPECT_EQ (fromThreads[t], expected);
    }

    // Snapshot so that later calls can be shown not to write into the table.
    const std::array<float, pdShapeCount> before = [gains] {
        std::array<float, pdShapeCount> copy {};
        std::copy (gains, gains + pdShapeCount, copy.begin());
        return copy;
    }();

    // Only calls inside this counter's scope are counted; the table was already fetched above.
    velmora::test::ScopedAllocationCounter counter;
    // Summing every value gives the loop a result that is checked below.
    float sink = 0.0f;
    for (int shape = 0; shape < pdShapeCount; ++shape)
        for (int i = 0; i < 4096; ++i)
            sink += pdWaveform (shape, (float) i / 4096.0f, 0.6f, 16.0f) * shapeLoudnessGains()[shape];
    EXPECT_EQ (counter.allocations(), 0);
    EXPECT_TRUE (std::isfinite (sink));
    EXPECT_TRUE (std::equal (before.begin(), before.end(), shapeLoudnessGains())) << "the table never changes";
}
