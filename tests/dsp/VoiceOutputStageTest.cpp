#include "support/AudioMeasures.h"
#include "support/ParameterSetting.h"
#include "support/SampleRates.h"
#include "support/VoiceRig.h"

#include "dsp/VoiceOutputStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

using velmora::test::hostRate;
using velmora::test::Setting;
using velmora::test::VoiceRig;

namespace
{
constexpr int fftOrder = 15;

// Plays one note from a fresh voice and returns both channels.
std::vector<std::vector<float>> playFreshVoice (const std::vector<Setting>& settings, int numSamples, int note = 45)
{
    auto rig = std::make_unique<VoiceRig> (hostRate);
    rig->parameters.set ("ampAttack", 0.001f);
    rig->parameters.set ("ampSustain", 1.0f);
    for (const auto& s : settings)
        rig->parameters.set (s.id, s.value);
    rig->prepare();
    rig->voice.noteOn (note, 1.0f, false);
    const auto buffer = rig->render (numSamples);
    return { velmora::test::channelSamples (buffer, 0), velmora::test::channelSamples (buffer, 1) };
}

// White noise straight to the output stage: no oscillators, no saturation on
// the way, so everything after the noise is linear and two renders differ
// only by the stage under test.
std::vector<Setting> noisePatch (std::initializer_list<Setting> more = {})
{
    std::vector<Setting> settings { { "osc1Level", -90.0f }, { "noiseLevel", -6.0f }, { "noiseRouting", 1.0f }, { "character", 0.0f } };
    settings.insert (settings.end(), more);
    return settings;
}

std::vector<float> sideOf (const std::vector<std::vector<float>>& channels)
{
    std::vector<float> side (channels[0].size());
    for (size_t i = 0; i < side.size(); ++i)
        side[i] = (channels[0][i] - channels[1][i]) * 0.5f;
    return side;
}

// Power ratio in dB of two renders of the same noise, averaged over the bins
// within 3 % of hz.
double bandRatioDb (const std::vector<float>& processed, const std::vector<float>& reference, double hz)
{
    const auto a = velmora::test::magnitudeSpectrumDb (processed, fftOrder, 8192);
    const auto b = velmora::test::magnitudeSpectrumDb (reference, fftOrder, 8192);
    const double binWidth = hostRate / (1 << fftOrder);
    double powerA = 0.0, powerB = 0.0;
    for (auto k = (size_t) (hz / 1.03 / binWidth); k <= (size_t) (hz * 1.03 / binWidth); ++k)
    {
        powerA += std::pow (10.0, a[k] / 10.0);
        powerB += std::pow (10.0, b[k] / 10.0);
    }
    return 10.0 * std::log10 (powerA / powerB);
}

// Gain of the side high-pass: c (1 - z^-1) / (1 - c z^-1), c = e^(-2 pi fc / rate).
double sideHighPassDb (double cutoff, double hz)
{
    const double c = std::exp (-2.0 * M_PI * cutoff / hostRate);
    const std::complex<double> z1 = std::polar (1.0, -2.0 * M_PI * hz / hostRate);
    return 20.0 * std::log10 (std::abs (c * (1.0 - z1) / (1.0 - c * z1)));
}
} // namespace

//==============================================================================
TEST (VoiceOutputStage, MonoLowFoldsTheLowSideIntoBothChannelsBelowItsFrequency)
{
    // The two noise generators differ, so the side signal is noise over the
    // whole band: with mono-low on it keeps only what lies above the cutoff.
    const int n = 48000;
    for (float cutoff : { 40.0f, 120.0f, 300.0f })
    {
        const auto stereo = playFreshVoice (noisePatch ({ { "monoLowEnabled", 1.0f }, { "monoLowFreq", cutoff } }), n);
        const auto plain = playFreshVoice (noisePatch ({ { "monoLowEnabled", 0.0f }, { "monoLowFreq", cutoff } }), n);

        // Below 30 Hz the noise's own 20 Hz high-pass leaves too little to measure.
        for (double hz : { std::max (30.0, cutoff / 4.0), std::max (30.0, cutoff / 2.0), (double) cutoff, cutoff * 2.0, cutoff * 8.0, 5000.0 })
            EXPECT_NEAR (bandRatioDb (sideOf (stereo), sideOf (plain), hz), sideHighPassDb (cutoff, hz), 0.5)
                << "cutoff " << cutoff << " Hz, side at " << hz << " Hz";

        // The mid signal is the same either way: nothing is lost, the lows only move to the centre.
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (stereo[0][(size_t) i] + stereo[1][(size_t) i], plain[0][(size_t) i] + plain[1][(size_t) i], 1.0e-6f) << i;
    }
}

//==============================================================================
TEST (VoiceOutputStage, AutoMakeupFollowsTheDriveAmountTheShapersApply)
{
    // With the filter and character out of the way the drive's post-gain is
    // the only difference between makeup on and off.
    struct Case { float driveMode; float driveDb; double makeupDb; };
    const Case cases[] = {
        { 0.0f, 12.0f, 6.0 },  // "soft": half the drive
        { 1.0f, 12.0f, 6.6 },  // "diode"
        { 2.0f, 12.0f, 4.8 },  // "fold"
        { 0.0f, 0.005f, 0.0 }, // nothing below 0.01 dB
        // The shapers stop at 24 dB, and so does the makeup.
        { 0.0f, 36.0f, 12.0 },
        { 2.0f, 30.0f, 9.6 },
    };
    for (const auto& c : cases)
    {
        auto render = [&] (float makeup) {
            return playFreshVoice ({ { "character", 0.0f }, { "filterEnabled", 0.0f }, { "driveMode", c.driveMode }, { "drive", c.driveDb },
                           { "driveAutoMakeup", makeup } },
                         9600)[0];
        };
        const auto with = render (1.0f), without = render (0.0f);
        EXPECT_NEAR (velmora::test::rmsDb (with) - velmora::test::rmsDb (without), c.makeupDb, 0.01)
            << "mode " << c.driveMode << " at " << c.driveDb << " dB";
    }

    // Beyond 24 dB nothing changes at all.
    auto atDrive = [] (float dB) {
        return playFreshVoice ({ { "character", 0.0f }, { "drive", dB }, { "driveAutoMakeup", 1.0f } }, 4800)[0];
    };
    const auto at24 = atDrive (24.0f), at40 = atDrive (40.0f);
    EXPECT_EQ (0, std::memcmp (at24.data(), at40.data(), at24.size() * sizeof (float)));
}

TEST (VoiceOutputStage, CharacterRampingUpFromZeroAddsNoSpikes)
{
    // A plain cosine, so that any spike stands out: the 20 ms character ramp
    // passes through the tiniest drives of the saturation stages.
    VoiceRig rig (hostRate);
    auto& p = rig.parameters;
    p.set ("ampAttack", 0.001f);
    p.set ("ampSustain", 1.0f);
    p.set ("character", 0.0f);
    rig.prepare();
    rig.voice.noteOn (45, 1.0f, false);
    rig.render (2400);

    std::vector<float> out;
    for (float c : { 0.001f, 0.003f, 0.0f, 0.02f, 1.0f })
    {
        p.set ("character", c);
        const auto left = velmora::test::channelSamples (rig.render (2400, 64), 0);
        out.insert (out.end(), left.begin(), left.end());
    }
    EXPECT_TRUE (velmora::test::allFinite (out));
    EXPECT_LT (velmora::test::peak (out), 1.5f);
    EXPECT_LT (velmora::test::largestStep (out), 0.05f); // the tone's own steps stay below 0.02
}

//==============================================================================
TEST (VoiceOutputStage, PostEqShapesTheVoice)
{
    struct Case { float tilt; float notchHz; float depth; double hz; double expectedDb; double tolerance; };
    const Case cases[] = {
        { 0.0f, 1000.0f, 1.0f, 1000.0, -18.0, 1.0 },
        { 0.0f, 1000.0f, 1.0f, 250.0, 0.0, 0.3 },
        { 0.0f, 1000.0f, 1.0f, 4000.0, 0.0, 0.3 },
        { 0.0f, 300.0f, 0.5f, 300.0, -9.0, 0.6 },
        { 12.0f, 800.0f, 0.0f, 40.0, -12.0, 1.0 },
        { 12.0f, 800.0f, 0.0f, 15000.0, 12.0, 1.0 },
        { -6.0f, 800.0f, 0.0f, 15000.0, -6.0, 0.6 },
    };
    const auto flat = playFreshVoice (noisePatch(), 48000)[0];
    for (const auto& c : cases)
    {
        const auto shaped = playFreshVoice (noisePatch ({ { "postEqEnable", 1.0f }, { "postEqTilt", c.tilt }, { "postEqNotchHz", c.notchHz },
                                                { "postEqNotchDepth", c.depth } }),
                                  48000)[0];
        EXPECT_NEAR (bandRatioDb (shaped, flat, c.hz), c.expectedDb, c.tolerance)
            << "tilt " << c.tilt << ", notch " << c.notchHz << " Hz at depth " << c.depth << ", measured at " << c.hz << " Hz";
    }
}

TEST (VoiceOutputStage, ModulationEffectRingsOutAfterTheNoteAndThenStops)
{
    auto lastSound = [] (bool flanger, VoiceRig& rig) {
        auto& p = rig.parameters;
        p.set ("ampAttack", 0.001f);
        p.set ("ampSustain", 1.0f);
        p.set ("ampRelease", 0.005f);
        p.set ("modFxEnable", flanger ? 1.0f : 0.0f);
        p.set ("modFxMode", 1.0f);
        p.set ("modFxFeedback", 0.9f);
        p.set ("modFxMix", 0.5f);
        rig.prepare();
        rig.voice.noteOn (45, 1.0f, false);
        rig.render (4800);
        rig.voice.noteOff();
        const auto tail = velmora::test::channelSamples (rig.render ((int) hostRate), 0);
        int last = -1;
        for (int i = 0; i < (int) tail.size(); ++i)
            if (std::abs (tail[(size_t) i]) > 1.0e-6f)
                last = i;
        return last;
    };

    VoiceRig dry (hostRate), wet (hostRate);
    const int dryEnd = lastSound (false, dry);
    const int wetEnd = lastSound (true, wet);
    EXPECT_LT (dryEnd, (int) (0.2 * hostRate)) << "without the effect the voice stops once its release has died away";
    EXPECT_GT (wetEnd, dryEnd + (int) (0.1 * hostRate)) << "the flanger's recirculating echoes outlast the note";

    // Once the follower has fallen below 1e-5 the voice adds nothing at all.
    juce::AudioBuffer<float> buffer (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 512);
    wet.voice.render (buffer, 0, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (float v : velmora::test::channelSamples (buffer, ch))
            ASSERT_EQ (v, 0.25f);
}

TEST (VoiceOutputStage, ShortReleaseDiesAwayAlikeAtEveryBlockSize)
{
    // When the amplifier envelope ends, the 10 Hz DC blocker still holds the
    // release's low-frequency remainder: the voice runs on until it has died
    // away, instead of stepping to silence at the end of whichever chunk the
    // envelope ended in.
    constexpr int noteLength = 4800;
    for (float release : { 0.001f, 0.005f, 0.05f })
    {
        std::vector<std::vector<float>> endings;
        for (int blockSize : { 512, 64, 100, 333 })
        {
            VoiceRig rig (hostRate, 512);
            auto& p = rig.parameters;
            p.set ("ampAttack", 0.001f);
            p.set ("ampSustain", 1.0f);
            p.set ("ampRelease", release);
            rig.prepare();
            rig.voice.noteOn (45, 1.0f, false);
            rig.render (noteLength, blockSize);
            rig.voice.noteOff();
            const auto tail = rig.render ((int) hostRate, blockSize);

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto samples = velmora::test::channelSamples (tail, ch);
                const auto last = std::find_if (samples.rbegin(), samples.rend(), [] (float v) { return v != 0.0f; });
                ASSERT_NE (last, samples.rend());
                EXPECT_LT (std::abs (*last), 1.0e-3f) << release << " s release, blocks of " << blockSize << ", channel " << ch;
                EXPECT_LT (samples.rend() - last, (int) (0.5 * hostRate)) << "the remainder dies away";
                endings.push_back (samples);
            }

            // Then the voice adds nothing at all.
            juce::AudioBuffer<float> buffer (2, 512);
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 512);
            rig.voice.render (buffer, 0, 512);
            for (int ch = 0; ch < 2; ++ch)
                for (float v : velmora::test::channelSamples (buffer, ch))
                    ASSERT_EQ (v, 0.25f);
        }

        // Wherever the chunks fell, the note ends alike, within the level the
        // remainder is let go at.
        for (size_t k = 2; k < endings.size(); ++k)
        {
            float largest = 0.0f;
            for (size_t i = 0; i < endings[k].size(); ++i)
                largest = std::max (largest, std::abs (endings[k][i] - endings[k % 2][i]));
            EXPECT_LT (largest, 2.0e-5f) << release << " s release, render " << k / 2 << ", channel " << k % 2;
        }
    }
}

TEST (VoiceOutputStage, BandModeFollowTakesTheMainDriveCurveAndItsChanges)
{
    auto render = [] (float bandMode, bool changeDrive) {
        VoiceRig rig (hostRate);
        auto& p = rig.parameters;
        for (const auto& s : { Setting { "ampAttack", 0.001f }, Setting { "ampSustain", 1.0f }, Setting { "osc1DcwDepth", 0.8f },
                               Setting { "driveMode", 1.0f }, Setting { "mbdEnable", 1.0f }, Setting { "mbdLowAmount", 18.0f },
                               Setting { "mbdLowMode", bandMode } })
            p.set (s.id, s.value);
        rig.prepare();
        rig.voice.noteOn (33, 1.0f, false);
        auto out = velmora::test::channelSamples (rig.render (4800), 0);
        if (changeDrive)
        {
            p.set ("driveMode", 2.0f);
            if (bandMode != 0.0f)
                p.set ("mbdLowMode", 3.0f);
        }
        const auto later = velmora::test::channelSamples (rig.render (4800), 0);
        out.insert (out.end(), later.begin(), later.end());
        return out;
    };

    auto same = [] (const std::vector<float>& a, const std::vector<float>& b) {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
    };
    const auto follow = render (0.0f, false);
    EXPECT_TRUE (same (follow, render (2.0f, false))) << "\"follow\" with the diode drive is the diode band curve";
    EXPECT_FALSE (same (follow, render (1.0f, false))) << "and not the soft one";
    EXPECT_TRUE (same (render (0.0f, true), render (2.0f, true))) << "a drive-mode change takes the band along";
}

// The stage alone, as the voice leaves it with every effect section off and
// the mono-low at its default 120 Hz: the middle passes, the side's lows fold
// away, a constant offset dies out, and a mono output takes both channels.
TEST (VoiceOutputStage, AloneItPassesTheMiddleAndTakesAwayTheSidesLowsAndAnyOffset)
{
    struct Case
    {
        const char* name;
        double hz; // 0: a constant offset
        bool antiphase, mono;
        double minimumDb, maximumDb; // the output's level against one channel's input
    };
    const Case cases[] = {
        { "a 1 kHz middle",           1000.0, false, false,   -0.1,  0.1 },
        { "a 50 Hz middle",             50.0, false, false,   -0.3,  0.0 },
        { "a 1 kHz side",             1000.0, true,  false,   -0.2,  0.0 },
        { "a 50 Hz side",               50.0, true,  false,  -10.0, -6.0 },
        { "an offset",                   0.0, false, false, -300.0, -80.0 },
        { "a 1 kHz middle, in mono",  1000.0, false, true,     2.9,  3.1 },
    };

    constexpr int runLength = 64;
    constexpr int numSamples = 48000;
    for (const auto& c : cases)
    {
        velmora::dsp::BoundVoiceParameters parameters; // unbound: every value at its default
        velmora::dsp::VoiceSmoothers smoothers;
        smoothers.prepare (hostRate);
        smoothers.setTargets (parameters, {}, {});
        smoothers.jumpToTargets();
        velmora::dsp::VoiceBlockSettings blockSettings;
        blockSettings.prepare (hostRate);
        blockSettings.snapSwitches (parameters);
        velmora::dsp::VoiceOutputStage stage;
        stage.prepare (hostRate, runLength);
        std::array<velmora::dsp::SaturationStage, 2> first, second;
        velmora::dsp::VoiceBlockSettings::updateCharacter (0.0f, first, second, stage.characterStage());

        std::vector<float> input ((size_t) numSamples), outLeft ((size_t) numSamples), outRight ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            input[(size_t) i] = c.hz > 0.0 ? 0.5f * (float) std::sin (2.0 * M_PI * c.hz * i / hostRate) : 0.5f;

        const velmora::dsp::ModulationSums sums;
        const velmora::dsp::AbsoluteOverrides overrides;
        for (int start = 0; start < numSamples; start += runLength)
        {
            smoothers.beginChunk();
            stage.updateEffects (blockSettings, { smoothers.values(), sums, overrides });
            float left[runLength], right[runLength];
            for (int i = 0; i < runLength; ++i)
            {
                left[i] = input[(size_t) (start + i)];
                right[i] = c.antiphase ? -left[i] : left[i];
            }
            stage.process (left, right, 0, runLength, outLeft.data() + start, c.mono ? nullptr : outRight.data() + start, false,
                           blockSettings, smoothers);
        }

        // The second half, where the filters have settled.
        const auto secondHalf = [] (const std::vector<float>& v) { return std::vector<float> (v.begin() + (long) v.size() / 2, v.end()); };
        const double gainDb = velmora::test::rmsDb (secondHalf (outLeft)) - velmora::test::rmsDb (secondHalf (input));
        EXPECT_GE (gainDb, c.minimumDb) << c.name;
        EXPECT_LE (gainDb, c.maximumDb) << c.name;
        if (! c.mono)
        {
            EXPECT_NEAR (velmora::test::rmsDb (secondHalf (outRight)), velmora::test::rmsDb (secondHalf (outLeft)), 0.01) << c.name;
        }
    }
}
