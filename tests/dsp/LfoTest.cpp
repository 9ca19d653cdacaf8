/*
 * Tests the LFO's tempo-synced and free rates, its shapes with a phase offset, and its
 * sample-and-hold steps. Each case builds a fresh Lfo and calls update with rate, knob, phase in
 * degrees, shape and sync flag. It then reads getIncrement, which times the host rate gives Hz, or
 * steps nextValue sample by sample. The division table is checked first because the synced
 * expectations divide by its beats.
 */
#include "dsp/Lfo.h"

#include "support/SampleRates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using velmora::dsp::Lfo;
using velmora::test::hostRate;
using velmora::ui::widgets::kLfoSyncDivisions;

namespace
{
// The layout's lfo1Rate range: 0.05..20 Hz, log-centred.
juce::NormalisableRange<float> rateRange()
{
    // With the centre at sqrt(0.05 x 20) = 1 Hz, normalised 0.5 maps to 1 Hz.
    juce::NormalisableRange<float> r (0.05f, 20.0f);
    r.setSkewForCentre (std::sqrt (0.05f * 20.0f));
    return r;
}

Lfo preparedLfo()
{
    Lfo lfo;
    lfo.setRateRange (rateRange());
    lfo.prepare (hostRate);
    return lfo;
}
} // namespace

TEST (LfoSyncDivisions, EachRowLastsFourBeatsOverItsDenominator)
{
    ASSERT_EQ (kLfoSyncDivisions.size(), 10u);
    const int denominators[] = { 1, 2, 3, 4, 6, 8, 12, 16, 24, 32 };
    for (size_t i = 0; i < kLfoSyncDivisions.size(); ++i)
    {
        EXPECT_EQ (std::string (kLfoSyncDivisions[i].label), "1/" + std::to_string (denominators[i]));
        // Each row lasts four beats over its denominator: 1/8 lasts 0.5 beats and 1/24 a sixth of
        // a beat.
        EXPECT_FLOAT_EQ (kLfoSyncDivisions[i].beats * (float) denominators[i], 4.0f) << kLfoSyncDivisions[i].label;
    }
}

TEST (Lfo, SyncedRateFollowsTheDivisionPickedByTheKnobAndTheTempo)
{
    const auto range = rateRange();
    for (float tempo : { 120.0f, 90.0f, 174.0f })
        for (int index = 0; index < 10; ++index)
        {
            auto lfo = preparedLfo();
            lfo.setTempo (tempo);
            // Normalised index/9 puts the knob exactly on a row, since the row is the normalised
            // position times 9, rounded.
            const float knob = range.convertFrom0to1 ((float) index / 9.0f);
            lfo.update (7.0f, knob, 0.0f, Lfo::sine, true);
            // Beats per second over beats per cycle: at 174 BPM, row 7 (1/16, 0.25 beats) gives
            // 2.9 / 0.25 = 11.6 Hz.
            const double expectedHz = tempo / 60.0 / kLfoSyncDivisions[(size_t) index].beats;
            EXPECT_NEAR (lfo.getIncrement() * hostRate, expectedHz, expectedHz * 1e-5) << "tempo " << tempo << " row " << index;
        }

    // The knob's centre (normalised 0.5, row 4.5 rounds to 5, "1/8") at 120 BPM: 4 cycles per second.
    auto lfo = preparedLfo();
    lfo.setTempo (120.0f);
    lfo.update (1.0f, range.convertFrom0to1 (0.5f), 0.0f, Lfo::sine, true);
    EXPECT_EQ (lfo.getDivisionIndex(), 5);
    EXPECT_NEAR (lfo.getIncrement() * hostRate, 4.0, 1e-4);

    // A tempo change while synced takes effect at once; free, the rate rules.
    lfo.setTempo (60.0f);
    EXPECT_NEAR (lfo.getIncrement() * hostRate, 2.0, 1e-4);
    lfo.update (5.0f, range.convertFrom0to1 (0.5f), 0.0f, Lfo::sine, false);
    EXPECT_NEAR (lfo.getIncrement() * hostRate, 5.0, 1e-4);
    // A free rate of 500 comes out at 200 Hz, so the free rate has an upper bound that the test
    // pins there.
    lfo.update (500.0f, 1.0f, 0.0f, Lfo::sine, false);
    EXPECT_NEAR (lfo.getIncrement() * hostRate, 200.0, 1e-3);
}

TEST (Lfo, ShapesStartWhereThePhaseOffsetPutsThem)
{
    struct Case
    {
        int shape;
        float phaseDegrees;
        float atStart;
        float atHalf;
    };
    const Case cases[] = {
        { Lfo::sine, 0.0f, 0.0f, 0.0f },
        { Lfo::sine, 90.0f, 1.0f, -1.0f },
        { Lfo::triangle, 0.0f, -1.0f, 1.0f },
        { Lfo::square, 0.0f, 1.0f, -1.0f },
        { Lfo::triangle, -90.0f, 0.0f, 0.0f }, // a quarter cycle back: rising through 0 at the start
    };
    for (const auto& c : cases)
    {
        auto lfo = preparedLfo();
        lfo.update (1.0f, 1.0f, c.phaseDegrees, c.shape, false); // 48000 samples per cycle
        EXPECT_NEAR (lfo.nextValue(), c.atStart, 1e-4f) << "shape " << c.shape << " phase " << c.phaseDegrees;
        // The overshoot of four samples is why the half-cycle tolerance is 1e-3: a 1 Hz sine moves
        // about 4 x 2π/48000 ≈ 5.2e-4 in four samples.
        for (int i = 1; i < 24004; ++i) // just past half a cycle
            lfo.nextValue();
        EXPECT_NEAR (lfo.nextValue(), c.atHalf, 1e-3f) << "shape " << c.shape << " phase " << c.phaseDegrees;
    }
}

TEST (Lfo, SampleAndHoldDrawsOneValuePerCycle)
{
    auto lfo = preparedLfo();
    lfo.update (100.0f, 1.0f, 0.0f, Lfo::sampleAndHold, false); // 480 samples per cycle
    std::vector<float> held;
    float last = lfo.nextValue();
    held.push_back (last);
    for (int i = 1; i < 480 * 6; ++i)
    {
        const float v = lfo.nextValue();
        ASSERT_GE (v, -1.0f);
        ASSERT_LE (v, 1.0f);
        if (v != last)
        {
            EXPECT_NEAR (std::fmod ((double) i, 480.0), 0.0, 1.0) << "value changed mid-cycle at " << i;
            held.push_back (v);
        }
        last = v;
    }
    // 2880 samples are six cycles: the first value plus one change at each of 480, 960, ..., 2400.
    EXPECT_EQ (held.size(), 6u);

    // Retriggering holds a fresh value from phase 0.
    lfo.retrigger();
    EXPECT_EQ (lfo.getPhase(), 0.0f);
    EXPECT_NE (lfo.nextValue(), last);
}
