/*
 * Tests the measurement helpers that other tests rely on: pitch estimation, reading a level off a
 * magnitude spectrum, RMS, peak, largest sample-to-sample step, finiteness, and the click ratio.
 * Each test builds signals with the local tone generator or by editing its output, then checks
 * each helper against a value worked out by hand.
 */
#include "support/AudioMeasures.h"
#include "support/SampleRates.h"
#include "support/SignalAnalysis.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>

using velmora::test::allFinite;
using velmora::test::estimatePitch;
using velmora::test::hostRate;
using velmora::test::largestStep;
using velmora::test::magnitudeSpectrumDb;
using velmora::test::peak;
using velmora::test::rms;
using velmora::test::rmsDb;
using velmora::test::spectrumLevelDb;

namespace
{
// Phase counts cycles in [0, 1) and advances by hz / hostRate per sample; the floor wraps it back
// into range. A saw maps phase to 2 * phase - 1, which spans -1 to 1.
std::vector<float> tone (double hz, int n, float amplitude = 1.0f, bool saw = false)
{
    std::vector<float> s ((size_t) n);
    double phase = 0.0;
    for (auto& v : s)
    {
        v = saw ? amplitude * (float) (2.0 * phase - 1.0) : amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * phase);
        phase += hz / hostRate;
        phase -= std::floor (phase);
    }
    return s;
}

using velmora::test::cents;
} // namespace

TEST (AudioMeasures, PitchEstimateFindsTheFundamentalOfSinesAndRichTones)
{
    for (double hz : { 41.2, 110.0, 261.63, 1046.5 })
    {
        EXPECT_NEAR (cents (estimatePitch (tone (hz, 19200), hostRate), hz), 0.0, 0.1) << hz << " Hz sine";
        EXPECT_NEAR (cents (estimatePitch (tone (hz, 19200, 0.5f, true), hostRate), hz), 0.0, 0.1) << hz << " Hz saw";
        // With only 4096 samples there are fewer periods to measure, so the tolerance widens to 15
        // cents.
        EXPECT_NEAR (cents (estimatePitch (tone (hz, 4096, 0.5f, true), hostRate), hz), 0.0, 15.0) << hz << " Hz saw, short";
    }
    EXPECT_EQ (estimatePitch (std::vector<float> (4096, 0.0f), hostRate), 0.0);
}

TEST (AudioMeasures, SpectrumReadsASineAtItsLevel)
{
    constexpr int order = 13;
    // A tone exactly 100 bins up puts all its energy in one bin, with no leakage into its
    // neighbours.
    const double binHz = hostRate / (1 << order);
    const auto spectrum = magnitudeSpectrumDb (tone (100 * binHz, 1 << order, 0.5f), order);
    // An amplitude of 0.5 reads 20 * log10 (0.5), about -6.02 dB.
    EXPECT_NEAR (spectrumLevelDb (spectrum, hostRate, order, 100 * binHz), -6.02, 0.05);
    // The bin three times higher has no energy from a pure sine, so it must read below -100 dB.
    EXPECT_LT (spectrumLevelDb (spectrum, hostRate, order, 300 * binHz), -100.0f);
}

TEST (AudioMeasures, LevelsStepsAndFiniteness)
{
    const auto sine = tone (1000.0, 4800, 0.5f);
    // The RMS of a sine is amplitude / sqrt 2, here about 0.354, or about -9.03 dB.
    EXPECT_NEAR (rmsDb (sine), 20.0 * std::log10 (0.5 / std::sqrt (2.0)), 0.01);
    EXPECT_NEAR (rms (sine), 0.5 / std::sqrt (2.0), 1e-4);
    EXPECT_NEAR (peak (sine), 0.5f, 1e-3f);
    // A sine's steepest step is at its zero crossing: 0.5 * sin (2 pi * 1000 / 48000), about
    // 0.065.
    EXPECT_NEAR (largestStep (sine), 0.5f * std::sin (juce::MathConstants<float>::twoPi * 1000.0f / 48000.0f), 1e-3f);

    auto withClick = sine;
    withClick[100] += 0.3f;
    EXPECT_GT (largestStep (withClick), 0.25f);
    EXPECT_TRUE (allFinite (withClick));
    withClick[7] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (allFinite (withClick));
}

TEST (AudioMeasures, ClickRatioWeighsAChangeAgainstTheSteadySignalAroundIt)
{
    using velmora::test::clickRatio;
    const int at = 4800;
    const auto sine = tone (110.0, 9600, 0.5f);
    EXPECT_NEAR (clickRatio (sine, at, hostRate), 1.0, 0.05) << "a steady sine";

    // The level halved in one step, at the sine's peak, or over 5 ms.
    auto stepped = sine, ramped = sine;
    // The level drops a quarter of a 110 Hz period after at.
    const int peakAt = at + (int) std::lround (hostRate / 110.0 * 0.25);
    for (size_t i = (size_t) peakAt; i < sine.size(); ++i)
        stepped[i] *= 0.5f;
    for (size_t i = (size_t) at; i < sine.size(); ++i)
        ramped[i] *= 1.0f - 0.5f * std::min (1.0f, (float) (i - (size_t) at) / 240.0f);
    EXPECT_GT (clickRatio (stepped, peakAt, hostRate), 15.0);
    EXPECT_LT (clickRatio (ramped, at, hostRate), 1.3);

    // From silence: any step is infinitely loud; nothing at all reads 0.
    std::vector<float> silence (9600, 0.0f), onset = silence;
    onset[(size_t) at] = 0.1f;
    EXPECT_EQ (clickRatio (silence, at, hostRate), 0.0);
    EXPECT_TRUE (std::isinf (clickRatio (onset, at, hostRate)));
}
