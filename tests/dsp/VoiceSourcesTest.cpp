#include "dsp/Pitch.h"
#include "dsp/VoiceSources.h"
#include "support/AudioMeasures.h"
#include "support/ParameterSetting.h"
#include "support/SampleRates.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using velmora::dsp::noteToFrequency;
using velmora::test::hostRate;
using velmora::test::Setting;
using velmora::test::VoiceRig;

namespace
{
using velmora::test::cents;

// Only the oscillator under test sounds, each channel on its own: mono-low off,
// so the stereo stage does not fold the low side into both channels.
void setSolo (velmora::test::PlainParameterSource& p, const char* levelId)
{
    p.set ("osc1Level", -90.0f);
    p.set (levelId, 0.0f);
    p.set ("monoLowEnabled", 0.0f);
    p.set ("ampSustain", 1.0f);
}

// Plays a note for `seconds` and returns both channels after the first 100 ms.
std::vector<std::vector<float>> playAfterOnset (VoiceRig& rig, int note, double seconds)
{
    rig.prepare();
    rig.voice.noteOn (note, 1.0f, false);
    const auto buffer = rig.render ((int) (seconds * hostRate));
    std::vector<std::vector<float>> channels;
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto all = velmora::test::channelSamples (buffer, ch);
        channels.emplace_back (all.begin() + (int) (0.1 * hostRate), all.end());
    }
    return channels;
}

float peakToPeak (const std::vector<float>& x)
{
    const auto [low, high] = std::minmax_element (x.begin(), x.end());
    return *high - *low;
}
} // namespace

TEST (VoiceSources, DetuneModesReeseAndCloneAsMeasuredPitches)
{
    constexpr int note = 57; // 220 Hz
    const double f = noteToFrequency (note);
    const double up50 = f * std::exp2 (50.0 / 1200.0), down50 = f * std::exp2 (-50.0 / 1200.0);

    struct Case
    {
        const char* what;
        std::vector<Setting> settings;
        double left, right;
    };
    const std::vector<Case> cases = {
        { "cents", { { "osc2Detune", 50.0f } }, up50, up50 },
        { "cents, spread 0.5: the right copy stays on the note", { { "osc2Detune", 50.0f }, { "reeseSpread", 0.5f } }, up50, f },
        { "cents, stereo width 1 spreads fully", { { "osc2Detune", 50.0f }, { "stereoWidth", 1.0f } }, up50, down50 },
        { "cents with beat", { { "reeseBeat", 3.0f } }, f + 3.0, f + 3.0 },
        { "hz", { { "detuneMode", 1.0f }, { "osc2DetuneHz", 5.0f } }, f + 5.0, f + 5.0 },
        { "hz, beat 2 and spread 1: 2 Hz either side", { { "detuneMode", 1.0f }, { "reeseBeat", 2.0f }, { "reeseSpread", 1.0f } }, f + 2.0, f - 2.0 },
        { "transposition", { { "osc2Semitone", -12.0f }, { "osc2Fine", 25.0f } }, f / 2 * std::exp2 (25.0 / 1200.0), f / 2 * std::exp2 (25.0 / 1200.0) },
        { "clone: no detune, reese, transposition or drift on oscillator 2",
          { { "oscRelation", 2.0f }, { "osc1Level", 0.0f }, { "osc2Detune", 50.0f }, { "reeseBeat", 5.0f }, { "reeseSpread", 1.0f },
            { "osc2Semitone", 7.0f }, { "oscDrift", 1.0f } },
          f, f },
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        setSolo (rig.parameters, "osc2Level");
        for (const auto& s : c.settings)
            rig.parameters.set (s.id, s.value);
        const auto out = playAfterOnset (rig, note, 1.0);
        EXPECT_NEAR (cents (velmora::test::estimatePitch (out[0], hostRate), c.left), 0.0, 1.0) << c.what << ", left";
        EXPECT_NEAR (cents (velmora::test::estimatePitch (out[1], hostRate), c.right), 0.0, 1.0) << c.what << ", right";
    }
}

TEST (VoiceSources, PitchBendMovesEveryOscillatorAndTheSub)
{
    VoiceRig rig;
    setSolo (rig.parameters, "osc1Level");
    rig.voice.pitchBendSemitones = 2.0f;
    const auto out = playAfterOnset (rig, 45, 1.0);
    EXPECT_NEAR (cents (velmora::test::estimatePitch (out[0], hostRate), noteToFrequency (47)), 0.0, 1.0);

    VoiceRig sub;
    setSolo (sub.parameters, "subLevel");
    sub.voice.pitchBendSemitones = -2.0f;
    const auto subOut = playAfterOnset (sub, 57, 1.0);
    EXPECT_NEAR (cents (velmora::test::estimatePitch (subOut[0], hostRate), noteToFrequency (43)), 0.0, 1.0); // an octave and a tone down
}

TEST (VoiceSources, SubOctaveSemitoneAndFineAsMeasuredPitches)
{
    constexpr int note = 57;
    const double f = noteToFrequency (note);
    struct Case
    {
        float octave, semitone, fine, mode;
        double expected;
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 0.0f, 0.0f, f / 2 }, // "-1": an octave below the note
        { 0.0f, 0.0f, 0.0f, 0.0f, f / 4 },
        { 3.0f, 0.0f, 0.0f, 0.0f, f * 2 },
        { 2.0f, 7.0f, 0.0f, 0.0f, f * std::exp2 (7.0 / 12.0) },
        { 2.0f, 0.0f, -50.0f, 0.0f, f * std::exp2 (-50.0 / 1200.0) },
        { 1.0f, 0.0f, 0.0f, 1.0f, f / 2 }, // the "pd" mode at the same pitch
    };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        setSolo (rig.parameters, "subLevel");
        rig.parameters.set ("subOctave", c.octave);
        rig.parameters.set ("subSemitone", c.semitone);
        rig.parameters.set ("subFine", c.fine);
        rig.parameters.set ("subMode", c.mode);
        rig.parameters.set ("subDcwDepth", 0.6f);
        const auto out = playAfterOnset (rig, note, 1.0);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (cents (velmora::test::estimatePitch (out[(size_t) ch], hostRate, 20.0, 2000.0), c.expected), 0.0, 1.0)
                << "octave " << c.octave << " semitone " << c.semitone << " fine " << c.fine << " mode " << c.mode << " channel " << ch;
    }
}

TEST (VoiceSources, SyncedOscillatorOneTakesEachChannelsPartnerPitch)
{
    // Oscillator 2 spread a semitone either side; oscillator 1, a fifth up and
    // synced, repeats at its partner's period in each channel.
    VoiceRig rig;
    setSolo (rig.parameters, "osc1Level");
    rig.parameters.set ("syncOsc1", 1.0f);
    rig.parameters.set ("osc1Semitone", 7.0f);
    rig.parameters.set ("osc1DcwDepth", 0.5f);
    rig.parameters.set ("osc2Detune", 100.0f);
    rig.parameters.set ("reeseSpread", 1.0f);
    const auto out = playAfterOnset (rig, 57, 1.0);
    EXPECT_NEAR (cents (velmora::test::estimatePitch (out[0], hostRate), noteToFrequency (58)), 0.0, 1.0);
    EXPECT_NEAR (cents (velmora::test::estimatePitch (out[1], hostRate), noteToFrequency (56)), 0.0, 1.0);
}

TEST (VoiceSources, OscillatorOneStaysStereoAfterASyncedNote)
{
    // A synced note restarts each channel's oscillator 1 at its own partner's
    // period, so their phases part. A note that does not reset the phases
    // (phase mode "free", or "1st" on an overlapping note) keeps them apart:
    // oscillator 1, now unsynced, still plays two different channels.
    struct Case { const char* name; float phaseMode; bool overlapping; };
    for (const auto& c : { Case { "free", 0.0f, false }, Case { "1st, overlapping", 1.0f, true } })
    {
        VoiceRig rig;
        auto& p = rig.parameters;
        setSolo (p, "osc1Level");
        p.set ("phaseMode", c.phaseMode);
        p.set ("ampRelease", 0.01f);
        p.set ("syncOsc1", 1.0f);
        p.set ("osc1Semitone", 7.0f);
        p.set ("osc1DcwDepth", 0.5f);
        p.set ("osc2Detune", 100.0f);
        p.set ("reeseSpread", 1.0f);
        rig.prepare();
        rig.voice.noteOn (57, 1.0f, false);
        rig.render (4800);
        if (! c.overlapping)
        {
            rig.voice.noteOff();
            rig.render ((int) hostRate);
        }

        p.set ("syncOsc1", 0.0f);
        rig.voice.noteOn (57, 1.0f, false);
        const auto buffer = rig.render ((int) (0.3 * hostRate));
        std::vector<float> mid, side;
        for (int i = (int) (0.1 * hostRate); i < buffer.getNumSamples(); ++i)
        {
            mid.push_back ((buffer.getSample (0, i) + buffer.getSample (1, i)) * 0.5f);
            side.push_back ((buffer.getSample (0, i) - buffer.getSample (1, i)) * 0.5f);
        }
        EXPECT_GT (velmora::test::rmsDb (side), velmora::test::rmsDb (mid) - 20.0) << c.name;
    }
}

TEST (VoiceSources, HardSyncSwingsNoWiderThanFullScalePlusFilterRinging)
{
    // A full-scale saw swings 2 from peak to peak; the down-sampler's half-band
    // filter rings by under 10 % of each restart's jump. With the second half of
    // the restart smoothing weighed after the next advance, this reached 3.9.
    for (int note : { 69, 81 })
        for (float semitone : { -7.0f, -5.0f })
            for (float fine : { 0.0f, 37.0f })
            {
                VoiceRig rig;
                auto& p = rig.parameters;
                p.set ("syncOsc1", 1.0f);
                p.set ("osc1DcwDepth", 1.0f);
                p.set ("osc1DcwSustain", 1.0f);
                p.set ("ampSustain", 1.0f);
                p.set ("osc2Semitone", semitone);
                p.set ("osc2Fine", fine);
                const auto out = playAfterOnset (rig, note, 0.5);
                ASSERT_TRUE (velmora::test::allFinite (out[0]));
                EXPECT_LE (peakToPeak (out[0]), 2.5f) << note << " " << semitone << " " << fine;
            }
}

TEST (VoiceSources, NegativeOscillatorTwoFrequencyStaysBounded)
{
    // Oscillator 2 below 0 Hz on a low note: a negative Hz detune before an
    // octave down, or reese beat against a full spread. The phase used to run off
    // and the resonant shapes to grow without bound.
    const std::vector<std::vector<Setting>> patches = {
        { { "detuneMode", 1.0f }, { "osc2DetuneHz", -20.0f }, { "osc2Semitone", -12.0f } },
        { { "reeseBeat", 20.0f }, { "reeseSpread", 1.0f } },
    };
    for (const auto& patch : patches)
        for (float shape : { 5.0f, 6.0f, 9.0f })
        {
            VoiceRig rig;
            setSolo (rig.parameters, "osc2Level");
            rig.parameters.set ("osc2Wave", shape);
            rig.parameters.set ("osc2DcwDepth", 1.0f);
            rig.parameters.set ("osc2DcwSustain", 1.0f);
            for (const auto& s : patch)
                rig.parameters.set (s.id, s.value);
            const auto out = playAfterOnset (rig, 12, 4.0);
            for (const auto& channel : out)
            {
                ASSERT_TRUE (velmora::test::allFinite (channel)) << shape;
                EXPECT_LE (velmora::test::peak (channel), 3.5f) << shape;
                // No growth: the last second is no louder than the first.
                const std::vector<float> first (channel.begin(), channel.begin() + (int) hostRate);
                const std::vector<float> last (channel.end() - (int) hostRate, channel.end());
                EXPECT_LE (velmora::test::rmsDb (last), velmora::test::rmsDb (first) + 1.0) << shape;
            }
        }
}

TEST (VoiceSources, MutedOscillatorKeepsTimeForWhenItIsHeard)
{
    // Oscillator 2 synced and detuned at -90 dB (muted: only stepped) against the
    // same at -89.999 dB (computed, but at -90 dB): brought up together, they must sound alike.
    auto run = [] (float startLevel) {
        VoiceRig rig;
        auto& p = rig.parameters;
        p.set ("ampSustain", 1.0f);
        p.set ("osc2Level", startLevel);
        p.set ("osc2Wave", 6.0f);
        p.set ("osc2DcwDepth", 0.8f);
        p.set ("osc2DcwAttack", 0.3f);
        p.set ("osc2Detune", 30.0f);
        p.set ("syncOsc2", 1.0f);
        p.set ("osc1Semitone", -5.0f);
        rig.prepare();
        rig.voice.noteOn (45, 1.0f, false);
        rig.render (9000);
        p.set ("osc2Level", 0.0f);
        return velmora::test::channelSamples (rig.render (9000), 1);
    };
    const auto muted = run (-90.0f);
    const auto heard = run (-89.999f);
    float largestDifference = 0.0f;
    for (size_t i = 0; i < muted.size(); ++i)
        largestDifference = std::max (largestDifference, std::abs (muted[i] - heard[i]));
    EXPECT_LT (largestDifference, 1e-3f);
    EXPECT_GT (velmora::test::peak (muted), 0.5f);
}

TEST (VoiceSources, NoteStartCrossFadesTheOscillatorsFromTheirOldPhase)
{
    // A low cosine retriggered half way through its cycle: the phase reset of
    // "per" would jump from -1 to +1.
    VoiceRig rig;
    auto& p = rig.parameters;
    p.set ("ampAttack", 0.0f);
    p.set ("ampDecay", 0.0f);
    p.set ("ampSustain", 1.0f);
    p.set ("monoLowEnabled", 0.0f);
    rig.prepare();
    rig.voice.noteOn (33, 1.0f, false); // 55 Hz: 872.7 samples per cycle
    rig.render (4800 + 436);
    rig.voice.noteOn (33, 1.0f, false);
    const auto out = velmora::test::channelSamples (rig.render (960), 0);
    EXPECT_LT (velmora::test::largestStep (out), 0.02f);
}

TEST (VoiceSources, NoiseRepeatsAtItsFixedSeedsAndDiffersBetweenChannels)
{
    for (float colour : { 0.0f, 1.0f, 2.0f })
    {
        auto run = [colour] (VoiceRig& rig) {
            auto& p = rig.parameters;
            p.set ("osc1Level", -90.0f);
            p.set ("noiseLevel", 0.0f);
            p.set ("noiseColour", colour);
            p.set ("noiseRouting", 0.5f); // half before the drive, half after the filter
            p.set ("noiseHpf", 200.0f);
            p.set ("monoLowEnabled", 0.0f);
            return playAfterOnset (rig, 45, 0.3);
        };
        VoiceRig first, second;
        const auto a = run (first);
        EXPECT_EQ (a, run (second)) << colour;
        EXPECT_EQ (a, run (first)) << colour; // a new playback start replays it
        EXPECT_NE (a[0], a[1]) << colour;
        EXPECT_GT (velmora::test::rmsDb (a[0]), -40.0) << colour;
    }
}

//==============================================================================
namespace
{
using velmora::dsp::Smoothed;

// The sources alone, over plain parameters and hand-set sample inputs: a
// patch that reaches every rate- and seed-dependent state (sync, the reese
// beat, drift, morph, a "pd" sub, pink noise on both routes). In "hz" detune
// mode, a beat of 1 Hz with full spread puts the copies 2 Hz apart.
struct SourcesAlone
{
    SourcesAlone()
    {
        for (auto [id, value] : { Setting { "osc1Wave", 2.0f }, Setting { "osc2Wave", 5.0f }, Setting { "syncOsc2", 1.0f },
                                  Setting { "subMode", 1.0f }, Setting { "subWave", 3.0f }, Setting { "noiseColour", 1.0f } })
            parameters.set (id, value);
        bound.bind (&parameters);

        auto set = [this] (Smoothed s, float v) { smoothed[(size_t) s] = v; };
        set (Smoothed::osc1Dcw, 0.7f);
        set (Smoothed::osc2Dcw, 0.5f);
        set (Smoothed::pdMorph, 0.3f);
        set (Smoothed::osc1PulseWidth, 0.5f);
        set (Smoothed::osc2PulseWidth, 0.4f);
        set (Smoothed::osc2Transpose, 7.0f);
        set (Smoothed::reeseBeat, 1.0f);
        set (Smoothed::reeseSpread, 1.0f);
        set (Smoothed::drift, 0.5f);
        set (Smoothed::subLevel, -6.0f);
        set (Smoothed::noiseLevel, -12.0f);
        set (Smoothed::noiseHpf, 200.0f);
    }

    // What the voice does at a note's first chunk.
    void start()
    {
        sources.updateShapes (bound);
        sources.applySyncFlags (bound);
        sources.beginChunk (false, true, false);
    }

    // Every output of the sources, host sample by host sample.
    std::vector<float> play (int hostSamples)
    {
        const velmora::dsp::SettingInputs in { smoothed, sums, overrides };
        std::vector<float> out;
        for (int i = 0; i < hostSamples; ++i)
        {
            sources.updateFrequencies (in, bound, 45.0f, true);
            sources.updateLevels (in, bound);
            float noiseLeft = 0.0f, noiseRight = 0.0f;
            sources.stepPostFilterNoise (in, 0.5f, noiseLeft, noiseRight);
            out.insert (out.end(), { noiseLeft, noiseRight, sources.beatPhase() });
            for (int k = 0; k < 2; ++k)
            {
                float mixLeft = 0.0f, mixRight = 0.0f, subLeft = 0.0f, subRight = 0.0f;
                sources.render (mixLeft, mixRight, subLeft, subRight);
                sources.addPreDriveNoise (mixLeft, mixRight);
                out.insert (out.end(), { mixLeft, mixRight, subLeft, subRight });
            }
        }
        return out;
    }

    velmora::test::PlainParameterSource parameters;
    velmora::dsp::BoundVoiceParameters bound;
    velmora::dsp::SmoothedValues smoothed {};
    velmora::dsp::ModulationSums sums;
    velmora::dsp::AbsoluteOverrides overrides;
    velmora::dsp::VoiceSources sources;
};
} // namespace

TEST (VoiceSourcesAlone, PreparedAgainAtAnotherRatePlayAsFreshSources)
{
    struct Case { double firstRate, secondRate; };
    for (const auto& c : { Case { 96000.0, 48000.0 }, Case { 44100.0, 96000.0 }, Case { 8000.0, 44100.0 } })
    {
        const int quarterSecond = (int) (c.secondRate / 4.0);

        SourcesAlone fresh;
        fresh.sources.prepare (c.secondRate);
        fresh.start();

        SourcesAlone reused;
        reused.sources.prepare (c.firstRate);
        reused.start();
        reused.play (3000);
        reused.sources.resetPhases (0.25f);
        reused.play (50);
        reused.sources.prepare (c.secondRate);
        reused.start();

        EXPECT_EQ (reused.play (quarterSecond), fresh.play (quarterSecond)) << c.firstRate << " Hz then " << c.secondRate << " Hz";
        // Half a turn of the 2 Hz beat: the rate is the new one.
        EXPECT_NEAR (reused.sources.beatPhase(), 0.5f, 1e-3f) << c.firstRate << " Hz then " << c.secondRate << " Hz";
    }
}

TEST (VoiceSourcesAlone, ResetReplaysEverythingButTheNoiseFromThePreparedState)
{
    SourcesAlone fresh;
    fresh.smoothed[(size_t) Smoothed::noiseLevel] = -90.0f; // the generators run on through a reset
    fresh.sources.prepare (hostRate);
    fresh.start();
    const auto first = fresh.play (12000);

    // In the middle of a phase-reset fade, with the drift walk and the DC blocker moved.
    fresh.sources.resetPhases (0.25f);
    fresh.play (50);
    fresh.sources.reset();
    fresh.start();

    EXPECT_EQ (fresh.play (12000), first);
}
