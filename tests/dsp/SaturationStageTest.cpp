#include "dsp/SaturationStage.h"
#include "support/AudioMeasures.h"
#include "support/SampleRates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using velmora::dsp::SaturationStage;
using velmora::test::voiceRate;

namespace
{
// The three stages' (drive, bias) per unit of `character`.
struct StageScale
{
    const char* name;
    float drive;
    float bias;
};
constexpr StageScale stages[] = {
    { "stage 1", 1.4f, 0.28f },
    { "stage 2", 0.9f, 0.22f },
    { "stage 3", 0.55f, 0.16f },
};

SaturationStage stageFor (const StageScale& s, float character)
{
    SaturationStage stage;
    stage.set (s.drive * character, s.bias * character);
    return stage;
}

// A loud two-tone test signal with steps of every size.
std::vector<float> twoToneSignal (int numSamples)
{
    std::vector<float> s ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        s[(size_t) i] = (float) (0.6 * std::sin (2.0 * M_PI * 5000.0 * i / voiceRate) + 0.4 * std::sin (2.0 * M_PI * 55.0 * i / voiceRate));
    return s;
}

// The curve itself: a biased tanh through 0 with slope 1.
double curve (double k, double b, double x)
{
    return (std::tanh ((b + x) * k) - std::tanh (b * k)) * std::cosh (b * k) * std::cosh (b * k) / k;
}

// Mean of the curve over [from, to] by 16 panels of 5-point Gauss-Legendre.
double meanOfCurve (double k, double b, double from, double to)
{
    static constexpr double nodes[] = { 0.0, 0.5384693101056831, -0.5384693101056831, 0.9061798459386640, -0.9061798459386640 };
    static constexpr double weights[] = { 0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891, 0.2369268850561891 };
    constexpr int panels = 16;
    const double width = (to - from) / panels;
    double sum = 0.0;
    for (int p = 0; p < panels; ++p)
        for (int n = 0; n < 5; ++n)
            sum += weights[n] * curve (k, b, from + (p + 0.5) * width + 0.5 * width * nodes[n]);
    return sum * 0.5 / panels;
}
} // namespace

TEST (SaturationStage, CharacterZeroPassesTheSignalExactly)
{
    const auto input = twoToneSignal (4000);
    for (const auto& s : stages)
        for (float character : { 0.0f, 7.0e-5f }) // 7e-5 keeps every drive at 1e-4 or less
        {
            auto stage = stageFor (s, character);
            EXPECT_FALSE (stage.isEnabled());
            for (float x : input)
                ASSERT_EQ (stage.process (x), x) << s.name << " at character " << character;
        }

    // Negative settings count as 0.
    SaturationStage stage;
    stage.set (-1.0f, -0.5f);
    EXPECT_EQ (stage.getDrive(), 0.0f);
    EXPECT_EQ (stage.getBias(), 0.0f);
    EXPECT_EQ (stage.process (0.37f), 0.37f);
}

TEST (SaturationStage, PassesZeroWithUnitSlopeAndBendsTheHalvesDifferently)
{
    for (const auto& s : stages)
        for (float character : { 0.25f, 0.5f, 1.0f })
        {
            auto settle = [&] (float x) {
                auto stage = stageFor (s, character);
                stage.process (x);
                return stage.process (x);
            };
            EXPECT_NEAR (settle (0.0f), 0.0f, 1.0e-9f) << s.name;
            EXPECT_NEAR (settle (1.0e-3f), 1.0e-3f, 1.0e-5f) << s.name << ": small signals keep their level";
            EXPECT_NEAR (settle (-1.0e-3f), -1.0e-3f, 1.0e-5f) << s.name;

            // The bias pushes the positive half into the curve's bend, while the
            // negative half swings toward its steeper centre.
            const float up = settle (0.8f), down = settle (-0.8f);
            EXPECT_LT (up, 0.8f) << s.name;
            EXPECT_GT (-down - up, 0.002f * character) << s.name << " at character " << character;
        }
}

TEST (SaturationStage, AveragesTheCurveOverEachStepEvenAtTheSmallestCharacter)
{
    // At character 0.001 the anti-derivative's differences are some 1e-12 of
    // its value: single precision would turn them into spikes louder than the
    // signal. Every step must still give the curve's mean over that step.
    const auto input = twoToneSignal (6000);
    for (const auto& s : stages)
        for (float character : { 1.0e-4f, 1.0e-3f, 0.01f, 0.35f, 1.0f })
        {
            auto stage = stageFor (s, character);
            if (! stage.isEnabled())
                continue;
            const double k = stage.getDrive(), b = stage.getBias();
            double worst = 0.0;
            float previous = 0.0f;
            for (float x : input)
            {
                const float y = stage.process (x);
                // Steps below 1e-3 take the curve's value at the new input instead.
                const double expected = std::abs (x - previous) >= 1.0e-3f ? meanOfCurve (k, b, previous, x) : curve (k, b, x);
                worst = std::max (worst, std::abs (y - expected));
                previous = x;
            }
            EXPECT_LT (worst, 1.0e-6) << s.name << " at character " << character;
        }
}

TEST (SaturationStage, RampingCharacterUpFromZeroStaysClean)
{
    // The voice moves character over 20 ms, in small steps: the stage passes
    // through every small drive on the way.
    SaturationStage stage;
    std::vector<float> out;
    for (int i = 0; i < 96000; ++i)
    {
        if (i % 64 == 0)
        {
            const float c = std::min (1.0f, (float) i / 1920.0f) * 0.02f;
            stage.set (1.4f * c, 0.28f * c);
        }
        out.push_back (stage.process ((float) (0.9 * std::sin (2.0 * M_PI * 110.0 * i / voiceRate))));
    }
    EXPECT_TRUE (velmora::test::allFinite (out));
    EXPECT_LT (velmora::test::peak (out), 0.91f);
    EXPECT_LT (velmora::test::largestStep (out), 0.0075f); // the sine's own largest step is 0.0065
}

TEST (SaturationStage, AStageFollowingAnotherPlaysAsOneSetToTheSameAmounts)
{
    // The right stage of a pair takes the left one's curve instead of working
    // it out again, also as the character moves through off and back on.
    SaturationStage leader, follower, set;
    for (int i = 0; i < 4000; ++i)
    {
        const float c = i < 1000 ? (float) i / 1000.0f : i < 2000 ? 0.0f : i < 3000 ? 0.5f : 1.0e-5f * (float) (i % 7);
        leader.set (1.4f * c, 0.28f * c);
        follower.follow (leader);
        set.set (1.4f * c, 0.28f * c);
        const float x = (float) (0.9 * std::sin (2.0 * M_PI * 110.0 * i / voiceRate));
        leader.process (x);
        ASSERT_EQ (follower.process (x), set.process (x)) << "sample " << i;
        ASSERT_EQ (follower.isEnabled(), set.isEnabled()) << "sample " << i;
    }
}
