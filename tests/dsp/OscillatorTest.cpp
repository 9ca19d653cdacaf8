#include "dsp/PdOscillator.h"
#include "dsp/SubOscillator.h"
#include "support/AudioMeasures.h"
#include "support/SampleRates.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using velmora::dsp::Envelope;
using velmora::dsp::pdWaveform;
using velmora::dsp::PdOscillator;
using velmora::dsp::polyBlep;
using velmora::dsp::shapeLoudnessGains;
using velmora::dsp::SubOscillator;
using velmora::test::allFinite;
using velmora::test::peak;
using velmora::test::voiceRate;

namespace
{
// Every output sample stays within the largest loudness gain (the resonant pulse,
// 1.73): each shape's value lies in -1..1 before its gain, morph and fades blend
// two such values, and the DC-free "pwm" peaks at (2 - 2 x 0.05) x 0.707 = 1.34.
constexpr float outputBound = 1.75f;

using velmora::test::cents;

// An oscillator at 2x whose DCW envelope holds at 1, so the depth applies as set.
void setUp (PdOscillator& osc, float hz, int shape, float dcwDepth, double rate = voiceRate)
{
    osc.prepare (rate);
    osc.dcwEnvelope().setParameters ({ 0.0f, 0.0f, 1.0f, 0.0f });
    osc.dcwEnvelope().noteOn();
    osc.setFrequency (hz);
    osc.setShape (shape);
    osc.setDcwDepth (dcwDepth);
}

std::vector<float> render (PdOscillator& osc, int n)
{
    std::vector<float> out ((size_t) n);
    for (auto& v : out)
        v = osc.process();
    return out;
}

} // namespace

TEST (PolyBlep, ResidualIsZeroAwayFromTheStepAndSpansOneSampleEachSide)
{
    struct Case
    {
        float t, dt, expected;
    };
    const Case cases[] = {
        { 0.0f, 0.1f, -1.0f },    // at the step, after it
        { 0.05f, 0.1f, -0.25f },  // half a sample after
        { 0.1f, 0.1f, 0.0f },     // one sample after: done
        { 0.5f, 0.1f, 0.0f },     // far from the step
        { 0.95f, 0.1f, 0.25f },   // half a sample before
        { 0.9999f, 0.1f, 0.998f }, // just before the step
        { 0.0f, 0.0f, 0.0f },     // no increment, no smoothing
        { 0.0f, -0.1f, 0.0f },    // running backwards: none either
    };
    for (const auto& c : cases)
        EXPECT_NEAR (polyBlep (c.t, c.dt), c.expected, 1e-3f) << "t " << c.t << " dt " << c.dt;
}

TEST (PdOscillator, PlaysAInTuneAcrossSevenOctaves)
{
    for (float hz : { 55.0f, 110.0f, 220.0f, 440.0f, 880.0f, 1760.0f, 3520.0f })
    {
        PdOscillator osc;
        setUp (osc, hz, 0, 1.0f); // the bright saw: its fundamental must not wander either
        const auto out = render (osc, (int) voiceRate);

        const double measured = velmora::test::frequencyNear (out, voiceRate, hz);
        EXPECT_NEAR (cents (measured, hz), 0.0, 1.0) << hz << " Hz measured " << measured;
        EXPECT_GT (velmora::test::componentAmplitude (out, voiceRate, hz), 0.2) << hz;
    }
}

TEST (PdOscillator, DcwIsLimitedAsThePitchRises)
{
    struct Case
    {
        float hz, depth, expected;
    };
    const Case cases[] = {
        { 100.0f, 1.0f, 1.0f - 60.0f * 100.0f / 96000.0f },
        { 100.0f, 0.5f, 0.5f }, // below the limit the depth applies as set
        { 440.0f, 1.0f, 0.725f },
        { 1600.0f, 1.0f, 0.0f }, // a plain cosine from here up
        { 5000.0f, 1.0f, 0.0f },
        { -440.0f, 1.0f, 0.725f }, // running backwards is just as bright
        { -1600.0f, 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        PdOscillator osc;
        setUp (osc, c.hz, 0, c.depth);
        osc.process();
        EXPECT_NEAR (osc.getLastEffectiveDcw(), c.expected, 1e-4f) << c.hz << " Hz depth " << c.depth;
    }
}

TEST (PdOscillator, EveryShapeStaysFiniteAndBoundedAtEveryDcwMorphAndWidth)
{
    for (int shape = 0; shape < velmora::dsp::pdShapeCount; ++shape)
        for (float dcw : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
            for (float morph : { 0.0f, 0.5f, 1.0f })
                for (float width : { 0.05f, 0.5f, 0.95f })
                    for (float hz : { 41.2f, 987.0f })
                    {
                        PdOscillator osc;
                        setUp (osc, hz, shape, dcw);
                        osc.setMorph (morph);
                        osc.setPulseWidth (width);
                        const auto out = render (osc, 3000);
                        ASSERT_TRUE (allFinite (out)) << shape << " " << dcw << " " << morph << " " << width;
                        ASSERT_LE (peak (out), outputBound) << shape << " " << dcw << " " << morph << " " << width;
                    }
}

TEST (PdOscillator, MorphBlendsTowardTheNextShapeExceptForPwm)
{
    const float* gains = shapeLoudnessGains();
    PdOscillator osc;
    osc.prepare (voiceRate);

    for (float p : { 0.0f, 0.1f, 0.37f, 0.5f, 0.81f })
    {
        // Morph 1 on the resonant pulse is the saw, at the saw's loudness.
        EXPECT_NEAR (osc.waveValue (p, 0.7f, { 9, gains[9], 0.5f, 1.0f }, false), pdWaveform (0, p, 0.7f, 16.0f) * gains[0],
                     1e-5f);
        // Half way: the mean of the shape and the next.
        EXPECT_NEAR (osc.waveValue (p, 0.7f, { 2, gains[2], 0.5f, 0.5f }, false),
                     0.5f * (pdWaveform (2, p, 0.7f, 16.0f) * gains[2] + pdWaveform (3, p, 0.7f, 16.0f) * gains[3]), 1e-5f);
        // The "pwm" shape ignores the morph.
        EXPECT_EQ (osc.waveValue (p, 0.7f, { 8, gains[8], 0.3f, 1.0f }, false),
                   osc.waveValue (p, 0.7f, { 8, gains[8], 0.3f, 0.0f }, false));
    }
}

TEST (PdOscillator, PulseWidthMovesTheHalfCycleOfEveryShape)
{
    PdOscillator osc;
    osc.prepare (voiceRate);

    for (int shape : { 0, 1, 2, 3, 4, 5, 6, 7, 9 })
    {
        // Width 0.25: the half cycle falls at a quarter, and the quarters scale to match.
        EXPECT_NEAR (osc.shapeValue (shape, 0.25f, 0.6f, 0.25f, 1.0f, false), pdWaveform (shape, 0.5f, 0.6f, 16.0f), 1e-5f);
        EXPECT_NEAR (osc.shapeValue (shape, 0.125f, 0.6f, 0.25f, 1.0f, false), pdWaveform (shape, 0.25f, 0.6f, 16.0f), 1e-5f);
        EXPECT_NEAR (osc.shapeValue (shape, 0.625f, 0.6f, 0.25f, 1.0f, false), pdWaveform (shape, 0.75f, 0.6f, 16.0f), 1e-5f);
        // Width 0.5 leaves the phase alone.
        EXPECT_EQ (osc.shapeValue (shape, 0.3f, 0.6f, 0.5f, 1.0f, false), pdWaveform (shape, 0.3f, 0.6f, 16.0f));
    }

    // The "pwm" shape is high below the width, low above, whatever the DCW.
    EXPECT_EQ (osc.shapeValue (8, 0.24f, 0.0f, 0.25f, 1.0f, false), 1.0f);
    EXPECT_EQ (osc.shapeValue (8, 0.26f, 1.0f, 0.25f, 1.0f, false), -1.0f);
}

TEST (PdOscillator, PwmEdgesAreBandLimitedAndFreeOfDc)
{
    // A pitch that does not divide the rate, so aliases fall between the harmonics.
    constexpr float hz = 1234.5f;
    constexpr float width = 0.3f;
    PdOscillator osc;
    setUp (osc, hz, 8, 0.0f);
    osc.setPulseWidth (width);
    const auto smooth = render (osc, 1 << 17);

    std::vector<float> naive (smooth.size());
    double phase = 0.0;
    for (auto& v : naive)
    {
        v = (phase < width ? 1.0f : -1.0f) - (2.0f * width - 1.0f);
        phase += hz / voiceRate;
        phase -= std::floor (phase);
    }

    const double aliasing = velmora::test::inharmonicToHarmonicDb (smooth, voiceRate, hz, 20000.0);
    const double naiveAliasing = velmora::test::inharmonicToHarmonicDb (naive, voiceRate, hz, 20000.0);
    EXPECT_LT (aliasing, naiveAliasing - 25.0) << "band-limited " << aliasing << " dB, naive " << naiveAliasing << " dB";

    double mean = 0.0;
    for (float v : smooth)
        mean += v;
    EXPECT_NEAR (mean / (double) smooth.size(), 0.0, 1e-3);
}

namespace
{
// Oscillator 1 synced to oscillator 2 as the voice steps them: the synced one
// first, so it sees its partner's wrap from the previous sample.
struct SyncedPair
{
    PdOscillator synced, partner;

    SyncedPair (float syncedHz, float partnerHz, int shape, float dcw, double rate = voiceRate)
    {
        setUp (synced, syncedHz, shape, dcw, rate);
        setUp (partner, partnerHz, 0, 0.0f, rate);
        synced.setPartner (&partner);
        synced.setSyncEnabled (true);
    }

    float step()
    {
        const float v = synced.process();
        partner.process();
        return v;
    }

    std::vector<float> render (int n)
    {
        std::vector<float> out ((size_t) n);
        for (auto& v : out)
            v = step();
        return out;
    }
};
} // namespace

TEST (PdOscillatorSync, HardSyncStaysWithinFullScale)
{
    // With the second half of the restart smoothing weighed at the phase after the
    // next advance, these reached 6.4 x full scale.
    const float* gains = shapeLoudnessGains();
    for (int shape : { 0, 1, 2, 6, 9 })
        for (float dcw : { 0.5f, 1.0f })
            for (float ratio : { 1.37f, 2.71f, 4.9f })
                for (float partnerHz : { 55.0f, 110.0f, 440.0f })
                {
                    SyncedPair pair (partnerHz * ratio, partnerHz, shape, dcw);
                    const auto out = pair.render (48000);
                    ASSERT_TRUE (allFinite (out));
                    EXPECT_LE (peak (out), gains[shape] * 1.02f)
                        << "shape " << shape << " dcw " << dcw << " ratio " << ratio << " partner " << partnerHz;
                }
}

TEST (PdOscillatorSync, FollowsThePartnersPitch)
{
    SyncedPair pair (440.0f * 1.37f, 440.0f, 0, 1.0f);
    const auto out = pair.render ((int) voiceRate);
    EXPECT_NEAR (cents (velmora::test::frequencyNear (out, voiceRate, 440.0), 440.0), 0.0, 1.0);
}

TEST (PdOscillatorSync, RestartOnAnExactSampleKeepsThePreRestartValueThenStartsCleanly)
{
    // At 100 Hz the partner's increment is exactly 0.25: it wraps exactly on its
    // fourth step. The synced oscillator is a plain cosine (DCW limited to 0).
    SyncedPair pair (7.0f, 25.0f, 0, 1.0f, 100.0);
    PdOscillator free;
    setUp (free, 7.0f, 0, 1.0f, 100.0);

    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (pair.step(), free.process()) << i;
    ASSERT_TRUE (pair.partner.wrappedOnLastStep());
    EXPECT_FLOAT_EQ (pair.partner.getWrapFraction(), 1.0f);

    // The restart sample holds the old value; the next one is the new cycle with
    // nothing added.
    EXPECT_FLOAT_EQ (pair.step(), free.process());
    EXPECT_NEAR (pair.step(), std::cos (2.0 * std::numbers::pi * 0.07), 1e-6);
}

TEST (PdOscillator, NegativeFrequencyPlaysTheCycleBackwardsAndNeverRestartsAPartner)
{
    // Oscillator 2 below 0 Hz: a low note with a negative Hz detune, or reese beat
    // and spread, before an octave down.
    const float* gains = shapeLoudnessGains();
    for (int shape : { 0, 5, 6, 9 })
    {
        PdOscillator backwards;
        setUp (backwards, -30.0f, shape, 1.0f);
        std::vector<float> out ((size_t) voiceRate);
        for (auto& v : out)
        {
            v = backwards.process();
            ASSERT_GE (backwards.getPhase(), 0.0f);
            ASSERT_LT (backwards.getPhase(), 1.0f);
            ASSERT_FALSE (backwards.wrappedOnLastStep());
        }
        ASSERT_TRUE (allFinite (out)) << shape;
        EXPECT_LE (peak (out), gains[shape] * 1.0001f) << shape;
        EXPECT_NEAR (cents (velmora::test::frequencyNear (out, voiceRate, 30.0), 30.0), 0.0, 1.0) << shape;
    }

    SyncedPair pair (100.0f, -30.0f, 0, 0.5f);
    PdOscillator free;
    setUp (free, 100.0f, 0, 0.5f);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ (pair.step(), free.process()) << i;
}

TEST (PdOscillator, PhaseResetCrossFadesFromTheOldWaveformOverFiveMilliseconds)
{
    // A 50 Hz cosine half way through its cycle (at -1) restarts at phase 0 (+1).
    PdOscillator osc;
    setUp (osc, 50.0f, 0, 0.0f);
    render (osc, 960);
    ASSERT_NEAR (osc.getPhase(), 0.5f, 1e-3f);
    ASSERT_EQ (osc.getFadeLength(), 480);

    PdOscillator fresh;
    setUp (fresh, 50.0f, 0, 0.0f);

    const float before = osc.waveValue (osc.getPhase(), 0.0f, osc.getShapeSettings(), false);
    osc.resetPhase (0.0f);
    const auto faded = render (osc, 960);
    const auto reference = render (fresh, 960);

    EXPECT_FLOAT_EQ (faded[0], before); // the first sample is still the old waveform
    float largestStep = 0.0f;
    for (size_t i = 1; i < faded.size(); ++i)
        largestStep = std::max (largestStep, std::abs (faded[i] - faded[i - 1]));
    EXPECT_LT (largestStep, 0.01f); // a jump would be 2
    for (size_t i = 480; i < faded.size(); ++i)
        ASSERT_EQ (faded[i], reference[i]) << i; // after 5 ms it is the restarted cycle alone
    EXPECT_FALSE (osc.isFading());
}

TEST (PdOscillator, PhaseResetWrapsItsTargetPhase)
{
    PdOscillator osc;
    osc.prepare (voiceRate);
    for (auto [target, expected] : { std::pair { 0.25f, 0.25f }, { 1.25f, 0.25f }, { -0.25f, 0.75f }, { -1.0f, 0.0f } })
    {
        osc.resetPhase (target);
        EXPECT_FLOAT_EQ (osc.getPhase(), expected) << target;
    }
}

TEST (SubOscillator, SineAndPdModesPlayInTuneAndResetWithAFade)
{
    const float* gains = shapeLoudnessGains();

    SubOscillator sine;
    sine.prepare (voiceRate);
    sine.setFrequency (27.5f);
    std::vector<float> out ((size_t) voiceRate);
    for (auto& v : out)
        v = sine.process();
    EXPECT_NEAR (cents (velmora::test::frequencyNear (out, voiceRate, 27.5), 27.5), 0.0, 1.0);
    EXPECT_NEAR (peak (out), 1.0f, 1e-4f);

    SubOscillator pd;
    pd.prepare (voiceRate);
    pd.setMode (SubOscillator::pd);
    pd.setShape (5);
    pd.setDcw (0.8f);
    pd.setFrequency (960.0f); // 1/100 of a cycle per sample
    for (int i = 0; i < 100; ++i)
        ASSERT_NEAR (pd.process(), pdWaveform (5, (float) i / 100.0f, 0.8f, 16.0f) * gains[5], 1e-4f) << i;

    // Reset half way through a sine cycle: the fade starts at the old value and
    // moves without a jump.
    SubOscillator resetting;
    resetting.prepare (voiceRate);
    resetting.setFrequency (50.0f);
    for (int i = 0; i < 480; ++i)
        resetting.process(); // a quarter cycle: at the sine's peak
    resetting.resetPhase();
    EXPECT_NEAR (resetting.process(), 1.0f, 1e-3f);
    float largestStep = 0.0f, last = 1.0f;
    for (int i = 1; i < resetting.getFadeLength(); ++i)
    {
        const float v = resetting.process();
        largestStep = std::max (largestStep, std::abs (v - last));
        last = v;
    }
    EXPECT_LT (largestStep, 0.01f);
    EXPECT_FALSE (resetting.isFading());
}

TEST (SubOscillator, EverySampleIsTheWaveformAtItsPhaseWhateverChangesBetweenCalls)
{
    // The voice sets the sub once and reads it twice per host sample; settings
    // that move between any two calls, silent steps and a reset must still give
    // each sample the waveform at the phase it is read at, bit for bit.
    const float* gains = shapeLoudnessGains();
    struct Case
    {
        int mode, shape;
        int setEvery; // samples between setter calls
    };
    const Case cases[] = {
        { SubOscillator::sine, 0, 2 }, { SubOscillator::pd, 0, 2 }, { SubOscillator::pd, 3, 1 },
        { SubOscillator::pd, 5, 3 },   { SubOscillator::pd, 7, 2 }, { SubOscillator::pd, 9, 5 },
    };

    for (const auto& c : cases)
    {
        SubOscillator sub;
        sub.prepare (voiceRate);
        sub.setMode (c.mode);
        sub.setShape (c.shape);
        float dcw = 0.0f;
        for (int i = 0; i < 6000; ++i)
        {
            if (i % c.setEvery == 0)
            {
                dcw = 0.5f + 0.45f * (float) std::sin (0.01 * i);
                sub.setDcw (dcw);
                sub.setFrequency (40.0f + 0.01f * (float) i);
            }
            if (i == 2500)
                sub.resetPhase();
            if (i % 7 == 3)
            {
                sub.advanceSilently();
                continue;
            }
            const float phase = sub.getPhase();
            const bool fading = sub.isFading();
            const float v = sub.process();
            if (fading)
                continue;
            const float expected = c.mode == SubOscillator::pd ? pdWaveform (c.shape, phase, dcw, 16.0f) * gains[c.shape]
                                                               : velmora::dsp::sinCycles (phase);
            ASSERT_EQ (v, expected) << "mode " << c.mode << " shape " << c.shape << " sample " << i;
        }
    }
}

TEST (PdOscillator, SilentStepsKeepPhaseSyncEnvelopeAndFadeInStep)
{
    // Two identical synced pairs; one synced oscillator is stepped silently for a
    // while (through a phase reset), then both must sound the same.
    SyncedPair heard (331.0f, 120.0f, 6, 1.0f), silent (331.0f, 120.0f, 6, 1.0f);
    for (auto* pair : { &heard, &silent })
    {
        pair->synced.dcwEnvelope().setParameters ({ 0.05f, 0.2f, 0.4f, 0.1f });
        pair->synced.dcwEnvelope().noteOn();
        pair->synced.setMorph (0.3f);
    }

    for (int i = 0; i < 10000; ++i)
    {
        if (i == 9800)
        {
            heard.synced.resetPhase (0.25f);
            silent.synced.resetPhase (0.25f);
        }
        heard.step();
        silent.synced.advanceSilently();
        silent.partner.process();
    }
    ASSERT_TRUE (silent.synced.isFading());

    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ (heard.step(), silent.step()) << i;

    SubOscillator subHeard, subSilent;
    for (auto* sub : { &subHeard, &subSilent })
    {
        sub->prepare (voiceRate);
        sub->setFrequency (41.0f);
    }
    for (int i = 0; i < 5000; ++i)
    {
        if (i == 4900)
        {
            subHeard.resetPhase();
            subSilent.resetPhase();
        }
        subHeard.process();
        subSilent.advanceSilently();
    }
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ (subHeard.process(), subSilent.process()) << i;
}
