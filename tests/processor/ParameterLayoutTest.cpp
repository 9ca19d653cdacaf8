/*
 * Pins down the 365-parameter layout as a host sees it through LayoutHost: each position, ID,
 * name, range, skew, default, label and text, written out apart from the product's own tables. The
 * fixed parameters come from a hand-typed list, and the macro, mod-matrix and macro-target
 * families come from their position formulas. One host, built once per suite, serves every test,
 * which reads parameters by 1-based position with at() or by ID with byId(). Later tests cover
 * value-to-text formatting, truncation, and reading typed text back into values for floats,
 * choices and switches.
 */
#include "processor/ParameterLayout.h"
#include "processor/Parameters.h"
#include "processor/PluginProcessor.h"
#include "support/LayoutHost.h"
#include "support/TypedTextCases.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{
using velmora::test::LayoutHost;

// A shared fixture: the JUCE initialiser and the host are static, so the 365 parameters are built
// once and read by every test.
class ParameterLayout : public ::testing::Test
{
protected:
    // The GUI initialiser is created first so that JUCE is running before the host builds its
    // parameters.
    static void SetUpTestSuite()
    {
        gui = new juce::ScopedJuceInitialiser_GUI();
        host = new LayoutHost();
    }

    // Deletes in the reverse order of creation, so the host is gone before JUCE shuts down.
    static void TearDownTestSuite()
    {
        delete host;
        delete gui;
    }

    // Positions count from 1; index = position - 1.
    static juce::RangedAudioParameter& at (int position)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (host->getParameters()[position - 1]);
        EXPECT_NE (parameter, nullptr) << "position " << position;
        return *parameter;
    }

    static juce::RangedAudioParameter& byId (const juce::String& id)
    {
        // Looks the parameter up by ID in the host's tree rather than by position, so the ID tests
        // do not depend on the ordering tests.
        auto* parameter = host->tree.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        return *parameter;
    }

    // A float's text straight from its own ID, name and range, so the digits are
    // not blurred by a round trip through the normalised value.
    static juce::String textOf (const juce::String& id, float value, int maximumLength = 0)
    {
        auto& parameter = byId (id);
        // For velmora::P floats the text comes straight from floatValueText with the full name.
        // Any other parameter goes through its own getText on the normalised value.
        if (auto* p = dynamic_cast<velmora::P*> (&parameter))
            return velmora::floatValueText (id, p->getName (1024), p->range, value, maximumLength);
        return parameter.getText (parameter.convertTo0to1 (value), maximumLength);
    }

    // Inline statics give one pointer per suite with no separate definition.
    static inline juce::ScopedJuceInitialiser_GUI* gui = nullptr;
    static inline LayoutHost* host = nullptr;
};

// getDefaultValue is normalised 0..1. convertFrom0to1 maps it back into the parameter's units, for
// example an index for a choice.
float defaultOf (juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

//==============================================================================
// The fixed parameters written out by hand, independently of the
// product's own tables. `mid` is the value at normalised 0.5, which is where a
// wrong skew shows: the midpoint for linear ranges, the geometric mean for
// log-centred ones, start + (end - start) * 0.5^(1/skew) for explicit skews.

enum class Kind
{
    floating,
    choice,
    toggle
};

// One expected parameter: its 1-based position, ID, display name and kind, plus range, skew,
// midpoint and default for floats, and a '|'-joined list for choices.
struct ExpectedParameter
{
    int position;
    const char* id;
    const char* name;
    Kind kind;
    float start = 0.0f;
    float end = 1.0f;
    float interval = 0.0f;
    // Four decimals, because checkParameter compares the skew to within 5e-5.
    double skew = 1.0; // to 4 decimals
    double mid = 0.0;
    float defaultValue = 0.0f;
    const char* choices = ""; // '|'-separated
};

// A linear float with no interval and skew 1. For osc1Level, -90..6, the expected mid is -42.
ExpectedParameter lin (int pos, const char* id, const char* name, float start, float end, float def)
{
    return { pos, id, name, Kind::floating, start, end, 0.0f, 1.0, (start + end) / 2.0, def };
}

// As lin, but with interval 1, so values snap to whole numbers, for example semitones -24..24.
ExpectedParameter stepped (int pos, const char* id, const char* name, float start, float end, float def)
{
    return { pos, id, name, Kind::floating, start, end, 1.0f, 1.0, (start + end) / 2.0, def };
}

// For filterCutoff, 20..20000, the mid is sqrt(20 x 20000) = 632.46, which
// MidpointRevealsTheSkewOfCutoffAndGlide also checks.
ExpectedParameter logc (int pos, const char* id, const char* name, float start, float end, double skew, float def)
{
    return { pos, id, name, Kind::floating, start, end, 0.0f, skew, std::sqrt ((double) start * end), def };
}

// For glideTime, 0..2 with skew 0.4, the mid is 2 x 0.5^2.5 = 0.354. For noiseHpf, 20..8000 with
// skew 0.25, it is 20 + 7980 x 0.0625 = 518.75.
ExpectedParameter skw (int pos, const char* id, const char* name, float start, float end, double skew, float def)
{
    return { pos, id, name, Kind::floating, start, end, 0.0f, skew, start + (end - start) * std::pow (0.5, 1.0 / skew),
             def };
}

// The range fields go unused for choices; defaultValue holds the default choice's index in the
// list.
ExpectedParameter cho (int pos, const char* id, const char* name, const char* choices, int def)
{
    return { pos, id, name, Kind::choice, 0.0f, 1.0f, 0.0f, 1.0, 0.0, (float) def, choices };
}

// The default is the normalised value: 1 for on, 0 for off.
ExpectedParameter sw (int pos, const char* id, const char* name, bool def)
{
    return { pos, id, name, Kind::toggle, 0.0f, 1.0f, 0.0f, 1.0, 0.0, def ? 1.0f : 0.0f };
}

constexpr auto waves = "saw|square|pulse|sinepulse|halfsine|ressaw|restriangle|restrapezoid|pwm|respulse";
constexpr auto divisions = "1/4|1/4t|1/8|1/8t|1/16|1/16t|1/32";
constexpr auto octaves = "-2|-1|0|+1|+2";
constexpr auto bandModes = "follow|soft|diode|fold";
// The index in this list is a modulation source: 1 is "velocity", which mod1Source defaults to.
constexpr auto sources = "off|velocity|key|mod wheel|aftertouch|lfo 1|dcw env osc 1|dcw env osc 2|filter env|amp env|"
                         "note random|smooth random|beat phase|macro 1|macro 2|macro 3|macro 4";
// The index in this list is a destination: 2 is "drive", 3 is "amp", 17 is "lfo1 rate" and 34 is
// "eq notch hz". macroDefaults below relies on exactly these indices.
constexpr auto destinations =
    "off|cutoff|drive|amp|osc1 dcw|osc2 dcw|sub level|pitch|osc1 level|osc2 level|osc2 detune|osc2 detune hz|"
    "osc2 phase|sub dcw|resonance|filter env|drift|lfo1 rate|lfo1 depth|output|noise level|osc1 pw|osc2 pw|pd morph|"
    "reese beat|reese spread|phase mix|phase notch|feedback|mbd low|mbd mid|mbd high|modfx rate|modfx depth|"
    "eq notch hz|osc1 dcw atk|osc1 dcw dec|osc1 dcw sus|osc1 dcw rel|osc2 dcw atk|osc2 dcw dec|osc2 dcw sus|"
    "osc2 dcw rel|amp atk|amp dec|amp sus|amp rel|filter atk|filter dec|filter sus|filter rel|macro 1|macro 2|"
    "macro 3|macro 4|osc1 semi|osc1 fine|osc2 semi|osc2 fine";

// Equals the skew of logarithmicRange (0.001, 8), which MidpointRevealsTheSkewOfCutoffAndGlide
// checks.
constexpr double envSkew = 0.1539;

std::vector<ExpectedParameter> fixedParameters()
{
    // Positions 1 to 141 and 362 to 365, 145 parameters in all. The generated families fill 142 to
    // 361 between them.
    return {
        cho (1, "osc1Wave", "osc 1 wave", waves, 0),
        lin (2, "osc1DcwDepth", "osc 1 dcw", 0, 1, 0),
        logc (3, "osc1DcwAttack", "osc 1 dcw attack", 0.001f, 8, envSkew, 0.005f),
        logc (4, "osc1DcwDecay", "osc 1 dcw decay", 0.001f, 8, envSkew, 0.5f),
        lin (5, "osc1DcwSustain", "osc 1 dcw sustain", 0, 1, 0.8f),
        logc (6, "osc1DcwRelease", "osc 1 dcw release", 0.001f, 8, envSkew, 0.3f),
        lin (7, "osc1Level", "osc 1 level", -90, 6, 0),
        lin (8, "osc1PulseWidth", "osc 1 pw", 0.05f, 0.95f, 0.5f),
        stepped (9, "osc1Semitone", "osc 1 semitone", -24, 24, 0),
        stepped (10, "osc1Fine", "osc 1 fine", -50, 50, 0),
        sw (11, "syncOsc1", "osc 1 sync", false),
        cho (12, "osc2Wave", "osc 2 wave", waves, 0),
        lin (13, "osc2DcwDepth", "osc 2 dcw", 0, 1, 0),
        logc (14, "osc2DcwAttack", "osc 2 dcw attack", 0.001f, 8, envSkew, 0.005f),
        logc (15, "osc2DcwDecay", "osc 2 dcw decay", 0.001f, 8, envSkew, 0.5f),
        lin (16, "osc2DcwSustain", "osc 2 dcw sustain", 0, 1, 0.8f),
        logc (17, "osc2DcwRelease", "osc 2 dcw release", 0.001f, 8, envSkew, 0.3f),
        lin (18, "osc2Level", "osc 2 level", -90, 6, -90),
        lin (19, "osc2Detune", "osc 2 detune", -100, 100, 0),
        lin (20, "osc2DetuneHz", "osc 2 detune hz", -20, 20, 0),
        cho (21, "detuneMode", "detune mode", "ct|hz", 0),
        lin (22, "osc2PhaseOffset", "osc 2 phase", -180, 180, 0),
        lin (23, "osc2PulseWidth", "osc 2 pw", 0.05f, 0.95f, 0.5f),
        stepped (24, "osc2Semitone", "osc 2 semitone", -24, 24, 0),
        stepped (25, "osc2Fine", "osc 2 fine", -50, 50, 0),
        sw (26, "syncOsc2", "osc 2 sync", false),
        cho (27, "oscRelation", "osc relation", "free|linked|clone", 0),
        lin (28, "oscDrift", "drift", 0, 1, 0),
        cho (29, "subMode", "sub mode", "sine|pd", 0),
        cho (30, "subWave", "sub wave", waves, 0),
        cho (31, "subOctave", "sub octave", octaves, 1),
        stepped (32, "subSemitone", "sub semitone", -12, 12, 0),
        stepped (33, "subFine", "sub fine", -50, 50, 0),
        lin (34, "subDcwDepth", "sub dcw", 0, 1, 0),
        lin (35, "subLevel", "sub", -120, 0, -90),
        lin (36, "subDriveSend", "sub drive send", 0, 1, 1),
        cho (37, "subRouting", "sub routing", "drive blend|clean post", 0),
        lin (38, "noiseLevel", "noise level", -90, 0, -90),
        cho (39, "noiseColour", "noise colour", "white|pink|brown", 0),
        lin (40, "noiseRouting", "noise routing", 0, 1, 0),
        skw (41, "noiseHpf", "noise hpf", 20, 8000, 0.25, 20),
        cho (42, "mode", "mode", "mix|ring", 0),
        lin (43, "driveMix", "drive mix", 0, 1, 1),
        lin (44, "drive", "drive", 0, 24, 0),
        lin (45, "velToDrive", "vel\xe2\x86\x92" "drive", 0, 1, 0),
        lin (46, "driveGain", "drive makeup", -12, 24, 0),
        sw (47, "driveAutoMakeup", "auto makeup", false),
        cho (48, "driveMode", "drive mode", "soft|diode|fold", 0),
        cho (49, "drivePosition", "drive position", "pre filter|post filter", 0),
        lin (50, "feedbackAmount", "feedback", 0, 1, 0),
        logc (51, "feedbackTone", "feedback tone", 80, 12000, 0.2683, 2500),
        cho (52, "feedbackPosition", "feedback position", "pre drive|post filter", 0),
        sw (53, "filterEnabled", "filter enabled", true),
        logc (54, "filterCutoff", "cutoff", 20, 20000, 0.1989, 20000),
        lin (55, "filterReso", "resonance", 0, 1, 0),
        lin (56, "filterEnvAmount", "env amount", -48, 48, 0),
        lin (57, "velToFilterEnv", "vel\xe2\x86\x92" "filter", 0, 1, 0),
        cho (58, "filterModel", "filter model", "ladder|diode|state|phase", 0),
        lin (59, "phaseMix", "phase mix", 0, 1, 0.5f),
        lin (60, "phaseStereo", "phase stereo", 0, 1, 0),
        lin (61, "phaseNotch", "phase notch", 0, 1, 1),
        logc (62, "filterAttack", "filter attack", 0.001f, 8, envSkew, 0.005f),
        logc (63, "filterDecay", "filter decay", 0.001f, 8, envSkew, 0.5f),
        lin (64, "filterSustain", "filter sustain", 0, 1, 0.6f),
        logc (65, "filterRelease", "filter release", 0.001f, 8, envSkew, 0.3f),
        logc (66, "ampAttack", "amp attack", 0.001f, 8, envSkew, 0.005f),
        logc (67, "ampDecay", "amp decay", 0.001f, 8, envSkew, 0.1f),
        lin (68, "ampSustain", "amp sustain", 0, 1, 1),
        logc (69, "ampRelease", "amp release", 0.001f, 8, envSkew, 0.2f),
        lin (70, "velToAmpEnv", "vel\xe2\x86\x92" "amp", 0, 1, 0),
        cho (71, "ampEnvCurve", "amp env curve", "lin|log|exp", 0),
        skw (72, "glideTime", "glide", 0, 2, 0.4, 0),
        sw (73, "legato", "legato", false),
        cho (74, "phaseMode", "phase", "free|1st|per", 2),
        cho (75, "stereoMode", "stereo", "wide|mono", 1),
        lin (76, "stereoWidth", "stereo width", 0, 1, 0),
        cho (77, "octave", "octave", octaves, 2),
        lin (78, "reeseBeat", "beat", 0, 20, 0),
        lin (79, "reeseSpread", "spread", 0, 1, 0),
        sw (80, "reeseLock", "lock", false),
        lin (81, "pdMorphAmount", "pd morph", 0, 1, 0),
        sw (82, "monoLowEnabled", "mono low", true),
        logc (83, "monoLowFreq", "mono low freq", 40, 300, 0.5256, 120),
        lin (84, "outputGain", "output", -60, 6, -6),
        logc (85, "lfo1Rate", "lfo 1 rate", 0.05f, 20, 0.2277, 1),
        lin (86, "lfo1Depth", "lfo 1 depth", 0, 1, 0),
        cho (87, "lfo1Shape", "lfo 1 shape", "sine|tri|sqr|s&h", 0),
        cho (88, "lfo1Sync", "lfo 1 sync", "free|sync", 0),
        lin (89, "lfoSyncBpm", "sync bpm", 40, 240, 120),
        lin (90, "lfo1Phase", "lfo 1 phase", -180, 180, 0),
        cho (91, "lfo1Retrig", "lfo 1 retrig", "free|retrig", 0),
        sw (92, "mbdEnable", "mb drive on", false),
        lin (93, "mbdMix", "mb drive mix", 0, 1, 1),
        lin (94, "mbdLowAmount", "mb low", 0, 24, 0),
        lin (95, "mbdMidAmount", "mb mid", 0, 24, 0),
        lin (96, "mbdHighAmount", "mb high", 0, 24, 0),
        logc (97, "mbdLowCross", "mb low xover", 60, 600, 0.4861, 200),
        logc (98, "mbdHighCross", "mb high xover", 800, 8000, 0.4861, 2200),
        cho (99, "mbdLowMode", "mb low mode", bandModes, 0),
        cho (100, "mbdMidMode", "mb mid mode", bandModes, 0),
        cho (101, "mbdHighMode", "mb high mode", bandModes, 0),
        sw (102, "modFxEnable", "mod fx on", false),
        cho (103, "modFxMode", "mod fx mode", "chorus|flanger|phaser", 0),
        logc (104, "modFxRate", "mod fx rate", 0.05f, 8, 0.2652, 0.6f),
        lin (105, "modFxDepth", "mod fx depth", 0, 1, 0.5f),
        lin (106, "modFxFeedback", "mod fx fdbk", 0, 0.95f, 0),
        lin (107, "modFxMix", "mod fx mix", 0, 1, 0.5f),
        sw (108, "postEqEnable", "post eq on", false),
        lin (109, "postEqTilt", "tilt", -12, 12, 0),
        logc (110, "postEqNotchHz", "notch hz", 80, 8000, 0.2891, 800),
        lin (111, "postEqNotchDepth", "notch depth", 0, 1, 0),
        sw (112, "delayEnable", "delay on", false),
        cho (113, "delayPingPong", "delay mode", "stereo|ping-pong", 0),
        logc (114, "delayTimeMs", "delay time", 1, 1500, 0.1882, 250),
        lin (115, "delayFeedback", "delay fdbk", 0, 0.95f, 0.4f),
        logc (116, "delayTone", "delay tone", 200, 20000, 0.2891, 6000),
        lin (117, "delayMix", "delay mix", 0, 1, 0.3f),
        sw (118, "reverbEnable", "reverb on", false),
        lin (119, "reverbPredelayMs", "reverb predelay", 0, 200, 10),
        lin (120, "reverbBandwidth", "reverb bandwidth", 0, 1, 0.7f),
        lin (121, "reverbDecay", "reverb decay", 0, 0.95f, 0.6f),
        lin (122, "reverbDamping", "reverb damping", 0, 1, 0.4f),
        lin (123, "reverbMix", "reverb mix", 0, 1, 0.25f),
        sw (124, "crushEnable", "crush on", false),
        lin (125, "crushBits", "crush bits", 4, 16, 12),
        logc (126, "crushRateHz", "crush rate", 100, 96000, 0.2000, 22050),
        lin (127, "crushJitter", "crush jitter", 0, 1, 0),
        cho (128, "crushDither", "crush dither", "off|tpdf", 0),
        lin (129, "crushMix", "crush mix", 0, 1, 0.5f),
        cho (130, "keyRoot", "key", "c|c#|d|d#|e|f|f#|g|g#|a|a#|b", 0),
        cho (131, "keyScale", "scale",
             "chromatic|major|minor|harm minor|dorian|phrygian|lydian|mixolydian|locrian|pent major|pent minor|blues",
             0),
        cho (132, "performMode", "perform mode", "off|sequencer|arp", 0),
        cho (133, "holdReleaseMode", "hold release", "stop|finish loop|latch", 0),
        sw (134, "seqRetrigger", "seq retrigger", false),
        stepped (135, "patternRoot", "pattern root", 0, 127, 60),
        cho (136, "patternSyncDiv", "pattern division", divisions, 4),
        cho (137, "arpMode", "arp mode", "up|down|up-down|random|as played", 0),
        cho (138, "arpRate", "arp rate", divisions, 4),
        stepped (139, "arpOctaves", "arp octaves", 1, 4, 1),
        lin (140, "arpGate", "arp gate", 0.05f, 1, 0.5f),
        lin (141, "arpSwing", "arp swing", 0, 0.75f, 0),
        sw (362, "limiterEnable", "limiter on", true),
        lin (363, "limiterCeilingDb", "limiter ceiling", -12, 0, -0.3f),
        lin (364, "limiterReleaseMs", "limiter release", 10, 500, 80),
        lin (365, "character", "character", 0, 1, 0.35f),
    };
}

// The generated families, from their position formulas and default targets.
std::vector<ExpectedParameter> generatedParameters()
{
    std::vector<ExpectedParameter> result;
    auto s = [] (int n) { return juce::String (n); };
    // ExpectedParameter holds const char*: keep the generated texts alive for the test run.
    static std::vector<std::unique_ptr<std::string>> texts;
    // The strings sit behind unique_ptr, so the returned c_str() pointers stay valid even when the
    // vector grows and moves its elements.
    auto keep = [] (const juce::String& text) {
        texts.push_back (std::make_unique<std::string> (text.toStdString()));
        return texts.back()->c_str();
    };

    // Macro values at positions 142 to 145.
    for (int m = 1; m <= 4; ++m)
        result.push_back (lin (141 + m, keep ("macro" + s (m) + "Value"), keep ("macro " + s (m) + " value"), 0, 1, 0));

    for (int j = 1; j <= 8; ++j)
    {
        // Each mod slot spans 19 positions: source, mode, curve, then 8 targets x (dest, depth).
        // Slot 2 starts at 165 and slot 8 at 279, ending at 297.
        const int slot = 146 + 19 * (j - 1);
        result.push_back (cho (slot, keep ("mod" + s (j) + "Source"), keep ("mod " + s (j) + " src"), sources,
                               j == 1 ? 1 : 0));
        result.push_back (cho (slot + 1, keep ("matrix" + s (j) + "Mode"), keep ("mod " + s (j) + " mode"),
                               "up|down|bidir|abs", 0));
        result.push_back (cho (slot + 2, keep ("matrix" + s (j) + "Curve"), keep ("mod " + s (j) + " curve"),
                               "lin|exp", 0));
        for (int k = 1; k <= 8; ++k)
        {
            // Only the first target of slot 1 has non-zero defaults. Together with source index 1
            // it routes velocity to "amp" (index 3) at depth 0.5.
            const bool velocityToAmp = j == 1 && k == 1;
            const auto id = "mod" + s (j) + "Target" + s (k);
            const auto name = "mod " + s (j) + " target " + s (k);
            // Target k of slot j sits at slot + 3 + 2(k - 1): for j = 1 and k = 8, 146 + 3 + 14 =
            // 163 holds the dest and 164 the depth.
            const int pos = slot + 3 + 2 * (k - 1);
            result.push_back (cho (pos, keep (id + "Dest"), keep (name + " dst"), destinations, velocityToAmp ? 3 : 0));
            result.push_back (lin (pos + 1, keep (id + "Depth"), keep (name + " depth"), -1, 1, velocityToAmp ? 0.5f : 0));
        }
    }

    struct Default
    {
        int destination;
        float depth;
    };
    // Rows are macros and columns are targets 1 to 4: a destination index into destinations and a
    // depth. For example {2, 0.35} is macro 1 to "drive" at 0.35, and {1, -0.4} is macro 3 to
    // "cutoff" at -0.4.
    const Default macroDefaults[4][4] = {
        { { 2, 0.35f }, { 15, 0.25f }, { 14, 0.18f }, { 30, 0.22f } },
        { { 16, 0.4f }, { 18, 0.25f }, { 17, 0.2f }, { 33, 0.22f } },
        { { 1, -0.4f }, { 6, 0.35f }, { 13, 0.2f }, { 29, 0.22f } },
        { { 20, 0.55f }, { 1, 0.18f }, { 4, 0.14f }, { 34, 0.18f } },
    };
    for (int m = 1; m <= 4; ++m)
    {
        for (int t = 1; t <= 8; ++t)
        {
            // Targets 5 to 8 of each macro default to "off" at depth 0.
            const auto d = t <= 4 ? macroDefaults[m - 1][t - 1] : Default { 0, 0.0f };
            const auto id = "macro" + s (m) + "Target" + s (t);
            const auto name = "macro " + s (m) + " target " + s (t);
            // Each macro spans 16 positions from 298. Macro 4, target 8 lands at 298 + 48 + 14 =
            // 360 for the dest and 361 for the depth, just before limiterEnable at 362.
            const int pos = 298 + 16 * (m - 1) + 2 * (t - 1);
            result.push_back (cho (pos, keep (id + "Dest"), keep (name + " dst"), destinations, d.destination));
            result.push_back (lin (pos + 1, keep (id + "Depth"), keep (name + " depth"), -1, 1, d.depth));
        }
    }
    return result;
}

// Compares one expected entry against the live parameter. An ASSERT inside this void helper ends
// only this check; the caller's loop goes on to the next parameter.
void checkParameter (const ExpectedParameter& e, juce::RangedAudioParameter& p)
{
    // Every failure inside then names the position and ID it belongs to.
    SCOPED_TRACE (std::string ("position ") + std::to_string (e.position) + " " + e.id);

    EXPECT_EQ (p.getParameterID(), juce::String (e.id));
    EXPECT_EQ (p.getName (100), utf8 (e.name));

    const auto& range = p.getNormalisableRange();
    switch (e.kind)
    {
        case Kind::floating:
        {
            ASSERT_NE (dynamic_cast<velmora::P*> (&p), nullptr);
            EXPECT_FLOAT_EQ (range.start, e.start);
            EXPECT_FLOAT_EQ (range.end, e.end);
            EXPECT_FLOAT_EQ (range.interval, e.interval);
            // Absolute tolerance 5e-5, because the expected skews are written to four decimals.
            EXPECT_NEAR (range.skew, e.skew, 5.0e-5);
            EXPECT_FALSE (range.symmetricSkew);
            // The relative tolerance 1e-4 plus a tiny absolute term still works when the mid is 0,
            // as for osc2PhaseOffset, -180..180.
            EXPECT_NEAR (range.convertFrom0to1 (0.5f), e.mid, std::abs (e.mid) * 1.0e-4 + 1.0e-6);
            EXPECT_NEAR (defaultOf (p), e.defaultValue, std::abs (e.defaultValue) * 1.0e-5f + 1.0e-6f);
            break;
        }
        case Kind::choice:
        {
            auto* choice = dynamic_cast<velmora::C*> (&p);
            ASSERT_NE (choice, nullptr);
            EXPECT_EQ (choice->choices.joinIntoString ("|"), juce::String (e.choices));
            // The default index comes back as a float from convertFrom0to1, so both sides are
            // rounded before comparison.
            EXPECT_EQ (juce::roundToInt (defaultOf (p)), juce::roundToInt (e.defaultValue));
            break;
        }
        case Kind::toggle:
            ASSERT_NE (dynamic_cast<velmora::B*> (&p), nullptr);
            // Compared in normalised form, which for a switch is exactly 0 or 1.
            EXPECT_EQ (p.getDefaultValue(), e.defaultValue);
            break;
    }
}
} // namespace

//==============================================================================
TEST_F (ParameterLayout, HoldsExactly365ParametersWithUniqueIds)
{
    const auto& parameters = host->getParameters();
    ASSERT_EQ (parameters.size(), 365);

    std::set<juce::String> ids;
    for (auto* parameter : parameters)
        ids.insert (dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID());
    // Gathering the IDs into a set: 365 entries in the set means no two parameters share an ID.
    EXPECT_EQ (ids.size(), 365u);
}

TEST_F (ParameterLayout, FamiliesStartAtTheirFixedPositions)
{
    // The first and last positions of each family. Position 165, mod2Source, shows the 19-wide mod
    // slot.
    const std::pair<int, const char*> landmarks[] = {
        { 1, "osc1Wave" },           { 141, "arpSwing" },           { 142, "macro1Value" },
        { 145, "macro4Value" },      { 146, "mod1Source" },         { 165, "mod2Source" },
        { 297, "mod8Target8Depth" }, { 298, "macro1Target1Dest" },  { 361, "macro4Target8Depth" },
        { 362, "limiterEnable" },    { 365, "character" },
    };
    for (const auto& [position, id] : landmarks)
        EXPECT_EQ (at (position).getParameterID(), juce::String (id)) << "position " << position;
}

TEST_F (ParameterLayout, FixedParametersMatchTheirIdsNamesRangesAndDefaults)
{
    for (const auto& expected : fixedParameters())
        checkParameter (expected, at (expected.position));
}

TEST_F (ParameterLayout, GeneratedFamiliesMatchTheirIdsNamesRangesAndDefaults)
{
    const auto generated = generatedParameters();
    // 4 macro values + 8 slots x 19 + 4 macros x 16 = 220, which fills positions 142 to 361.
    ASSERT_EQ (generated.size(), 4u + 8u * 19u + 4u * 16u);
    for (const auto& expected : generated)
        checkParameter (expected, at (expected.position));
}

TEST_F (ParameterLayout, FreshMatrixRoutesVelocityToAmpAndMacrosTheirDefaultTargets)
{
    // Read as display text, so the check covers the default index and the choice list together.
    EXPECT_EQ (byId ("mod1Source").getCurrentValueAsText(), "velocity");
    EXPECT_EQ (byId ("mod1Target1Dest").getCurrentValueAsText(), "amp");
    EXPECT_EQ (byId ("mod1Target1Depth").getCurrentValueAsText(), "0.50");
    for (int j = 2; j <= 8; ++j)
        EXPECT_EQ (byId ("mod" + juce::String (j) + "Source").getCurrentValueAsText(), "off");

    const std::pair<const char*, const char*> macroTargets[] = {
        { "macro1Target1Dest", "drive" },       { "macro1Target4Dest", "mbd mid" },
        { "macro2Target3Dest", "lfo1 rate" },   { "macro3Target1Dest", "cutoff" },
        { "macro4Target4Dest", "eq notch hz" }, { "macro4Target5Dest", "off" },
    };
    for (const auto& [id, destination] : macroTargets)
        EXPECT_EQ (byId (id).getCurrentValueAsText(), destination) << id;
    // The default -0.4 shows with two decimals.
    EXPECT_EQ (byId ("macro3Target1Depth").getCurrentValueAsText(), "-0.40");
}

TEST_F (ParameterLayout, MidpointRevealsTheSkewOfCutoffAndGlide)
{
    EXPECT_NEAR (byId ("filterCutoff").convertFrom0to1 (0.5f), 632.46, 0.01);
    // Both ranges differ from linear midpoints: 10010 for cutoff, 1.0 for glide.
    EXPECT_NEAR (byId ("glideTime").convertFrom0to1 (0.5f), 0.354, 0.0005);
    EXPECT_NEAR (velmora::logarithmicRange (0.001f, 8.0f).skew, 0.1539, 5.0e-5);
    // A log range starting at 0 gives the fixed skew 0.4, the one glideTime uses.
    EXPECT_FLOAT_EQ (velmora::logarithmicRange (0.0f, 2.0f).skew, 0.4f);
}

TEST_F (ParameterLayout, CrushBitsIsContinuous)
{
    auto& bits = byId ("crushBits");
    // Interval 0 lets 12.5 survive the normalised round trip, even though the text shows whole
    // bits.
    EXPECT_FLOAT_EQ (bits.convertFrom0to1 (bits.convertTo0to1 (12.5f)), 12.5f);
}

TEST_F (ParameterLayout, OnlyTheMacroValuesCarryVersionHintTwo)
{
    for (auto* parameter : host->getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        // '?' matches exactly one character, and false makes the match case-sensitive, so only
        // macro1Value to macro4Value match.
        const bool macroValue = ranged.getParameterID().matchesWildcard ("macro?Value", false);
        EXPECT_EQ (ranged.getVersionHint(), macroValue ? 2 : 1) << ranged.getParameterID();
    }
}

TEST_F (ParameterLayout, MacroValuesAreMetaAndOutputGainIsTheOutputGainCategory)
{
    for (auto* parameter : host->getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        const auto& id = ranged.getParameterID();
        // Exactly the four macro values are meta, and exactly outputGain has the outputGain
        // category; no other parameter may report either.
        EXPECT_EQ (ranged.isMetaParameter(), id.matchesWildcard ("macro?Value", false)) << id;
        EXPECT_EQ (ranged.getCategory() == juce::AudioProcessorParameter::outputGain, id == "outputGain") << id;
        EXPECT_TRUE (ranged.isAutomatable()) << id;
        EXPECT_FALSE (ranged.isOrientationInverted()) << id;
    }
}

// The label of every float: "%" for every float within 0..1 whatever its ID
// says, then the named groups, and no label for the rest.
TEST_F (ParameterLayout, EveryFloatCarriesItsUnitLabel)
{
    const std::map<juce::String, juce::StringArray> named {
        { "Hz", { "osc2DetuneHz", "feedbackTone", "filterCutoff", "noiseHpf", "monoLowFreq", "lfo1Rate", "mbdLowCross",
                  "mbdHighCross", "modFxRate", "postEqNotchHz", "delayTone", "crushRateHz" } },
        { "dB", { "osc1Level", "osc2Level", "subLevel", "noiseLevel", "drive", "driveGain", "outputGain",
                  "mbdLowAmount", "mbdMidAmount", "mbdHighAmount", "postEqTilt", "limiterCeilingDb" } },
        { "ms", { "delayTimeMs", "reverbPredelayMs", "limiterReleaseMs" } },
        { "deg", { "osc2PhaseOffset", "lfo1Phase" } },
        { "st", { "osc1Semitone", "osc2Semitone", "subSemitone", "filterEnvAmount", "patternRoot" } },
        { "ct", { "osc1Fine", "osc2Fine", "subFine", "osc2Detune" } },
        { "bits", { "crushBits" } },
    };

    int floats = 0, percent = 0, unlabelled = 0;
    for (auto* parameter : host->getParameters())
    {
        auto* p = dynamic_cast<velmora::P*> (parameter);
        if (p == nullptr)
        {
            // Choices and switches carry no label.
            EXPECT_EQ (parameter->getLabel(), "");
            continue;
        }
        ++floats;
        const auto id = p->getParameterID();
        juce::String expected;
        for (const auto& [label, ids] : named)
            if (ids.contains (id))
                expected = label;
        // A named group wins. Otherwise any range lying within 0..1 gets "%": arpGate 0.05..1 and
        // modFxFeedback 0..0.95 do, while depths -1..1 and glideTime 0..2 do not.
        if (expected.isEmpty() && p->range.start >= 0.0f && p->range.end <= 1.0f)
            expected = "%";
        percent += expected == "%" ? 1 : 0;
        unlabelled += expected.isEmpty() ? 1 : 0;
        EXPECT_EQ (p->getLabel(), expected) << id;
    }

    // 96 fixed floats + 4 macro values + 64 mod depths + 32 macro-target depths.
    EXPECT_EQ (floats, 96 + 4 + 64 + 32);
    // Fractions whose IDs name another unit.
    for (const auto* id : { "reverbDecay", "feedbackAmount", "pdMorphAmount", "modFxFeedback", "delayFeedback",
                            "phaseMix", "phaseStereo", "phaseNotch", "macro1Value" })
        EXPECT_EQ (byId (id).getLabel(), "%") << id;
    EXPECT_EQ (byId ("glideTime").getLabel(), "");
    EXPECT_EQ (byId ("mod3Target2Depth").getLabel(), "");
    EXPECT_GT (percent, 0);
    EXPECT_GT (unlabelled, 0);
}

struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

TEST_F (ParameterLayout, FloatValueTextsFollowTheUnitOfEachParameter)
{
    // Each case states value and text in the parameter's own units; textOf formats them without
    // the normalised round trip.
    const TextCase cases[] = {
        // Hertz below 1 kHz (two decimals below 10, one below 100), kilohertz with one decimal.
        { "filterCutoff", 20000.0f, "20.0 kHz" },  { "filterCutoff", 2500.0f, "2.5 kHz" },
        { "filterCutoff", 800.0f, "800 Hz" },      { "filterCutoff", 20.0f, "20.0 Hz" },
        { "filterCutoff", 99.5f, "99.5 Hz" },      { "filterCutoff", 999.6f, "1.0 kHz" },
        { "mbdHighCross", 2200.0f, "2.2 kHz" },    { "crushRateHz", 22050.0f, "22.1 kHz" },
        { "osc2DetuneHz", -5.0f, "-5.00 Hz" },     { "noiseHpf", 440.0f, "440 Hz" },
        { "lfo1Rate", 1.0f, "1.00 Hz" },           { "modFxRate", 0.6f, "0.60 Hz" },
        // Milliseconds below a second (one decimal below 10), seconds with two decimals.
        { "ampAttack", 0.005f, "5.0 ms" },         { "ampAttack", 0.5f, "500 ms" },
        { "ampAttack", 1.5f, "1.50 s" },           { "ampAttack", 3.0f, "3.00 s" },
        { "filterRelease", 0.001f, "1.0 ms" },     { "osc1DcwDecay", 0.0125f, "13 ms" },
        { "glideTime", 0.0f, "0.0 ms" },           { "glideTime", 2.0f, "2.00 s" },
        { "delayTimeMs", 250.0f, "250 ms" },       { "delayTimeMs", 5.0f, "5.0 ms" },
        { "delayTimeMs", 1500.0f, "1.50 s" },      { "limiterReleaseMs", 80.0f, "80 ms" },
        // Decibels: one decimal below 10 dB, whole decibels from there.
        { "outputGain", -6.0f, "-6.0 dB" },        { "outputGain", -12.0f, "-12 dB" },
        { "drive", 12.0f, "12 dB" },               { "limiterCeilingDb", -0.3f, "-0.3 dB" },
        { "osc2Level", -90.0f, "-90 dB" },         { "postEqTilt", -0.04f, "0.0 dB" },
        // The envelope amount moves the cutoff in semitones.
        { "filterEnvAmount", -48.0f, "-48.0 st" }, { "filterEnvAmount", 24.0f, "+24.0 st" },
        { "filterEnvAmount", 0.0f, "0.0 st" },     { "osc1Semitone", 12.0f, "+12 st" },
        { "subSemitone", -7.0f, "-7 st" },         { "osc2Semitone", 0.0f, "0 st" },
        // Fractions are per cent whatever their IDs say.
        { "feedbackAmount", 0.35f, "35%" },        { "pdMorphAmount", 1.0f, "100%" },
        { "modFxFeedback", 0.95f, "95%" },         { "delayFeedback", 0.4f, "40%" },
        { "reverbDecay", 0.6f, "60%" },            { "phaseMix", 0.5f, "50%" },
        { "character", 0.05f, "5%" },              { "character", 1.0f / 3.0f, "33%" },
        { "character", 0.0f, "0%" },               { "macro2Value", 0.126f, "13%" },
        { "arpGate", 0.25f, "25%" },
        // Bit depth in whole bits.
        { "crushBits", 12.0f, "12 bits" },         { "crushBits", 12.4f, "12 bits" },
        // Units this change leaves alone.
        { "osc1Fine", -3.0f, "-3.0 ct" },          { "osc2Detune", 12.5f, "12.5 ct" },
        { "lfo1Phase", 45.0f, "45 deg" },          { "patternRoot", 60.0f, "60" },
        { "arpOctaves", 3.0f, "3" },               { "lfoSyncBpm", 120.0f, "120.00" },
        { "mod1Target1Depth", -0.35f, "-0.35" },   { "reeseBeat", 7.25f, "7.25" },
    };
    // utf8 turns the expected literals into juce::String for comparison.
    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.id, c.value), utf8 (c.text)) << c.id << " = " << c.value;
}

// What the host shows reads back as the value it shows: every parameter at
// 41 positions of its range gives a text that parses to a value with the
// same text.
TEST_F (ParameterLayout, EveryHostTextReadsBackAsItself)
{
    // Step 0 to 40 gives 41 positions, 0, 0.025, ..., 1, covering each end of every range.
    constexpr int steps = 40;
    ASSERT_EQ (host->getParameters().size(), 365);
    for (auto* parameter : host->getParameters())
    {
        const auto& p = dynamic_cast<const juce::RangedAudioParameter&> (*parameter);
        for (int step = 0; step <= steps; ++step)
        {
            const auto position = static_cast<float> (step) / steps;
            const auto text = p.getText (position, 0);
            // Text, then value, then text again must give back the same text. Rounding in either
            // direction may not drift to a neighbouring displayed value.
            EXPECT_EQ (p.getText (p.getValueForText (text), 0), text) << p.getParameterID() << " at " << position;
        }
    }
}

namespace
{
// "-0.00", "-0.0 ct", "-0%": zero with a sign before it.
bool isSignedZero (const juce::String& text)
{
    // Leading white space is dropped first so that the sign is the first character checked.
    const auto t = text.trimStart();
    // A leading minus, in either of the two minus characters checked, plus at least one 0 and no
    // digit 1 to 9: "-0.00" counts, while "-0.05" and "+0.0" do not.
    return (t.startsWithChar ('-') || t.startsWithChar (0x2212)) && t.containsChar ('0') && ! t.containsAnyOf ("123456789");
}
} // namespace

// Near zero and over the whole range, as a CLAP host asks (the wrapper's
// value_to_text and text_to_value: getText with room for 256 characters,
// then getValueForText): no text is zero with a sign, and every text reads
// back as a value with the same text. The values near zero lie either side
// of the rounding edge of two decimals and of one, negative and positive,
// on every float whose range holds zero.
TEST_F (ParameterLayout, NoHostTextIsASignedZeroAndEachReadsBackAsItself)
{
    constexpr int textSize = 256;
    constexpr int sweepSteps = 1000;
    // Pairs around 0.005 and 0.05, the rounding edges for two decimals and for one, each tried
    // with both signs.
    const float nearZero[] = { 0.001f, 0.0049f, 0.006f, 0.04f, 0.06f };

    juce::StringArray checked, faults;
    for (auto* parameter : host->getParameters())
    {
        auto* p = dynamic_cast<velmora::P*> (parameter);
        // Only floats whose range holds zero can show a signed zero, so ranges lying wholly above
        // or below 0 are skipped.
        if (p == nullptr || p->range.start > 0.0f || p->range.end < 0.0f)
            continue;
        const auto id = p->getParameterID();
        checked.add (id);

        std::vector<std::pair<juce::String, float>> positions;
        for (const auto magnitude : nearZero)
            for (const auto value : { -magnitude, magnitude })
                positions.emplace_back ("value " + juce::String (value), p->convertTo0to1 (value));
        for (int step = 0; step <= sweepSteps; ++step)
            positions.emplace_back ("normalised " + juce::String (step) + "/1000", (float) step / sweepSteps);

        for (const auto& [where, position] : positions)
        {
            const auto text = parameter->getText (position, textSize);
            const auto readBack = parameter->getText (parameter->getValueForText (text), textSize);
            // Faults are collected rather than each one asserted, so one failure reports every bad
            // text at once and cuts the list to 2000 characters.
            if (isSignedZero (text) || readBack != text)
                faults.add (id + " at " + where + ": \"" + text + "\" reads back as \"" + readBack + "\"");
        }
    }

    // Guards the range filter above: these IDs have ranges through zero and must have been swept.
    for (const auto* id : { "osc2Detune", "osc1Fine", "mod1Target1Depth", "macro4Target8Depth", "postEqTilt" })
        EXPECT_TRUE (checked.contains (id)) << id;
    EXPECT_TRUE (faults.isEmpty()) << faults.size() << " texts, the first: "
                                   << faults.joinIntoString ("; ").substring (0, 2000);
}

TEST_F (ParameterLayout, FloatsShowTheirValueTextToTheHost)
{
    const std::pair<const char*, const char*> defaults[] = {
        { "filterCutoff", "20.0 kHz" }, { "outputGain", "-6.0 dB" }, { "delayTimeMs", "250 ms" },
        { "ampRelease", "200 ms" },     { "character", "35%" },      { "lfoSyncBpm", "120.00" },
        { "osc2Level", "-90 dB" },      { "patternRoot", "60" },     { "delayFeedback", "40%" },
        { "filterEnvAmount", "0.0 st" }, { "crushBits", "12 bits" },
    };
    for (const auto& [id, text] : defaults)
        EXPECT_EQ (byId (id).getCurrentValueAsText(), text) << id;

    for (auto* parameter : host->getParameters())
    {
        if (auto* p = dynamic_cast<velmora::P*> (parameter))
        {
            // The host path, getText on a normalised value, must match floatValueText at the same
            // value in units.
            EXPECT_EQ (parameter->getText (0.25f, 0), textOf (p->getParameterID(), p->convertFrom0to1 (0.25f)))
                << p->getParameterID();
        }
    }
}

TEST_F (ParameterLayout, SwitchAndChoiceTextsAndTruncation)
{
    EXPECT_EQ (textOf ("legato", 1.0f), "on");
    EXPECT_EQ (textOf ("legato", 0.0f), "off");
    EXPECT_EQ (textOf ("octave", 0.0f), "-2");
    EXPECT_EQ (textOf ("octave", 4.0f), "+2");
    EXPECT_EQ (textOf ("keyScale", 9.0f), "pent major");

    // A host asking for short texts.
    EXPECT_EQ (textOf ("legato", 0.0f, 3), "off");
    // Texts are cut to maximumLength characters from the left: "off" at 2 gives "of".
    EXPECT_EQ (textOf ("legato", 0.0f, 2), "of");
    EXPECT_EQ (textOf ("character", 0.5f, 3), "50%");
    EXPECT_EQ (textOf ("character", 0.5f, 2), "50");
    EXPECT_EQ (textOf ("filterCutoff", 800.0f, 4), "800 ");
    // At 1.0 the cutoff is 20000 Hz, "20.0 kHz", cut to its first four characters.
    EXPECT_EQ (byId ("filterCutoff").getText (1.0f, 4), "20.0");
    EXPECT_EQ (textOf ("keyScale", 9.0f, 4), "pent");
    EXPECT_EQ (textOf ("keyScale", 9.0f, 100), "pent major");
}

struct ParseCase
{
    const char* id;
    const char* text;
    float value; // in the parameter's units
};

TEST_F (ParameterLayout, TypedTextsSetTheParameterInItsOwnUnits)
{
    // Each case reads a typed text through getValueForText, then converts back to units with a
    // tolerance of 1e-5 relative plus 1e-5 absolute.
    const ParseCase cases[] = {
        // Milliseconds parameters read a bare or "ms" number as milliseconds.
        { "delayTimeMs", "250 ms", 250.0f },
        { "delayTimeMs", "250MS", 250.0f },
        { "delayTimeMs", "250", 250.0f },
        // ... and a number in seconds as seconds.
        { "delayTimeMs", "0.5 s", 500.0f },
        { "delayTimeMs", "1.50 s", 1500.0f },
        { "delayTimeMs", "1.2sec", 1200.0f },
        { "limiterReleaseMs", "0.2 s", 200.0f },
        { "delayTimeMs", "9 s", 1500.0f },
        { "reverbPredelayMs", "12.5 ms", 12.5f },
        { "reverbPredelayMs", "0.01 s", 10.0f },
        { "filterCutoff", "2.5 kHz", 2500.0f },
        { "filterCutoff", "2.5k", 2500.0f },
        { "filterCutoff", "10 ms", 20.0f },
        { "character", "50", 0.5f },
        { "character", "50%", 0.5f },
        { "character", "0.3", 0.3f },
        { "mod1Target1Depth", "-50%", -0.5f },
        { "mod1Target1Depth", "\xe2\x88\x92" "50 %", -0.5f },
        { "lfoSyncBpm", "132.5", 132.5f },
        { "osc1Semitone", "7 st", 7.0f }, // text behind the number is ignored
        { "osc1Fine", "-12 ct", -12.0f },
        // Each unit's own text, and the forms people type.
        { "filterEnvAmount", "+24.0 st", 24.0f },
        { "filterEnvAmount", "24 st", 24.0f },
        { "filterEnvAmount", "-6.5st", -6.5f },
        { "feedbackAmount", "35 %", 0.35f },
        { "feedbackAmount", "35", 0.35f },
        { "pdMorphAmount", "12%", 0.12f },
        { "modFxFeedback", "95%", 0.95f },
        { "delayFeedback", "40 %", 0.4f },
        { "filterCutoff", "2.2 kHz", 2200.0f },
        { "filterCutoff", "440 Hz", 440.0f },
        { "ampAttack", "1.20 s", 1.2f },
        { "ampAttack", "5.0 ms", 0.005f },
        { "glideTime", "0.0 ms", 0.0f },
        { "crushBits", "12 bits", 12.0f },
        { "crushBits", "7 b", 7.0f },
        { "outputGain", "-6.0 dB", -6.0f },
        // Text the parser rejects falls back to its digits, points and minus signs.
        { "lfoSyncBpm", "bpm=96", 96.0f },
    };
    for (const auto& c : cases)
    {
        auto& parameter = byId (c.id);
        const auto value = parameter.convertFrom0to1 (parameter.getValueForText (utf8 (c.text)));
        EXPECT_NEAR (value, c.value, std::abs (c.value) * 1.0e-5f + 1.0e-5f) << c.id << " <- \"" << c.text << "\"";
    }
}

// The words a level shows at its minimum, decimal commas, bare numbers on
// times kept in seconds, and text that names no value at all.
TEST_F (ParameterLayout, TypedTextsGiveTheValueTheyMean)
{
    // kTypedTexts holds further cases in the same form: ID, typed text and expected value in
    // units.
    for (const auto& c : velmora::test::kTypedTexts)
    {
        auto& parameter = byId (c.id);
        const auto value = parameter.convertFrom0to1 (parameter.getValueForText (utf8 (c.text)));
        EXPECT_NEAR (value, c.value, std::abs (c.value) * 1.0e-5f + 1.0e-5f) << c.id << " <- \"" << c.text << "\"";
    }
}

TEST_F (ParameterLayout, ChoiceParserTakesATextOrAnIndex)
{
    // Expected values are choice indices, compared after rounding.
    const ParseCase cases[] = {
        { "octave", "0", 2.0f },       // matches the choice "0"
        { "octave", "1", 3.0f },       // no choice reads "1", but every choice is a number: "+1"
        { "octave", " +1 ", 3.0f },    // compared without surrounding white space
        { "stereoMode", "MONO", 1.0f },
        { "stereoMode", "7", 1.0f },   // above the list: the last choice
        { "stereoMode", "-3", 0.0f },  // below: the first
        { "stereoMode", "stereo", 0.0f },
        { "keyRoot", "F#", 6.0f },
        { "arpMode", "As Played", 4.0f },
        { "mod2Target1Dest", "osc2 detune hz", 11.0f },
    };
    for (const auto& c : cases)
    {
        auto& parameter = byId (c.id);
        EXPECT_EQ (juce::roundToInt (parameter.convertFrom0to1 (parameter.getValueForText (c.text))),
                   juce::roundToInt (c.value))
            << c.id << " <- \"" << c.text << "\"";
    }
}

// The octave choices are numbers ("-2" to "+2"): a host's text entry reads a
// typed number as the octave it names, rounded and held to the ends, as the
// Perform page's OCT field does, never as a position in the list.
TEST_F (ParameterLayout, ANumberTypedForAnOctaveNamesThatOctave)
{
    const std::pair<const char*, const char*> typed[] = {
        { "1", "+1" },   { "+1", "+1" },   { "2", "+2" },    { "-1", "-1" },   { "0", "0" },
        { "-2", "-2" },  { "7", "+2" },    { "-7", "-2" },   { "1.4", "+1" },  { "-1.6", "-2" },
        { " 1 ", "+1" }, { "1 oct", "+1" }, { "\xe2\x88\x92" "1", "-1" }, { "1,0", "+1" },
        // Text without a number reads as 0, as on every list, and 0 names "0".
        { "abc", "0" },  { "", "0" },
    };
    // octave and subOctave share the list -2|-1|0|+1|+2, so the typed numbers name the same
    // choices on both.
    for (const auto* id : { "octave", "subOctave" })
    {
        auto& parameter = byId (id);
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter);
        ASSERT_NE (choice, nullptr) << id;
        for (const auto& [text, label] : typed)
        {
            // The index is the rounded default-free value read back from the text, and the test
            // checks the label at that index rather than the index itself.
            const auto index = juce::roundToInt (parameter.convertFrom0to1 (parameter.getValueForText (utf8 (text))));
            EXPECT_EQ (choice->choices[index], juce::String (label)) << id << " <- \"" << text << "\"";
        }
    }

    // Lists of words read as before: a label matches, and a number is a
    // position; the rate labels ("1/4t") are no numbers.
    const ParseCase words[] = {
        { "arpRate", "1/8", 2.0f },        { "arpRate", "1/4T", 1.0f },    { "arpRate", "1", 1.0f },
        { "arpRate", "9", 6.0f },          { "patternSyncDiv", "3", 3.0f }, { "keyRoot", "1", 1.0f },
        { "stereoMode", "Mono", 1.0f },    { "lfo1Shape", "s&h", 3.0f },    { "performMode", "arp", 2.0f },
        { "holdReleaseMode", "2", 2.0f },  { "keyRoot", "abc", 0.0f },
    };
    for (const auto& c : words)
    {
        auto& parameter = byId (c.id);
        EXPECT_EQ (juce::roundToInt (parameter.convertFrom0to1 (parameter.getValueForText (c.text))),
                   juce::roundToInt (c.value))
            << c.id << " <- \"" << c.text << "\"";
    }
}

TEST_F (ParameterLayout, SwitchParserAcceptsOnTrueAndNonZeroIntegers)
{
    // "12abc" is on, because its leading integer is non-zero. "yes" is off, because only on, true
    // and non-zero integers switch it on.
    const std::pair<const char*, bool> cases[] = {
        { "On", true },   { "TRUE", true }, { "1", true },  { "-1", true },  { "12abc", true },
        { "off", false }, { "yes", false }, { "", false },  { "0", false },  { "false", false },
    };
    auto& legato = byId ("legato");
    for (const auto& [text, on] : cases)
        EXPECT_EQ (legato.getValueForText (text), on ? 1.0f : 0.0f) << "\"" << text << "\"";
}
