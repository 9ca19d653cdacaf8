/*
 * Tests for the post EQ: a tilt made of two shelves plus a notch, checked through frequency
 * responses, bit-exact bypass, state clearing, click-free transitions, setting clamps, odd sample
 * rates and stereo processing. `eqWith` builds each unit by applying the settings, then calling
 * `prepare`, then enabling it. `responseOf` feeds an impulse through `process` and measures the
 * resulting `FrequencyResponse`. The stereo test drives three units with the same setting changes
 * every sample, so `processStereo` can be compared against two mono units bit for bit.
 */
#include "dsp/PostEq.h"
#include "support/AudioMeasures.h"
#include "support/FrequencyResponse.h"
#include "support/MonoRun.h"
#include "support/SampleRates.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

using velmora::dsp::PostEq;
using velmora::test::FrequencyResponse;
using velmora::test::hostRate;

namespace
{
// The impulse is 1 << 16 = 65536 samples long, and `FrequencyResponse` is given the same order so
// that its analysis length matches.
constexpr int responseOrder = 16;

// Returned by value, so each test owns a fresh unit whose filter memories have seen no signal yet.
PostEq eqWith (float tilt, float notchHz, float notchDepth, double sampleRate = hostRate)
{
    PostEq eq;
    eq.setTilt (tilt);
    eq.setNotchFrequency (notchHz);
    eq.setNotchDepth (notchDepth);
    eq.prepare (sampleRate);
    eq.setEnabled (true);
    return eq;
}

FrequencyResponse responseOf (PostEq& eq, double sampleRate = hostRate)
{
    // The lambda captures the EQ by reference, so each call to `process` advances this unit's own
    // filter state along the impulse.
    return FrequencyResponse (velmora::test::impulseResponse ([&] (float x) { return eq.process (x); }, 1 << responseOrder),
                              sampleRate, responseOrder);
}
} // namespace

TEST (PostEq, TiltLowersTheLowsAndRaisesTheHighsByTheSameAmount)
{
    for (float tilt : { 12.0f, -12.0f, 6.0f, -3.0f })
    {
        auto eq = eqWith (tilt, 800.0f, 0.0f);
        const auto response = responseOf (eq);
        // The tolerance scales with the tilt: at 12 dB it is ±1.8 dB around -12 dB at 20 Hz, and
        // at -3 dB it is ±0.45 dB.
        EXPECT_NEAR (response.gainDbAt (20.0), -tilt, 0.15 * std::abs (tilt)) << tilt;
        EXPECT_NEAR (response.gainDbAt (20000.0), tilt, 0.15 * std::abs (tilt)) << tilt;
        // The shelves' midpoints: half the tilt at each corner, the other shelf barely moving there.
        EXPECT_NEAR (response.gainDbAt (200.0), -tilt / 2.0, 0.15 * std::abs (tilt)) << tilt;
        EXPECT_NEAR (response.gainDbAt (2500.0), tilt / 2.0, 0.15 * std::abs (tilt)) << tilt;
        // Between the shelves the response climbs steadily.
        double previous = -100.0;
        // The sweep steps by a factor of 1.25 from 20 Hz, which gives 31 points up to 20 kHz.
        // Multiplying by the sign of the tilt makes a negative tilt fall steadily too, and
        // starting `previous` at -100 lets the first point pass.
        for (double hz = 20.0; hz <= 20000.0; hz *= 1.25)
        {
            const double dB = response.gainDbAt (hz) * (tilt > 0.0f ? 1.0 : -1.0);
            EXPECT_GT (dB, previous) << tilt << " dB at " << hz << " Hz";
            previous = dB;
        }
    }
}

TEST (PostEq, NotchCutsEighteenDbTimesItsDepth)
{
    for (float hz : { 80.0f, 800.0f, 8000.0f })
        for (float depth : { 1.0f, 0.5f, 0.2f })
        {
            auto eq = eqWith (0.0f, hz, depth);
            const auto response = responseOf (eq);
            // For example, depth 0.5 must cut 9 dB at the centre frequency, within 0.1 dB.
            EXPECT_NEAR (response.gainDbAt (hz), -18.0 * depth, 0.1) << hz << " Hz, depth " << depth;
            // Q 4: two octaves away the cut is gone.
            EXPECT_NEAR (response.gainDbAt (hz / 4.0), 0.0, 0.25) << hz << " Hz, depth " << depth;
            EXPECT_NEAR (response.gainDbAt (hz * 4.0), 0.0, 0.25) << hz << " Hz, depth " << depth;
        }
}

TEST (PostEq, FlatSettingsPassTheSignalUntouched)
{
    // No tilt and no notch depth skip the sections altogether; so does switching off.
    std::vector<float> input (2000);
    juce::Random random (3);
    for (auto& x : input)
        x = random.nextFloat() * 2.0f - 1.0f;

    // A tilt of 0.005 dB and a depth of 0.0005 are expected to count as flat. The check uses exact
    // equality, so the sections must be skipped, not merely nearly transparent.
    auto flat = eqWith (0.005f, 800.0f, 0.0005f);
    // This unit has full tilt and full notch, so its exact pass-through can only come from
    // `setEnabled(false)`.
    auto off = eqWith (12.0f, 800.0f, 1.0f);
    off.setEnabled (false);
    for (float x : input)
    {
        ASSERT_EQ (flat.process (x), x);
        ASSERT_EQ (off.process (x), x);
    }
}

TEST (PostEq, SwitchingOffClearsTheMemories)
{
    auto eq = eqWith (12.0f, 300.0f, 1.0f);
    auto fresh = eqWith (12.0f, 300.0f, 1.0f);
    for (int i = 0; i < 500; ++i)
        eq.process (std::sin ((float) i * 0.1f));

    // Switching off and on again must reset every memory, so the impulse response afterwards
    // equals a fresh unit's bit for bit.
    eq.setEnabled (false);
    eq.setEnabled (true);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ (eq.process (i == 0 ? 1.0f : 0.0f), fresh.process (i == 0 ? 1.0f : 0.0f)) << i;
}

TEST (PostEq, SectionsTakeOverAndHandBackTheSignalWithoutAStep)
{
    // A tilt or notch leaving flat, or the EQ switched on, starts its sections
    // from the memories of sections that passed the signal; one turning flat
    // keeps them running until they have settled, then passes them by.
    struct Case
    {
        const char* name;
        float tiltBefore, depthBefore, tiltAfter, depthAfter;
        bool switchedOn;
    };
    const Case cases[] = {
        { "tilt off flat", 0.0f, 0.0f, 6.0f, 0.0f, false },
        { "tilt back to flat", 6.0f, 0.0f, 0.0f, 0.0f, false },
        { "notch off flat", 0.0f, 0.0f, 0.0f, 1.0f, false },
        { "notch off flat under a tilt", -6.0f, 0.0f, -6.0f, 1.0f, false },
        { "notch back to flat", 0.0f, 1.0f, 0.0f, 0.0f, false },
        { "switched on", 6.0f, 1.0f, 6.0f, 1.0f, true },
    };
    const auto input = velmora::test::sine (110.0, 30000, hostRate, 0.8);

    for (const auto& c : cases)
    {
        auto eq = eqWith (c.tiltBefore, 150.0f, c.depthBefore);
        // The "switched on" case starts disabled; every other case starts enabled with the
        // "before" settings.
        eq.setEnabled (! c.switchedOn);
        std::vector<float> output;
        for (int i = 0; i < 4000; ++i)
            output.push_back (eq.process (input[(size_t) i]));

        eq.setTilt (c.tiltAfter);
        eq.setNotchDepth (c.depthAfter);
        eq.setEnabled (true);
        for (int i = 4000; i < 30000; ++i)
            output.push_back (eq.process (input[(size_t) i]));

        // The change at sample 4000 is judged by `clickRatio`, using spans of 2000 samples given
        // in seconds.
        EXPECT_LT (velmora::test::clickRatio (output, 4000, hostRate, 2000 / hostRate, 2000 / hostRate), 1.5) << c.name;
        if (c.tiltAfter == 0.0f && c.depthAfter == 0.0f)
        {
            // After 26000 more samples, a unit that returned to flat must be bypassing its
            // sections, so its last output is the input exactly.
            EXPECT_EQ (output.back(), input.back()) << c.name << ": passed by once settled";
        }
    }
}

TEST (PostEq, SettingsAreClampedAndSmallMovesIgnored)
{
    PostEq eq;
    eq.prepare (hostRate);
    eq.setTilt (20.0f);
    // The tilt is clamped to ±12 dB.
    EXPECT_EQ (eq.getTilt(), 12.0f);
    eq.setTilt (-20.0f);
    EXPECT_EQ (eq.getTilt(), -12.0f);
    // -12.0005 lies within the small-move threshold of the clamped -12, so the stored value does
    // not change.
    eq.setTilt (-12.0005f);
    EXPECT_EQ (eq.getTilt(), -12.0f);
    eq.setNotchDepth (1.5f);
    EXPECT_EQ (eq.getNotchDepth(), 1.0f);
    eq.setNotchDepth (0.9995f);
    EXPECT_EQ (eq.getNotchDepth(), 1.0f);
    // This frequency is expected to read back as exactly 800 Hz.
    eq.setNotchFrequency (800.005f);
    EXPECT_EQ (eq.getNotchFrequency(), 800.0f);
}

TEST (PostEq, LowAndMissingRatesKeepEverySectionStable)
{
    // The corners and the notch stay below 0.45 x rate; a rate of 0 acts as 44100.
    for (double sampleRate : { 0.0, 8000.0, 11025.0, 44100.0, 192000.0 })
    {
        // At 8000 Hz and 11025 Hz the requested 8 kHz notch lies at or above Nyquist, so it must
        // be pulled below 0.45 × rate. The input is a full-scale square wave with a 50-sample
        // period.
        auto eq = eqWith (12.0f, 8000.0f, 1.0f, sampleRate);
        std::vector<float> out;
        for (int i = 0; i < 20000; ++i)
            out.push_back (eq.process (i % 50 < 25 ? 1.0f : -1.0f));
        EXPECT_TRUE (velmora::test::allFinite (out)) << sampleRate;
        EXPECT_LT (velmora::test::peak (out), 8.0f) << sampleRate;
    }

    // A unit prepared at rate 0 must give the same impulse response as one prepared at 44100, bit
    // for bit.
    auto unprepared = eqWith (12.0f, 800.0f, 1.0f, 0.0);
    auto at44k = eqWith (12.0f, 800.0f, 1.0f, 44100.0);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (unprepared.process (i == 0 ? 1.0f : 0.0f), at44k.process (i == 0 ? 1.0f : 0.0f));
}

TEST (PostEq, StereoPassGivesEachChannelTheSamplesOfItsOwnUnit)
{
    // Settings move while both channels play, sections switch in and out, and
    // switching off and on again clears both forms alike.
    PostEq stereo, left, right;
    for (auto* eq : { &stereo, &left, &right })
    {
        eq->prepare (hostRate);
        eq->setEnabled (true);
    }

    int mismatches = 0;
    for (int i = 0; i < 40000; ++i)
    {
        // The tilt ramps from -12 to +12 dB over the first 30000 samples, then drops to 0. The
        // notch sweeps up 0.3 Hz per sample, reaching about 12100 Hz. The depth is 0.7 for 6000 of
        // every 8000 samples. The units are switched off for samples 20000 to 20099.
        const float tilt = i < 30000 ? -12.0f + 24.0f * (float) i / 30000.0f : 0.0f;
        const float notchHz = 100.0f + 0.3f * (float) i;
        const float depth = i % 8000 < 6000 ? 0.7f : 0.0f;
        const bool enabled = i < 20000 || i >= 20100;
        for (auto* eq : { &stereo, &left, &right })
        {
            eq->setTilt (tilt);
            eq->setNotchFrequency (notchHz);
            eq->setNotchDepth (depth);
            eq->setEnabled (enabled);
        }

        // A 0.5 spike every 97 samples adds steps on top of the left sine.
        float l = (float) std::sin (0.05 * i) * 0.8f + (i % 97 == 0 ? 0.5f : 0.0f);
        float r = (float) std::sin (0.013 * i + 1.0) * 0.6f;
        const float expectedLeft = left.process (l);
        const float expectedRight = right.process (r);
        // `processStereo` overwrites `l` and `r` in place with the filtered samples.
        stereo.processStereo (l, r);
        mismatches += (l != expectedLeft) + (r != expectedRight);
    }
    EXPECT_EQ (mismatches, 0);
}
