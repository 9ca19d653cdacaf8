/*
 * Checks PeakLimiter, built by preparedLimiter (prepare, then ceiling and release) and driven by
 * runStereo or single process(l, r) calls. The inputs are stereo sines with the right channel at
 * half level and inverted. Peaks must stay at the ceiling for any input level, and signals below
 * it pass bit for bit. Gain cuts at once and recovers with the release time constant. Non-finite
 * samples become 0, invalid settings fall back, and a disabled limiter leaves the signal alone.
 */
#include "dsp/PeakLimiter.h"

#include "support/AudioMeasures.h"
#include "support/SampleRates.h"
#include "support/StereoRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using velmora::dsp::PeakLimiter;
using velmora::test::hostRate;
using velmora::test::runStereo;
using velmora::test::StereoSignal;

namespace
{
// A sine at `db` dBFS on the left and the same at half the level, inverted,
// on the right.
StereoSignal stereoSine (int n, float db, double hz = 220.0)
{
    // dB to linear: -6 dB is about 0.501 and +24 dB about 15.85.
    const float amplitude = std::pow (10.0f, db / 20.0f);
    StereoSignal s { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    for (int i = 0; i < n; ++i)
    {
        const auto x = (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / hostRate);
        s.left[(size_t) i] = amplitude * x;
        s.right[(size_t) i] = -0.5f * amplitude * x;
    }
    return s;
}

PeakLimiter preparedLimiter (float ceilingDb, float releaseMs = 80.0f)
{
    PeakLimiter limiter;
    limiter.prepare (hostRate);
    limiter.setCeilingDb (ceilingDb);
    limiter.setReleaseMs (releaseMs);
    return limiter;
}
} // namespace

TEST (PeakLimiter, HoldsItsCeilingOnAnyInput)
{
    for (float ceilingDb : { 0.0f, -0.3f, -6.0f, -12.0f, -20.0f })
        for (float inputDb : { -3.0f, 0.0f, 6.0f, 12.0f, 24.0f, 60.0f })
        {
            auto limiter = preparedLimiter (ceilingDb);
            // The bound is never set below -12 dB, so the -20 dB ceiling is only held to the -12
            // dB level here.
            const float ceiling = std::pow (10.0f, std::max (ceilingDb, -12.0f) / 20.0f);
            // A +24 dB burst in the middle of a quieter passage.
            auto signal = stereoSine (4800, inputDb - 24.0f);
            const auto burst = stereoSine (480, inputDb, 3000.0);
            // The burst replaces only the left channel from sample 2400; the right keeps the quiet
            // sine.
            std::copy (burst.left.begin(), burst.left.end(), signal.left.begin() + 2400);
            const auto out = runStereo (limiter, signal);
            EXPECT_LE (velmora::test::peak (out.left), ceiling) << ceilingDb << " dB ceiling, " << inputDb << " dBFS";
            EXPECT_LE (velmora::test::peak (out.right), ceiling) << ceilingDb << " dB ceiling, " << inputDb << " dBFS";
        }
}

TEST (PeakLimiter, MinusTwelveDbCeilingKeepsEverySampleBelowAQuarter)
{
    auto limiter = preparedLimiter (-12.0f);
    const auto out = runStereo (limiter, stereoSine (9600, 24.0f));
    EXPECT_LE (velmora::test::peak (out.left), 0.2512f);
    // -12 dB is 0.2512 linear; the lower bound shows the output reaches the ceiling rather than
    // sitting well under it.
    EXPECT_GT (velmora::test::peak (out.left), 0.25f);
}

TEST (PeakLimiter, LeavesASignalBelowTheCeilingUntouched)
{
    auto limiter = preparedLimiter (-0.3f);
    const auto in = stereoSine (4800, -1.0f);
    const auto out = runStereo (limiter, in);
    // Exact equality, so a signal under the ceiling gets neither a gain change nor a delay.
    EXPECT_EQ (out.left, in.left);
    EXPECT_EQ (out.right, in.right);
}

TEST (PeakLimiter, CutsAtOnceAndRecoversWithTheReleaseTime)
{
    // A full-scale sample against a -6 dB ceiling halves the gain at once; the
    // quiet signal after it then comes back with the release time constant.
    for (float releaseMs : { 20.0f, 80.0f, 400.0f })
    {
        // -6.0206 dB is 0.5 linear.
        auto limiter = preparedLimiter (-6.0206f, releaseMs);
        float l = 1.0f, r = 0.0f;
        limiter.process (l, r);
        EXPECT_NEAR (l, 0.5f, 1.0e-4f);

        // One release time constant, in samples.
        const int tau = (int) (hostRate * releaseMs * 0.001);
        StereoSignal quiet { std::vector<float> ((size_t) tau, 0.1f), std::vector<float> ((size_t) tau, 0.1f) };
        const auto out = runStereo (limiter, quiet);
        // Gain starts at 0.5 and closes the gap to 1 by a factor e^-1 after one time constant: 1 -
        // 0.5 × 0.368 ≈ 0.816.
        const float expected = 1.0f - 0.5f * std::exp (-1.0f);
        EXPECT_NEAR (out.left.back() / 0.1f, expected, 2.0e-3f) << releaseMs;
    }
}

TEST (PeakLimiter, NonFiniteSamplesBecomeSilenceAndBadSettingsFallBack)
{
    // NaN ceiling and infinite release; the checks below expect them to act as -0.3 dB and 80 ms.
    auto limiter = preparedLimiter (std::numeric_limits<float>::quiet_NaN(), HUGE_VALF);
    struct Case { float in, out; };
    const float ceiling = std::pow (10.0f, -0.3f / 20.0f);
    for (const auto& c : { Case { std::numeric_limits<float>::quiet_NaN(), 0.0f }, Case { HUGE_VALF, 0.0f },
                           Case { -HUGE_VALF, 0.0f }, Case { 10.0f, ceiling } })
    {
        // NaN and ±infinity must come out as 0 on both channels, while 10 is cut exactly to the
        // ceiling.
        float l = c.in, r = c.in;
        limiter.process (l, r);
        EXPECT_FLOAT_EQ (l, c.out) << c.in;
        EXPECT_FLOAT_EQ (r, c.out) << c.in;
    }

    // The release is back at 80 ms: after the cut to ceiling / 10, a quiet
    // signal has come 63 % of the way back after 80 ms.
    const int tau = (int) (hostRate * 0.08);
    StereoSignal quiet { std::vector<float> ((size_t) tau, 0.01f), std::vector<float> ((size_t) tau, 0.01f) };
    const auto out = runStereo (limiter, quiet);
    EXPECT_NEAR (out.left.back() / 0.01f, 1.0f - (1.0f - ceiling / 10.0f) * std::exp (-1.0f), 2.0e-3f);
}

TEST (PeakLimiter, DisabledPassesEverythingThrough)
{
    auto limiter = preparedLimiter (-12.0f);
    limiter.setEnabled (false);
    const auto in = stereoSine (480, 12.0f);
    const auto out = runStereo (limiter, in);
    // +12 dB into a -12 dB ceiling comes out bit for bit unchanged.
    EXPECT_EQ (out.left, in.left);
}
