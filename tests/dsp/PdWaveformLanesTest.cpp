#include "dsp/PdOscillator.h"
#include "dsp/PdWaveformLanes.h"
#include "dsp/UnitPhase.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

using velmora::dsp::pdShapeCount;
using velmora::dsp::pdWaveform;
using velmora::dsp::pdWaveformLanes;
using velmora::dsp::PdOscillator;
using velmora::test::bitsOf;
using Floats = velmora::dsp::lanes::Floats;

namespace
{
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

std::vector<float> sweptPhases()
{
    std::vector<float> phases;
    for (int i = 0; i < 2048; ++i)
        phases.push_back ((float) i / 2048.0f);
    // Knees, halves and their neighbours, and extrapolated phases.
    for (float p : { 0.01f, 0.0100001f, 0.25f, 0.4999999f, 0.5f, 0.5000001f, 0.9999999f, 1.0f, -0.0f, -1.0e-7f,
                     -0.25f, -0.5f, -0.7f, -2.5f, 1.5f, 7.0f, 3.0e6f, 5.0e6f, 1.0e7f, 1.0e10f, notANumber, inf, -inf })
        phases.push_back (p);
    return phases;
}
} // namespace

TEST (PdWaveformLanes, EveryLaneIsTheScalarValueBitForBit)
{
    const std::vector<float> phases = sweptPhases();
    const float depths[] = { -1.0f, 0.0f, 0.05f, 0.3f, 0.5f, 0.6f, 0.725f, 0.97f, 1.0f, 2.0f, notANumber };
    const float resonances[] = { 0.5f, 1.0f, 4.0f, 16.0f, notANumber };

    for (int low = -1; low <= pdShapeCount; ++low)
        for (int high = -1; high <= pdShapeCount; ++high)
            for (float resonance : resonances)
                for (size_t i = 0; i < phases.size(); ++i)
                {
                    // Neighbouring phases and two depths per pass, so lanes differ.
                    const float p0 = phases[i], p1 = phases[(i + 1) % phases.size()];
                    const float d0 = depths[i % std::size (depths)], d1 = depths[(i + 5) % std::size (depths)];
                    const auto v = pdWaveformLanes (low, high, Floats { p0, p1, p1, p0 }, Floats { d0, d1, d0, d1 }, resonance);
                    const std::array<float, 4> expected { pdWaveform (low, p0, d0, resonance), pdWaveform (low, p1, d1, resonance),
                                                          pdWaveform (high, p1, d0, resonance), pdWaveform (high, p0, d1, resonance) };
                    for (int lane = 0; lane < 4; ++lane)
                        ASSERT_EQ (bitsOf (v[lane]), bitsOf (expected[(size_t) lane]))
                            << "shapes " << low << "/" << high << " lane " << lane << " phases " << p0 << ", " << p1
                            << " depths " << d0 << ", " << d1 << " resonance " << resonance;
                }
}

namespace
{
// Oscillator 1 and 2, left and right, linked as in the voice. Stepped either
// one instance at a time or a pair at a time; both must give the same samples.
struct FourInstances
{
    std::array<PdOscillator, 2> osc1, osc2;

    FourInstances (int shape1, int shape2, float morph, float width)
    {
        for (size_t ch = 0; ch < 2; ++ch)
        {
            for (auto* osc : { &osc1[ch], &osc2[ch] })
            {
                osc->prepare (88200.0);
                osc->dcwEnvelope().setParameters ({ 0.01f, 0.05f, 0.6f, 0.02f });
                osc->dcwEnvelope().noteOn();
                osc->setMorph (morph);
                osc->setPulseWidth (width);
                osc->setSyncEnabled (true);
            }
            osc1[ch].setShape (shape1);
            osc2[ch].setShape (shape2);
            osc1[ch].setDcwDepth (0.8f);
            osc2[ch].setDcwDepth (0.5f);
            osc1[ch].setPartner (&osc2[ch]);
            osc2[ch].setPartner (&osc1[ch]);
        }
        // Detuned right copy of oscillator 2 (so the synced copies of oscillator 1
        // differ too); oscillator 1 high enough for the DCW limit to bite.
        osc1[0].setFrequency (1210.0f);
        osc1[1].setFrequency (1210.0f);
        osc2[0].setFrequency (173.0f);
        osc2[1].setFrequency (181.5f);
    }

    void setSyncEnabled (bool on)
    {
        for (auto* osc : { &osc1[0], &osc1[1], &osc2[0], &osc2[1] })
            osc->setSyncEnabled (on);
    }

    void everyInstance (int sample)
    {
        if (sample == 3000)
        {
            for (auto* osc : { &osc1[0], &osc1[1], &osc2[0], &osc2[1] })
                osc->resetPhase (osc == &osc2[0] || osc == &osc2[1] ? 0.3f : 0.0f);
        }
        if (sample == 6000) // the copies part ways: no longer one shape for both
            osc2[1].setMorph (0.1f);
        if (sample == 9000)
            for (auto* osc : { &osc1[0], &osc1[1], &osc2[0], &osc2[1] })
                osc->dcwEnvelope().noteOff();
    }

    std::array<float, 4> stepSingly (int sample)
    {
        everyInstance (sample);
        return { osc1[0].process(), osc1[1].process(), osc2[0].process(), osc2[1].process() };
    }

    std::array<float, 4> stepInPairs (int sample)
    {
        everyInstance (sample);
        std::array<float, 4> out {};
        PdOscillator::processPair (osc1[0], osc1[1], out[0], out[1]);
        PdOscillator::processPair (osc2[0], osc2[1], out[2], out[3]);
        return out;
    }
};
} // namespace

TEST (PdOscillatorPair, PlaysWhatItsInstancesPlayOneByOne)
{
    struct Case
    {
        int shape1, shape2;
        float morph, width;
    };
    const Case cases[] = {
        { 3, 5, 0.5f, 0.5f },  // sinepulse into halfsine, ressaw into restriangle
        { 0, 9, 0.0f, 0.5f },  // no morph
        { 1, 2, 1.0f, 0.3f },  // full morph, skewed phases
        { 7, 6, 0.4f, 0.7f },  // restrapezoid into the band-limited "pwm"
        { 8, 4, 0.6f, 0.2f },  // "pwm" itself, which does not morph
        { 6, 7, 0.25f, 0.5f }, // a sine-read shape in the upper lanes
    };

    for (const auto& c : cases)
    {
        FourInstances singly (c.shape1, c.shape2, c.morph, c.width), paired (c.shape1, c.shape2, c.morph, c.width);
        for (int i = 0; i < 12000; ++i)
        {
            const auto expected = singly.stepSingly (i);
            const auto actual = paired.stepInPairs (i);
            for (size_t k = 0; k < 4; ++k)
                ASSERT_EQ (bitsOf (actual[k]), bitsOf (expected[k]))
                    << "shapes " << c.shape1 << "/" << c.shape2 << " instance " << k << " sample " << i;
        }
        // Phases and sync state moved in step too.
        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (bitsOf (paired.osc1[ch].getPhase()), bitsOf (singly.osc1[ch].getPhase()));
            EXPECT_EQ (bitsOf (paired.osc2[ch].getPhase()), bitsOf (singly.osc2[ch].getPhase()));
        }
    }
}

TEST (PdOscillatorPair, PlaysAsOneByOneRunningBackwardsUnsyncedAndPastTheDcwLimit)
{
    // Pairs step both instances at once while neither wraps: phases that wrap down
    // through 0, pitches where the DCW limit takes over, and free-running copies.
    struct Case
    {
        bool synced;
        float osc1Hz, osc2LeftHz, osc2RightHz;
    };
    const Case cases[] = {
        { true, -1210.0f, -173.0f, -181.5f },
        { false, 2900.0f, 173.0f, -181.5f },
        { false, 40.0f, 9000.0f, 9100.0f },
        { true, 0.0f, 55.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        FourInstances singly (3, 5, 0.5f, 0.35f), paired (3, 5, 0.5f, 0.35f);
        for (auto* four : { &singly, &paired })
        {
            four->setSyncEnabled (c.synced);
            four->osc1[0].setFrequency (c.osc1Hz);
            four->osc1[1].setFrequency (c.osc1Hz);
            four->osc2[0].setFrequency (c.osc2LeftHz);
            four->osc2[1].setFrequency (c.osc2RightHz);
        }
        for (int i = 0; i < 12000; ++i)
        {
            const auto expected = singly.stepSingly (i);
            const auto actual = paired.stepInPairs (i);
            for (size_t k = 0; k < 4; ++k)
                ASSERT_EQ (bitsOf (actual[k]), bitsOf (expected[k])) << "case " << c.osc1Hz << " instance " << k << " sample " << i;
        }
        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (bitsOf (paired.osc1[ch].getPhase()), bitsOf (singly.osc1[ch].getPhase()));
            EXPECT_EQ (bitsOf (paired.osc2[ch].getPhase()), bitsOf (singly.osc2[ch].getPhase()));
            EXPECT_EQ (bitsOf (paired.osc2[ch].getLastEffectiveDcw()), bitsOf (singly.osc2[ch].getLastEffectiveDcw()));
            EXPECT_EQ (paired.osc2[ch].wrappedOnLastStep(), singly.osc2[ch].wrappedOnLastStep());
        }
    }
}

TEST (PdOscillatorPair, RightInstancesReadingTheLeftDcwEnvelopesPlayAsWithTheirOwn)
{
    // Through attack, decay, sustain, a phase reset and the release after note-off.
    for (const auto& shapes : { std::array { 3, 5 }, std::array { 8, 0 } })
    {
        FourInstances own (shapes[0], shapes[1], 0.5f, 0.4f), following (shapes[0], shapes[1], 0.5f, 0.4f);
        following.osc1[1].followDcwEnvelopeOf (&following.osc1[0]);
        following.osc2[1].followDcwEnvelopeOf (&following.osc2[0]);
        for (int i = 0; i < 12000; ++i)
        {
            const auto expected = own.stepInPairs (i);
            const auto actual = following.stepInPairs (i);
            for (size_t k = 0; k < 4; ++k)
                ASSERT_EQ (bitsOf (actual[k]), bitsOf (expected[k])) << "instance " << k << " sample " << i;
        }
    }
}

namespace
{
// Steps the four instances in the voice's order, the ones marked silent only
// keeping time: one by one, or gathered and stepped together before the next
// heard instance (which may be synced to them) and at the end.
std::array<float, 4> stepWithSilent (FourInstances& four, int sample, const std::array<bool, 4>& silent, bool together)
{
    four.everyInstance (sample);
    PdOscillator* const all[4] = { &four.osc1[0], &four.osc1[1], &four.osc2[0], &four.osc2[1] };
    PdOscillator* group[4];
    int count = 0;
    std::array<float, 4> out {};
    for (size_t k = 0; k < 4; ++k)
    {
        if (silent[k] && together)
        {
            group[count++] = all[k];
        }
        else if (silent[k])
        {
            all[k]->advanceSilently();
        }
        else
        {
            PdOscillator::advanceSilently (group, count);
            count = 0;
            out[k] = all[k]->process();
        }
    }
    PdOscillator::advanceSilently (group, count);
    return out;
}
} // namespace

TEST (PdOscillatorSilentSteps, TogetherSoundAsOneByOneWhenTurnedUpAgain)
{
    // Silent through a phase reset, then every instance is heard while its fade
    // still runs: what they play from there on shows any phase, sync, DCW or fade
    // state the steps taken together left different.
    struct Case
    {
        std::array<bool, 4> silent; // oscillator 1 left, right, oscillator 2 left, right
        bool synced, following;
    };
    const Case cases[] = {
        { { false, true, true, true }, false, true }, // a heard oscillator 1 with its silent twin, oscillator 2 off
        { { false, true, true, true }, true, true },
        { { true, true, true, true }, true, false },
        { { true, true, false, false }, true, true }, // a heard oscillator 2 synced to silent partners
        { { true, false, true, true }, true, true },
        { { false, false, true, true }, false, false },
    };
    constexpr int turnedUpAt = 3100; // the reset comes at 3000 and fades for 441 samples

    for (const auto& c : cases)
    {
        FourInstances singly (3, 5, 0.5f, 0.4f), together (3, 5, 0.5f, 0.4f);
        for (auto* four : { &singly, &together })
        {
            four->setSyncEnabled (c.synced);
            if (c.following)
            {
                four->osc1[1].followDcwEnvelopeOf (&four->osc1[0]);
                four->osc2[1].followDcwEnvelopeOf (&four->osc2[0]);
            }
        }
        const std::array<bool, 4> allHeard {};
        for (int i = 0; i < 12000; ++i)
        {
            const auto& silent = i < turnedUpAt ? c.silent : allHeard;
            const auto expected = stepWithSilent (singly, i, silent, false);
            const auto actual = stepWithSilent (together, i, silent, true);
            for (size_t k = 0; k < 4; ++k)
                ASSERT_EQ (bitsOf (actual[k]), bitsOf (expected[k]))
                    << "silent " << c.silent[0] << c.silent[1] << c.silent[2] << c.silent[3] << " synced " << c.synced
                    << " instance " << k << " sample " << i;
        }
    }
}

TEST (AdvanceWrapped, IsWrapUnitOfTheSumBitForBit)
{
    const float phases[] = { 0.0f, -0.0f, 1.0e-9f, 0.25f, 0.5f, 0.9999999f, -1.0e-9f, -0.3f, 1.0f, 2.75f, -2.75f,
                             1.0e9f, notANumber, inf, -inf };
    const float increments[] = { 0.0f, -0.0f, 1.0e-9f, 0.001f, 0.0000001f, 0.4f, -0.001f, -0.6f, 1.5f, notANumber };
    for (float p : phases)
        for (float i : increments)
            EXPECT_EQ (bitsOf (velmora::dsp::advanceWrapped (p, i)), bitsOf (velmora::dsp::wrapUnit (p + i)))
                << "phase " << p << " increment " << i;
}

TEST (PdWaveformLanes, OneShapeOnLanesIsTheFloatValueBitForBit)
{
    // The one-shape form takes its own early ways out ("pwm", shapes out of range)
    // and its own sine-or-cosine choice, on the lanes' forms of the min, clamp and floor.
    const std::vector<float> phases = sweptPhases();
    const float depths[] = { -1.0f, 0.0f, 0.3f, 0.6f, 0.97f, 1.0f, 2.0f, notANumber };

    for (int shape = -1; shape <= pdShapeCount; ++shape)
        for (float resonance : { 0.5f, 16.0f, notANumber })
            for (size_t i = 0; i < phases.size(); ++i)
            {
                const std::array<float, 4> p { phases[i], phases[(i + 1) % phases.size()], phases[(i + 2) % phases.size()],
                                               phases[(i + 3) % phases.size()] };
                const std::array<float, 4> d { depths[i % std::size (depths)], depths[(i + 3) % std::size (depths)],
                                               depths[(i + 5) % std::size (depths)], depths[(i + 6) % std::size (depths)] };
                const auto v = pdWaveformLanes (shape, Floats { p[0], p[1], p[2], p[3] }, Floats { d[0], d[1], d[2], d[3] }, resonance);
                for (size_t lane = 0; lane < 4; ++lane)
                    ASSERT_EQ (bitsOf (v[(int) lane]), bitsOf (pdWaveform (shape, p[lane], d[lane], resonance)))
                        << "shape " << shape << " lane " << lane << " phase " << p[lane] << " depth " << d[lane] << " resonance " << resonance;
            }
}
