/*
 * Checks the band splitter and the three-band drive built on it. BandSplitter::split turns one
 * sample into a low and a high part, and its tests measure those parts as impulse responses, along
 * with its frequency clamping. MultibandDrive is compared with two splitters in series: the first
 * splits off the low band, and the second splits the rest into mid and high. That pairing shows
 * the bands are untouched at 0 dB, that mix is a linear crossfade, that disabling resets state,
 * and that a band's curve change starts a fade only on that band.
 */
#include "dsp/BandSplitter.h"
#include "dsp/MultibandDrive.h"
#include "support/AudioMeasures.h"
#include "support/FrequencyResponse.h"
#include "support/MonoRun.h"
#include "support/SampleRates.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

using velmora::dsp::BandSplitter;
using velmora::dsp::DriveShaper;
using velmora::dsp::MultibandDrive;
using velmora::test::FrequencyResponse;
using velmora::test::sine;
using velmora::test::voiceRate;

namespace
{
// A 2^17 = 131072-sample impulse response, long enough for the narrow bins that the 60 Hz
// crossover needs.
constexpr int bandResponseOrder = 17;
constexpr int bandResponseLength = 1 << bandResponseOrder;

// Each caller gets its own prepared splitter, because split() keeps filter state between samples.
BandSplitter splitterAt (float hz, double rate = voiceRate)
{
    BandSplitter splitter;
    splitter.prepare (rate);
    splitter.setFrequency (hz);
    return splitter;
}

// Mix 1 makes the output fully wet; band amounts stay at their defaults until a test sets them.
MultibandDrive unitWith (float lowCross, float highCross)
{
    MultibandDrive unit;
    unit.prepare (voiceRate);
    unit.setEnabled (true);
    unit.setMix (1.0f);
    unit.setCrossovers (lowCross, highCross);
    return unit;
}

// RMS level in dB of the unit's output for a full-scale sine, after it settles.
double driveLevelDb (MultibandDrive& unit, double hz)
{
    // The first 24000 samples are discarded so the filters and drive have settled. Adding 3.0103
    // dB turns the RMS of a sine into peak level, so an untouched full-scale sine reads 0 dB.
    const auto input = sine (hz, 48000, voiceRate);
    std::vector<float> out;
    for (float x : input)
        out.push_back (unit.process (x));
    return velmora::test::rmsDb (std::vector<float> (out.begin() + 24000, out.end())) + 3.0103;
}
} // namespace

//==============================================================================
TEST (BandSplitter, EachSplitSumsToAnAllPassAndCrossesAtMinusSixDb)
{
    for (float crossover : { 60.0f, 200.0f, 600.0f, 800.0f, 2200.0f, 8000.0f })
    {
        // Three separate splitters, so each response starts from zero state.
        auto sum = splitterAt (crossover), low = splitterAt (crossover), high = splitterAt (crossover);
        auto measure = [] (auto process) {
            return FrequencyResponse (velmora::test::impulseResponse (process, bandResponseLength), voiceRate,
                                      bandResponseOrder);
        };
        // The low and high outputs of one split() call added together must give a flat magnitude,
        // the all-pass sum.
        const auto summed = measure ([&] (float x) { const auto b = sum.split (x); return b.low + b.high; });
        const auto lows = measure ([&] (float x) { return low.split (x).low; });
        const auto highs = measure ([&] (float x) { return high.split (x).high; });

        EXPECT_LT (summed.largestDeviationDb (10.0, 40000.0), 0.01) << crossover << " Hz: the bands add back to a flat response";
        // Fourth-order Linkwitz-Riley: both sides 6 dB down at the crossover,
        // 24 dB per octave beyond it (48 dB two octaves away; steeper still
        // where the low side nears the Nyquist frequency).
        EXPECT_NEAR (lows.gainDbAt (crossover), -6.02, 0.05) << crossover;
        EXPECT_NEAR (highs.gainDbAt (crossover), -6.02, 0.05) << crossover;
        EXPECT_NEAR (highs.gainDbAt (crossover / 4.0), -48.2, 1.0) << crossover;
        if (crossover * 4.0 < voiceRate / 8.0)
            EXPECT_NEAR (lows.gainDbAt (crossover * 4.0), -48.2, 1.0) << crossover;
        else
            EXPECT_LT (lows.gainDbAt (crossover * 4.0), -48.2) << crossover;
        EXPECT_NEAR (lows.gainDbAt (crossover / 4.0), 0.0, 0.05) << crossover;
        EXPECT_NEAR (highs.gainDbAt (crossover * 4.0), 0.0, 0.05) << crossover;
    }
}

TEST (BandSplitter, FrequencyIsClampedAndTinyMovesAreIgnored)
{
    struct Case { double rate; float set; float stored; };
    // The lower limit is 20 Hz and the upper limit is 0.45 of the rate: 44100 x 0.45 = 19845.
    const Case cases[] = {
        { voiceRate, 5.0f, 20.0f }, { voiceRate, 60000.0f, 43200.0f }, { 44100.0, 30000.0f, 19845.0f },
        { 0.0, 30000.0f, 19845.0f }, // unprepared rates act as 44100
        { voiceRate, 1234.0f, 1234.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (splitterAt (c.set, c.rate).getFrequency(), c.stored) << c.set << " Hz at " << c.rate;

    // A move of 0.005 Hz leaves the stored frequency exactly at 1000.
    auto splitter = splitterAt (1000.0f);
    splitter.setFrequency (1000.005f);
    EXPECT_EQ (splitter.getFrequency(), 1000.0f);
}

//==============================================================================
TEST (MultibandDrive, EachCrossoverBoundsTheBandItDrives)
{
    // Driving one band at 24 dB holds a full-scale sine in that band near the
    // "soft" ceiling (1 / 15.85, -24 dB; a little of the tone leaks through the
    // neighbouring bands) and leaves the other bands alone.
    struct Setting { float lowCross, highCross; };
    for (const auto& s : { Setting { 100.0f, 1000.0f }, Setting { 400.0f, 6000.0f } })
    {
        // Test tones sit two octaves below the low crossover, at the geometric middle of the two
        // crossovers and two octaves above the high one. For 100/1000 Hz that is 25, about 316 and
        // 4000 Hz.
        const double inLow = s.lowCross / 4.0, inMid = std::sqrt (s.lowCross * s.highCross), inHigh = s.highCross * 4.0;
        for (int driven : { MultibandDrive::low, MultibandDrive::mid, MultibandDrive::high })
        {
            const double tones[] = { inLow, inMid, inHigh };
            for (int band = 0; band < 3; ++band)
            {
                // A fresh unit for each tone, so one measurement's filter and drive state cannot
                // affect the next.
                auto unit = unitWith (s.lowCross, s.highCross);
                unit.setBandAmountDb (driven, 24.0f);
                const double dB = driveLevelDb (unit, tones[band]);
                // A driven band must fall below -18 dB; an undriven band stays above -1 dB,
                // allowing for a little leakage near the crossovers.
                if (band == driven)
                    EXPECT_LT (dB, -18.0) << "band " << band << " driven, crossovers " << s.lowCross << "/" << s.highCross;
                else
                    EXPECT_GT (dB, -1.0) << "band " << band << " while band " << driven << " is driven";
            }
        }
    }
}

TEST (MultibandDrive, AtZeroDbTheOutputIsThePlainSumOfTheBands)
{
    auto unit = unitWith (150.0f, 3000.0f);
    auto first = splitterAt (150.0f), second = splitterAt (3000.0f);
    std::vector<float> input (20000);
    // Seed 7 gives the same noise on every run.
    juce::Random random (7);
    for (auto& x : input)
        x = random.nextFloat() * 2.0f - 1.0f;

    for (float x : input)
    {
        const auto [lowBand, rest] = first.split (x);
        const auto [midBand, highBand] = second.split (rest);
        ASSERT_NEAR (unit.process (x), lowBand + midBand + highBand, 1.0e-6f);
    }
}

TEST (MultibandDrive, MixBlendsTheDrivenBandsWithTheDrySignal)
{
    const auto input = sine (900.0, 4000, voiceRate);
    // All three bands are driven by 18 dB, so the wet signal clearly differs from the dry one.
    auto driven = [&] (float mix) {
        auto unit = unitWith (200.0f, 2200.0f);
        unit.setMix (mix);
        for (int b = 0; b < 3; ++b)
            unit.setBandAmountDb (b, 18.0f);
        std::vector<float> out;
        for (float x : input)
            out.push_back (unit.process (x));
        return out;
    };
    const auto wet = driven (1.0f);
    for (float mix : { 0.0f, 0.3f, 0.75f })
    {
        const auto out = driven (mix);
        // For example, at mix 0.3 a dry sample of 0.5 with a wet value of 0.2 must come out as 0.5
        // + (0.2 - 0.5) x 0.3 = 0.41.
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (out[i], input[i] + (wet[i] - input[i]) * mix, 1.0e-5f) << "mix " << mix << " sample " << i;
    }
}

TEST (MultibandDrive, SwitchingOffClearsTheBands)
{
    const auto input = sine (300.0, 3000, voiceRate);
    auto unit = unitWith (200.0f, 2200.0f);
    unit.setBandAmountDb (MultibandDrive::low, 12.0f);
    for (float x : input)
        unit.process (x);

    // While disabled, process() returns its input unchanged.
    unit.setEnabled (false);
    EXPECT_EQ (unit.process (0.25f), 0.25f) << "off passes the signal";
    unit.setEnabled (true);

    // After being re-enabled, the used unit must match a fresh unit with the same 12 dB setting
    // sample for sample. Disabling therefore cleared all band state but kept the band amount.
    auto fresh = unitWith (200.0f, 2200.0f);
    fresh.setBandAmountDb (MultibandDrive::low, 12.0f);
    for (float x : input)
        ASSERT_EQ (unit.process (x), fresh.process (x));
}

TEST (MultibandDrive, BandCurvesFadeWhenTheirChoiceChanges)
{
    auto unit = unitWith (200.0f, 2200.0f);
    // The mode changes at once, and only the requested band starts fading.
    unit.requestBandMode (MultibandDrive::mid, DriveShaper::fold);
    EXPECT_EQ (unit.bandShaper (MultibandDrive::mid).getMode(), DriveShaper::fold);
    EXPECT_TRUE (unit.bandShaper (MultibandDrive::mid).isFading());
    EXPECT_FALSE (unit.bandShaper (MultibandDrive::low).isFading());

    // The same choice again, every sample, neither restarts nor prolongs the fade.
    for (int i = 0; i < 480; ++i)
    {
        // Repeating the same request each sample must not restart the fade, so it ends within
        // these 480 samples.
        unit.requestBandMode (MultibandDrive::mid, DriveShaper::fold);
        unit.process (0.1f);
    }
    EXPECT_FALSE (unit.bandShaper (MultibandDrive::mid).isFading());
}
