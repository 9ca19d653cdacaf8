#include "dsp/Pitch.h"
#include "support/AudioMeasures.h"
#include "support/SampleRates.h"
#include "support/SignalAnalysis.h"
#include "support/SnapshotElements.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using velmora::dsp::noteToFrequency;
using velmora::test::ampEnvSource;
using velmora::test::beatPhaseSource;
using velmora::test::filterEnvLevel;
using velmora::test::filterEnvSource;
using velmora::test::firstMacroSource;
using velmora::test::firstSlotSum;
using velmora::test::hostRate;
using velmora::test::keySource;
using velmora::test::lfoSource;
using velmora::test::modWheelSource;
using velmora::test::velocitySource;
using velmora::test::VoiceRig;

namespace
{
// One matrix slot, addressed by its parameters as the editor would set them.
void route (velmora::test::PlainParameterSource& p, int slot, int source, int mode, int target, int destination, float depth)
{
    const juce::String s (slot);
    p.set ("mod" + s + "Source", (float) source);
    p.set ("matrix" + s + "Mode", (float) mode);
    p.set ("mod" + s + "Target" + juce::String (target) + "Dest", (float) destination);
    p.set ("mod" + s + "Target" + juce::String (target) + "Depth", depth);
}

// A plain cosine from oscillator 1 (DCW 0) at full sustain, with the blocks
// that might bend its level (drive, character saturation) out of the way.
void setPlainTone (velmora::test::PlainParameterSource& p)
{
    p.set ("ampSustain", 1.0f);
    p.set ("driveMix", 0.0f);
    p.set ("character", 0.0f);
}

// Level of the `hz` component of the left channel between `from` and `to` seconds.
double componentLevelDb (const juce::AudioBuffer<float>& buffer, double hz, double from, double to)
{
    const auto all = velmora::test::channelSamples (buffer, 0);
    const std::vector<float> part (all.begin() + (int) (from * hostRate), all.begin() + (int) (to * hostRate));
    return 20.0 * std::log10 (velmora::test::componentAmplitude (part, hostRate, hz));
}

// Rising zero crossings per second over a trace at the host rate.
double crossingsPerSecond (const std::vector<float>& trace)
{
    int first = -1, last = -1, count = 0;
    for (size_t i = 1; i < trace.size(); ++i)
        if (trace[i - 1] < 0.0f && trace[i] >= 0.0f)
        {
            if (first < 0)
                first = (int) i;
            last = (int) i;
            ++count;
        }
    return count > 1 ? (count - 1) * hostRate / (last - first) : 0.0;
}
} // namespace

//==============================================================================
TEST (VoiceModulation, SnapshotHoldsSourcesSlotSumsAndTheFilterEnvelope)
{
    VoiceRig rig;
    auto& p = rig.parameters;
    p.set ("ampSustain", 1.0f);
    route (p, 2, 3 /* mod wheel */, 0, 4, 4 /* osc1 dcw */, 0.5f);
    route (p, 5, 6 /* dcw env osc 1 */, 3 /* abs */, 1, 1 /* cutoff */, 0.2f);
    rig.macros.set (0, 0.25f);
    rig.macros.set (3, 0.75f);
    rig.voice.modWheel.store (0.6f);

    rig.voice.noteOn (60, 0.8f, false);
    rig.render (2000);
    const auto& snapshot = rig.voice.modulationSnapshot();

    EXPECT_EQ (snapshot[0], 0.0f);
    EXPECT_FLOAT_EQ (snapshot[velocitySource], 0.8f);
    EXPECT_FLOAT_EQ (snapshot[keySource], 60.0f / 127.0f);
    EXPECT_FLOAT_EQ (snapshot[modWheelSource], 0.6f);
    EXPECT_FLOAT_EQ (snapshot[firstMacroSource], 0.25f);
    EXPECT_FLOAT_EQ (snapshot[firstMacroSource + 1], 0.0f);
    EXPECT_FLOAT_EQ (snapshot[firstMacroSource + 3], 0.75f);
    // Slot 1 is the default velocity-to-amp route at depth 0.5.
    EXPECT_FLOAT_EQ (snapshot[firstSlotSum], 0.4f);
    EXPECT_FLOAT_EQ (snapshot[firstSlotSum + 1], 0.3f);
    // An absolute slot shows its source value.
    EXPECT_FLOAT_EQ (snapshot[firstSlotSum + 4], snapshot[6]);
    EXPECT_GT (snapshot[6], 0.0f);
    for (int slot : { 2, 3, 5, 6, 7 })
        EXPECT_EQ (snapshot[firstSlotSum + slot], 0.0f) << slot;
    EXPECT_GT (snapshot[filterEnvLevel], 0.0f);
    EXPECT_EQ (snapshot[filterEnvLevel], snapshot[filterEnvSource]);

    rig.voice.reset();
    for (int i = 0; i < velmora::dsp::Voice::modulationSnapshotSize; ++i)
        EXPECT_EQ (snapshot[i], 0.0f) << i;
}

// Oscillator 2's copies 2 Hz either side of the note: they beat 4 times a second.
void setFourHertzBeat (velmora::test::PlainParameterSource& p)
{
    setPlainTone (p);
    p.set ("reeseBeat", 2.0f);
    p.set ("reeseSpread", 1.0f);
}

// The beat phase's source value reaches the editor whether a route reads it
// or not; a routed slot shows the value its route used at the same sample.
TEST (VoiceModulation, BeatPhaseSourceShowsTheBeatWhetherRoutedOrNot)
{
    VoiceRig traced;
    setFourHertzBeat (traced.parameters);
    traced.voice.noteOn (45, 1.0f, false);
    EXPECT_NEAR (crossingsPerSecond (traced.traceSnapshot (beatPhaseSource, (int) hostRate)), 4.0, 0.05);

    VoiceRig plain, routed;
    setFourHertzBeat (plain.parameters);
    setFourHertzBeat (routed.parameters);
    route (routed.parameters, 3, beatPhaseSource, 0 /* up */, 1, 51 /* macro 1: nothing in the voice */, 0.5f);
    plain.voice.noteOn (45, 1.0f, false);
    routed.voice.noteOn (45, 1.0f, false);
    const auto& shown = plain.voice.modulationSnapshot();
    const auto& shownRouted = routed.voice.modulationSnapshot();
    float lowest = 1.0f, highest = -1.0f;
    // Blocks that end anywhere in a chunk, over more than a beat.
    for (int block = 0; block < 60; ++block)
    {
        plain.render (211);
        routed.render (211);
        const float value = shown[beatPhaseSource];
        ASSERT_EQ (shownRouted[beatPhaseSource], value) << block;
        ASSERT_FLOAT_EQ (shownRouted[firstSlotSum + 2], (value + 1.0f) * 0.5f * 0.5f) << block;
        lowest = std::min (lowest, value);
        highest = std::max (highest, value);
    }
    EXPECT_LT (lowest, -0.9f);
    EXPECT_GT (highest, 0.9f);
}

// A route from the beat phase moves its destination at every sample: "bidir"
// to the output level at depth 0.5 swings it 12 dB either way at the beat rate.
TEST (VoiceModulation, RoutedBeatPhaseMovesItsTargetAtTheBeatRate)
{
    auto play = [] (bool routed) {
        VoiceRig rig;
        setFourHertzBeat (rig.parameters);
        if (routed)
            route (rig.parameters, 3, beatPhaseSource, 2 /* bidir */, 1, 19 /* output */, 0.5f);
        rig.voice.noteOn (45, 1.0f, false);
        return velmora::test::channelSamples (rig.render ((int) (1.2 * hostRate)), 0);
    };
    const auto plain = play (false);
    const auto routed = play (true);

    // The level difference over 5 ms windows, in dB.
    constexpr int window = 240;
    auto rms = [] (const std::vector<float>& x, int from) {
        double sum = 0.0;
        for (int i = from; i < from + window; ++i)
            sum += (double) x[(size_t) i] * x[(size_t) i];
        return std::sqrt (sum / window);
    };
    std::vector<float> difference;
    for (int from = (int) (0.1 * hostRate); from + window <= (int) plain.size(); from += window)
        difference.push_back ((float) (20.0 * std::log10 (rms (routed, from) / rms (plain, from))));

    EXPECT_NEAR (*std::max_element (difference.begin(), difference.end()), 12.0, 0.5);
    EXPECT_NEAR (*std::min_element (difference.begin(), difference.end()), -12.0, 0.5);
    EXPECT_NEAR (crossingsPerSecond (difference) / window, 4.0, 0.2);
}

TEST (VoiceModulation, CutoffRoutesMoveTheFilterAsHeard)
{
    // A cosine at the ladder's cutoff comes out 12 dB down; the filter open
    // at 20 kHz is the reference.
    constexpr int note = 75;
    const double hz = noteToFrequency (note);
    auto play = [&] (auto&& configure) {
        VoiceRig rig;
        setPlainTone (rig.parameters);
        configure (rig);
        rig.voice.noteOn (note, 1.0f, false);
        return componentLevelDb (rig.render ((int) (0.5 * hostRate)), hz, 0.2, 0.5);
    };
    const double open = play ([] (VoiceRig&) {});

    // "abs" from the mod wheel sets the base to 20 x 1000^wheel Hz, whatever the cutoff parameter says.
    const double absolute = play ([&] (VoiceRig& rig) {
        rig.parameters.set ("filterCutoff", 100.0f);
        route (rig.parameters, 3, 3, 3, 1, 1, 0.6f);
        rig.voice.modWheel.store ((float) (std::log (hz / 20.0) / std::log (1000.0)));
    });
    EXPECT_NEAR (absolute - open, -12.04, 0.3);

    // "down" at depth 0.5 from a full wheel takes 24 semitones off.
    const double down = play ([&] (VoiceRig& rig) {
        rig.parameters.set ("filterCutoff", (float) (hz * 4.0));
        route (rig.parameters, 3, 3, 1, 1, 1, 0.5f);
        rig.voice.modWheel.store (1.0f);
    });
    EXPECT_NEAR (down - open, -12.04, 0.3);
}

// The default route, velocity to "amp" at depth 0.5: the level runs from half
// at velocity 0 to full at velocity 1, rising all the way.
TEST (VoiceModulation, OutputLevelRisesWithVelocityOnTheDefaultRoute)
{
    constexpr int note = 69;
    auto play = [&] (float velocity) {
        VoiceRig rig;
        setPlainTone (rig.parameters);
        rig.voice.noteOn (note, velocity, false);
        return componentLevelDb (rig.render ((int) (0.4 * hostRate)), noteToFrequency (note), 0.1, 0.4);
    };
    const double full = play (1.0f);
    double below = -1000.0;
    for (float velocity : { 0.05f, 0.3f, 0.5f, 0.8f, 1.0f })
    {
        const double level = play (velocity);
        EXPECT_GT (level, below + 0.1) << velocity;
        EXPECT_NEAR (level - full, 20.0 * std::log10 (0.5 + 0.5 * velocity), 0.05) << velocity;
        below = level;
    }
}

TEST (VoiceModulation, MacroValuesFromTheOwnerDriveTheirTargets)
{
    constexpr int note = 69;
    auto play = [&] (float macroValue) {
        VoiceRig rig;
        setPlainTone (rig.parameters);
        for (int t = 1; t <= 8; ++t)
            rig.parameters.set ("macro2Target" + juce::String (t) + "Dest", 0.0f);
        rig.parameters.set ("macro2Target8Dest", 8.0f); // osc1 level
        rig.parameters.set ("macro2Target8Depth", -0.2f); // -12 dB at full
        rig.macros.set (1, macroValue);
        rig.voice.noteOn (note, 1.0f, false);
        const auto out = rig.render ((int) (0.4 * hostRate));
        EXPECT_FLOAT_EQ (rig.voice.modulationSnapshot()[firstMacroSource + 1], macroValue);
        EXPECT_FLOAT_EQ (rig.voice.modulationSnapshot()[firstSlotSum], 0.5f) << "slot 1 holds its own route only";
        return componentLevelDb (out, noteToFrequency (note), 0.1, 0.4);
    };
    const double rest = play (0.0f);
    EXPECT_NEAR (play (0.5f) - rest, -6.0, 0.05);
    EXPECT_NEAR (play (1.0f) - rest, -12.0, 0.05);
}

//==============================================================================
TEST (VoiceModulationCarryOvers, EnvelopeOffsetsReshapeTheEnvelopesFromTheNextChunk)
{
    auto attackSamples = [] (float depth, float sustainDepth) {
        VoiceRig rig;
        rig.parameters.set ("ampAttack", 0.05f);
        rig.parameters.set ("ampSustain", 1.0f);
        route (rig.parameters, 2, 1 /* velocity */, 0, 1, 43 /* amp atk */, depth);
        route (rig.parameters, 2, 1, 0, 2, 45 /* amp sus */, sustainDepth);
        rig.voice.noteOn (40, 1.0f, false);
        const auto trace = rig.traceSnapshot (ampEnvSource, (int) (0.5 * hostRate));
        int peak = 0;
        while (peak < (int) trace.size() && trace[(size_t) peak] < 0.999f)
            ++peak;
        return std::pair { peak, trace.back() };
    };

    // +1 octave (4 x 0.25) doubles the attack; -1 halves it.
    EXPECT_NEAR (attackSamples (0.0f, 0.0f).first, 0.05 * hostRate, 10.0);
    EXPECT_NEAR (attackSamples (0.25f, 0.0f).first, 0.1 * hostRate, 10.0);
    EXPECT_NEAR (attackSamples (-0.25f, 0.0f).first, 0.025 * hostRate, 10.0);
    // Sustain moves by the amount itself: 1 - 0.4.
    EXPECT_NEAR (attackSamples (0.0f, -0.4f).second, 0.6f, 1.0e-3f);
}

TEST (VoiceModulationCarryOvers, Oscillator2PhaseAmountTurnsTheNextNoteStartButNotInClone)
{
    // Two equal cosines: in phase they add, half a cycle apart they cancel.
    auto secondNoteLevel = [] (bool cloneDuringFirst) {
        VoiceRig rig;
        auto& p = rig.parameters;
        setPlainTone (p);
        p.set ("osc2Level", 0.0f);
        route (p, 2, 1 /* velocity */, 0, 1, 12 /* osc2 phase */, 1.0f); // 180 degrees at velocity 1
        p.set ("oscRelation", cloneDuringFirst ? 2.0f : 0.0f);
        rig.voice.noteOn (57, 1.0f, false);
        const double first = componentLevelDb (rig.render ((int) (0.2 * hostRate)), noteToFrequency (57), 0.05, 0.2);
        p.set ("oscRelation", 0.0f);
        rig.voice.noteOn (57, 1.0f, false);
        return componentLevelDb (rig.render ((int) (0.2 * hostRate)), noteToFrequency (57), 0.05, 0.2) - first;
    };
    EXPECT_LT (secondNoteLevel (false), -40.0);
    EXPECT_NEAR (secondNoteLevel (true), 0.0, 0.1);
}

TEST (VoiceModulationCarryOvers, LfoRateAndDepthRoutesActFromTheNextSample)
{
    struct Case { const char* what; int mode; float wheel; float depth; int destination; double hz; float amplitude; };
    const Case cases[] = {
        { "no route",                       0, 0.0f,   0.0f, 0,  1.0, 1.0f },
        { "abs sets the rate",              3, (float) (std::log (80.0) / std::log (400.0)), 1.0f, 17, 4.0, 1.0f },
        { "up adds 20 Hz x amount",         0, 1.0f,   0.1f, 17, 3.0, 1.0f },
        { "abs sets the depth",             3, 0.5f,   1.0f, 18, 1.0, 0.5f },
        { "down takes depth off",           1, 1.0f,   0.3f, 18, 1.0, 0.7f },
    };
    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.parameters.set ("ampSustain", 1.0f);
        rig.parameters.set ("lfo1Rate", 1.0f);
        rig.parameters.set ("lfo1Depth", 1.0f);
        if (c.destination != 0)
            route (rig.parameters, 4, 3, c.mode, 1, c.destination, c.depth);
        rig.voice.modWheel.store (c.wheel);
        rig.voice.noteOn (40, 1.0f, false);
        rig.render ((int) (0.1 * hostRate));
        const auto lfo = rig.traceSnapshot (lfoSource, (int) (2.0 * hostRate));
        EXPECT_NEAR (crossingsPerSecond (lfo), c.hz, 0.02 * c.hz) << c.what;
        EXPECT_NEAR (velmora::test::peak (lfo), c.amplitude, 1.0e-3f) << c.what;
    }
}

TEST (VoiceModulation, AnOverriddenBaseWaitsUntilTheOverrideEnds)
{
    // Oscillator 1's level comes from an absolute route (0 dB) while its
    // parameter moves from -90 dB to 0 dB. The parameter's smoother waits, so
    // when the route goes the level starts again from -90 dB and ramps up
    // over 5 ms, instead of standing at 0 dB already.
    VoiceRig rig (hostRate, 48);
    auto& p = rig.parameters;
    setPlainTone (p);
    p.set ("osc1Level", -90.0f);
    route (p, 2, 3, 3, 1, 8 /* osc1 level */, 1.0f);
    rig.voice.modWheel.store (0.9375f); // 96 x 0.9375 - 90 = 0 dB
    rig.voice.noteOn (69, 1.0f, false);
    rig.render ((int) (0.1 * hostRate), 48);
    p.set ("osc1Level", 0.0f);
    rig.render ((int) (0.1 * hostRate), 48);

    p.set ("mod2Source", 0.0f);
    const auto after = velmora::test::channelSamples (rig.render ((int) (0.05 * hostRate), 48), 0);
    // From 1 ms on (before that the loud signal is still leaving the
    // oversampler) to 3 ms the ramp has come no higher than -36 dB.
    const std::vector<float> ramp (after.begin() + 48, after.begin() + 144);
    const std::vector<float> settled (after.begin() + 960, after.end());
    EXPECT_LT (velmora::test::rmsDb (ramp), velmora::test::rmsDb (settled) - 30.0);
}

// Routes add up in dB on a level and on the output, but no further than one
// route at full depth takes them (+60 dB on a level, +24 dB on the output):
// eight such routes sound exactly as one does, where their sum's power went
// past any float before.
TEST (VoiceModulation, LevelAndOutputRoutesAddUpToNoMoreThanOneAtFullDepth)
{
    struct Case
    {
        const char* name;
        int destination;
        const char* level; // brought up where the default keeps it silent
        float levelDb;
    };
    const Case cases[] = {
        { "osc1 level", 8, "osc1Level", -40.0f }, { "osc2 level", 9, "osc2Level", -40.0f },
        { "sub level", 6, "subLevel", -40.0f },   { "noise level", 20, "noiseLevel", -40.0f },
        { "output", 19, "osc1Level", 0.0f },
    };
    for (const auto& c : cases)
    {
        auto play = [&c] (int targets) {
            VoiceRig rig;
            setPlainTone (rig.parameters);
            rig.parameters.set (c.level, c.levelDb);
            for (int t = 1; t <= targets; ++t)
                route (rig.parameters, 1, velocitySource, 0, t, c.destination, 1.0f);
            rig.voice.noteOn (45, 1.0f, false);
            return velmora::test::channelSamples (rig.render ((int) (0.2 * hostRate)), 0);
        };
        const auto none = play (0);
        const auto one = play (1);
        const auto eight = play (8);
        ASSERT_TRUE (velmora::test::allFinite (eight)) << c.name;
        EXPECT_TRUE (eight == one) << c.name;
        EXPECT_GT (velmora::test::peak (one), 10.0f * velmora::test::peak (none)) << c.name;
    }
}
