#include "support/ChangeTake.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

using velmora::test::ChangeTake;
using velmora::test::ProcessorTest;

// What a musician does while a note sounds (plays another note over it,
// switches a section, lets a host's automation or a controller move any
// parameter in one step) changes the sound without a click; and a sound that
// nobody touches renders exactly as before.
namespace
{
struct SmoothSetting
{
    juce::String id;
    float value;
};

using SmoothSettings = std::vector<SmoothSetting>;

// Click: the largest step within the window after the change, against the
// larger steady largest step before or after it.
constexpr double clickBound = 3.0;

// The tone every change is heard on: the initial sound's oscillator as a
// sine, its envelopes settled within a tenth of a second.
const SmoothSettings heldSine { { "osc1DcwDepth", 0.0f }, { "osc1DcwDecay", 0.01f }, { "osc2DcwDecay", 0.01f },
                               { "filterDecay", 0.01f }, { "ampDecay", 0.01f } };

// What makes a parameter audible on the held sine, by ID pattern, first match
// first: the settings that switch its section on or give it something to act
// on. The multiband drive's band amounts start from 0 dB, the post EQ's tilt
// and notch depth from flat.
struct Context
{
    const char* pattern;
    SmoothSettings settings;
};

const std::vector<Context>& contexts()
{
    static const std::vector<Context> table {
        { "osc1Dcw*", { { "osc1DcwDepth", 0.6f } } },
        { "osc2*", { { "osc2Level", -6.0f }, { "osc2Detune", 10.0f } } },
        { "detuneMode", { { "osc2Level", -6.0f }, { "osc2Detune", 10.0f } } },
        { "oscRelation", { { "osc2Level", -6.0f }, { "osc2Detune", 10.0f } } },
        { "reese*", { { "osc2Level", -6.0f }, { "osc2Detune", 10.0f } } },
        { "stereoWidth", { { "osc2Level", -6.0f }, { "osc2Detune", 10.0f } } },
        { "syncOsc*", { { "osc2Level", -6.0f }, { "osc2Semitone", 7.0f } } },
        { "subDcwDepth", { { "subLevel", -12.0f }, { "subMode", 1.0f } } },
        { "sub*", { { "subLevel", -12.0f } } },
        { "noise*", { { "noiseLevel", -30.0f } } },
        { "feedback*", { { "feedbackAmount", 0.4f } } },
        // The character bends a loud sine most.
        { "character", { { "osc1Level", 6.0f }, { "limiterEnable", 0.0f } } },
        { "driveAutoMakeup", { { "drive", 9.0f } } },
        { "driveM*", { { "drive", 9.0f } } },
        { "drivePosition", { { "drive", 9.0f }, { "osc1DcwDepth", 0.6f }, { "filterCutoff", 800.0f } } },
        { "velToDrive", { { "drive", 9.0f } } },
        { "phaseMode", {} },
        { "phase*", { { "osc1DcwDepth", 0.6f }, { "filterCutoff", 800.0f }, { "filterModel", 3.0f } } },
        { "filter*", { { "osc1DcwDepth", 0.6f }, { "filterCutoff", 800.0f }, { "filterEnvAmount", 12.0f }, { "filterReso", 0.3f } } },
        { "velToFilterEnv", { { "osc1DcwDepth", 0.6f }, { "filterCutoff", 800.0f }, { "filterEnvAmount", 12.0f } } },
        { "ampEnvCurve", { { "ampSustain", 0.5f } } },
        { "lfo1*", { { "lfo1Depth", 0.5f }, { "mod2Source", 5.0f }, { "mod2Target1Dest", 4.0f }, { "mod2Target1Depth", 0.5f } } },
        // A band's amount from 0 dB, on a loud sine in the band.
        { "mbdLowAmount", { { "mbdEnable", 1.0f }, { "osc1Level", 6.0f }, { "outputGain", -12.0f } } },
        { "mbdMidAmount", { { "mbdEnable", 1.0f }, { "mbdLowCross", 60.0f }, { "osc1Level", 6.0f }, { "outputGain", -12.0f } } },
        { "mbdHighAmount", { { "mbdEnable", 1.0f }, { "osc1DcwDepth", 0.5f } } },
        { "mbd*", { { "mbdEnable", 1.0f }, { "osc1DcwDepth", 0.5f }, { "mbdLowAmount", 9.0f }, { "mbdMidAmount", 9.0f }, { "mbdHighAmount", 9.0f } } },
        { "modFxFeedback", { { "modFxEnable", 1.0f }, { "modFxMode", 1.0f } } },
        { "modFx*", { { "modFxEnable", 1.0f } } },
        // The tilt and the notch from flat.
        { "postEqTilt", { { "postEqEnable", 1.0f }, { "postEqNotchDepth", 0.5f } } },
        { "postEqNotchDepth", { { "postEqEnable", 1.0f }, { "postEqTilt", 6.0f } } },
        { "postEq*", { { "postEqEnable", 1.0f }, { "postEqTilt", 6.0f }, { "postEqNotchDepth", 0.5f } } },
        { "monoLow*", { { "osc2Level", -6.0f }, { "osc2Detune", 20.0f }, { "reeseSpread", 1.0f } } },
        { "delay*", { { "delayEnable", 1.0f } } },
        { "reverb*", { { "reverbEnable", 1.0f } } },
        { "crush*", { { "crushEnable", 1.0f } } },
    };
    return table;
}

// A route's depth is heard through its own slot: a held source (the velocity,
// a macro at half) on the amplifier.
SmoothSettings contextFor (const juce::String& id)
{
    if (id.matchesWildcard ("mod*Target*Depth", false))
    {
        const auto slot = id.upToFirstOccurrenceOf ("Target", false, false);
        return { { slot + "Source", 1.0f }, { id.replace ("Depth", "Dest"), 3.0f } };
    }
    if (id.matchesWildcard ("macro*Target*Depth", false))
    {
        const auto macro = id.upToFirstOccurrenceOf ("Target", false, false);
        return { { macro + "Value", 0.5f }, { id.replace ("Depth", "Dest"), 3.0f } };
    }
    if (id.matchesWildcard ("macro*Value", false))
    {
        const auto macro = id.upToFirstOccurrenceOf ("Value", false, false);
        return { { macro + "Target1Dest", 3.0f }, { macro + "Target1Depth", 0.6f } };
    }
    for (const auto& context : contexts())
        if (id.matchesWildcard (context.pattern, false))
            return context.settings;
    return {};
}

// How long after a change its effect may still click: a switch's fade or a
// smoother's ramp, or the first read of a line that a section switched on fills.
double windowMsFor (const juce::String& id)
{
    if (id == "delayEnable")
        return 300.0; // past the first echo at 250 ms
    if (id.startsWith ("modFx"))
        return 40.0; // past the chorus's first read, 10 to 26 ms on
    if (id == "character")
        return 25.0; // its ramp lasts 20 ms
    return 10.0;
}

// The delay and the reverb ring for a while before they hold still.
double settleSecondsFor (const juce::String& id)
{
    return id.startsWith ("delay") || id.startsWith ("reverb") ? 1.5 : 0.2;
}

// Parameters left as they are, each with its reason.
struct LeftAsItIs
{
    const char* pattern;
    const char* reason;
};

constexpr LeftAsItIs leftAsTheyAre[] {
    { "osc1Wave", "a source's waveform changes at once" },
    { "osc2Wave", "a source's waveform changes at once" },
    { "subWave", "a source's waveform changes at once" },
    { "subMode", "a source's mode (sine or phase distortion) changes at once" },
    { "noiseColour", "a source's mode (its colour) changes at once" },
    { "mode", "the oscillators' mix or ring switch changes at once" },
    { "lfo1Shape", "the LFO's waveform changes at once, as a source's does" },
    { "crushBits", "a quantiser steps by its nature" },
    { "crushRateHz", "a quantiser steps by its nature" },
    { "delayTimeMs", "the delay time glides over 30 ms, bending the echoes' pitch as a tape delay does" },
    { "mod*Source", "a route's source is a switch: the route's depth is what moves" },
    { "matrix*Mode", "a route's mode is a switch: the route's depth is what moves" },
    { "matrix*Curve", "a route's curve is a switch: the route's depth is what moves" },
    { "*Target*Dest", "a route's destination is a switch: the route's depth is what moves" },
};

// The performance engine's parameters: they play notes, they do not shape the held one.
const juce::StringArray performanceParameters { "keyRoot", "keyScale", "performMode", "holdReleaseMode", "seqRetrigger", "patternRoot",
                                                "patternSyncDiv", "arpMode", "arpRate", "arpOctaves", "arpGate", "arpSwing" };

const char* reasonLeftAsItIs (const juce::String& id)
{
    for (const auto& entry : leftAsTheyAre)
        if (id.matchesWildcard (entry.pattern, false))
            return entry.reason;
    return nullptr;
}

// A third of the range up, or down where up has no room; a switch or a short
// choice list moves at least one step.
float movedValue (juce::RangedAudioParameter& parameter)
{
    const float normalised = parameter.getValue();
    const float from = parameter.convertFrom0to1 (normalised);
    const float to = parameter.convertFrom0to1 (normalised + 1.0f / 3.0f <= 1.0f ? normalised + 1.0f / 3.0f : normalised - 1.0f / 3.0f);
    if (to != from)
        return to;
    const auto& range = parameter.getNormalisableRange();
    const float step = range.interval > 0.0f ? range.interval : 1.0f;
    return from + step <= range.end ? from + step : from - step;
}

class SmoothChanges : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                initial[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
    }

    void set (const SmoothSettings& settings)
    {
        for (const auto& s : settings)
            setParameter (s.id, s.value);
    }

    // Silence, and every parameter as the processor was constructed.
    void startAfresh()
    {
        processor->enqueueAllNotesOff();
        for (const auto& [id, value] : initial)
            if (rawValue (id) != value)
                setParameter (id, value);
    }

    // Sets a parameter to `to` while a note is held on the sine with
    // `context` (or, with `released`, once the note's release has ended and
    // only the modulation effect's tail rings), and gives the click. A step
    // in level shows most near the sine's peaks and a step in shape
    // elsewhere: the change is made twice, two blocks apart, which puts the
    // note's 131 Hz a fifth of a cycle further on.
    double clickOfMove (const juce::String& id, const SmoothSettings& context, float to, double windowMs, double settleSeconds,
                        bool released = false)
    {
        double worst = 0.0;
        for (int later : { 0, 2 })
        {
            startAfresh();
            set (heldSine);
            set (context);
            ChangeTake take (*processor, sampleRate, takeBlock);
            take.play (settleSeconds + later * takeBlock / sampleRate, noteOn (48, 100));
            if (released)
            {
                take.play (0.25, noteOff (48));
                EXPECT_FALSE (voice().amplifierEnvelope().isActive()) << id;
            }

            const int change = take.now();
            setParameter (id, to);
            take.play ((windowMs + 45.0) * 0.001);
            worst = std::max (worst, take.clickAt (change, windowMs));
        }
        return worst;
    }

    std::map<juce::String, float> initial;
    int takeBlock = blockSize; // the host's block
};

// Every automatable parameter of the voice and the master chain, moved by a
// third of its range in one step while a note is held, on a sound where it is
// heard: the sound may change, but it must not click, in a host's usual
// blocks or in the 4096-sample blocks of an offline render. A new parameter
// joins the sweep by itself.
TEST_F (SmoothChanges, NoParameterClicksWhenAutomationMovesItInOneStep)
{
    for (int block : { blockSize, 4096 })
    {
        processor = preparedProcessor (sampleRate, block);
        takeBlock = block;
        int swept = 0;
        for (auto* p : processor->getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
            ASSERT_NE (parameter, nullptr);
            const auto id = parameter->getParameterID();
            if (performanceParameters.contains (id) || reasonLeftAsItIs (id) != nullptr)
                continue;

            startAfresh();
            set (heldSine);
            set (contextFor (id));
            const float from = rawValue (id);
            const float to = movedValue (*parameter);
            EXPECT_LE (clickOfMove (id, contextFor (id), to, windowMsFor (id), settleSecondsFor (id)), clickBound)
                << id << " from " << from << " to " << to << " in blocks of " << block;
            ++swept;
        }
        EXPECT_GT (swept, 200) << "every parameter of the voice and the master chain but the few left as they are";
    }
}

// CHARACTER moved across its range in one step over a loud held sine takes
// its 20 ms at any block size and rate: a host rendering offline or playing
// with large buffers hands the voice whole blocks of 4096 samples. The change
// falls at six moments over one period of the note, so that it meets the
// sine's peaks and its slopes.
TEST_F (SmoothChanges, CharacterMovedInOneStepGlidesAtAnyBlockSizeAndRate)
{
    const SmoothSettings loudSine { { "character", 0.0f }, { "osc1Level", 6.0f }, { "limiterEnable", 0.0f } };
    constexpr int note = 48;
    const double noteHz = 440.0 * std::pow (2.0, (note - 69) / 12.0);

    for (double rate : { 48000.0, 96000.0 })
        for (int block : { 512, 4096 })
        {
            double worst = 0.0;
            const int period = (int) std::lround (rate / noteHz);
            for (int moment = 0; moment < 6; ++moment)
            {
                auto played = preparedProcessor (rate, block);
                for (const auto& settings : { heldSine, loudSine })
                    for (const auto& s : settings)
                        setParameter (*played, s.id, s.value);

                ChangeTake take (*played, rate, block);
                take.play (0.2, noteOn (note, 100));
                take.playBlockOf (1 + moment * period / 6);
                const int change = take.now();
                setParameter (*played, "character", 1.0f);
                take.play (0.1);
                worst = std::max (worst, take.clickAt (change, 30.0));
            }
            EXPECT_LE (worst, clickBound) << rate << " Hz in blocks of " << block;
        }
}

// A note at another velocity over a held note, and the return to the held
// note when it ends, as trills, grace notes and legato lines play them: the
// per-note values (the velocity scales, the velocity, the key and the note
// random) move to their new values instead of stepping, whatever reads them.
TEST_F (SmoothChanges, ANoteOverASoundingNoteMovesItsValuesInsteadOfClicking)
{
    struct Case
    {
        const char* name;
        SmoothSettings settings;
    };
    const Case cases[] {
        { "VEL at 100 %", { { "velToAmpEnv", 1.0f }, { "mod1Target1Depth", 0.0f } } },
        { "the initial route from the velocity to the amplifier", {} },
        { "the key on the output level", { { "mod1Source", 2.0f }, { "mod1Target1Dest", 19.0f }, { "mod1Target1Depth", -1.0f } } },
        { "the note random on the output level", { { "mod1Source", 10.0f }, { "mod1Target1Dest", 19.0f }, { "mod1Target1Depth", -0.5f } } },
    };

    for (const auto& c : cases)
        for (float legato : { 0.0f, 1.0f })
        {
            startAfresh();
            set (heldSine);
            set (c.settings);
            setParameter ("legato", legato);

            ChangeTake take (*processor, sampleRate, blockSize);
            take.play (0.2, noteOn (48, 127));
            const int over = take.now();
            take.play (0.2, noteOn (52, 30));
            const int back = take.now();
            take.play (0.1, noteOff (52));

            EXPECT_LE (take.clickAt (over, 10.0), clickBound) << c.name << ", legato " << legato << ": the note over it";
            EXPECT_LE (take.clickAt (back, 10.0), clickBound) << c.name << ", legato " << legato << ": the return";
        }
}

// Each switch of the voice, and of the master chain, switched while a held
// sine sounds; the window reaches past the first read of a chorus's or a
// delay's line that the switch fills.
TEST_F (SmoothChanges, SwitchesCrossFadeInsteadOfClicking)
{
    struct Case
    {
        const char* name;
        SmoothSettings context;
        const char* id;
        float to;
        double windowMs;
        double settleSeconds;
        bool released = false;
    };
    const SmoothSettings ringing { { "modFxEnable", 1.0f }, { "modFxMode", 1.0f }, { "modFxFeedback", 0.95f }, { "modFxMix", 1.0f } };
    auto ringingThroughTilt = ringing;
    ringingThroughTilt.insert (ringingThroughTilt.end(), { { "postEqEnable", 1.0f }, { "postEqTilt", 6.0f } });
    const SmoothSettings bands { { "osc1DcwDepth", 0.5f }, { "mbdLowAmount", 12.0f }, { "mbdMidAmount", 12.0f },
                                 { "mbdHighAmount", 12.0f } };
    auto bandsOn = bands;
    bandsOn.push_back ({ "mbdEnable", 1.0f });
    const Case cases[] {
        { "MOD FX on", {}, "modFxEnable", 1.0f, 40.0, 0.2 },
        { "MOD FX off", { { "modFxEnable", 1.0f } }, "modFxEnable", 0.0f, 40.0, 0.2 },
        { "MOD FX chorus to flanger", { { "modFxEnable", 1.0f } }, "modFxMode", 1.0f, 40.0, 0.2 },
        { "MOD FX chorus to phaser", { { "modFxEnable", 1.0f } }, "modFxMode", 2.0f, 40.0, 0.2 },
        { "MOD FX phaser to chorus", { { "modFxEnable", 1.0f }, { "modFxMode", 2.0f } }, "modFxMode", 0.0f, 40.0, 0.2 },
        { "MOD FX off while only its tail rings", ringing, "modFxEnable", 0.0f, 40.0, 0.2, true },
        { "POST EQ off while only the tail rings", ringingThroughTilt, "postEqEnable", 0.0f, 10.0, 0.2, true },
        { "MB DRIVE on", bands, "mbdEnable", 1.0f, 10.0, 0.2 },
        { "MB DRIVE off", bandsOn, "mbdEnable", 0.0f, 10.0, 0.2 },
        { "POST EQ on", { { "postEqTilt", 6.0f } }, "postEqEnable", 1.0f, 10.0, 0.2 },
        { "POST EQ off", { { "postEqEnable", 1.0f }, { "postEqTilt", 6.0f } }, "postEqEnable", 0.0f, 10.0, 0.2 },
        { "amplifier curve lin to log", { { "ampSustain", 0.5f } }, "ampEnvCurve", 1.0f, 10.0, 0.2 },
        { "amplifier curve lin to exp", { { "ampSustain", 0.5f } }, "ampEnvCurve", 2.0f, 10.0, 0.2 },
        { "AUTO MAKEUP on", { { "drive", 12.0f } }, "driveAutoMakeup", 1.0f, 10.0, 0.2 },
        { "AUTO MAKEUP off", { { "drive", 12.0f }, { "driveAutoMakeup", 1.0f } }, "driveAutoMakeup", 0.0f, 10.0, 0.2 },
        { "DELAY on", {}, "delayEnable", 1.0f, 300.0, 0.2 },
        { "DELAY off while it repeats", { { "delayEnable", 1.0f } }, "delayEnable", 0.0f, 300.0, 1.5 },
        { "REVERB on", {}, "reverbEnable", 1.0f, 40.0, 0.2 },
        { "REVERB off while it rings", { { "reverbEnable", 1.0f } }, "reverbEnable", 0.0f, 40.0, 1.5 },
    };

    for (const auto& c : cases)
    {
        EXPECT_LE (clickOfMove (c.id, c.context, c.to, c.windowMs, c.settleSeconds, c.released), clickBound) << c.name;
    }
}

// A note held with nothing moved, through the initial sound and through every
// voice section, and a single note at one velocity: the samples as before the
// fades and ramps came in, bit for bit (the single note's tail, 100 dB down,
// as since the voice stops at the sample where its sound ends).
TEST_F (SmoothChanges, SoundsThatNothingMovesRenderAsBefore)
{
    const auto hashOf = [] (const ChangeTake& take) {
        auto both = take.left;
        both.insert (both.end(), take.right.begin(), take.right.end());
        return velmora::test::bitHash (both);
    };
    struct Case
    {
        const char* name;
        SmoothSettings settings;
        bool released;
        std::uint64_t hash;
    };
    const Case cases[] {
        { "a held note", {}, false, 4683208447934121589ull },
        { "a held note through every voice section",
          { { "modFxEnable", 1.0f }, { "mbdEnable", 1.0f }, { "mbdLowAmount", 6.0f }, { "mbdMidAmount", 3.0f }, { "postEqEnable", 1.0f },
            { "postEqTilt", 3.0f }, { "postEqNotchDepth", 0.5f }, { "drive", 6.0f }, { "driveAutoMakeup", 1.0f }, { "ampEnvCurve", 1.0f },
            { "ampSustain", 0.7f } },
          false, 12423980411178772021ull },
        { "a single note at one velocity", { { "velToAmpEnv", 0.5f } }, true, 14055319299598983357ull },
    };

    for (const auto& c : cases)
    {
        startAfresh();
        set (c.settings);
        ChangeTake take (*processor, sampleRate, blockSize);
        take.play (0.5, noteOn (36, 90));
        take.play (0.5, c.released ? noteOff (36) : juce::MidiBuffer {});
        EXPECT_EQ (hashOf (take), c.hash) << c.name;
    }
}
} // namespace
