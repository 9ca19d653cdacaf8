#include "dsp/VoiceDelayLine.h"
#include "support/AudioMeasures.h"
#include "support/MonoRun.h"
#include "support/SampleRates.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using velmora::dsp::VoiceDelayLine;
using velmora::test::hostRate;
using velmora::test::runMono;
using velmora::test::sine;

namespace
{
constexpr float halfPi = 1.5707963f;

VoiceDelayLine unitFor (int mode, float depth, float feedback, float mix, float lfoRate = 0.05f, float phaseOffset = 0.0f)
{
    VoiceDelayLine unit;
    unit.prepare (hostRate);
    unit.setPhaseOffset (phaseOffset);
    unit.setEnabled (true);
    unit.setMode (mode);
    unit.setRate (lfoRate);
    unit.setDepth (depth);
    unit.setFeedback (feedback);
    unit.setMix (mix);
    return unit;
}

std::vector<float> monoImpulse (int numSamples)
{
    std::vector<float> s ((size_t) numSamples, 0.0f);
    s[0] = 1.0f;
    return s;
}
} // namespace

//==============================================================================
TEST (VoiceDelayLine, LineHoldsFortyMillisecondsRoundedUpToAPowerOfTwo)
{
    struct Case { double rate; int size; };
    for (const auto& c : { Case { 44100.0, 2048 }, Case { 48000.0, 2048 }, Case { 22050.0, 1024 }, Case { 96000.0, 4096 },
                           Case { 192000.0, 8192 }, Case { 0.0, 2048 }, Case { -5.0, 2048 } })
    {
        VoiceDelayLine unit;
        unit.prepare (c.rate);
        EXPECT_EQ (unit.getBufferSize(), c.size) << c.rate;
    }
}

TEST (VoiceDelayLine, DelaySweepsEachModesRange)
{
    // The LFO starts at its phase offset: a quarter cycle puts the sweep at its
    // top, three quarters at its bottom; at 0.05 Hz it hardly moves while the
    // echo of an impulse comes back.
    struct Case { int mode; float depth; float phaseOffset; double delayMs; };
    const Case cases[] = {
        { VoiceDelayLine::chorus, 1.0f, halfPi, 26.0 },
        { VoiceDelayLine::chorus, 1.0f, 3.0f * halfPi, 10.0 },
        { VoiceDelayLine::chorus, 0.0f, 0.0f, 18.0 },
        { VoiceDelayLine::chorus, 0.5f, halfPi, 22.0 },
        { VoiceDelayLine::flanger, 1.0f, halfPi, 7.5 },
        { VoiceDelayLine::flanger, 1.0f, 3.0f * halfPi, 0.5 },
        { VoiceDelayLine::flanger, 0.0f, 0.0f, 4.0 },
    };
    for (const auto& c : cases)
    {
        auto unit = unitFor (c.mode, c.depth, 0.0f, 1.0f, 0.05f, c.phaseOffset);
        const auto out = runMono (unit, monoImpulse (2000));
        int onset = -1;
        for (int i = 0; i < (int) out.size() && onset < 0; ++i)
            if (std::abs (out[(size_t) i]) > 1.0e-4f)
                onset = i;
        EXPECT_NEAR (onset, c.delayMs * 48.0, 1.0) << "mode " << c.mode << " depth " << c.depth << " offset " << c.phaseOffset;
    }
}

TEST (VoiceDelayLine, FlangerWithoutFeedbackIsADelayMixedWithTheInput)
{
    // At depth 0 the flanger delays by exactly 4 ms: 192 samples.
    const auto input = sine (1234.5, 3000, hostRate, 0.8);
    for (float mix : { 0.25f, 0.5f, 1.0f })
    {
        auto unit = unitFor (VoiceDelayLine::flanger, 0.0f, 0.0f, mix);
        const auto out = runMono (unit, input);
        for (size_t i = 0; i < input.size(); ++i)
        {
            const float delayed = i >= 192 ? input[i - 192] : 0.0f;
            ASSERT_NEAR (out[i], input[i] * (1.0f - mix) + delayed * mix, 1.0e-5f) << "mix " << mix << " sample " << i;
        }
    }
}

TEST (VoiceDelayLine, PhaserAtRestIsAFixedAllPassAddedToTheInput)
{
    // Depth 0: four first-order all-passes at 0.5, 0.85, 1.2 and 1.6 times
    // 867 Hz; mixed fully, the output is the input plus the chain.
    const double centre = std::exp (6.765);
    auto expectedGain = [centre] (double hz) {
        const std::complex<double> z1 = std::polar (1.0, -2.0 * M_PI * hz / hostRate);
        std::complex<double> chain = 1.0;
        for (double ratio : { 0.5, 0.85, 1.2, 1.6 })
        {
            const double t = std::tan (M_PI * centre * ratio / hostRate);
            const double a = (1.0 - t) / (1.0 + t);
            chain *= (z1 - a) / (1.0 - a * z1);
        }
        return std::abs (1.0 + chain);
    };

    for (double hz : { 40.0, 300.0, 700.0, 867.0, 1300.0, 3000.0, 12000.0 })
    {
        auto unit = unitFor (VoiceDelayLine::phaser, 0.0f, 0.0f, 1.0f);
        const auto out = runMono (unit, sine (hz, 48000, hostRate));
        const std::vector<float> settled (out.begin() + 24000, out.end());
        EXPECT_NEAR (std::sqrt (2.0) * velmora::test::componentAmplitude (settled, hostRate, hz), expectedGain (hz), 0.01) << hz << " Hz";
    }
}

// The swept phaser against the same phaser worked out in double precision:
// what the unit computes in single precision, and how it orders the all-pass
// sums, may only add rounding, never audible error.
TEST (VoiceDelayLine, SweptPhaserStaysWithinRoundingOfItsExactForm)
{
    struct Case { float depth; float feedback; float mix; float lfoRate; float phaseOffset; };
    const Case cases[] = {
        { 0.6f, 0.4f, 0.5f, 3.0f, 0.0f },
        { 1.0f, 0.95f, 1.0f, 8.0f, halfPi },
        { 0.3f, 0.0f, 1.0f, 0.6f, 0.0f },
    };
    const auto input = sine (110.0, 24000, hostRate, 0.8);

    for (const auto& c : cases)
    {
        auto unit = unitFor (VoiceDelayLine::phaser, c.depth, c.feedback, c.mix, c.lfoRate, c.phaseOffset);
        const auto out = runMono (unit, input);

        const double twoPi = 2.0 * M_PI;
        const double increment = twoPi * (double) c.lfoRate / hostRate;
        double lfoPhase = 0.0, memory = 0.0;
        double inputs[4] {}, outputs[4] {};
        double error = 0.0, power = 0.0;
        for (size_t n = 0; n < input.size(); ++n)
        {
            const double s = std::sin (lfoPhase + c.phaseOffset);
            lfoPhase += increment;
            if (lfoPhase >= twoPi)
                lfoPhase -= twoPi;
            const double centre = std::exp (c.depth * 1.245 * s + 6.765);

            const double x = input[n];
            double u = c.feedback * memory + x;
            const double ratios[] = { 0.5, 0.85, 1.2, 1.6 };
            for (int k = 0; k < 4; ++k)
            {
                const double t = std::tan (M_PI * std::clamp (centre * ratios[k], 20.0, 0.45 * hostRate) / hostRate);
                const double a = (1.0 - t) / (1.0 + t);
                const double y = inputs[k] - a * u + a * outputs[k];
                inputs[k] = u;
                outputs[k] = y;
                u = y;
            }
            memory = u;
            const double expected = x + u * c.mix;
            error += (out[n] - expected) * (out[n] - expected);
            power += expected * expected;
        }
        EXPECT_LT (10.0 * std::log10 (error / power), -110.0) << "depth " << c.depth << " feedback " << c.feedback;
    }
}

TEST (VoiceDelayLine, EveryModeStaysBoundedAtMaximumFeedback)
{
    // Bounds: the chorus' wet signal is a tanh times 0.85; the flanger's line
    // holds at most tanh + 1; the phaser's loop gain is at most 0.95, so the
    // chain rises at most 20-fold, plus the dry input.
    std::vector<float> noise (96000);
    juce::Random random (11);
    for (auto& x : noise)
        x = random.nextFloat() * 2.0f - 1.0f;
    std::vector<float> square (96000);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 60) % 2 == 0 ? 1.0f : -1.0f;
    const std::vector<std::vector<float>> inputs { sine (60.0, 96000, hostRate), sine (867.0, 96000, hostRate),
                                                   sine (5000.0, 96000, hostRate), noise, square };

    struct Case { int mode; float bound; };
    for (const auto& c : { Case { VoiceDelayLine::chorus, 0.85f }, Case { VoiceDelayLine::flanger, 2.0f }, Case { VoiceDelayLine::phaser, 21.0f } })
        for (float lfoRate : { 0.05f, 8.0f })
            for (size_t n = 0; n < inputs.size(); ++n)
            {
                auto unit = unitFor (c.mode, 1.0f, 0.95f, 1.0f, lfoRate);
                const auto out = runMono (unit, inputs[n]);
                EXPECT_TRUE (velmora::test::allFinite (out));
                EXPECT_LE (velmora::test::peak (out), c.bound) << "mode " << c.mode << " rate " << lfoRate << " input " << n;
            }
}

TEST (VoiceDelayLine, SettingsAreClampedToTheirRanges)
{
    // Feedback beyond 0.95 would let the phaser ring up without end.
    auto unit = unitFor (VoiceDelayLine::phaser, 1.0f, 5.0f, 1.0f);
    const auto out = runMono (unit, sine (867.0, 48000, hostRate));
    EXPECT_LE (velmora::test::peak (out), 21.0f);

    // A delay beyond the line is held at its end; the rate's floor keeps the LFO moving.
    unit.setRate (-3.0f);
    unit.setDepth (7.0f);
    EXPECT_TRUE (velmora::test::allFinite (runMono (unit, sine (100.0, 4800, hostRate))));
    EXPECT_TRUE (std::isfinite (unit.readDelayed (1.0e9f)));
}

//==============================================================================
TEST (VoiceDelayLine, LevelFollowsPeaksAndFallsHalfAPercentPerSample)
{
    // The first sample of an impulse: the line is still empty, so the chorus
    // adds nothing yet and a running unit only scales the dry input by 1 - mix.
    struct Case { const char* name; bool enabled; float mix; float output; float level; };
    const Case cases[] = {
        { "enabled", true, 0.5f, -0.4f, 0.8f },
        { "mix 0", true, 0.0f, -0.8f, 0.0f },
        { "disabled", false, 0.5f, -0.8f, 0.0f },
    };
    for (const auto& c : cases)
    {
        auto unit = unitFor (VoiceDelayLine::chorus, 0.5f, 0.0f, c.mix);
        unit.setEnabled (c.enabled);
        EXPECT_EQ (unit.process (-0.8f), c.output) << c.name;
        EXPECT_EQ (unit.getLevel(), c.level) << c.name << ": only a running effect raises the level";
    }

    // From full scale, about 2300 samples of silence bring the level under 1e-5.
    auto unit = unitFor (VoiceDelayLine::phaser, 0.0f, 0.0f, 1.0f);
    unit.process (1.0f);
    const float start = unit.getLevel();
    EXPECT_GE (start, 1.0f);
    int silentSamples = 0;
    while (unit.getLevel() > 1.0e-5f && silentSamples < 100000)
    {
        unit.process (0.0f);
        ++silentSamples;
    }
    EXPECT_NEAR (silentSamples, std::log (1.0e-5 / start) / std::log (0.995), 10.0);
    EXPECT_NEAR (silentSamples, 2300, 200);

    // Mix 0 lets the level fall while the unit stays enabled.
    auto quiet = unitFor (VoiceDelayLine::flanger, 0.5f, 0.0f, 0.5f);
    quiet.process (1.0f);
    const float before = quiet.getLevel();
    quiet.setMix (0.0f);
    EXPECT_EQ (quiet.process (0.5f), 0.5f);
    EXPECT_FLOAT_EQ (quiet.getLevel(), before * 0.995f);
}

TEST (VoiceDelayLine, SwitchingOffClearsTheLine)
{
    auto unit = unitFor (VoiceDelayLine::chorus, 0.0f, 0.0f, 1.0f);
    runMono (unit, sine (440.0, 400, hostRate));
    unit.setEnabled (false);
    EXPECT_EQ (unit.getLevel(), 0.0f);
    unit.setEnabled (true);
    // The echo of what played before switching off never comes back.
    const auto out = runMono (unit, std::vector<float> (2000, 0.0f));
    EXPECT_EQ (velmora::test::peak (out), 0.0f);
}

TEST (VoiceDelayLine, UnpreparedUnitReadsSilence)
{
    VoiceDelayLine unit;
    unit.setEnabled (true);
    unit.setMix (1.0f);
    EXPECT_EQ (unit.readDelayed (10.0f), 0.0f);
    EXPECT_EQ (unit.process (0.5f), 0.0f); // the chorus' wet signal is all there is at mix 1
}

// The voice runs its two units as a pair over whole blocks; whatever path the
// pair takes, each channel must come out as its unit alone gives it.
TEST (VoiceDelayLine, PairedUnitsGiveEachUnitsOwnSamples)
{
    struct Case { int mode; float depth; float feedback; float mix; float lfoRate; };
    const Case cases[] = {
        { VoiceDelayLine::phaser, 0.6f, 0.4f, 0.5f, 3.0f },
        { VoiceDelayLine::phaser, 1.0f, 0.95f, 1.0f, 8.0f },
        { VoiceDelayLine::phaser, 0.0f, 0.0f, 0.3f, 0.6f },
        { VoiceDelayLine::phaser, 0.5f, 0.2f, 0.0f, 1.0f },
        { VoiceDelayLine::chorus, 0.7f, 0.0f, 0.5f, 2.0f },
        { VoiceDelayLine::flanger, 0.8f, 0.7f, 0.6f, 0.3f },
    };
    const auto inputLeft = sine (110.0, 4000, hostRate, 0.8);
    const auto inputRight = sine (165.0, 4000, hostRate, 0.6);

    for (const auto& c : cases)
    {
        auto soloLeft = unitFor (c.mode, c.depth, c.feedback, c.mix, c.lfoRate, 0.0f);
        auto soloRight = unitFor (c.mode, c.depth, c.feedback, c.mix, c.lfoRate, halfPi);
        auto pairLeft = unitFor (c.mode, c.depth, c.feedback, c.mix, c.lfoRate, 0.0f);
        auto pairRight = unitFor (c.mode, c.depth, c.feedback, c.mix, c.lfoRate, halfPi);
        const auto expectedLeft = runMono (soloLeft, inputLeft);
        const auto expectedRight = runMono (soloRight, inputRight);

        auto left = inputLeft;
        auto right = inputRight;
        // Blocks of uneven lengths, one of a single sample, as a ringing tail runs them.
        for (int start = 0, length = 1; start < (int) left.size(); start += length, length = length * 3 + 7)
        {
            const int count = std::min (length, (int) left.size() - start);
            VoiceDelayLine::processPair (pairLeft, pairRight, left.data() + start, right.data() + start, count);
        }

        int mismatches = 0;
        for (size_t i = 0; i < left.size(); ++i)
            mismatches += (left[i] != expectedLeft[i] || right[i] != expectedRight[i]) ? 1 : 0;
        EXPECT_EQ (mismatches, 0) << "mode " << c.mode << " depth " << c.depth;
        EXPECT_EQ (pairLeft.getLevel(), soloLeft.getLevel());
        EXPECT_EQ (pairRight.getLevel(), soloRight.getLevel());

        // The units carry on alone from where the pair left them.
        for (float x : { 0.5f, -0.25f, 0.0f, 0.125f })
        {
            EXPECT_EQ (pairLeft.process (x), soloLeft.process (x));
            EXPECT_EQ (pairRight.process (x), soloRight.process (x));
        }
    }
}
