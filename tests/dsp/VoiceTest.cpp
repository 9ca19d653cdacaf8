/*
 * Exercises the synth voice through a VoiceRig that holds the voice, its parameter source and
 * macros, and renders into JUCE buffers. Each test sets parameters by ID, drives noteOn, noteOff,
 * reset and render, then checks rendered samples, the voice's accessors or its modulation
 * snapshot, an array indexed by element constants such as ampEnvSource. The groups cover how
 * render calls are cut into chunks, note targets and glide, envelopes, parameter smoothing, the
 * LFO, per-note randomness, determinism across fresh and re-prepared voices, buffer handling and
 * heap allocation on the audio path. Parameter changes are read when the voice next processes a
 * chunk, so the tests render after a change before checking it.
 */
#include "support/AudioMeasures.h"
#include "support/AudioThreadAllocations.h"
#include "support/SampleRates.h"
#include "support/SnapshotElements.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using velmora::dsp::Voice;
using velmora::test::ampEnvSource;
using velmora::test::dcwSource1;
using velmora::test::dcwSource2;
using velmora::test::filterEnvLevel;
using velmora::test::filterEnvSource;
using velmora::test::hostRate;
using velmora::test::keySource;
using velmora::test::lfoSource;
using velmora::test::noteRandomSource;
using velmora::test::smoothRandomSource;
using velmora::test::velocitySource;
using velmora::test::VoiceRig;

namespace
{
// Returns whatever the voice left in that snapshot slot at the end of its latest render; it reads
// and never advances the voice.
float snapshotAt (const Voice& voice, int element) { return voice.modulationSnapshot()[element]; }

// A patch whose control signals all move: envelopes with every stage, a
// sample-and-hold LFO at full depth.
void setMovingPatch (velmora::test::PlainParameterSource& p)
{
    // Times are in seconds: 0.01 s of attack is 480 samples at the 48 kHz host rate.
    p.set ("ampAttack", 0.01f);
    p.set ("ampDecay", 0.05f);
    p.set ("ampSustain", 0.6f);
    p.set ("ampRelease", 0.1f);
    p.set ("lfo1Shape", 3.0f);
    p.set ("lfo1Rate", 9.0f);
    p.set ("lfo1Depth", 1.0f);
}
// Both channels of a render, one after the other, at the end of out.
void appendBothChannels (std::vector<float>& out, const juce::AudioBuffer<float>& buffer)
{
    // Channel 0 goes first, then channel 1, so two renders compare sample for sample only if both
    // use this order. The buffer must have at least two channels.
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto samples = velmora::test::channelSamples (buffer, ch);
        out.insert (out.end(), samples.begin(), samples.end());
    }
}
} // namespace

//==============================================================================
TEST (VoiceChunks, ChunkLengthIsTheBlockSizeButAtLeast64)
{
    struct Case { int maximumBlock, chunk; };
    // Block sizes below 64, including 0, become 64; larger ones are used unchanged, so 1000 gives
    // chunks of 1000.
    for (const auto& c : { Case { 256, 256 }, Case { 32, 64 }, Case { 64, 64 }, Case { 1000, 1000 }, Case { 0, 64 } })
    {
        VoiceRig rig (hostRate, c.maximumBlock);
        EXPECT_EQ (rig.voice.getChunkLength(), c.chunk) << c.maximumBlock;
    }
}

TEST (VoiceChunks, OversamplerLatencyIsFractional)
{
    VoiceRig rig;
    // Compared as a float within a thousandth, so a latency that is not a whole number of samples
    // is reported as it is.
    EXPECT_NEAR (rig.voice.getLatencyInSamples(), 3.137f, 0.001f);
}

TEST (VoiceChunks, ASegmentIsCutIntoChunksOfThePreparedLength)
{
    // The filter-envelope settings move once per chunk, so a sustain change
    // that ramps over 5 ms shows where the chunk boundaries fell.
    auto run = [] (std::initializer_list<int> calls) {
        auto rig = std::make_unique<VoiceRig> (hostRate, 256);
        rig->parameters.set ("filterAttack", 0.001f);
        rig->parameters.set ("filterDecay", 0.001f);
        // Attack and decay of 1 ms mean 512 samples leave the filter envelope holding at its
        // sustain, so the sustain change below is the only movement.
        rig->voice.noteOn (40, 1.0f, false);
        rig->render (512);
        rig->parameters.set ("filterSustain", 0.0f);
        juce::AudioBuffer<float> buffer (2, 1000);
        int start = 0;
        std::vector<float> levels;
        for (int n : calls)
        {
            // One voice render per listed length, each starting where the last ended in the same
            // 1000-sample buffer; the level is recorded after each call.
            rig->voice.render (buffer, start, n);
            start += n;
            levels.push_back (snapshotAt (rig->voice, filterEnvLevel));
        }
        return levels;
    };

    // 300 samples in one call run as chunks of 256 and 44.
    EXPECT_EQ (run ({ 300 }).back(), run ({ 256, 44 }).back());
    // A split at 100 puts a chunk boundary where one call of 300 has none, so after the same 300
    // samples the filter setting has ramped a different distance.
    EXPECT_NE (run ({ 300 }).back(), run ({ 100, 200 }).back());
    // 1000 samples: 256, 256, 256 and 232.
    EXPECT_EQ (run ({ 1000 }).back(), run ({ 256, 256, 256, 232 }).back());
}

//==============================================================================
TEST (VoiceNotes, OctaveShiftsTheTargetNoteAndClampsIt)
{
    // Index 2 is no shift and each step is 12 semitones: index 0 gives 40 - 24 = 16 and index 4
    // gives 40 + 24 = 64. Results are clamped to 0..127, so 10 - 24 gives 0 and 120 + 24 gives
    // 127.
    struct Case { float octaveIndex; int note; int target; };
    const Case cases[] = {
        { 2, 40, 40 }, { 0, 40, 16 }, { 4, 40, 64 }, { 1, 60, 48 }, { 3, 60, 72 },
        { 0, 10, 0 }, { 4, 120, 127 }, { 2, 127, 127 }, { 2, 0, 0 },
    };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.parameters.set ("octave", c.octaveIndex);
        rig.voice.noteOn (c.note, 1.0f, false);
        rig.render (1);
        EXPECT_EQ (rig.voice.targetNote(), (float) c.target) << "octave " << c.octaveIndex << " note " << c.note;
        // The key source is the shifted target over 127, so target 64 reads about 0.504.
        EXPECT_FLOAT_EQ (snapshotAt (rig.voice, keySource), (float) c.target / 127.0f);
        // currentNote keeps the played note; only the target carries the octave.
        EXPECT_EQ (rig.voice.currentNote(), c.note);
    }

    // Without the parameter there is no shift.
    VoiceRig rig;
    rig.parameters.set ("octave", 0.0f);
    // Setting and then removing leaves no octave parameter at all, and the rig is prepared again
    // with the parameter set in that state.
    rig.parameters.remove ("octave");
    rig.prepare();
    rig.voice.noteOn (40, 1.0f, false);
    EXPECT_EQ (rig.voice.targetNote(), 40.0f);
}

TEST (VoiceNotes, OctaveChangeMovesAHeldNoteAtTheNextChunk)
{
    VoiceRig rig;
    rig.voice.noteOn (40, 1.0f, false);
    rig.render (64);
    rig.parameters.set ("octave", 3.0f);
    // Setting the parameter alone does not move the target: the change waits for the next chunk.
    EXPECT_EQ (rig.voice.targetNote(), 40.0f);
    rig.render (1);
    // Index 3 is one octave up: 40 + 12 = 52.
    EXPECT_EQ (rig.voice.targetNote(), 52.0f);
    EXPECT_EQ (rig.voice.glidingNote(), 52.0f); // no glide time: the pitch follows at once

    // A released note keeps its target.
    rig.voice.noteOff();
    rig.parameters.set ("octave", 2.0f);
    rig.render (64);
    // Index 2 would mean 40, but once released the note stays at 52.
    EXPECT_EQ (rig.voice.targetNote(), 52.0f);
}

TEST (VoiceNotes, GlideApproachesTheNewNoteWithTheGlideTime)
{
    for (float glide : { 0.05f, 0.1f, 0.5f, 3.0f })
    {
        VoiceRig rig;
        rig.parameters.set ("glideTime", glide);
        rig.voice.noteOn (40, 1.0f, false);
        EXPECT_EQ (rig.voice.glidingNote(), 40.0f) << "a note from silence does not glide";
        rig.render (480);

        rig.voice.noteOn (52, 1.0f, false); // not legato: the envelopes restart, the pitch still glides
        // The glide time acts as a one-pole time constant capped at 2 s, so 3.0 s glides like 2 s.
        const float timeConstant = std::min (glide, 2.0f);
        // One time constant in samples, for example 0.5 s gives 24000.
        const int n = (int) (timeConstant * hostRate);
        rig.render (n);
        // After one time constant a one-pole covers 1 - 1/e of the 12-semitone distance, leaving
        // 52 - 12/e, about 47.59.
        EXPECT_NEAR (rig.voice.glidingNote(), 52.0f - 12.0f / std::exp (1.0f), 0.01f) << "glide " << glide;
    }
}

TEST (VoiceNotes, GlideStartsFromTheSoundingNoteOnlyWhileTheAmpEnvelopeRuns)
{
    VoiceRig rig;
    rig.parameters.set ("glideTime", 0.2f);
    // A 0.05 s release lasts 2400 samples at the host rate.
    rig.parameters.set ("ampRelease", 0.05f);
    rig.voice.noteOn (40, 1.0f, false);
    rig.render (480);

    // During the release the amplifier envelope is still active: glide.
    rig.voice.noteOff();
    // 480 samples into a 2400-sample release, so the amplifier envelope is still running when the
    // next note arrives.
    rig.render (480);
    rig.voice.noteOn (47, 1.0f, false);
    // Right after noteOn the pitch is still at the sounding note; the glide moves it only as
    // samples render.
    EXPECT_EQ (rig.voice.glidingNote(), 40.0f);
    rig.render (480);
    EXPECT_GT (rig.voice.glidingNote(), 40.0f);
    EXPECT_LT (rig.voice.glidingNote(), 47.0f);

    // After the release has ended: jump.
    rig.voice.noteOff();
    // 4800 samples is twice the release length, so the envelope has finished.
    rig.render (4800);
    ASSERT_FALSE (rig.voice.amplifierEnvelope().isActive());
    rig.voice.noteOn (60, 1.0f, false);
    EXPECT_EQ (rig.voice.glidingNote(), 60.0f);

    // After reset: from silence again.
    rig.render (480);
    rig.voice.reset();
    rig.voice.noteOn (30, 1.0f, false);
    EXPECT_EQ (rig.voice.glidingNote(), 30.0f);
    // Reset clears the sounding note but keeps the coefficient derived from the 0.2 s glide time
    // at the host rate.
    EXPECT_EQ (rig.voice.glideCoefficient(), velmora::dsp::glideCoefficient (0.2f, hostRate));
}

TEST (VoiceNotes, LegatoLeavesEnvelopesAndLfoUntouched)
{
    // Two identical voices; one gets a legato note, the other nothing.
    VoiceRig plain, legato;
    for (auto* rig : { &plain, &legato })
    {
        setMovingPatch (rig->parameters);
        // Shape 1 is the triangle checked below, and retrig sets the phase to 0 on a note that is
        // not legato.
        rig->parameters.set ("lfo1Shape", 1.0f);
        rig->parameters.set ("lfo1Retrig", 1.0f);
        rig->parameters.set ("glideTime", 0.05f);
        rig->voice.noteOn (40, 0.8f, false);
        rig->render (1000);
    }
    // A legato note takes its velocity and target at once but leaves the pitch at 40, to glide
    // from there.
    legato.voice.noteOn (45, 0.4f, true);
    EXPECT_EQ (legato.voice.velocityValue(), 0.4f);
    EXPECT_EQ (legato.voice.targetNote(), 45.0f);
    EXPECT_EQ (legato.voice.glidingNote(), 40.0f);

    for (int element : { ampEnvSource, filterEnvSource, dcwSource1, dcwSource2, lfoSource })
    {
        VoiceRig* rigs[] = { &plain, &legato };
        // Both rigs are traced over the same 200 samples and must match exactly, element by
        // element.
        std::vector<float> traces[2];
        for (int r = 0; r < 2; ++r)
            traces[r] = rigs[r]->traceSnapshot (element, 200);
        EXPECT_EQ (traces[0], traces[1]) << "snapshot element " << element;
    }

    // A note that is not legato restarts the envelopes and retriggers the LFO.
    plain.voice.noteOn (45, 0.8f, false);
    // Checked straight after noteOn, without rendering: the restart happens inside noteOn.
    EXPECT_EQ (plain.voice.amplifierEnvelope().getStage(), velmora::dsp::Envelope::Stage::attack);
    EXPECT_EQ (plain.voice.lfo().getPhase(), 0.0f);
    const auto lfo = plain.traceSnapshot (lfoSource, 1);
    EXPECT_FLOAT_EQ (lfo[0], -1.0f); // the triangle starts at its trough
}

TEST (VoiceNotes, VelocityScalesFollowTheirAmounts)
{
    // The scale is 1 - amount + amount * velocity, with velocity clamped to 0..1 and amounts above
    // 1 acting as 1: amount 0.5 at velocity 0.5 gives 0.75, amount 2 at 0.5 gives 0.5, velocity
    // 1.7 gives 1 and -0.2 gives 0.
    struct Case { float amount, velocity, scale; };
    const Case cases[] = {
        { 1.0f, 0.25f, 0.25f }, { 0.0f, 0.25f, 1.0f }, { 0.5f, 0.5f, 0.75f },
        { 1.0f, 1.7f, 1.0f }, { 1.0f, -0.2f, 0.0f }, { 2.0f, 0.5f, 0.5f },
    };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.parameters.set ("ampAttack", 0.001f);
        rig.parameters.set ("ampSustain", 1.0f);
        for (auto id : { "velToAmpEnv", "velToFilterEnv", "velToDrive" })
            rig.parameters.set (id, c.amount);
        rig.voice.noteOn (40, c.velocity, false);
        EXPECT_FLOAT_EQ (rig.voice.amplifierVelocityScale(), c.scale) << c.amount << " " << c.velocity;
        EXPECT_FLOAT_EQ (rig.voice.filterEnvelopeVelocityScale(), c.scale);
        EXPECT_FLOAT_EQ (rig.voice.driveVelocityScale(), c.scale);

        rig.render (480); // into the sustain
        // With sustain 1 the held envelope level equals the velocity scale, so the scale is
        // visible in the snapshot too.
        EXPECT_FLOAT_EQ (snapshotAt (rig.voice, ampEnvSource), c.scale);
        // The velocity source reports the clamped velocity, not the scale.
        EXPECT_FLOAT_EQ (snapshotAt (rig.voice, velocitySource), std::clamp (c.velocity, 0.0f, 1.0f));
    }
}

//==============================================================================
TEST (VoiceEnvelopes, ReleaseContinuesWhenSettingsChangeMidRelease)
{
    VoiceRig rig;
    rig.parameters.set ("ampAttack", 0.001f);
    rig.parameters.set ("ampSustain", 1.0f);
    rig.parameters.set ("ampRelease", 0.2f);
    rig.voice.noteOn (40, 1.0f, false);
    rig.render (480);
    rig.voice.noteOff();
    // A 0.2 s release is 9600 samples, so after 2400 the level has fallen linearly from 1 to 0.75.
    rig.render (2400); // a quarter of the way down
    const float before = snapshotAt (rig.voice, ampEnvSource);
    ASSERT_NEAR (before, 0.75f, 0.01f);

    // Sustain 0 is where the framework's ADSR would drop to silence at once.
    rig.parameters.set ("ampSustain", 0.0f);
    rig.parameters.set ("ampRelease", 0.5f);
    const auto trace = rig.traceSnapshot (ampEnvSource, 30000);

    // The first traced sample continues from the level reached before the change, within 1e-4,
    // with no jump.
    EXPECT_NEAR (trace[0], before, 1e-4f);
    EXPECT_LT (velmora::test::largestStep (trace), 1e-4f);
    // Index of the first exact zero, that is, where the release ends.
    const auto silentAt = std::find (trace.begin(), trace.end(), 0.0f) - trace.begin();
    // The release goes on at the new slope: 1 per 0.5 s, so the remaining 0.75 lasts 0.375 s.
    EXPECT_NEAR ((double) silentAt, 0.375 * hostRate, 2.0);
}

TEST (VoiceEnvelopes, ReleaseTimeZeroSilencesAtOnce)
{
    VoiceRig rig;
    rig.parameters.set ("ampRelease", 0.0f);
    rig.voice.noteOn (40, 1.0f, false);
    rig.render (480);
    rig.voice.noteOff();
    // noteOff alone, without a render, ends the envelope and clears the current note when the
    // release time is 0.
    EXPECT_FALSE (rig.voice.amplifierEnvelope().isActive());
    EXPECT_EQ (rig.voice.currentNote(), -1);
}

TEST (VoiceEnvelopes, AmpCurveShapesTheEnvelope)
{
    struct Case { float curve, level; };
    // Curve 0 is linear and holds the sustain of 0.5; curve 1 gives 0.5^0.4, about 0.758; curve 2
    // gives 0.5 cubed, 0.125.
    for (const auto& c : { Case { 0.0f, 0.5f }, Case { 1.0f, std::pow (0.5f, 0.4f) }, Case { 2.0f, 0.125f } })
    {
        VoiceRig rig;
        rig.parameters.set ("ampAttack", 0.001f);
        rig.parameters.set ("ampDecay", 0.001f);
        rig.parameters.set ("ampSustain", 0.5f);
        rig.parameters.set ("ampEnvCurve", c.curve);
        rig.voice.noteOn (40, 1.0f, false);
        rig.render (480);
        EXPECT_FLOAT_EQ (snapshotAt (rig.voice, ampEnvSource), c.level) << "curve " << c.curve;
    }
}

TEST (VoiceEnvelopes, LogCurveFadesToZeroInsteadOfStepping)
{
    VoiceRig rig;
    rig.parameters.set ("ampAttack", 0.001f);
    rig.parameters.set ("ampSustain", 1.0f);
    rig.parameters.set ("ampRelease", 0.05f);
    rig.parameters.set ("ampEnvCurve", 1.0f);
    rig.voice.noteOn (40, 1.0f, false);
    rig.render (480);
    rig.voice.noteOff();
    // 2600 samples cover the 2400-sample release with 200 to spare, so the trace must end at zero.
    const auto trace = rig.traceSnapshot (ampEnvSource, 2600);
    ASSERT_EQ (trace.back(), 0.0f);

    // value^0.4 alone would step from about 0.045 to 0 at the end of this
    // 2400-sample release.
    const auto lastNonZero = std::find (trace.begin(), trace.end(), 0.0f) - 1;
    EXPECT_LT (*lastNonZero, 0.01f);
    EXPECT_LT (velmora::test::largestStep (trace), 0.01f);
}

TEST (VoiceEnvelopes, FilterEnvelopeSettingsGlideOverFiveMilliseconds)
{
    VoiceRig rig (hostRate, 48); // 1 ms chunks
    rig.parameters.set ("filterAttack", 0.001f);
    rig.parameters.set ("filterDecay", 0.001f);
    rig.parameters.set ("filterSustain", 0.6f);
    rig.voice.noteOn (40, 1.0f, false);
    rig.render (480);
    // 480 samples are ten 1 ms chunks, well past attack and decay, so the level sits exactly on
    // the sustain.
    ASSERT_FLOAT_EQ (snapshotAt (rig.voice, filterEnvLevel), 0.6f);

    rig.parameters.set ("filterSustain", 0.0f);
    std::vector<float> levels;
    for (int chunk = 0; chunk < 12; ++chunk)
    {
        rig.render (48);
        levels.push_back (snapshotAt (rig.voice, filterEnvLevel));
    }
    EXPECT_EQ (levels[0], 0.6f); // the first chunk still runs on the old setting
    // The setting then moves one fifth of the way per millisecond, and the
    // sustaining level follows each new value over 5 ms, without a step.
    EXPECT_NEAR (levels[1], 0.6f - 0.12f / 5.0f, 1e-4f);
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_LE (levels[i], levels[i - 1]) << i;
    EXPECT_GT (levels[8], 0.0f);
    // Chunk 8 is still above zero and chunk 9 is the first to reach it.
    EXPECT_EQ (levels[9], 0.0f) << "5 ms after the setting's last move";
    EXPECT_EQ (levels[11], 0.0f);
}

TEST (VoiceEnvelopes, DcwSourceTwoFollowsOscillatorOnesSetInClone)
{
    for (float relation : { 0.0f, 1.0f, 2.0f })
    {
        VoiceRig rig;
        for (auto prefix : { "osc1Dcw", "osc2Dcw" })
        {
            rig.parameters.set (juce::String (prefix) + "Attack", 0.001f);
            rig.parameters.set (juce::String (prefix) + "Decay", 0.001f);
        }
        rig.parameters.set ("osc1DcwSustain", 0.3f);
        rig.parameters.set ("osc2DcwSustain", 0.9f);
        // Relation 2 gives oscillator 2's DCW envelope oscillator 1's settings; 0 and 1 leave it
        // on its own.
        rig.parameters.set ("oscRelation", relation);
        rig.voice.noteOn (40, 1.0f, false);
        rig.render (480);
        EXPECT_FLOAT_EQ (snapshotAt (rig.voice, dcwSource1), 0.3f) << "relation " << relation;
        EXPECT_FLOAT_EQ (snapshotAt (rig.voice, dcwSource2), relation == 2.0f ? 0.3f : 0.9f) << "relation " << relation;
    }
}

TEST (VoiceEnvelopes, AbsentParametersUseTheReadersDefaults)
{
    VoiceRig rig;
    // These IDs are removed, so the voice falls back to its own values for them after the prepare
    // below.
    for (auto id : { "filterAttack", "filterDecay", "filterSustain", "filterRelease", "ampAttack", "ampDecay", "lfo1Rate" })
        rig.parameters.remove (id);
    rig.parameters.set ("ampSustain", 0.7f);
    rig.prepare();
    rig.voice.noteOn (40, 1.0f, false);
    EXPECT_NEAR (rig.voice.lfo().getRate(), 0.05f, 1e-6f); // absent reads 0, clamped to the range

    // Absent amp times are 0: straight to the sustain level.
    EXPECT_FLOAT_EQ (rig.traceSnapshot (ampEnvSource, 1)[0], 0.7f);
    // The filter envelope falls back to 5 ms attack, 500 ms decay, sustain 0.6.
    rig.render (240);
    // 240 samples is 5 ms: the attack has ended and the 500 ms decay has barely begun.
    EXPECT_GT (snapshotAt (rig.voice, filterEnvLevel), 0.97f);
    rig.render (48000);
    // 48000 samples is a full second, twice the decay time, so the level has settled on the
    // fallback sustain.
    EXPECT_FLOAT_EQ (snapshotAt (rig.voice, filterEnvLevel), 0.6f);
}

TEST (VoiceSmoothing, SmoothersJumpAtANoteFromSilenceAndRampWhileSounding)
{
    VoiceRig rig;
    rig.parameters.set ("lfo1Shape", 2.0f); // square: +1 for the first half cycle
    rig.parameters.set ("lfo1Rate", 0.05f);
    rig.parameters.set ("lfo1Depth", 0.8f);
    rig.voice.noteOn (40, 1.0f, false);
    // The square's +1 times depth 0.8; a note from silence takes the depth at once rather than
    // ramping from 0.
    EXPECT_FLOAT_EQ (rig.traceSnapshot (lfoSource, 1)[0], 0.8f);

    rig.parameters.set ("lfo1Depth", 0.0f);
    const auto ramp = rig.traceSnapshot (lfoSource, 300);
    // Depth falls linearly from 0.8 to 0 over 240 samples, so halfway, at sample 119, the source
    // reads 0.4.
    EXPECT_NEAR (ramp[119], 0.4f, 0.01f); // 5 ms at 48 kHz is 240 steps
    EXPECT_EQ (ramp[239], 0.0f);
    // No step exceeds one 240th of the 0.8 change, so the ramp is linear and not a jump.
    EXPECT_LT (velmora::test::largestStep (ramp), 0.8f / 240.0f + 1e-5f);

    // A new note while sounding keeps ramping; from silence it jumps again.
    rig.parameters.set ("lfo1Depth", 1.0f);
    rig.voice.noteOn (41, 1.0f, false);
    // While sounding, the depth starts its ramp from 0 toward 1, so the first sample stays below
    // 0.1.
    EXPECT_LT (rig.traceSnapshot (lfoSource, 1)[0], 0.1f);
    rig.voice.reset();
    rig.voice.noteOn (42, 1.0f, false);
    EXPECT_FLOAT_EQ (rig.traceSnapshot (lfoSource, 1)[0], 1.0f);
}

//==============================================================================
TEST (VoiceLfo, SyncedLfoRunsAtTheTempoDivision)
{
    struct Case { float tempo; float expectedHz; };
    // A "1/8" at 120 bpm is 2 beats per second over half a beat, 4 Hz; at 90 bpm, 3 Hz. Tempo 0
    // runs as 120.
    for (const auto& c : { Case { 120.0f, 4.0f }, Case { 90.0f, 3.0f }, Case { 0.0f, 4.0f } }) // tempo 0 runs at 120
    {
        VoiceRig rig;
        rig.parameters.set ("lfo1Sync", 1.0f);
        rig.parameters.setNormalised ("lfo1Rate", 0.5f); // "1/8"
        rig.parameters.set ("lfo1Shape", 2.0f);
        rig.parameters.set ("lfo1Depth", 1.0f);
        rig.parameters.set ("ampSustain", 1.0f);
        rig.voice.tempoBpm = c.tempo;
        rig.voice.noteOn (40, 1.0f, false);

        // A second of samples, so the count of falling edges equals the rate in Hz.
        const auto trace = rig.traceSnapshot (lfoSource, (int) hostRate);
        int fallingEdges = 0;
        for (size_t i = 1; i < trace.size(); ++i)
            fallingEdges += trace[i - 1] > 0.0f && trace[i] < 0.0f ? 1 : 0;
        EXPECT_EQ ((float) fallingEdges, c.expectedHz) << "tempo " << c.tempo;
    }
}

TEST (VoiceLfo, DepthScalesTheSourceAndRetrigStartsEachNoteAtPhaseZero)
{
    VoiceRig rig;
    rig.parameters.set ("lfo1Shape", 1.0f);
    rig.parameters.set ("lfo1Rate", 2.0f);
    rig.parameters.set ("lfo1Depth", 0.5f);
    rig.parameters.set ("lfo1Retrig", 1.0f);
    rig.voice.noteOn (40, 1.0f, false);
    // The triangle's trough of -1 scaled by depth 0.5.
    EXPECT_FLOAT_EQ (rig.traceSnapshot (lfoSource, 1)[0], -0.5f);
    rig.render (5000);
    rig.voice.noteOn (41, 1.0f, false);
    // After 5000 samples the phase has moved, yet retrig puts the new note back at the trough.
    EXPECT_FLOAT_EQ (rig.traceSnapshot (lfoSource, 1)[0], -0.5f);

    // Free running (and no phase reset): the next note starts wherever the LFO is.
    rig.parameters.set ("lfo1Retrig", 0.0f);
    rig.parameters.set ("phaseMode", 0.0f);
    rig.render (5000);
    const float phase = rig.voice.lfo().getPhase();
    rig.voice.noteOn (42, 1.0f, false);
    // With retrig and phase reset both off, noteOn leaves the phase exactly where it was.
    EXPECT_EQ (rig.voice.lfo().getPhase(), phase);
}

//==============================================================================
TEST (VoiceRandom, NoteRandomIsDrawnAtEveryNoteStartAndHeldMeanwhile)
{
    // A note from silence takes its value at once; a note over a sounding one
    // moves to its own over 5 ms (240 samples), as the other per-note values do.
    VoiceRig rig;
    std::vector<float> values;
    for (int note = 0; note < 6; ++note)
    {
        // Odd notes are legato, so both kinds of note must draw a new value.
        rig.voice.noteOn (40 + note, 1.0f, note % 2 == 1); // legato notes draw too
        const auto trace = rig.traceSnapshot (noteRandomSource, 400);
        // The first note, from silence, is constant over the whole trace; later notes settle at
        // sample 239, the last of the 240-sample ramp.
        const size_t arrival = note == 0 ? 0 : 239;
        for (size_t i = arrival; i < trace.size(); ++i)
            ASSERT_EQ (trace[i], trace.back()) << "note " << note << " sample " << i;
        if (note > 0)
        {
            // One step of a linear 240-sample ramp from the previous value toward the new one.
            const float step = (trace.back() - values.back()) / 240.0f;
            EXPECT_NEAR (trace.front(), values.back() + step, 1e-5f) << note;
        }
        values.push_back (trace.back());
    }
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_GE (values[i], -1.0f);
        EXPECT_LE (values[i], 1.0f);
        if (i > 0)
        {
            // Consecutive notes must not repeat a value.
            EXPECT_NE (values[i], values[i - 1]);
        }
    }
}

TEST (VoiceRandom, SmoothRandomWandersWithoutJumps)
{
    VoiceRig rig;
    rig.parameters.set ("ampSustain", 1.0f);
    rig.voice.noteOn (40, 1.0f, false);
    const auto trace = rig.traceSnapshot (smoothRandomSource, (int) hostRate);
    // Start inverted so the first sample sets both bounds.
    float low = 1.0f, high = -1.0f;
    for (float v : trace)
    {
        low = std::min (low, v);
        high = std::max (high, v);
    }
    EXPECT_GE (low, -1.0f);
    EXPECT_LE (high, 1.0f);
    EXPECT_GT (high - low, 0.3f); // eight new targets in a second
    // A 50 ms one-pole toward targets at most 2 apart moves less than 2/2400 per sample.
    EXPECT_LT (velmora::test::largestStep (trace), 2.0f / 2400.0f);
}

//==============================================================================
TEST (VoiceDeterminism, FreshVoicesRenderBitIdenticalOutput)
{
    auto performance = [] (VoiceRig& rig) {
        setMovingPatch (rig.parameters);
        rig.parameters.set ("glideTime", 0.03f);
        // Each run prepares again, so the second run on the first rig starts like a fresh voice.
        rig.prepare();
        std::vector<float> out;
        const auto append = [&] (const juce::AudioBuffer<float>& b) { appendBothChannels (out, b); };
        rig.voice.noteOn (40, 0.9f, false);
        append (rig.render (3000, 333));
        for (int element : { lfoSource, noteRandomSource, smoothRandomSource, ampEnvSource })
        {
            const auto t = rig.traceSnapshot (element, 500);
            out.insert (out.end(), t.begin(), t.end());
        }
        rig.voice.noteOn (47, 0.5f, true);
        append (rig.render (3000, 100));
        rig.voice.noteOff();
        append (rig.render (9000, 512));
        rig.voice.noteOn (52, 0.7f, false);
        for (int element : { lfoSource, noteRandomSource, smoothRandomSource, ampEnvSource })
        {
            const auto t = rig.traceSnapshot (element, 500);
            out.insert (out.end(), t.begin(), t.end());
        }
        return out;
    };

    VoiceRig first, second;
    const auto a = performance (first);
    const auto b = performance (second);
    ASSERT_EQ (a.size(), b.size());
    // memcmp compares bit patterns, so the runs must match exactly, not just within a tolerance.
    EXPECT_EQ (0, std::memcmp (a.data(), b.data(), a.size() * sizeof (float)));

    // A new playback start (prepare and reset) replays the performance exactly.
    const auto c = performance (first);
    EXPECT_EQ (0, std::memcmp (a.data(), c.data(), a.size() * sizeof (float)));
}

TEST (VoiceDeterminism, PreparedAgainAtAnotherRatePlaysAsAFreshVoice)
{
    // A host that changes its sample rate prepares the voice again: every
    // coefficient it keeps must follow the new rate, whatever it was given before.
    struct Setting { const char* id; float value; };
    // A short patch for the feedback path alone; the longer one switches on most processing
    // blocks.
    const std::vector<Setting> feedback { { "feedbackAmount", 1.0f }, { "feedbackTone", 2500.0f } };
    const std::vector<Setting> everything {
        { "osc1Wave", 3 }, { "osc2Wave", 5 }, { "osc2Detune", 9 }, { "reeseSpread", 0.6f }, { "reeseBeat", 3 },
        { "oscDrift", 0.3f }, { "pdMorphAmount", 0.5f }, { "subMode", 1 }, { "subLevel", -9 },
        { "noiseLevel", -30 }, { "noiseRouting", 0.5f }, { "noiseHpf", 3000 }, { "drive", 12 }, { "driveMix", 0.9f },
        { "driveAutoMakeup", 1 }, { "feedbackAmount", 0.3f }, { "feedbackTone", 4000 }, { "character", 0.8f },
        { "filterEnabled", 1 }, { "filterReso", 0.5f }, { "filterEnvAmount", 24 }, { "phaseStereo", 0.5f },
        { "lfo1Depth", 0.5f }, { "lfo1Rate", 3 }, { "mbdEnable", 1 }, { "mbdLowAmount", 6 }, { "mbdMidAmount", 9 },
        { "mbdHighAmount", 6 }, { "mbdMix", 0.8f }, { "mbdHighCross", 8000 }, { "modFxEnable", 1 },
        { "modFxDepth", 0.6f }, { "modFxFeedback", 0.4f }, { "postEqEnable", 1 }, { "postEqTilt", 3 },
        { "postEqNotchHz", 6000 }, { "postEqNotchDepth", 0.5f }, { "monoLowFreq", 200 }, { "glideTime", 0.05f },
    };
    struct Case
    {
        const char* name;
        std::vector<Setting> patch;
        float filterModel, modFxMode;
        double firstRate, secondRate;
    };
    // Each case plays at the first rate, then moves to the second; the pairs run both upward and
    // downward, one from 8 kHz.
    const Case cases[] = {
        { "feedback", feedback, 0, 0, 96000.0, 48000.0 },
        { "feedback", feedback, 0, 0, 44100.0, 96000.0 },
        { "phase filter, phaser", everything, 3, 2, 96000.0, 44100.0 },
        { "diode filter, chorus", everything, 1, 0, 44100.0, 96000.0 },
        { "state filter, flanger", everything, 2, 1, 8000.0, 48000.0 },
    };

    auto performance = [] (VoiceRig& rig) {
        std::vector<float> out;
        const auto append = [&] (const juce::AudioBuffer<float>& b) { appendBothChannels (out, b); };
        rig.voice.noteOn (40, 0.9f, false);
        append (rig.render (6000, 333));
        rig.voice.noteOn (47, 0.6f, false);
        append (rig.render (3000, 333));
        rig.voice.noteOff();
        append (rig.render (3000, 333));
        return out;
    };

    for (const auto& c : cases)
    {
        // The fresh rig only ever runs at the second rate; the moved rig plays once at the first
        // rate before being prepared at the second.
        auto fresh = std::make_unique<VoiceRig> (c.secondRate);
        auto moved = std::make_unique<VoiceRig> (c.firstRate);
        for (auto* rig : { fresh.get(), moved.get() })
        {
            for (const auto& s : c.patch)
                rig->parameters.set (s.id, s.value);
            rig->parameters.set ("filterModel", c.filterModel);
            rig->parameters.set ("modFxMode", c.modFxMode);
            rig->prepare();
        }
        performance (*moved);
        moved->voice.prepare (c.secondRate, moved->maximumBlockSize);
        // Reset after the new prepare, so both rigs start the compared performance from the same
        // state.
        moved->voice.reset();

        const auto expected = performance (*fresh);
        const auto played = performance (*moved);
        ASSERT_EQ (expected.size(), played.size());
        float largest = 0.0f;
        for (size_t i = 0; i < expected.size(); ++i)
            largest = std::max (largest, std::abs (expected[i] - played[i]));
        // Exact equality: any coefficient or state kept from the first rate would show as a
        // nonzero difference.
        EXPECT_EQ (largest, 0.0f) << c.name << ", " << c.firstRate << " Hz then " << c.secondRate << " Hz";
    }
}

//==============================================================================
TEST (VoiceRender, IdleVoiceAndEmptyCallsLeaveTheBufferUntouched)
{
    VoiceRig rig;
    juce::AudioBuffer<float> buffer (2, 256);
    // Fill with 0.25 so that any write by the voice shows up.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 256);

    rig.voice.render (buffer, 0, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (float v : velmora::test::channelSamples (buffer, ch))
            ASSERT_EQ (v, 0.25f);

    // A call of no samples changes no state.
    setMovingPatch (rig.parameters);
    rig.voice.noteOn (40, 1.0f, false);
    rig.render (100);
    const float level = rig.voice.amplifierEnvelope().getLevel();
    const float lfoPhase = rig.voice.lfo().getPhase();
    // Zero samples at offset 10: the envelope level and LFO phase must stay as they were.
    rig.voice.render (buffer, 10, 0);
    EXPECT_EQ (rig.voice.amplifierEnvelope().getLevel(), level);
    EXPECT_EQ (rig.voice.lfo().getPhase(), lfoPhase);
}

TEST (VoiceRender, NoteStartFromSilenceIsDeclicked)
{
    VoiceRig rig;
    rig.parameters.set ("ampAttack", 0.001f);
    rig.parameters.set ("subLevel", -6.0f);
    rig.voice.noteOn (45, 1.0f, false);
    const auto out = velmora::test::channelSamples (rig.render (4800), 0);
    // The first sample is silent even with a 1 ms attack.
    EXPECT_EQ (out[0], 0.0f);
    // From 3 ms on the declick is over: the level holds what the envelope gives.
    const std::vector<float> early (out.begin() + 144, out.begin() + 1104);
    const std::vector<float> late (out.begin() + 2400, out.begin() + 3360);
    EXPECT_NEAR (velmora::test::rmsDb (early), velmora::test::rmsDb (late), 1.0);
    // Within the first 200 samples no sample-to-sample step reaches 0.1.
    EXPECT_LT (velmora::test::largestStep (std::vector<float> (out.begin(), out.begin() + 200)), 0.1f);
}

TEST (VoiceRender, OneChannelBufferReceivesTheScaledSumOfBothSides)
{
    VoiceRig stereo, mono;
    for (auto* rig : { &stereo, &mono })
    {
        rig->parameters.set ("stereoWidth", 1.0f);
        rig->parameters.set ("osc2Level", 0.0f);
        rig->parameters.set ("osc2Detune", 30.0f);
        rig->voice.noteOn (45, 1.0f, false);
    }
    const auto s = stereo.render (2048);
    const auto m = mono.render (2048, 0, 1);
    for (int i = 0; i < 2048; ++i)
        ASSERT_NEAR (m.getSample (0, i), (s.getSample (0, i) + s.getSample (1, i)) * 0.7071068f, 1e-6f) << i;
}

//==============================================================================
TEST (VoiceRealTime, RenderAndNoteHandlingDoNotAllocate)
{
    VoiceRig rig (hostRate, 512);
    auto& p = rig.parameters;
    auto& voice = rig.voice;
    setMovingPatch (p);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::AudioBuffer<float> mono (1, 512);

    // Parameter IDs are looked up before counting: a juce::String allocates.
    struct Setting { const char* id; std::atomic<float>* value; };
    std::vector<Setting> settings;
    for (auto id : { "drivePosition", "subRouting", "feedbackPosition", "filterModel", "driveMode", "mbdEnable", "modFxEnable",
                     "postEqEnable", "lfo1Shape", "lfo1Sync", "ampEnvCurve", "filterCutoff", "octave", "mod2Source",
                     "matrix2Mode", "matrix2Curve", "mod2Target1Dest", "mod2Target1Depth", "oscRelation" })
        settings.push_back ({ id, p.rawValue (id) });
    auto set = [&] (const char* id, float v) {
        for (auto& s : settings)
            if (std::strcmp (s.id, id) == 0)
                s.value->store (v);
    };

    // Only allocations from here on count; the setup above may allocate.
    velmora::test::ScopedAllocationCounter counter;

    voice.noteOn (40, 0.8f, false);
    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        // Block lengths cycle 512, 1 and 77, so full, single-sample and odd-length calls all
        // occur.
        const int n = block % 3 == 0 ? 512 : (block % 3 == 1 ? 1 : 77);
        voice.render (buffer, 0, n);
        // A one-channel render every block covers the mono path too.
        voice.render (mono, 0, 64);

        // Switches that cross-fade, swap chains or reset blocks.
        set ("drivePosition", (float) (block % 2));
        set ("subRouting", (float) ((block / 2) % 2));
        set ("feedbackPosition", (float) ((block / 3) % 2));
        set ("filterModel", (float) (block % 4));
        set ("driveMode", (float) (block % 3));
        set ("mbdEnable", (float) ((block / 4) % 2));
        set ("modFxEnable", (float) ((block / 5) % 2));
        set ("postEqEnable", (float) ((block / 6) % 2));
        set ("lfo1Shape", (float) (block % 4));
        set ("lfo1Sync", (float) ((block / 7) % 2));
        set ("ampEnvCurve", (float) (block % 3));
        set ("filterCutoff", 200.0f + 100.0f * (float) block);
        set ("octave", (float) (block % 5));
        // Routes of every mode onto destinations that override, add or carry over.
        set ("mod2Source", (float) (block % 17));
        set ("matrix2Mode", (float) (block % 4));
        set ("matrix2Curve", (float) ((block / 4) % 2));
        // 7 and 59 share no factor, so over 40 blocks this reaches 40 different destinations, for
        // example block 9 gives 63 mod 59 = 4.
        set ("mod2Target1Dest", (float) ((block * 7) % 59));
        set ("mod2Target1Depth", 0.7f);
        set ("oscRelation", (float) ((block / 9) % 3));
        rig.macros.set (block % 4, (float) (block % 5) / 4.0f);
        voice.modWheel.store ((float) (block % 10) / 10.0f);
        voice.tempoBpm = 90.0f + (float) block;

        // Notes start at blocks 3, 11, 19, 27 and 35; those at 3, 19 and 35 are legato.
        if (block % 8 == 3)
            voice.noteOn (40 + block % 12, 0.7f, block % 16 == 3);
        // Releases at blocks 6, 14, 22, 30 and 38; block 30 also resets.
        if (block % 8 == 6)
            voice.noteOff();
        if (block == 30)
            voice.reset();
    }

    EXPECT_EQ (counter.allocations(), 0);
}
