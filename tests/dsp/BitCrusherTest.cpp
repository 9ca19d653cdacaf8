/*
 * Tests the bit crusher by running ramps or constants through it and checking the output values.
 * The fixture prepares, enables and fully wets the crusher, with the hold rate at the sample rate.
 * Individual tests then set bits, hold rate, jitter, dither, mix or enable. A slow ramp reaches
 * every quantisation level, and holdLengths turns the output into run lengths for checking how
 * often the held value is renewed.
 */
#include "dsp/BitCrusher.h"

#include "support/StereoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

using velmora::dsp::BitCrusher;
using velmora::test::constant;
using velmora::test::runStereo;
using velmora::test::StereoSignal;

namespace
{
// A prepared crusher, enabled and fully wet, holding at the sample rate with
// neither jitter nor dither unless a test sets them.
struct Crusher
{
    explicit Crusher (double sampleRate = 48000.0)
    {
        crusher.prepare (sampleRate);
        crusher.setEnabled (true);
        crusher.setMix (1.0f);
        // A hold rate equal to the sample rate renews the value on every sample (see the 48000 Hz
        // case below).
        crusher.setRateHz ((float) sampleRate);
    }

    BitCrusher crusher;
};

// A slow saw from -1.05 to 1.05: every value moves, and the ends reach past
// full scale.
StereoSignal ramp (int n)
{
    StereoSignal s { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    for (int i = 0; i < n; ++i)
        s.left[(size_t) i] = s.right[(size_t) i] = -1.05f + 2.1f * (float) i / (float) (n - 1);
    return s;
}

// Lengths of the runs of equal output values, without the last (cut) one.
std::vector<int> holdLengths (const std::vector<float>& x)
{
    // For example, {1, 1, 2, 2, 2, 3} gives {2, 3}: the trailing run is never pushed. Empty or
    // one-sample input gives no lengths.
    std::vector<int> lengths;
    int run = 1;
    for (size_t i = 1; i < x.size(); ++i)
    {
        if (x[i] == x[i - 1])
            ++run;
        else
        {
            lengths.push_back (run);
            run = 1;
        }
    }
    return lengths;
}
} // namespace

TEST (BitCrusher, BitDepthSetsTheLevelsPerPolarity)
{
    struct Case { float bits; int levelsPerPolarity; };
    // Levels per polarity are 2^(bits - 1): 4 bits gives 8. Two bits clamps to 4, giving 8 again,
    // and 20 bits clamps to 16, giving 32768.
    const Case cases[] = { { 4.0f, 8 }, { 6.0f, 32 }, { 8.0f, 128 }, { 2.0f, 8 }, { 20.0f, 32768 } };
    for (const auto& c : cases)
    {
        Crusher fixture;
        fixture.crusher.setBits (c.bits); // clamped to 4..16
        // Over 400000 samples the ramp moves about 5e-6 per sample, far finer than the 16-bit step
        // of about 3e-5, so every level is reached.
        const auto out = runStereo (fixture.crusher, ramp (400000));
        const std::set<float> values (out.left.begin(), out.left.end());
        // Each polarity's levels plus zero, with the overshooting ends clamped to exactly -1 and
        // 1.
        EXPECT_EQ ((int) values.size(), 2 * c.levelsPerPolarity + 1) << c.bits;
        EXPECT_EQ (*values.begin(), -1.0f);
        EXPECT_EQ (*values.rbegin(), 1.0f);
        for (float v : values)
            EXPECT_EQ (v * (float) c.levelsPerPolarity, std::round (v * (float) c.levelsPerPolarity)) << c.bits;
    }
}

TEST (BitCrusher, HoldRateSetsHowOftenTheValueIsRenewed)
{
    struct Case { double sampleRate; float holdHz; double samplesPerHold; };
    // Samples per hold is sampleRate / holdHz, for example 48000 / 12000 = 4. A rate above the
    // sample rate still renews once per sample.
    const Case cases[] = {
        { 48000.0, 96000.0f, 1.0 }, // faster than the rate: every sample
        { 48000.0, 48000.0f, 1.0 },
        { 48000.0, 12000.0f, 4.0 },
        { 44100.0, 100.0f, 441.0 },
        { 44100.0, 10.0f, 441.0 },  // clamped to 100 Hz
    };
    for (const auto& c : cases)
    {
        Crusher fixture (c.sampleRate);
        fixture.crusher.setBits (16.0f);
        fixture.crusher.setRateHz (c.holdHz);
        const auto lengths = holdLengths (runStereo (fixture.crusher, ramp (88200)).left);
        // There must be enough runs that dropping the first still leaves a meaningful minimum and
        // maximum.
        ASSERT_GT (lengths.size(), 10u);
        // The first run starts at sample 0 and may be cut short, so it is skipped.
        const auto [shortest, longest] = std::minmax_element (lengths.begin() + 1, lengths.end());
        EXPECT_NEAR (*shortest, c.samplesPerHold, 1.0) << c.holdHz;
        EXPECT_NEAR (*longest, c.samplesPerHold, 1.0) << c.holdHz;
    }
}

TEST (BitCrusher, JitterVariesTheHoldsAroundTheSameMeanRate)
{
    Crusher fixture;
    fixture.crusher.setBits (16.0f);
    fixture.crusher.setRateHz (1000.0f);
    fixture.crusher.setJitter (1.0f);
    const auto lengths = holdLengths (runStereo (fixture.crusher, ramp (480000)).left);
    const double mean = std::accumulate (lengths.begin(), lengths.end(), 0.0) / (double) lengths.size();
    const auto [shortest, longest] = std::minmax_element (lengths.begin(), lengths.end());
    // At 1000 Hz the mean hold is 48000 / 1000 = 48 samples, allowed to be off by 5 percent, or
    // 2.4 samples.
    EXPECT_NEAR (mean, 48.0, 48.0 * 0.05);
    // Full jitter must spread single holds well below and above that mean.
    EXPECT_LT (*shortest, 40);
    EXPECT_GT (*longest, 60);
}

TEST (BitCrusher, DitherTurnsAStuckLevelIntoTheRightAverage)
{
    // 0.3 lies between the 4-bit levels 0.25 and 0.375.
    for (bool dither : { false, true })
    {
        Crusher fixture;
        fixture.crusher.setBits (4.0f);
        fixture.crusher.setDither (dither);
        const auto out = runStereo (fixture.crusher, constant (48000, 0.3f, 0.3f)).left;
        const double mean = std::accumulate (out.begin(), out.end(), 0.0) / (double) out.size();
        const std::set<float> values (out.begin(), out.end());
        if (dither)
        {
            // Within a tenth of a step, where the undithered level is 0.05 off.
            EXPECT_NEAR (mean, 0.3, 0.0125);
            EXPECT_GE (values.size(), 2u);
        }
        else
        {
            EXPECT_EQ (values, std::set<float> { 0.25f });
        }
        // Dithered or not, each value must be a multiple of 1/8, the 4-bit step.
        for (float v : values)
            EXPECT_EQ (v * 8.0f, std::round (v * 8.0f)) << "still on the 4-bit grid";
    }
}

TEST (BitCrusher, SwitchingOffAndOnRestartsTheRandomSequence)
{
    Crusher fixture;
    fixture.crusher.setBits (5.0f);
    fixture.crusher.setRateHz (3000.0f);
    fixture.crusher.setJitter (0.7f);
    fixture.crusher.setDither (true);
    const auto first = runStereo (fixture.crusher, ramp (4800));

    // Without preparing again, turning the crusher off and on must reseed its jitter and dither
    // randomness, so the same input repeats the output exactly.
    fixture.crusher.setEnabled (false);
    fixture.crusher.setEnabled (true);
    const auto again = runStereo (fixture.crusher, ramp (4800));
    EXPECT_EQ (again.left, first.left);
    EXPECT_EQ (again.right, first.right);
}

TEST (BitCrusher, MixBlendsTheCrushedAndTheCleanSignal)
{
    struct Case { bool enabled; float mix; float expected; };
    // 0.3 crushes to 0.25 at 4 bits.
    for (const auto& c : { Case { true, 1.0f, 0.25f }, Case { true, 0.5f, 0.275f }, Case { true, 0.0f, 0.3f },
                           Case { false, 1.0f, 0.3f } })
    {
        Crusher fixture;
        fixture.crusher.setBits (4.0f);
        fixture.crusher.setMix (c.mix);
        fixture.crusher.setEnabled (c.enabled);
        const auto out = runStereo (fixture.crusher, constant (16, 0.3f, 0.3f));
        // Only the last of the 16 samples is checked.
        EXPECT_FLOAT_EQ (out.left.back(), c.expected) << c.enabled << " " << c.mix;
        EXPECT_FLOAT_EQ (out.right.back(), c.expected) << c.enabled << " " << c.mix;
    }
}
