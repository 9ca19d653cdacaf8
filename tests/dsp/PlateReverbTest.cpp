/*
 * Checks PlateReverb through Plate, a fully wet fixture with no predelay, by reading impulse and
 * noise responses. rt60Seconds estimates decay time from Schroeder energy integration; firstSound,
 * soundEnds and correlation locate the onset, the last nonzero sample and stereo similarity.
 * Together they cover decay length, sample-rate independence, exact silence at the end of the
 * tail, predelay shift and cap, and fade on disable. They also cover reset, pass-through before
 * prepare, fallback for a zero rate, and block-size independence.
 */
#include "dsp/PlateReverb.h"

#include "support/AudioMeasures.h"
#include "support/SampleRates.h"
#include "support/StereoRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

using velmora::dsp::PlateReverb;
using velmora::test::constant;
using velmora::test::hostRate;
using velmora::test::impulse;
using velmora::test::passesUnchanged;
using velmora::test::runSilence;
using velmora::test::runStereo;
using velmora::test::StereoSignal;

namespace
{
// A prepared reverb, fully wet, without predelay unless a test sets one.
struct Plate
{
    // Prepare comes first, then the settings; mix 1 means only the wet signal is heard.
    explicit Plate (double sampleRate = hostRate, float decay = 0.6f)
    {
        reverb.prepare (sampleRate);
        reverb.setEnabled (true);
        reverb.setMix (1.0f);
        reverb.setPredelayMs (0.0f);
        reverb.setDecay (decay);
    }

    PlateReverb reverb;
};

// Reverberation time: the Schroeder energy decay from -5 to -35 dB, doubled.
double rt60Seconds (const std::vector<float>& response, double sampleRate)
{
    // An extra trailing 0 makes remaining[i] the energy from sample i to the end, and remaining[0]
    // the total.
    std::vector<double> remaining (response.size() + 1, 0.0);
    for (size_t i = response.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + (double) response[i] * response[i];

    int from = -1;
    for (size_t i = 0; i < response.size(); ++i)
    {
        // 1e-300 keeps log10 off zero once the rest of the response is exact silence.
        const double db = 10.0 * std::log10 (remaining[i] / remaining[0] + 1.0e-300);
        if (from < 0 && db <= -5.0)
            from = (int) i;
        if (db <= -35.0)
            return 2.0 * (double) ((int) i - from) / sampleRate;
    }
    // Infinite when the response never falls 35 dB, which fails any upper bound in the tests.
    return HUGE_VAL;
}

int firstSound (const StereoSignal& s)
{
    for (size_t i = 0; i < s.left.size(); ++i)
        if (s.left[i] != 0.0f || s.right[i] != 0.0f)
            return (int) i;
    // -1 when both channels are silent throughout.
    return -1;
}

// Index after the last sample that is not exactly zero.
int soundEnds (const StereoSignal& s)
{
    for (size_t i = s.left.size(); i-- > 0;)
        if (s.left[i] != 0.0f || s.right[i] != 0.0f)
            return (int) i + 1;
    return 0;
}

// Normalised lag-zero cross product without removing the means; near 0 for unrelated sides, ±1 for
// proportional ones.
double correlation (const std::vector<float>& a, const std::vector<float>& b)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (double) a[i] * b[i];
        aa += (double) a[i] * a[i];
        bb += (double) b[i] * b[i];
    }
    return ab / std::sqrt (aa * bb);
}
} // namespace

TEST (PlateReverb, DecayTimeGrowsWithDecayAndKeepsItsLengthAtEveryRate)
{
    std::map<float, double> atFortyEightK;
    double previous = 0.0;
    for (float decay : { 0.0f, 0.3f, 0.6f, 0.8f, 0.95f })
    {
        Plate plate (hostRate, decay);
        const auto response = runStereo (plate.reverb, impulse ((int) (hostRate * 30.0)));
        const double left = rt60Seconds (response.left, hostRate);
        const double right = rt60Seconds (response.right, hostRate);
        // Strictly longer than at the previous, smaller decay; the first comparison is against 0.
        EXPECT_GT (left, previous) << decay;
        EXPECT_NEAR (right / left, 1.0, 0.15) << "both sides ring alike at decay " << decay;
        atFortyEightK[decay] = previous = left;
    }
    // The diffusers alone ring briefly; the default is a medium plate; the top
    // of the range is a long wash.
    EXPECT_LT (atFortyEightK[0.0f], 0.8);
    EXPECT_GT (atFortyEightK[0.6f], 1.0);
    EXPECT_LT (atFortyEightK[0.6f], 3.0);
    EXPECT_GT (atFortyEightK[0.95f], 8.0);

    // Every length scales with the rate, so the time in seconds stays.
    for (double otherRate : { 44100.0, 96000.0 })
        for (float decay : { 0.3f, 0.8f })
        {
            Plate plate (otherRate, decay);
            const auto response = runStereo (plate.reverb, impulse ((int) (otherRate * 10.0)));
            // Ratio to the time measured at hostRate for the same decay, within 5 %.
            EXPECT_NEAR (rt60Seconds (response.left, otherRate) / atFortyEightK[decay], 1.0, 0.05)
                << otherRate << " Hz, decay " << decay;
        }
}

TEST (PlateReverb, TailDecaysToDigitalSilenceAndStaysThere)
{
    // The processor flushes denormals; so does runStereo. The tail must then
    // reach exact zeros instead of idling in tiny values.
    Plate plate;
    plate.reverb.setDamping (0.0f);
    plate.reverb.setBandwidth (1.0f);
    StereoSignal loud = impulse ((int) hostRate, 0, 1.0f);
    runStereo (plate.reverb, loud);
    const auto tail = runSilence (plate.reverb, (int) (hostRate * 40.0));
    // Index just past the last nonzero sample in the 40 s of silence after the impulse.
    const int end = soundEnds (tail);
    EXPECT_GT (end, (int) hostRate) << "a tail is there";
    EXPECT_LT (end, (int) (hostRate * 35.0)) << "and ends in exact silence";
}

TEST (PlateReverb, WetSidesAreDecorrelated)
{
    Plate plate;
    const auto response = runStereo (plate.reverb, impulse ((int) hostRate));
    EXPECT_LT (std::abs (correlation (response.left, response.right)), 0.3);
    EXPECT_TRUE (velmora::test::allFinite (response.left));
}

TEST (PlateReverb, PredelayShiftsTheOnsetAndStopsAt200Ms)
{
    Plate plain;
    const int onset = firstSound (runStereo (plain.reverb, impulse (20000)));
    ASSERT_GT (onset, 0) << "the tank's own path delays the first reflection";

    struct Case { float ms; int shift; };
    // The expected shifts assume 48 samples per millisecond: 123.4 ms gives 5923, 300 ms stops at
    // the 200 ms cap of 9600, and negative or NaN predelay adds nothing.
    const Case cases[] = {
        { 10.0f, 480 }, { 123.4f, 5923 }, { 200.0f, 9600 }, { 300.0f, 9600 }, { -5.0f, 0 }, { NAN, 0 },
    };
    for (const auto& c : cases)
    {
        Plate plate;
        plate.reverb.setPredelayMs (c.ms);
        EXPECT_EQ (firstSound (runStereo (plate.reverb, impulse (20000))), onset + c.shift) << c.ms;
    }
}

TEST (PlateReverb, DecayZeroStillCarriesTheDiffusedInput)
{
    Plate plate (hostRate, 0.0f);
    const auto response = runStereo (plate.reverb, impulse ((int) hostRate));
    // The first 100 ms must be audible and everything from 0.5 s on at least 40 dB quieter.
    const std::vector<float> early (response.left.begin(), response.left.begin() + (int) (0.1 * hostRate));
    const std::vector<float> late (response.left.begin() + (int) (0.5 * hostRate), response.left.end());
    EXPECT_GT (velmora::test::rmsDb (early), -50.0);
    EXPECT_LT (velmora::test::rmsDb (late), velmora::test::rmsDb (early) - 40.0);
}

TEST (PlateReverb, DisablingFadesToTheDrySignalAndReEnablingBringsTheTailBack)
{
    Plate plate;
    runStereo (plate.reverb, impulse (4800));

    // Once it has faded out, over 5 ms.
    plate.reverb.setEnabled (false);
    runSilence (plate.reverb, 240);
    // While disabled, the dry input must then pass bit for bit.
    EXPECT_TRUE (passesUnchanged (plate.reverb, constant (2160, 0.25f, -0.5f)));

    // The tank kept ringing on silence in the meantime.
    plate.reverb.setEnabled (true);
    const auto back = runSilence (plate.reverb, 4800);
    EXPECT_GT (velmora::test::rmsDb (back.left), -60.0);
}

TEST (PlateReverb, ResetSilencesTheTailCompletely)
{
    Plate plate (hostRate, 0.95f);
    runStereo (plate.reverb, impulse (9600));
    plate.reverb.reset();
    // 0 means every one of the 20000 samples is exact zero.
    EXPECT_EQ (soundEnds (runSilence (plate.reverb, 20000)), 0);
}

TEST (PlateReverb, PassesTheSignalUntilPreparedAndTunesABadRateFor44100)
{
    PlateReverb unprepared;
    unprepared.setEnabled (true);
    unprepared.setMix (1.0f);
    // Before prepare the reverb passes input unchanged, even when enabled and fully wet.
    EXPECT_TRUE (passesUnchanged (unprepared, constant (64, 0.5f, -0.25f)));

    Plate zeroRate (0.0);
    Plate at44k (44100.0);
    const auto a = runStereo (zeroRate.reverb, impulse (30000));
    const auto b = runStereo (at44k.reverb, impulse (30000));
    // A zero rate must give exactly the 44100 Hz response.
    EXPECT_EQ (a.left, b.left);
}

TEST (PlateReverb, BlocksOfAnySizeGiveTheSamplesOfOneAtATime)
{
    // Rates from one where every line is a few samples long (the shortest
    // reads overlap what the same block writes) to a high one; block sizes
    // that split the lines' wraps anywhere; settings that move between blocks.
    struct Case { double sampleRate; std::vector<int> blockSizes; };
    const Case cases[] = {
        { 30.0, { 1, 2, 3, 5, 7 } },
        { 200.0, { 4, 9, 16, 33 } },
        { 44100.0, { 1, 63, 64, 65, 256, 1000 } },
        { 96000.0, { 64, 31, 512, 4096 } },
    };
    for (const auto& c : cases)
    {
        // Both reverbs get the same input and the same settings at each block boundary; one
        // processes whole blocks, the other one sample at a time through runStereo.
        Plate byBlock (c.sampleRate, 0.8f), bySample (c.sampleRate, 0.8f);
        // A fixed seed keeps the noise, and so any failure, reproducible.
        std::mt19937 random (42);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        StereoSignal blocked, reference;
        int blockIndex = 0;
        for (int done = 0; done < (int) (c.sampleRate * 0.5) + 20000; ++blockIndex)
        {
            const int n = c.blockSizes[(size_t) blockIndex % c.blockSizes.size()];
            // Settings change between blocks: off in every seventh block, no predelay in every
            // fifth, decay alternating, and mix 0.7 while on.
            const bool on = blockIndex % 7 != 3;
            const float predelay = blockIndex % 5 == 0 ? 0.0f : 37.5f;
            const float decay = blockIndex % 2 == 0 ? 0.8f : 0.3f;
            for (auto* plate : { &byBlock, &bySample })
            {
                plate->reverb.setEnabled (on);
                plate->reverb.setPredelayMs (predelay);
                plate->reverb.setDecay (decay);
                plate->reverb.setMix (on ? 0.7f : 1.0f);
            }
            StereoSignal in { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
            for (int i = 0; i < n; ++i)
            {
                // Noise for 200 of every 3000 samples, with silence between, so the tail keeps
                // decaying and restarting.
                const bool sounding = (done + i) % 3000 < 200;
                in.left[(size_t) i] = sounding ? noise (random) : 0.0f;
                in.right[(size_t) i] = sounding ? noise (random) : 0.0f;
            }
            auto block = in;
            {
                // Flushes denormals for the block call as runStereo does for its samples, so both
                // paths compute alike.
                juce::ScopedNoDenormals noDenormals;
                byBlock.reverb.processBlock (block.left.data(), block.right.data(), n);
            }
            const auto samples = runStereo (bySample.reverb, in);
            blocked.left.insert (blocked.left.end(), block.left.begin(), block.left.end());
            blocked.right.insert (blocked.right.end(), block.right.begin(), block.right.end());
            reference.left.insert (reference.left.end(), samples.left.begin(), samples.left.end());
            reference.right.insert (reference.right.end(), samples.right.begin(), samples.right.end());
            done += n;
        }
        // Checked first so that the equality checks never compare two silences.
        ASSERT_GT (velmora::test::rmsDb (reference.left), -60.0) << c.sampleRate << " Hz: the tank sounds";
        EXPECT_EQ (blocked.left, reference.left) << c.sampleRate << " Hz";
        EXPECT_EQ (blocked.right, reference.right) << c.sampleRate << " Hz";
    }
}
