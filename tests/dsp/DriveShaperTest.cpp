#include "dsp/DriveShaper.h"
#include "support/AudioMeasures.h"
#include "support/MonoRun.h"
#include "support/SampleRates.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using velmora::dsp::DriveShaper;
using velmora::test::runMono;
using velmora::test::sine;
using velmora::test::voiceRate;

namespace
{
constexpr int fadeLength = 480; // 5 ms at 96 kHz

DriveShaper shaperAt (int mode, float dB)
{
    DriveShaper shaper;
    shaper.prepare (voiceRate);
    shaper.snapMode (mode);
    shaper.setAmountDb (dB);
    return shaper;
}

float gainOf (float dB) { return std::pow (10.0f, dB / 20.0f); }

// The static curves, as the anti-derivative forms must average them.
double softCurve (double a, double x) { return std::tanh (a * x) / a; }
double foldCurve (double a, double x) { return 0.7 * std::sin (((a - 1.0) * 6.0 + 1.0) * x); }

// Mean of f over [from, to] by 16 panels of 5-point Gauss-Legendre, in double.
template <typename Curve>
double meanOver (Curve f, double from, double to)
{
    static constexpr double nodes[] = { 0.0, 0.5384693101056831, -0.5384693101056831, 0.9061798459386640, -0.9061798459386640 };
    static constexpr double weights[] = { 0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891, 0.2369268850561891 };
    constexpr int panels = 16;
    const double width = (to - from) / panels;
    double sum = 0.0;
    for (int p = 0; p < panels; ++p)
    {
        const double centre = from + (p + 0.5) * width;
        for (int k = 0; k < 5; ++k)
            sum += weights[k] * f (centre + 0.5 * width * nodes[k]);
    }
    return sum * 0.5 / panels;
}
} // namespace

//==============================================================================
TEST (DriveShaper, CurvesAtKeyInputs)
{
    // A constant input has no step to anti-alias: these are the curves themselves.
    struct Case { int mode; float dB; float input; float expected; };
    const Case cases[] = {
        // 0 dB leaves the signal unchanged, whatever the curve.
        { DriveShaper::soft, 0.0f, 0.7f, 0.7f },
        { DriveShaper::diode, 0.0f, -1.3f, -1.3f },
        { DriveShaper::fold, 0.0f, 0.7f, 0.7f },
        // "soft" at 24 dB (a = 15.85) holds a constant 1 at tanh(15.85) / 15.85.
        { DriveShaper::soft, 24.0f, 1.0f, 0.0631f },
        { DriveShaper::soft, 24.0f, -1.0f, -0.0631f },
        { DriveShaper::soft, 24.0f, 5.0f, 0.0631f },
        { DriveShaper::soft, 6.0f, 0.25f, 0.23114f },
        // "fold" at 6 dB runs 0.7 sin(6.97 x): past a quarter cycle it folds back.
        { DriveShaper::fold, 6.0f, 0.2f, 0.68913f },
        { DriveShaper::fold, 6.0f, 0.5f, -0.23621f },
        // "diode" driven hard: each Newton step moves by 0.026 at most, so 0.9 x -+ 0.0936 / a.
        { DriveShaper::diode, 24.0f, 1.0f, 0.9f - 0.0936f / 15.849f },
        { DriveShaper::diode, 24.0f, -1.0f, -0.9f + 0.0936f / 15.849f },
        { DriveShaper::diode, 24.0f, 0.5f, 0.45f - 0.0936f / 15.849f },
        // Past its ceiling of 8 the diode holds a loud input there, at any drive,
        // instead of passing it at 0.9 x into whatever loop it sits in.
        { DriveShaper::diode, 24.0f, 100.0f, 8.0f },
        { DriveShaper::diode, 24.0f, -1000.0f, -8.0f },
        { DriveShaper::diode, 0.5f, 20.0f, 8.0f },
        // The diode pair is asymmetric: silence comes out slightly negative.
        { DriveShaper::diode, 6.0f, 0.0f, -0.00361f },
        // An unknown curve passes the signal.
        { 3, 24.0f, 0.6f, 0.6f },
        { -1, 24.0f, -0.6f, -0.6f },
    };
    for (const auto& c : cases)
    {
        auto shaper = shaperAt (c.mode, c.dB);
        shaper.process (c.input);
        EXPECT_NEAR (shaper.process (c.input), c.expected, 1.0e-4f) << "mode " << c.mode << " at " << c.dB << " dB, input " << c.input;
    }
}

TEST (DriveShaper, FoldTurnsARampBackSeveralTimesPerUnit)
{
    auto shaper = shaperAt (DriveShaper::fold, 6.0f);
    int turns = 0;
    float previous = shaper.process (0.0f), direction = 0.0f;
    for (int i = 1; i <= 10000; ++i)
    {
        const float y = shaper.process ((float) i / 10000.0f);
        const float d = y > previous ? 1.0f : -1.0f;
        if (direction != 0.0f && d != direction)
            ++turns;
        direction = d;
        previous = y;
    }
    EXPECT_EQ (turns, 2); // peaks of sin(6.97 x) at x = 0.23 and 0.68
}

TEST (DriveShaper, AmountIsClampedToTwentyFourDbAndTinyMovesAreIgnored)
{
    struct Case { float set; float stored; };
    for (const auto& c : { Case { 30.0f, 24.0f }, Case { -3.0f, 0.0f }, Case { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                           Case { 12.0f, 12.0f } })
    {
        DriveShaper shaper;
        shaper.setAmountDb (c.set);
        EXPECT_EQ (shaper.getAmountDb(), c.stored) << c.set;
    }

    auto shaper = shaperAt (DriveShaper::soft, 12.0f);
    shaper.setAmountDb (12.0005f);
    EXPECT_EQ (shaper.getAmountDb(), 12.0f);
    shaper.setAmountDb (12.002f);
    EXPECT_EQ (shaper.getAmountDb(), 12.002f);
}

TEST (DriveShaper, AnAmountBroughtHomeInTinyStepsLandsOnZeroDbAndPassesItsInput)
{
    // A smoother carrying a host's small step home moves the amount by less
    // than the dead band at each sample; the last move must still reach 0 dB,
    // whose straight path the curves do not meet at any amount above it.
    const auto input = sine (150.0, 2 * fadeLength, voiceRate, 0.9);
    for (int mode : { DriveShaper::soft, DriveShaper::diode, DriveShaper::fold })
        for (float fromDb : { 0.036f, 0.0015f, 6.0f })
        {
            auto shaper = shaperAt (mode, fromDb);
            shaper.process (0.5f);
            constexpr int steps = 9999;
            for (int k = steps - 1; k >= 0; --k)
                shaper.setAmountDb (fromDb * (float) k / (float) steps);
            EXPECT_EQ (shaper.getAmountDb(), 0.0f) << mode << " from " << fromDb;

            // Through the 5 ms fade from the curve, then the input itself.
            for (int i = 0; i < fadeLength; ++i)
                shaper.process (input[(size_t) i]);
            float largestDifference = 0.0f;
            for (int i = fadeLength; i < 2 * fadeLength; ++i)
                largestDifference = std::max (largestDifference, std::abs (shaper.process (input[(size_t) i]) - input[(size_t) i]));
            EXPECT_EQ (largestDifference, 0.0f) << mode << " from " << fromDb;
        }
}

//==============================================================================
TEST (DriveShaper, SoftAndFoldAverageTheirCurveOverEachInputStep)
{
    // The first anti-derivative form is the exact mean of the curve between
    // the previous input and this one; held in double precision it stays so
    // at the smallest amounts, where the anti-derivative's difference is
    // tiny against its value.
    const auto input = sine (7000.0, 2000, voiceRate);
    for (float dB : { 0.01f, 0.5f, 6.0f, 24.0f })
    {
        const double a = gainOf (dB);
        for (int mode : { DriveShaper::soft, DriveShaper::fold })
        {
            auto shaper = shaperAt (mode, dB);
            const auto out = runMono (shaper, input);
            const double scale = mode == DriveShaper::soft ? a : (a - 1.0) * 6.0 + 1.0;
            double worst = 0.0;
            for (size_t i = 1; i < input.size(); ++i)
            {
                if (std::abs (input[i] - input[i - 1]) * scale < 1.0e-3)
                    continue; // too small a step to average: the curve's own value is used
                const double expected = mode == DriveShaper::soft
                                            ? meanOver ([a] (double x) { return softCurve (a, x); }, input[i - 1], input[i])
                                            : meanOver ([a] (double x) { return foldCurve (a, x); }, input[i - 1], input[i]);
                worst = std::max (worst, std::abs (out[i] - expected));
            }
            EXPECT_LT (worst, 1.0e-6) << "mode " << mode << " at " << dB << " dB";
        }
    }
}

// Short steps take the soft curve's mean from its midpoint series in single
// precision: against the exact mean (or, for a tiny step, the curve at the
// input) it must stay within a few float units in the last place, at every
// amount, level and step length that form is used for.
TEST (DriveShaper, SoftShortStepsStayWithinAFewFloatUnitsOfTheExactMean)
{
    auto logCosh = [] (long double z) {
        const long double m = std::fabs (z);
        return m + std::log1p (std::exp (-2.0L * m)) - std::log (2.0L);
    };
    for (float dB : { 0.5f, 6.0f, 12.0f, 24.0f })
    {
        const long double a = gainOf (dB);
        double worst = 0.0;
        for (float from = -3.0f; from <= 3.0f; from += 0.0173f)
            for (float scaledStep : { 0.0f, 2.0e-4f, -9.0e-4f, 1.5e-3f, -0.01f, 0.05f, -0.12f, 0.2f, -0.249f })
            {
                const float to = from + scaledStep / (float) a;
                const long double u = a * to, v = a * from;
                if (std::fabs (u - v) >= 0.25L)
                    continue;
                const long double exact = std::fabs (u - v) < 0.001L ? std::tanh (u) / a
                                                                      : (logCosh (u) - logCosh (v)) / (a * (u - v));
                auto shaper = shaperAt (DriveShaper::soft, dB);
                shaper.process (from);
                const double y = shaper.process (to);
                // The series' own truncation (below 1e-9) bounds it where the mean is near 0.
                const double allowed = 3.0 * std::numeric_limits<float>::epsilon() * (double) std::fabs (exact) + 1.0e-9;
                worst = std::max (worst, std::abs (y - (double) exact) / allowed);
            }
        EXPECT_LT (worst, 1.0) << dB << " dB";
    }
}

// The float lanes gather the mean correction into weights of the step alone,
// made while tanh runs; regrouped so, it must still give the double series'
// mean to a float's rounding, from no saturation to full, at every step length.
TEST (DriveShaper, LaneMeanCorrectionMatchesTheDoubleSeries)
{
    using namespace velmora::dsp::tanhlanes;
    double worst = 0.0;
    for (double t = -1.0; t <= 1.0; t += 0.00131)
        for (double h = 0.0; h < velmora::dsp::tanhSeriesMaxStep; h += 0.0041)
        {
            const float tf = (float) t;
            const double exact = tf + velmora::dsp::tanhMeanCorrection (tf, h);
            const float lane = (splat (tf) + meanCorrection (splat (tf), splat (tf * tf), meanCorrectionWeights (splat ((float) h))))[0];
            const double allowed = std::numeric_limits<float>::epsilon() * std::abs (exact) + 1.0e-12;
            worst = std::max (worst, std::abs (lane - exact) / allowed);
        }
    EXPECT_LT (worst, 1.0);
}

TEST (DriveShaper, AntiAliasingKeepsFoldoverBelowTheNaiveCurves)
{
    // A loud 3.1 kHz tone at 2x: the naive curves fold harmonics back between
    // the partials; averaging over each step takes a clear share of that away.
    const double f0 = 3100.0;
    const auto input = sine (f0, 80000, voiceRate, 0.9);
    for (int mode : { DriveShaper::soft, DriveShaper::fold })
    {
        const float dB = mode == DriveShaper::soft ? 24.0f : 12.0f;
        const double a = gainOf (dB);
        auto shaper = shaperAt (mode, dB);
        const auto shaped = runMono (shaper, input);
        std::vector<float> naive;
        for (float x : input)
            naive.push_back ((float) (mode == DriveShaper::soft ? softCurve (a, x) : foldCurve (a, x)));

        const double antiAliased = velmora::test::inharmonicToHarmonicDb (shaped, voiceRate, f0, 20000.0);
        const double plain = velmora::test::inharmonicToHarmonicDb (naive, voiceRate, f0, 20000.0);
        EXPECT_LT (antiAliased, plain - 6.0) << "mode " << mode;
    }
}

TEST (DriveShaper, FullScaleSineThroughEveryCurveStaysFiniteAndBounded)
{
    for (int mode : { DriveShaper::soft, DriveShaper::diode, DriveShaper::fold })
        for (float dB : { 0.01f, 3.0f, 12.0f, 24.0f })
            for (double hz : { 30.0, 440.0, 5000.0, 20000.0, 47000.0 })
            {
                auto shaper = shaperAt (mode, dB);
                const auto out = runMono (shaper, sine (hz, 9600, voiceRate));
                // "soft" never exceeds its ceiling 1 / a; the folder stays within 0.7;
                // the diode pair within 0.9 of full scale.
                const float bound = mode == DriveShaper::soft ? 1.0f / gainOf (dB) : (mode == DriveShaper::fold ? 0.7f : 0.9f);
                EXPECT_TRUE (velmora::test::allFinite (out));
                EXPECT_LE (velmora::test::peak (out), bound + 1.0e-5f) << "mode " << mode << " at " << dB << " dB, " << hz << " Hz";
            }
}

//==============================================================================
TEST (DriveShaper, ModeChangeCrossFadesOverFiveMilliseconds)
{
    // A moderate tone: the fade is the straight blend of the two curves.
    const auto input = sine (150.0, 2000, voiceRate, 0.8);
    auto fading = shaperAt (DriveShaper::soft, 6.0f);
    auto soft = shaperAt (DriveShaper::soft, 6.0f);
    auto fold = shaperAt (DriveShaper::fold, 6.0f);
    for (int i = 0; i < 200; ++i)
    {
        fading.process (input[(size_t) i]);
        soft.process (input[(size_t) i]);
        fold.process (input[(size_t) i]);
    }

    fading.requestMode (DriveShaper::fold);
    EXPECT_EQ (fading.getMode(), DriveShaper::fold);
    for (int k = 0; k < fadeLength + 100; ++k)
    {
        const float x = input[(size_t) (200 + k)];
        const float y = fading.process (x);
        const float from = soft.process (x);
        const float to = fold.process (x);
        const float m = std::min ((float) k / (float) fadeLength, 1.0f);
        ASSERT_NEAR (y, from * (1.0f - m) + to * m, 1.0e-6f) << k;
        EXPECT_EQ (fading.isFading(), k < fadeLength - 1) << k;
    }
}

TEST (DriveShaper, LoudSignalNeverStepsMoreThanThreeTenthsDuringAFade)
{
    const auto input = sine (2500.0, 3000, voiceRate);
    auto shaper = shaperAt (DriveShaper::soft, 24.0f);
    runMono (shaper, std::vector<float> (input.begin(), input.begin() + 500));
    shaper.requestMode (DriveShaper::fold);

    // The fold at 24 dB swings across its range within a sample or two: left
    // alone, the blend would jump.
    std::vector<float> during { shaper.process (input[500]) };
    for (int k = 1; k < fadeLength; ++k)
        during.push_back (shaper.process (input[(size_t) (500 + k)]));
    EXPECT_LE (velmora::test::largestStep (during), 0.3f + 1.0e-6f);
    EXPECT_TRUE (velmora::test::allFinite (during));

    auto fold = shaperAt (DriveShaper::fold, 24.0f);
    runMono (fold, std::vector<float> (input.begin() + 2000, input.begin() + 2100));
    runMono (shaper, std::vector<float> (input.begin() + 500 + fadeLength, input.begin() + 2100));
    EXPECT_EQ (shaper.process (input[2100]), fold.process (input[2100])) << "after the fade only the fold sounds";
}

TEST (DriveShaper, RequestsDuringAFadeWaitForItsEnd)
{
    struct Case
    {
        const char* name;
        std::vector<int> laterRequests; // made 100 samples into a fade from "soft" to "fold"
        int modeAfterFirstFade;
        bool fadingAfterFirstFade;
    };
    const Case cases[] = {
        { "a new curve fades in next", { DriveShaper::diode }, DriveShaper::diode, true },
        { "the last request wins", { DriveShaper::diode, DriveShaper::soft }, DriveShaper::soft, true },
        { "asking for the current curve drops the wait", { DriveShaper::diode, DriveShaper::fold }, DriveShaper::fold, false },
        { "nothing asked", {}, DriveShaper::fold, false },
    };
    for (const auto& c : cases)
    {
        auto shaper = shaperAt (DriveShaper::soft, 12.0f);
        shaper.requestMode (DriveShaper::fold);
        for (int i = 0; i < 100; ++i)
            shaper.process (0.5f);
        for (int m : c.laterRequests)
            shaper.requestMode (m);
        EXPECT_EQ (shaper.getMode(), DriveShaper::fold) << c.name;

        for (int i = 100; i < fadeLength; ++i)
            shaper.process (0.5f);
        EXPECT_EQ (shaper.getMode(), c.modeAfterFirstFade) << c.name;
        EXPECT_EQ (shaper.isFading(), c.fadingAfterFirstFade) << c.name;

        for (int i = 0; i < fadeLength; ++i)
            shaper.process (0.5f);
        EXPECT_FALSE (shaper.isFading()) << c.name;
        EXPECT_EQ (shaper.getMode(), c.modeAfterFirstFade) << c.name;
    }
}

TEST (DriveShaper, AnAmountLeavingOrReachingZeroDbFadesBetweenTheStraightPathAndTheCurve)
{
    // At 0 dB the signal passes straight; just above, the curves do not meet
    // it (soft: tanh(x), not x). A running shaper blends the two over 5 ms,
    // the curve at the amount as it is.
    struct Case
    {
        int mode;
        float fromDb, toDb;
    };
    const Case cases[] = {
        { DriveShaper::soft, 0.0f, 0.01f },  { DriveShaper::diode, 0.0f, 0.01f }, { DriveShaper::fold, 0.0f, 0.01f },
        { DriveShaper::soft, 0.0f, 12.0f },  { DriveShaper::soft, 0.01f, 0.0f },  { DriveShaper::diode, 0.01f, 0.0f },
        { DriveShaper::fold, 0.01f, 0.0f },
    };
    const auto input = sine (150.0, 4000, voiceRate, 0.9);

    for (const auto& c : cases)
    {
        const bool leaving = c.fromDb == 0.0f;
        auto shaper = shaperAt (c.mode, c.fromDb);
        auto from = shaperAt (c.mode, c.fromDb);
        auto to = shaperAt (c.mode, c.toDb);
        // Half way up a sine's rise: where the curve and the straight path differ most.
        for (int i = 0; i < 150; ++i)
            for (auto* s : { &shaper, &from, &to })
                s->process (input[(size_t) i]);

        shaper.setAmountDb (c.toDb);
        EXPECT_TRUE (shaper.isCurveFading()) << c.mode << ": " << c.fromDb << " to " << c.toDb;
        std::vector<float> output { from.process (input[149]) }, before, after;
        for (int k = 0; k < fadeLength; ++k)
        {
            const float x = input[(size_t) (150 + k)];
            const float y = shaper.process (x);
            const float a = from.process (x), b = to.process (x);
            before.push_back (a);
            after.push_back (b);
            if (leaving) // the straight path to the curve at the new amount
            {
                ASSERT_NEAR (y, a + (b - a) * (float) (k + 1) / (float) fadeLength, 2.0e-6f) << c.mode << " to " << c.toDb << ", sample " << k;
            }
            output.push_back (y);
        }
        EXPECT_FALSE (shaper.isCurveFading()) << c.mode << ": " << c.fromDb << " to " << c.toDb;
        // No step beyond the tone's own, on either curve.
        const float steadyStep = std::max (velmora::test::largestStep (before), velmora::test::largestStep (after));
        EXPECT_LT (velmora::test::largestStep (output), 1.1f * steadyStep) << c.mode << ": " << c.fromDb << " to " << c.toDb;
        const float x = input[(size_t) (150 + fadeLength)];
        EXPECT_EQ (shaper.process (x), to.process (x)) << c.mode << ": " << c.fromDb << " to " << c.toDb << ", after the fade";
    }
}

TEST (DriveShaper, AShaperAtRestTakesTheStraightPathOrTheCurveAtOnce)
{
    // Prepared or reset, with nothing processed since: no sound to click with.
    for (bool reset : { false, true })
    {
        auto shaper = shaperAt (DriveShaper::soft, 0.0f);
        if (reset)
        {
            shaper.process (0.4f);
            shaper.reset();
        }
        shaper.setAmountDb (12.0f);
        EXPECT_FALSE (shaper.isCurveFading());
        auto curve = shaperAt (DriveShaper::soft, 12.0f);
        EXPECT_EQ (shaper.process (0.3f), curve.process (0.3f));
    }

    // snapCurve, at a note from silence, ends a fade at once.
    auto shaper = shaperAt (DriveShaper::fold, 6.0f);
    shaper.process (0.3f);
    shaper.setAmountDb (0.0f);
    ASSERT_TRUE (shaper.isCurveFading());
    shaper.snapCurve();
    EXPECT_FALSE (shaper.isCurveFading());
    EXPECT_EQ (shaper.process (0.45f), 0.45f);
}

TEST (DriveShaper, SnapAndResetEndAFadeAtOnce)
{
    auto snapped = shaperAt (DriveShaper::soft, 12.0f);
    snapped.requestMode (DriveShaper::fold);
    snapped.process (0.5f);
    snapped.requestMode (DriveShaper::diode);
    snapped.snapMode (DriveShaper::diode);
    EXPECT_FALSE (snapped.isFading());
    EXPECT_EQ (snapped.getMode(), DriveShaper::diode);
    for (int i = 0; i < 2 * fadeLength; ++i)
        snapped.process (0.5f);
    EXPECT_EQ (snapped.getMode(), DriveShaper::diode);

    // Reset keeps the curve, drops the fade and forgets the previous input.
    auto shaper = shaperAt (DriveShaper::soft, 12.0f);
    shaper.requestMode (DriveShaper::fold);
    shaper.process (0.9f);
    shaper.reset();
    EXPECT_FALSE (shaper.isFading());
    EXPECT_EQ (shaper.getMode(), DriveShaper::fold);
    auto fresh = shaperAt (DriveShaper::fold, 12.0f);
    EXPECT_EQ (shaper.process (0.3f), fresh.process (0.3f));
}
