/*
 * Tests the stereo delay by feeding it impulses, sine bursts and silence through the shared run
 * helpers and measuring where, how loudly and on which side the echoes come out. Echo builds a
 * prepared, enabled, fully wet delay with no repeats, so one impulse gives exactly one echo.
 * centroid finds that echo to a fraction of a sample, slice cuts windows out of the output, and
 * burst builds the inputs. Each test builds its own delay, so no state passes from one test to the
 * next.
 */
#include "dsp/StereoDelay.h"

#include "support/AudioMeasures.h"
#include "support/SampleRates.h"
#include "support/SignalAnalysis.h"
#include "support/StereoRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using velmora::dsp::StereoDelay;
using velmora::test::constant;
using velmora::test::hostRate;
using velmora::test::impulse;
using velmora::test::passesUnchanged;
using velmora::test::runSilence;
using velmora::test::runStereo;
using velmora::test::StereoSignal;

namespace
{
// A prepared delay, enabled and fully wet, without repeats unless a test
// sets them.
struct Echo
{
    explicit Echo (double sampleRate = hostRate, float ms = 250.0f)
    {
        delay.prepare (sampleRate);
        delay.setEnabled (true);
        delay.setMix (1.0f);
        // Zero feedback keeps a single impulse to a single echo, which the centroid and
        // exact-sample checks rely on.
        delay.setFeedback (0.0f);
        // The time is set last, after prepare, so it is the first time and is taken at once: the
        // echo sits at ms from the first sample instead of gliding there.
        delay.setTimeMs (ms);
    }

    StereoDelay delay;
};

// Centre of gravity of |x| over [from, to): the echo's position to a fraction
// of a sample, also when it falls between two samples.
double centroid (const std::vector<float>& x, int from, int to)
{
    // A weighted mean of the indices: an echo split 0.95 at 463 and 0.05 at 464 gives 463.05.
    double weighted = 0.0, total = 0.0;
    // The range is clamped to the vector, so a window that runs past either end is cut short
    // rather than read out of bounds.
    for (int i = std::max (0, from); i < std::min (to, (int) x.size()); ++i)
    {
        weighted += (double) i * std::abs (x[(size_t) i]);
        total += std::abs (x[(size_t) i]);
    }
    // A silent window gives -1 instead of dividing by zero, so a missing echo fails EXPECT_NEAR by
    // a wide margin.
    return total > 0.0 ? weighted / total : -1.0;
}

std::vector<float> slice (const std::vector<float>& x, int from, int length)
{
    // from + length must lie within x; nothing here checks it.
    return { x.begin() + from, x.begin() + from + length };
}

// A quiet sine burst (the saturation stays linear) of `length` samples.
StereoSignal burst (int total, double hz, int length, float amplitude = 0.1f)
{
    // Both channels start at zero, so everything after the burst is silence in which the repeats
    // can be heard.
    StereoSignal s { std::vector<float> ((size_t) total, 0.0f), std::vector<float> ((size_t) total, 0.0f) };
    for (int i = 0; i < length; ++i)
        s.left[(size_t) i] = s.right[(size_t) i] =
            amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / hostRate);
    return s;
}
} // namespace

TEST (StereoDelay, EchoArrivesAtTheSetTimeAtEveryRate)
{
    struct Case { double sampleRate; float ms; double samples; };
    // samples is rate * ms / 1000, after clamping: 44100 * 10.5 / 1000 = 463.05; 0 ms becomes 1
    // ms, giving 44.1; 5000 ms becomes 1500 ms, giving 72000 at 48 kHz; a rate of 0 runs as 44100,
    // giving 4410 for 100 ms.
    const Case cases[] = {
        { 48000.0, 250.0f, 12000.0 },
        { 44100.0, 250.0f, 11025.0 },
        { 96000.0, 1.0f, 96.0 },
        { 44100.0, 0.0f, 44.1 },         // the shortest time is 1 ms
        { 44100.0, 10.5f, 463.05 },      // between two samples
        { 48000.0, 5000.0f, 72000.0 },   // the longest is 1.5 s
        { 192000.0, 1500.0f, 288000.0 },
        { 0.0, 100.0f, 4410.0 },         // no rate: 44100 Hz
    };
    for (const auto& c : cases)
    {
        Echo echo (c.sampleRate, c.ms);
        // 64 extra samples keep the echo, and the sample just after a fractional position, inside
        // the output.
        const int n = (int) c.samples + 64;
        const auto out = runStereo (echo.delay, impulse (n));
        const int whole = (int) c.samples;
        EXPECT_NEAR (centroid (out.left, 0, n), c.samples, 1.0e-3) << c.sampleRate << " Hz, " << c.ms << " ms";
        // The right channel's echo must land at exactly the same position as the left's.
        EXPECT_EQ (centroid (out.right, 0, n), centroid (out.left, 0, n));
        // Only whole-sample times such as 12000 or 96 are checked for an exact 1.0; 463.05 and
        // 44.1 skip this check.
        if ((double) whole == c.samples)
        {
            EXPECT_EQ (out.left[(size_t) whole], 1.0f) << "a whole-sample time reads its sample exactly";
        }
    }
}

TEST (StereoDelay, FirstTimeAfterPrepareOrResetIsTakenAtOnce)
{
    // Without the jump, the read position would glide up from zero delay and
    // sweep back through the signal just written: an early, pitched chirp.
    const auto silentUntilTheEcho = [] (StereoDelay& delay, int echoAt) {
        // The burst runs through the whole window at 0.5, so any read before echoAt would show up
        // in the exact-zero peak of the first echoAt samples.
        const auto out = runStereo (delay, burst (echoAt + 480, 440.0, echoAt + 480, 0.5f));
        EXPECT_EQ (velmora::test::peak (slice (out.left, 0, echoAt)), 0.0f);
        EXPECT_GT (velmora::test::peak (slice (out.left, echoAt, 480)), 0.1f);
    };

    StereoDelay delay;
    delay.prepare (hostRate);
    delay.setEnabled (true);
    delay.setMix (1.0f);
    delay.setTimeMs (250.0f);
    silentUntilTheEcho (delay, 12000);

    // After reset the new time must again be taken at once; 12000 and 4800 samples are 250 ms and
    // 100 ms at hostRate.
    delay.reset();
    delay.setTimeMs (100.0f);
    silentUntilTheEcho (delay, 4800);

}

TEST (StereoDelay, ChangedTimeGlidesThereAndArrivesExactly)
{
    // A 30 ms time constant; and however long the time, the glide ends on it
    // (an echo that stopped a few samples short would stay early for good).
    struct Case { double sampleRate; float fromMs, toMs; };
    for (const auto& c : { Case { 48000.0, 100.0f, 200.0f }, Case { 192000.0, 10.0f, 1500.0f } })
    {
        Echo echo (c.sampleRate, c.fromMs);
        // Times in samples, e.g. 48000 * 0.1 = 4800 gliding to 9600.
        const double from = c.sampleRate * c.fromMs * 0.001, to = c.sampleRate * c.toMs * 0.001;
        echo.delay.setTimeMs (c.toMs);
        runSilence (echo.delay, (int) (0.03 * c.sampleRate));
        // After one time constant a one-pole glide has covered 1 - e^-1, about 63.2% of the way:
        // 4800 + 4800 * 0.632, about 7834 samples, within 0.1% of the target.
        EXPECT_NEAR (echo.delay.getCurrentDelaySamples(), from + (to - from) * (1.0 - std::exp (-1.0)), to * 1.0e-3);

        runSilence (echo.delay, (int) c.sampleRate);
        // A full second is more than 33 time constants; EXPECT_EQ demands the exact target, not a
        // near value.
        EXPECT_EQ (echo.delay.getCurrentDelaySamples(), to);
        const int n = (int) to + 64;
        const auto out = runStereo (echo.delay, impulse (n));
        // Once the glide has arrived, an impulse must read back exactly 1.0 at sample to, e.g.
        // 9600.
        EXPECT_EQ (out.left[(size_t) to], 1.0f) << c.sampleRate;
    }
}

TEST (StereoDelay, RepeatsDecayByTheFeedback)
{
    constexpr int period = 4800; // 100 ms
    for (float feedback : { 0.2f, 0.5f, 0.9f })
    {
        Echo echo (hostRate, 100.0f);
        echo.delay.setFeedback (feedback);
        // A 20 kHz tone leaves the 1 kHz burst nearly untouched, so each repeat's level is set by
        // the feedback.
        echo.delay.setTone (20000.0f);
        const auto out = runStereo (echo.delay, burst (period * 5, 1000.0, 960));
        for (int repeat = 1; repeat < 4; ++repeat)
        {
            const double ratio = velmora::test::rms (slice (out.left, (repeat + 1) * period, 960))
                               / velmora::test::rms (slice (out.left, repeat * period, 960));
            // Consecutive repeats must scale by the feedback within 3%: for 0.5, the RMS ratio
            // must lie between 0.485 and 0.515.
            EXPECT_NEAR (ratio / feedback, 1.0, 0.03) << "feedback " << feedback << ", repeat " << repeat;
        }
    }
}

TEST (StereoDelay, ToneDarkensTheRepeatsButNotTheFirstEcho)
{
    constexpr int period = 4800;
    const auto repeatsAt = [] (float toneHz) {
        Echo echo (hostRate, 100.0f);
        echo.delay.setFeedback (0.8f);
        echo.delay.setTone (toneHz);
        return runStereo (echo.delay, burst (period * 3, 4000.0, 960)).left;
    };
    const auto bright = repeatsAt (20000.0f);
    const auto dark = repeatsAt (200.0f);
    // The first echo has not yet gone round the feedback loop, so the tone must leave it
    // bit-identical.
    EXPECT_EQ (slice (dark, period, 960), slice (bright, period, 960));
    // The second echo has passed through the loop once, and a 200 Hz tone must cut the 4 kHz burst
    // by more than 20 dB.
    EXPECT_LT (velmora::test::rmsDb (slice (dark, 2 * period, 960)),
               velmora::test::rmsDb (slice (bright, 2 * period, 960)) - 20.0);
}

TEST (StereoDelay, FullFeedbackOnALoudSignalStaysBounded)
{
    Echo echo (hostRate, 30.0f);
    echo.delay.setFeedback (1.0f); // clamped to 0.95
    echo.delay.setTone (20000.0f);
    StereoSignal loud = burst ((int) (10.0 * hostRate), 55.0, (int) (10.0 * hostRate), 1.0f);
    const auto out = runStereo (echo.delay, loud);
    EXPECT_TRUE (velmora::test::allFinite (out.left));
    EXPECT_LE (velmora::test::peak (out.left), 1.95f) << "input plus a saturated repeat";
}

TEST (StereoDelay, PingPongSendsTheInputsMidLeftAndAlternatesTheEchoes)
{
    // Where the first three echoes sound: L, R, both sides or none.
    constexpr int period = 4800;
    // echoes holds one letter for each of the first three echoes: L for left only, R for right
    // only, B for both sides, - for neither.
    struct Case { const char* input; bool pingPong; float left, right; const char* echoes; };
    // With 1 on the left and -1 on the right the two sides cancel when summed to mid, so ping-pong
    // sends nothing on.
    const Case cases[] = {
        { "centred", true, 1.0f, 1.0f, "LRL" },
        { "left only", true, 1.0f, 0.0f, "LRL" },
        { "right only", true, 0.0f, 1.0f, "LRL" },
        { "all side", true, 1.0f, -1.0f, "---" },
        { "centred", false, 1.0f, 1.0f, "BBB" },
        { "left only", false, 1.0f, 0.0f, "LLL" },
    };
    for (const auto& c : cases)
    {
        Echo echo (hostRate, 100.0f);
        echo.delay.setPingPong (c.pingPong);
        echo.delay.setFeedback (0.7f);
        StereoSignal in = impulse (period * 4, 0, c.left, false);
        in.right[0] = c.right;
        const auto out = runStereo (echo.delay, in);
        for (int repeat = 1; repeat <= 3; ++repeat)
        {
            const char where = c.echoes[repeat - 1];
            // Each window starts 100 samples before the echo's period and is 2000 long, so an echo
            // spread by the filter still falls inside it.
            const float left = velmora::test::peak (slice (out.left, repeat * period - 100, 2000));
            const float right = velmora::test::peak (slice (out.right, repeat * period - 100, 2000));
            const auto name = std::string (c.pingPong ? "ping-pong, " : "stereo, ") + c.input + ", echo " + std::to_string (repeat);
            // Only the high-pass's far tail (below -120 dB) reaches the other side.
            EXPECT_EQ (left > 0.02f, where == 'L' || where == 'B') << name;
            // Above 0.02 counts as sounding and below 1e-6 as silent; a level between the two
            // fails both checks, so an echo that is neither clearly there nor clearly gone fails.
            EXPECT_EQ (right > 0.02f, where == 'R' || where == 'B') << name;
            EXPECT_EQ (left < 1.0e-6f, where == 'R' || where == '-') << name;
            EXPECT_EQ (right < 1.0e-6f, where == 'L' || where == '-') << name;
        }
    }
}

TEST (StereoDelay, DisabledPassesTheDrySignalWhileItsRepeatsDieAway)
{
    Echo echo (hostRate, 100.0f);
    echo.delay.setFeedback (0.5f);
    runStereo (echo.delay, impulse (2400));

    // Once it has faded out, over 5 ms.
    echo.delay.setEnabled (false);
    // 240 samples are the 5 ms fade at hostRate; after it, the dry signal must pass bit-exactly.
    runSilence (echo.delay, 240);
    EXPECT_TRUE (passesUnchanged (echo.delay, constant (9360, 0.25f, -0.5f)));

    // The repeats went on in the lines, unheard: switched on again, what is
    // left is quieter than it was, not frozen.
    echo.delay.setEnabled (true);
    // The impulse, fade and pass-through runs add up to 2400 + 240 + 9360 = 12000 samples, 2.5
    // periods, so this window holds a later repeat built up while the delay was off.
    const auto back = runSilence (echo.delay, 4800);
    EXPECT_GT (velmora::test::peak (back.left), 0.0f);
    EXPECT_LT (velmora::test::peak (back.left), 0.5f * 0.5f * 0.5f + 1.0e-3f);
}

TEST (StereoDelay, PassesTheSignalUntilPrepared)
{
    StereoDelay unprepared;
    unprepared.setEnabled (true);
    unprepared.setMix (1.0f);
    unprepared.setTimeMs (10.0f);
    // Even when enabled and fully wet, an unprepared delay must return its input unchanged.
    EXPECT_TRUE (passesUnchanged (unprepared, constant (64, 0.5f, -0.25f)));
}

TEST (StereoDelay, BlocksGiveTheSamplesOfOneAtATime)
{
    // Settings that move between blocks of changing size: times that glide
    // (down to the shortest), loud feedback into the saturation, the
    // ping-pong cross and the enable switch.
    struct Setting { int blockSize; bool on; bool cross; float ms; float feedback; };
    const Setting settings[] = {
        { 64, true, false, 250.0f, 0.5f }, { 1, true, true, 1.0f, 0.95f },    { 100, true, true, 1.0f, 0.95f },
        { 512, false, true, 80.0f, 0.6f }, { 33, true, false, 80.0f, 0.9f },  { 2048, true, false, 1500.0f, 0.3f },
        { 7, false, false, 10.0f, 0.0f },  { 256, true, true, 10.0f, 0.7f },
    };
    Echo byBlock, bySample;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-2.0f, 2.0f);
    StereoSignal blocked, reference;
    // The 40 rounds cycle through the 8 settings five times; only every third round gets noise, so
    // the other rounds let the repeats ring on in silence.
    for (int round = 0; round < 40; ++round)
    {
        const auto& setting = settings[(size_t) round % std::size (settings)];
        // Both delays get the same settings before each block, so any difference can come only
        // from block versus single-sample processing.
        for (auto* echo : { &byBlock, &bySample })
        {
            echo->delay.setEnabled (setting.on);
            echo->delay.setPingPong (setting.cross);
            echo->delay.setTimeMs (setting.ms);
            echo->delay.setFeedback (setting.feedback);
            echo->delay.setMix (0.6f);
        }
        StereoSignal in { std::vector<float> ((size_t) setting.blockSize), std::vector<float> ((size_t) setting.blockSize) };
        for (int i = 0; i < setting.blockSize; ++i)
        {
            in.left[(size_t) i] = round % 3 == 0 ? noise (random) : 0.0f;
            in.right[(size_t) i] = round % 3 == 0 ? noise (random) : 0.0f;
        }
        auto block = in;
        {
            juce::ScopedNoDenormals noDenormals;
            byBlock.delay.processBlock (block.left.data(), block.right.data(), setting.blockSize);
        }
        const auto samples = runStereo (bySample.delay, in);
        blocked.left.insert (blocked.left.end(), block.left.begin(), block.left.end());
        blocked.right.insert (blocked.right.end(), block.right.begin(), block.right.end());
        reference.left.insert (reference.left.end(), samples.left.begin(), samples.left.end());
        reference.right.insert (reference.right.end(), samples.right.begin(), samples.right.end());
    }
    // This guard keeps the equality from passing on silence alone.
    ASSERT_GT (velmora::test::rmsDb (reference.left), -40.0) << "the repeats sound";
    EXPECT_EQ (blocked.left, reference.left);
    EXPECT_EQ (blocked.right, reference.right);
    // The glide state must also match after the last block, not only the output samples.
    EXPECT_EQ (byBlock.delay.getCurrentDelaySamples(), bySample.delay.getCurrentDelaySamples());
}
