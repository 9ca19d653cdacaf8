/*
 * Holds the constant tables the parameter layout is built from: the text of every choice list, one
 * row per fixed parameter before and after the generated families, and the counts and defaults of
 * the generated matrix and macro targets. The choice lists are compile-time arrays of C strings,
 * gathered in ChoiceList order into choices::all, which choiceList turns into framework strings on
 * first use. FixedParameter rows are made by the rows helpers, each filling the fields its kind
 * reads, and the layout turns a row into one parameter, or four for an envelope. A choice
 * parameter's value is an index into its list, so a list's order fixes which text each value
 * shows.
 */
#pragma once

#include "processor/WaveShapes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <span>

namespace velmora
{

//==============================================================================
// Choice lists: index = choice value.

enum class ChoiceList
{
    // Each enumerator's value is the position of its list in choices::all; the two must stay in
    // the same order, which the static_assert below does not check.
    waveShapes,
    divisions,
    // Source choice of every matrix slot.
    modSources,
    matrixModes,
    matrixCurves,
    // Used for every matrix and macro target's Dest choice; the index is the destination number.
    modDestinations,
    detuneModes,
    oscRelations,
    subModes,
    // Read by two parameters, subOctave and octave, with different defaults.
    octaves,
    subRoutings,
    noiseColours,
    oscMixModes,
    driveModes,
    drivePositions,
    feedbackPositions,
    filterModels,
    ampEnvCurves,
    phaseModes,
    stereoModes,
    lfoShapes,
    lfoSyncModes,
    lfoRetrigModes,
    bandDriveModes,
    modFxModes,
    delayModes,
    crushDitherModes,
    keyRoots,
    keyScales,
    performModes,
    holdReleaseModes,
    // Last enumerator; the static_assert below ties the list count, 32, to it.
    arpModes,
};

// clang-format off
namespace choices
{
using Texts = std::span<const char* const>;

// Copies each wave shape's id from kWaveShapes at compile time, so the list grows and reorders
// with that table and choice index i is shape i.
inline constexpr auto waveShapes = [] {
    std::array<const char*, kWaveShapes.size()> ids {};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = kWaveShapes[i].id;
    return ids;
}();

// Both users, patternSyncDiv and arpRate, default to index 4, "1/16".
inline constexpr std::array divisions { "1/4", "1/4t", "1/8", "1/8t", "1/16", "1/16t", "1/32" };

// Seventeen sources, indices 0 to 16; 0 is off, 1 velocity is slot 1's default, and 13 to 16 are
// the four macros.
inline constexpr std::array modSources {
    "off",          "velocity",     "key",        "mod wheel",     "aftertouch", "lfo 1",
    "dcw env osc 1", "dcw env osc 2", "filter env", "amp env",       "note random", "smooth random",
    "beat phase",   "macro 1",      "macro 2",    "macro 3",       "macro 4",
};

// Every matrix slot's mode and curve default to index 0, "up" and "lin".
inline constexpr std::array matrixModes { "up", "down", "bidir", "abs" };
inline constexpr std::array matrixCurves { "lin", "exp" };

// The system-wide modulation destination numbers.
inline constexpr std::array modDestinations {
    "off",                                                                           // 0
    "cutoff",       "drive",        "amp",          "osc1 dcw",     "osc2 dcw",      // 1
    "sub level",    "pitch",        "osc1 level",   "osc2 level",   "osc2 detune",   // 6
    "osc2 detune hz", "osc2 phase", "sub dcw",      "resonance",    "filter env",    // 11
    "drift",        "lfo1 rate",    "lfo1 depth",   "output",       "noise level",   // 16
    "osc1 pw",      "osc2 pw",      "pd morph",     "reese beat",   "reese spread",  // 21
    "phase mix",    "phase notch",  "feedback",     "mbd low",      "mbd mid",       // 26
    "mbd high",     "modfx rate",   "modfx depth",  "eq notch hz",  "osc1 dcw atk",  // 31
    "osc1 dcw dec", "osc1 dcw sus", "osc1 dcw rel", "osc2 dcw atk", "osc2 dcw dec",  // 36
    "osc2 dcw sus", "osc2 dcw rel", "amp atk",      "amp dec",      "amp sus",       // 41
    "amp rel",      "filter atk",   "filter dec",   "filter sus",   "filter rel",    // 46
    "macro 1",      "macro 2",      "macro 3",      "macro 4",      "osc1 semi",     // 51
    "osc1 fine",    "osc2 semi",    "osc2 fine",                                     // 56
};

// Index 0, "ct", is the default of detuneMode.
inline constexpr std::array detuneModes { "ct", "hz" };
// oscRelation defaults to 0, "free".
inline constexpr std::array oscRelations { "free", "linked", "clone" };
inline constexpr std::array subModes { "sine", "pd" };
// The centre entry "0" is index 2; subOctave defaults to 1 ("-1") and octave to 2 ("0").
inline constexpr std::array octaves { "-2", "-1", "0", "+1", "+2" };
// subRouting defaults to 0, "drive blend".
inline constexpr std::array subRoutings { "drive blend", "clean post" };
inline constexpr std::array noiseColours { "white", "pink", "brown" };
inline constexpr std::array oscMixModes { "mix", "ring" };
inline constexpr std::array driveModes { "soft", "diode", "fold" };
inline constexpr std::array drivePositions { "pre filter", "post filter" };
inline constexpr std::array feedbackPositions { "pre drive", "post filter" };
// filterModel defaults to 0, "ladder".
inline constexpr std::array filterModels { "ladder", "diode", "state", "phase" };
inline constexpr std::array ampEnvCurves { "lin", "log", "exp" };
// phaseMode defaults to 2, "per".
inline constexpr std::array phaseModes { "free", "1st", "per" };
// stereoMode defaults to 1, "mono".
inline constexpr std::array stereoModes { "wide", "mono" };
// lfo1Shape defaults to 0, "sine".
inline constexpr std::array lfoShapes { "sine", "tri", "sqr", "s&h" };
inline constexpr std::array lfoSyncModes { "free", "sync" };
inline constexpr std::array lfoRetrigModes { "free", "retrig" };
// The driveModes texts with "follow" at the front, so index k+1 here spells index k there; each
// band defaults to 0.
inline constexpr std::array bandDriveModes { "follow", "soft", "diode", "fold" };
inline constexpr std::array modFxModes { "chorus", "flanger", "phaser" };
// delayPingPong picks from this list; its default 0 is "stereo".
inline constexpr std::array delayModes { "stereo", "ping-pong" };
// crushDither defaults to 0, "off".
inline constexpr std::array crushDitherModes { "off", "tpdf" };
// Twelve roots; keyRoot defaults to 0, "c".
inline constexpr std::array keyRoots { "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b" };
// Twelve scales; keyScale defaults to 0, "chromatic".
inline constexpr std::array keyScales { "chromatic", "major",    "minor",   "harm minor", "dorian",     "phrygian",
                                        "lydian",    "mixolydian", "locrian", "pent major", "pent minor", "blues" };
// performMode defaults to 0, "off".
inline constexpr std::array performModes { "off", "sequencer", "arp" };
// holdReleaseMode defaults to 0, "stop".
inline constexpr std::array holdReleaseModes { "stop", "finish loop", "latch" };
// arpMode defaults to 0, "up".
inline constexpr std::array arpModes { "up", "down", "up-down", "random", "as played" };

// In ChoiceList order.
inline constexpr std::array<Texts, 32> all {
    waveShapes,  divisions,        modSources,   matrixModes, matrixCurves,   modDestinations,  detuneModes,
    oscRelations, subModes,        octaves,      subRoutings, noiseColours,   oscMixModes,      driveModes,
    drivePositions, feedbackPositions, filterModels, ampEnvCurves, phaseModes, stereoModes,     lfoShapes,
    lfoSyncModes, lfoRetrigModes,  bandDriveModes, modFxModes, delayModes,    crushDitherModes, keyRoots,
    keyScales,   performModes,     holdReleaseModes, arpModes,
};
// Fixes the count of lists against the last enumerator, not their order: a list moved in one place
// and not the other gives a parameter the wrong texts without any error.
static_assert (all.size() == static_cast<std::size_t> (ChoiceList::arpModes) + 1);
// Pins the destination and source counts: destination numbers 0 to 58 and source indices 0 to 16
// are valid, and a new entry must update this check.
static_assert (modDestinations.size() == 59 && modSources.size() == 17);
} // namespace choices
// clang-format on

// The list as framework strings, built once on first use and shared by every
// processor in the process.
const juce::StringArray& choiceList (ChoiceList list);

//==============================================================================
// Fixed parameters: positions 1 to 141 and 362 to 365 of the layout.

enum class FixedKind
{
    // Becomes one float parameter whose range is built from start, end, interval, shape and skew.
    floating,
    // A switch; only defaultValue is read, as on when above 0.5.
    toggle,
    // A choice over the list in `choices`, defaulting to defaultValue truncated to an index.
    choice,
    // Expands through addAdsrParameters; only id, name and envelopeDefaults are read.
    envelope, // four floats: attack, decay, sustain, release
};

enum class RangeShape
{
    // Evenly spread over start..end with skew 1; interval 1 makes whole steps.
    linear,
    // Uses the row's skew as given, e.g. noiseHpf 20..8000 at 0.25.
    skewed,     // explicit skew
    // Computed by logarithmicRange; the row's interval and skew are ignored, and a start or end at
    // or below 0 falls back to skew 0.4.
    logCentred, // skew puts the geometric mean of start and end at the centre
};

// One table row, filled positionally by the rows helpers, so the field order here must match their
// braced lists.
struct FixedParameter
{
    FixedKind kind;
    const char* id;   // for an envelope, the ID prefix
    const char* name; // UTF-8; for an envelope, the name prefix
    // start, end, interval, shape and skew are read only for floating rows.
    float start = 0.0f;
    float end = 1.0f;
    // 0 makes the parameter continuous; stepped rows use 1.
    float interval = 0.0f;
    RangeShape shape = RangeShape::linear;
    // Read only when shape is skewed; below 1 gives the low end of the range more of the knob's
    // travel.
    float skew = 1.0f;
    float defaultValue = 0.0f; // in the parameter's units; a choice index; 0 or 1 for a switch
    // Read only for choice rows; other kinds leave it at waveShapes and never read it.
    ChoiceList choices = ChoiceList::waveShapes;
    std::array<float, 4> envelopeDefaults {}; // attack, decay, sustain, release
};

namespace rows
{
// Continuous float: interval 0, skew 1.
constexpr FixedParameter linear (const char* id, const char* name, float start, float end, float defaultValue)
{
    return { FixedKind::floating, id, name, start, end, 0.0f, RangeShape::linear, 1.0f, defaultValue };
}

// Whole-number float: interval 1, e.g. osc1Semitone -24..24 gives 49 steps.
constexpr FixedParameter stepped (const char* id, const char* name, float start, float end, float defaultValue)
{
    return { FixedKind::floating, id, name, start, end, 1.0f, RangeShape::linear, 1.0f, defaultValue };
}

// Float whose skew is taken as given; interval 0, so continuous.
constexpr FixedParameter skewed (const char* id, const char* name, float start, float end, float skew,
                                 float defaultValue)
{
    return { FixedKind::floating, id, name, start, end, 0.0f, RangeShape::skewed, skew, defaultValue };
}

// The skew 1 passed here is never read; the skew is computed from start and end when the layout is
// built.
constexpr FixedParameter logCentred (const char* id, const char* name, float start, float end, float defaultValue)
{
    return { FixedKind::floating, id, name, start, end, 0.0f, RangeShape::logCentred, 1.0f, defaultValue };
}

// start 0, end 1 and interval are not read; the index is stored as a float and truncated back to
// int when the layout is built.
constexpr FixedParameter choice (const char* id, const char* name, ChoiceList list, int defaultIndex)
{
    return { FixedKind::choice, id, name, 0.0f, 1.0f, 0.0f, RangeShape::linear, 1.0f,
             static_cast<float> (defaultIndex), list };
}

// Stores true as 1 and false as 0, which the layout reads back with > 0.5.
constexpr FixedParameter toggle (const char* id, const char* name, bool defaultValue)
{
    return { FixedKind::toggle, id, name, 0.0f, 1.0f, 0.0f, RangeShape::linear, 1.0f, defaultValue ? 1.0f : 0.0f };
}

// Packs the four defaults into envelopeDefaults; every other field keeps a value the layout never
// reads for this kind.
constexpr FixedParameter envelope (const char* idPrefix, const char* namePrefix, float attack, float decay,
                                   float sustain, float release)
{
    return { FixedKind::envelope, idPrefix, namePrefix, 0.0f, 1.0f, 0.0f, RangeShape::linear, 1.0f, 0.0f,
             ChoiceList::waveShapes, { attack, decay, sustain, release } };
}
} // namespace rows

// Positions 1 to 141. An envelope row stands for four positions.
// clang-format off
inline constexpr auto kLeadingParameters = [] {
    using namespace rows;
    using L = ChoiceList;
    // The array size is deduced from the row count, and each envelope row expands to four
    // parameters, so there are fewer rows than the 141 positions they fill. Positions follow row
    // order: adding or removing a row shifts every later position and must change kNumParameters
    // to match. E.g. feedbackTone, 80..12000 logCentred, has its knob centre near 980 Hz.
    return std::array {
        choice     ("osc1Wave",         "osc 1 wave",        L::waveShapes, 0),                  // 1
        linear     ("osc1DcwDepth",     "osc 1 dcw",         0.0f, 1.0f, 0.0f),
        envelope   ("osc1Dcw",          "osc 1 dcw",         0.005f, 0.5f, 0.8f, 0.3f),          // 3-6
        linear     ("osc1Level",        "osc 1 level",       -90.0f, 6.0f, 0.0f),
        linear     ("osc1PulseWidth",   "osc 1 pw",          0.05f, 0.95f, 0.5f),
        stepped    ("osc1Semitone",     "osc 1 semitone",    -24.0f, 24.0f, 0.0f),
        stepped    ("osc1Fine",         "osc 1 fine",        -50.0f, 50.0f, 0.0f),               // 10
        toggle     ("syncOsc1",         "osc 1 sync",        false),
        choice     ("osc2Wave",         "osc 2 wave",        L::waveShapes, 0),
        linear     ("osc2DcwDepth",     "osc 2 dcw",         0.0f, 1.0f, 0.0f),
        envelope   ("osc2Dcw",          "osc 2 dcw",         0.005f, 0.5f, 0.8f, 0.3f),          // 14-17
        linear     ("osc2Level",        "osc 2 level",       -90.0f, 6.0f, -90.0f),
        linear     ("osc2Detune",       "osc 2 detune",      -100.0f, 100.0f, 0.0f),
        linear     ("osc2DetuneHz",     "osc 2 detune hz",   -20.0f, 20.0f, 0.0f),               // 20
        choice     ("detuneMode",       "detune mode",       L::detuneModes, 0),
        linear     ("osc2PhaseOffset",  "osc 2 phase",       -180.0f, 180.0f, 0.0f),
        linear     ("osc2PulseWidth",   "osc 2 pw",          0.05f, 0.95f, 0.5f),
        stepped    ("osc2Semitone",     "osc 2 semitone",    -24.0f, 24.0f, 0.0f),
        stepped    ("osc2Fine",         "osc 2 fine",        -50.0f, 50.0f, 0.0f),
        toggle     ("syncOsc2",         "osc 2 sync",        false),
        choice     ("oscRelation",      "osc relation",      L::oscRelations, 0),
        linear     ("oscDrift",         "drift",             0.0f, 1.0f, 0.0f),
        choice     ("subMode",          "sub mode",          L::subModes, 0),
        choice     ("subWave",          "sub wave",          L::waveShapes, 0),                  // 30
        choice     ("subOctave",        "sub octave",        L::octaves, 1),
        stepped    ("subSemitone",      "sub semitone",      -12.0f, 12.0f, 0.0f),
        stepped    ("subFine",          "sub fine",          -50.0f, 50.0f, 0.0f),
        linear     ("subDcwDepth",      "sub dcw",           0.0f, 1.0f, 0.0f),
        linear     ("subLevel",         "sub",               -120.0f, 0.0f, -90.0f),
        linear     ("subDriveSend",     "sub drive send",    0.0f, 1.0f, 1.0f),
        choice     ("subRouting",       "sub routing",       L::subRoutings, 0),
        linear     ("noiseLevel",       "noise level",       -90.0f, 0.0f, -90.0f),
        choice     ("noiseColour",      "noise colour",      L::noiseColours, 0),
        linear     ("noiseRouting",     "noise routing",     0.0f, 1.0f, 0.0f),                  // 40
        skewed     ("noiseHpf",         "noise hpf",         20.0f, 8000.0f, 0.25f, 20.0f),
        choice     ("mode",             "mode",              L::oscMixModes, 0),
        linear     ("driveMix",         "drive mix",         0.0f, 1.0f, 1.0f),
        linear     ("drive",            "drive",             0.0f, 24.0f, 0.0f),
        linear     ("velToDrive",       "vel\xe2\x86\x92" "drive", 0.0f, 1.0f, 0.0f),
        linear     ("driveGain",        "drive makeup",      -12.0f, 24.0f, 0.0f),
        toggle     ("driveAutoMakeup",  "auto makeup",       false),
        choice     ("driveMode",        "drive mode",        L::driveModes, 0),
        choice     ("drivePosition",    "drive position",    L::drivePositions, 0),
        linear     ("feedbackAmount",   "feedback",          0.0f, 1.0f, 0.0f),                  // 50
        logCentred ("feedbackTone",     "feedback tone",     80.0f, 12000.0f, 2500.0f),
        choice     ("feedbackPosition", "feedback position", L::feedbackPositions, 0),
        toggle     ("filterEnabled",    "filter enabled",    true),
        logCentred ("filterCutoff",     "cutoff",            20.0f, 20000.0f, 20000.0f),
        linear     ("filterReso",       "resonance",         0.0f, 1.0f, 0.0f),
        linear     ("filterEnvAmount",  "env amount",        -48.0f, 48.0f, 0.0f),
        linear     ("velToFilterEnv",   "vel\xe2\x86\x92" "filter", 0.0f, 1.0f, 0.0f),
        choice     ("filterModel",      "filter model",      L::filterModels, 0),
        linear     ("phaseMix",         "phase mix",         0.0f, 1.0f, 0.5f),
        linear     ("phaseStereo",      "phase stereo",      0.0f, 1.0f, 0.0f),                  // 60
        linear     ("phaseNotch",       "phase notch",       0.0f, 1.0f, 1.0f),
        envelope   ("filter",           "filter",            0.005f, 0.5f, 0.6f, 0.3f),          // 62-65
        envelope   ("amp",              "amp",               0.005f, 0.1f, 1.0f, 0.2f),          // 66-69
        linear     ("velToAmpEnv",      "vel\xe2\x86\x92" "amp", 0.0f, 1.0f, 0.0f),              // 70
        choice     ("ampEnvCurve",      "amp env curve",     L::ampEnvCurves, 0),
        logCentred ("glideTime",        "glide",             0.0f, 2.0f, 0.0f),                  // starts at 0: skew 0.4
        toggle     ("legato",           "legato",            false),
        choice     ("phaseMode",        "phase",             L::phaseModes, 2),
        choice     ("stereoMode",       "stereo",            L::stereoModes, 1),
        linear     ("stereoWidth",      "stereo width",      0.0f, 1.0f, 0.0f),
        choice     ("octave",           "octave",            L::octaves, 2),
        linear     ("reeseBeat",        "beat",              0.0f, 20.0f, 0.0f),
        linear     ("reeseSpread",      "spread",            0.0f, 1.0f, 0.0f),
        toggle     ("reeseLock",        "lock",              false),                             // 80
        linear     ("pdMorphAmount",    "pd morph",          0.0f, 1.0f, 0.0f),
        toggle     ("monoLowEnabled",   "mono low",          true),
        logCentred ("monoLowFreq",      "mono low freq",     40.0f, 300.0f, 120.0f),
        linear     ("outputGain",       "output",            -60.0f, 6.0f, -6.0f),
        logCentred ("lfo1Rate",         "lfo 1 rate",        0.05f, 20.0f, 1.0f),
        linear     ("lfo1Depth",        "lfo 1 depth",       0.0f, 1.0f, 0.0f),
        choice     ("lfo1Shape",        "lfo 1 shape",       L::lfoShapes, 0),
        choice     ("lfo1Sync",         "lfo 1 sync",        L::lfoSyncModes, 0),
        linear     ("lfoSyncBpm",       "sync bpm",          40.0f, 240.0f, 120.0f),
        linear     ("lfo1Phase",        "lfo 1 phase",       -180.0f, 180.0f, 0.0f),             // 90
        choice     ("lfo1Retrig",       "lfo 1 retrig",      L::lfoRetrigModes, 0),
        toggle     ("mbdEnable",        "mb drive on",       false),
        linear     ("mbdMix",           "mb drive mix",      0.0f, 1.0f, 1.0f),
        linear     ("mbdLowAmount",     "mb low",            0.0f, 24.0f, 0.0f),
        linear     ("mbdMidAmount",     "mb mid",            0.0f, 24.0f, 0.0f),
        linear     ("mbdHighAmount",    "mb high",           0.0f, 24.0f, 0.0f),
        logCentred ("mbdLowCross",      "mb low xover",      60.0f, 600.0f, 200.0f),
        logCentred ("mbdHighCross",     "mb high xover",     800.0f, 8000.0f, 2200.0f),
        choice     ("mbdLowMode",       "mb low mode",       L::bandDriveModes, 0),
        choice     ("mbdMidMode",       "mb mid mode",       L::bandDriveModes, 0),              // 100
        choice     ("mbdHighMode",      "mb high mode",      L::bandDriveModes, 0),
        toggle     ("modFxEnable",      "mod fx on",         false),
        choice     ("modFxMode",        "mod fx mode",       L::modFxModes, 0),
        logCentred ("modFxRate",        "mod fx rate",       0.05f, 8.0f, 0.6f),
        linear     ("modFxDepth",       "mod fx depth",      0.0f, 1.0f, 0.5f),
        linear     ("modFxFeedback",    "mod fx fdbk",       0.0f, 0.95f, 0.0f),
        linear     ("modFxMix",         "mod fx mix",        0.0f, 1.0f, 0.5f),
        toggle     ("postEqEnable",     "post eq on",        false),
        linear     ("postEqTilt",       "tilt",              -12.0f, 12.0f, 0.0f),
        logCentred ("postEqNotchHz",    "notch hz",          80.0f, 8000.0f, 800.0f),            // 110
        linear     ("postEqNotchDepth", "notch depth",       0.0f, 1.0f, 0.0f),
        toggle     ("delayEnable",      "delay on",          false),
        choice     ("delayPingPong",    "delay mode",        L::delayModes, 0),
        logCentred ("delayTimeMs",      "delay time",        1.0f, 1500.0f, 250.0f),
        linear     ("delayFeedback",    "delay fdbk",        0.0f, 0.95f, 0.4f),
        logCentred ("delayTone",        "delay tone",        200.0f, 20000.0f, 6000.0f),
        linear     ("delayMix",         "delay mix",         0.0f, 1.0f, 0.3f),
        toggle     ("reverbEnable",     "reverb on",         false),
        linear     ("reverbPredelayMs", "reverb predelay",   0.0f, 200.0f, 10.0f),
        linear     ("reverbBandwidth",  "reverb bandwidth",  0.0f, 1.0f, 0.7f),                  // 120
        linear     ("reverbDecay",      "reverb decay",      0.0f, 0.95f, 0.6f),
        linear     ("reverbDamping",    "reverb damping",    0.0f, 1.0f, 0.4f),
        linear     ("reverbMix",        "reverb mix",        0.0f, 1.0f, 0.25f),
        toggle     ("crushEnable",      "crush on",          false),
        linear     ("crushBits",        "crush bits",        4.0f, 16.0f, 12.0f),                // continuous
        logCentred ("crushRateHz",      "crush rate",        100.0f, 96000.0f, 22050.0f),
        linear     ("crushJitter",      "crush jitter",      0.0f, 1.0f, 0.0f),
        choice     ("crushDither",      "crush dither",      L::crushDitherModes, 0),
        linear     ("crushMix",         "crush mix",         0.0f, 1.0f, 0.5f),
        choice     ("keyRoot",          "key",               L::keyRoots, 0),                    // 130
        choice     ("keyScale",         "scale",             L::keyScales, 0),
        choice     ("performMode",      "perform mode",      L::performModes, 0),
        choice     ("holdReleaseMode",  "hold release",      L::holdReleaseModes, 0),
        toggle     ("seqRetrigger",     "seq retrigger",     false),
        stepped    ("patternRoot",      "pattern root",      0.0f, 127.0f, 60.0f),
        choice     ("patternSyncDiv",   "pattern division",  L::divisions, 4),
        choice     ("arpMode",          "arp mode",          L::arpModes, 0),
        choice     ("arpRate",          "arp rate",          L::divisions, 4),
        stepped    ("arpOctaves",       "arp octaves",       1.0f, 4.0f, 1.0f),
        linear     ("arpGate",          "arp gate",          0.05f, 1.0f, 0.5f),                 // 140
        linear     ("arpSwing",         "arp swing",         0.0f, 0.75f, 0.0f),
    };
}();

// Positions 362 to 365, after the generated families.
inline constexpr auto kTrailingParameters = [] {
    using namespace rows;
    // The row order here sets which of the last four positions each parameter takes; adding a row
    // raises kNumParameters too.
    return std::array {
        toggle     ("limiterEnable",    "limiter on",        true),
        linear     ("limiterCeilingDb", "limiter ceiling",   -12.0f, 0.0f, -0.3f),
        linear     ("limiterReleaseMs", "limiter release",   10.0f, 500.0f, 80.0f),
        linear     ("character",        "character",         0.0f, 1.0f, 0.35f),
    };
}();
// clang-format on

//==============================================================================
// Generated families.

inline constexpr std::size_t kNumParameters = 365;

// Together these make the generated families: 4 macro values, 8 slots × (3 choices + 8 × 2) = 152,
// and 4 × 8 × 2 = 64 macro targets; with 141 leading and 4 trailing that is the 365 of
// kNumParameters. kNumMacros also sizes kMacroTargetDefaults.
inline constexpr int kNumMacros = 4;
// Only the first four targets of each macro have defaults in kMacroTargetDefaults; each extra
// target adds 8 parameters, a Dest and a Depth for each of the 4 macros.
inline constexpr int kNumMacroTargets = 8;
// Each slot adds mod Source, matrix Mode and matrix Curve choices plus its targets.
inline constexpr int kNumMatrixSlots = 8;
// Each slot target adds a Dest choice and a Depth float, so one more target adds 16 parameters, 2
// in each of the 8 slots.
inline constexpr int kNumSlotTargets = 8;

// A default route: the destination a Dest choice starts on and the value its Depth starts at.
struct TargetDefault
{
    int destination; // index into the modulation destinations
    // Must lie in the Depth parameters' -1..1 range, as macro 3's -0.4 does.
    float depth;
};

// Targets 1 to 4 of each macro; targets 5 to 8 default to "off" at depth 0.
inline constexpr std::array<std::array<TargetDefault, 4>, kNumMacros> kMacroTargetDefaults { {
    { { { 2, 0.35f },  { 15, 0.25f }, { 14, 0.18f }, { 30, 0.22f } } }, // drive, filter env, resonance, mbd mid
    { { { 16, 0.4f },  { 18, 0.25f }, { 17, 0.2f },  { 33, 0.22f } } }, // drift, lfo1 depth, lfo1 rate, modfx depth
    { { { 1, -0.4f },  { 6, 0.35f },  { 13, 0.2f },  { 29, 0.22f } } }, // cutoff, sub level, sub dcw, mbd low
    { { { 20, 0.55f }, { 1, 0.18f },  { 4, 0.14f },  { 34, 0.18f } } }, // noise level, cutoff, osc1 dcw, eq notch hz
} };

// A fresh matrix routes velocity to amp in slot 1; every other slot is off.
inline constexpr int kDefaultSlot1Source = 1;       // "velocity"
// Destination 3 is absent from kModDestinationTable: no parameter is bound to this default route.
inline constexpr TargetDefault kDefaultSlot1Target { 3, 0.5f }; // "amp"

} // namespace velmora
