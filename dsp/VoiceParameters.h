/*
 * Declares the voice's parameter list and its table of smoothed values as compile-time data.
 * VoiceParam numbers the bound parameters, and kVoiceParameterIds holds each one's ID string at
 * the same position, so an enum value indexes its string. Smoothed numbers the smoothed values,
 * and kSmoothedSpecs holds each one's group, source parameter, clamp and fallback at the index
 * equal to its id; a static_assert checks that order. The multiplicative values sit at the end of
 * Smoothed, so one boundary index splits the values between the linear and the multiplicative
 * smoother arrays.
 */
#pragma once

#include <array>
#include <limits>

namespace velmora::dsp
{

// The voice's own parameters, bound once in prepare, in binding order.
enum class VoiceParam : int
{
    // This order is the binding order and must match kVoiceParameterIds entry for entry. A new
    // parameter needs its ID string at the same position in that array.
    phaseMode, mode, detuneMode, stereoWidth, osc1Wave, osc2Wave, subWave, subMode, subOctave, subSemitone,
    subFine, syncOsc1, syncOsc2, oscRelation, driveMode, drivePosition, driveAutoMakeup, filterModel, noiseColour, subRouting,
    velToFilterEnv, velToDrive, velToAmpEnv, ampEnvCurve, osc2PhaseOffset, lfo1Retrig, glideTime, octave, osc1Level, osc2Level,
    subLevel, subDriveSend, drive, osc2Detune, osc2DetuneHz, osc1DcwDepth, osc2DcwDepth, oscDrift, subDcwDepth, filterCutoff,
    filterReso, filterEnvAmount, lfo1Rate, lfo1Depth, lfo1Phase, noiseLevel, noiseRouting, noiseHpf, osc1PulseWidth, osc2PulseWidth,
    osc1Semitone, osc1Fine, osc2Semitone, osc2Fine, driveGain, driveMix, filterEnabled, monoLowEnabled, monoLowFreq, reeseBeat,
    reeseSpread, reeseLock, pdMorphAmount, phaseMix, phaseStereo, phaseNotch, feedbackAmount, feedbackTone, feedbackPosition, mbdEnable,
    mbdMix, mbdLowAmount, mbdMidAmount, mbdHighAmount, mbdLowCross, mbdHighCross, mbdLowMode, mbdMidMode, mbdHighMode, modFxEnable,
    modFxMode, modFxRate, modFxDepth, modFxFeedback, modFxMix, postEqEnable, postEqTilt, postEqNotchHz, postEqNotchDepth, character,
    // count is not a parameter. It sizes the ID array and also marks "no parameter" in the
    // smoothing table, through detail::none and the filter envelope entries.
    count
};

// Sized by VoiceParam::count, so the array's size always follows the enum. Only matching order
// keeps each string on its own enum value.
inline constexpr std::array<const char*, (size_t) VoiceParam::count> kVoiceParameterIds {
    "phaseMode", "mode", "detuneMode", "stereoWidth", "osc1Wave", "osc2Wave", "subWave", "subMode", "subOctave", "subSemitone",
    "subFine", "syncOsc1", "syncOsc2", "oscRelation", "driveMode", "drivePosition", "driveAutoMakeup", "filterModel", "noiseColour", "subRouting",
    "velToFilterEnv", "velToDrive", "velToAmpEnv", "ampEnvCurve", "osc2PhaseOffset", "lfo1Retrig", "glideTime", "octave", "osc1Level", "osc2Level",
    "subLevel", "subDriveSend", "drive", "osc2Detune", "osc2DetuneHz", "osc1DcwDepth", "osc2DcwDepth", "oscDrift", "subDcwDepth", "filterCutoff",
    "filterReso", "filterEnvAmount", "lfo1Rate", "lfo1Depth", "lfo1Phase", "noiseLevel", "noiseRouting", "noiseHpf", "osc1PulseWidth", "osc2PulseWidth",
    "osc1Semitone", "osc1Fine", "osc2Semitone", "osc2Fine", "driveGain", "driveMix", "filterEnabled", "monoLowEnabled", "monoLowFreq", "reeseBeat",
    "reeseSpread", "reeseLock", "pdMorphAmount", "phaseMix", "phaseStereo", "phaseNotch", "feedbackAmount", "feedbackTone", "feedbackPosition", "mbdEnable",
    "mbdMix", "mbdLowAmount", "mbdMidAmount", "mbdHighAmount", "mbdLowCross", "mbdHighCross", "mbdLowMode", "mbdMidMode", "mbdHighMode", "modFxEnable",
    "modFxMode", "modFxRate", "modFxDepth", "modFxFeedback", "modFxMix", "postEqEnable", "postEqTilt", "postEqNotchHz", "postEqNotchDepth", "character",
};
// The size is VoiceParam::count by construction, so this pins the parameter count at 90 (nine rows
// of ten). Adding or removing a parameter fails here until the assert is updated.
static_assert (kVoiceParameterIds.size() == 90);

// The smoothed values of the voice. The group says where the render loop
// advances a smoother: control values before the matrix, block values after
// it, output values with the modulation effect and post EQ settings (in the
// output stage while only a tail rings), stereo values in the stereo stage;
// chunk values skip a whole chunk at a time. The last four ramp multiplicatively.
enum class Smoothed : int
{
    // control
    modWheel, pressure, lfo1Rate, lfo1Depth, lfo1Phase,
    // block
    pitchBend, osc1Level, osc2Level, subLevel, osc1Dcw, osc2Dcw, subDcw, drift, pdMorph, osc1PulseWidth,
    osc2PulseWidth, osc2Detune, osc2DetuneHz, osc1Transpose, osc2Transpose, reeseBeat, reeseSpread, stereoWidth, noiseLevel, noiseHpf,
    drive, driveGain, driveMix, filterEnabled, subDriveSend, noiseRouting, feedbackAmount, feedbackTone,
    // The block group runs from pitchBend to mbdHighAmount, 37 values. filterCutoff and the two
    // crossovers also belong to the block group, but they sit with the multiplicative values at
    // the end.
    filterReso, filterEnvAmount, phaseMix, phaseNotch, phaseStereo, mbdMix, mbdLowAmount, mbdMidAmount, mbdHighAmount,
    // output
    modFxRate, modFxDepth, modFxFeedback, modFxMix, postEqTilt, postEqNotchDepth,
    // stereo
    monoLowFreq, monoLowEnabled,
    // chunk
    filterAttack, filterDecay, filterSustain, filterRelease,
    // multiplicative
    filterCutoff, mbdLowCross, mbdHighCross, postEqNotchHz,
    // count is 58: five control, 37 block, six output, two stereo, four chunk and four
    // multiplicative values.
    count
};

// Each group indexes one of VoiceSmoothers' per-group active lists. Chunk-group values are never
// put on those lists.
enum class SmoothingGroup : int { control, block, output, stereo, chunk, count };

inline constexpr int numSmoothed = (int) Smoothed::count;
// The multiplicative values must stay last. With filterCutoff at index 54, indices 0 to 53 map one
// to one onto the linear smoother array, and index i from 54 on maps to multiplicative slot i −
// 54; for example, postEqNotchHz (57) maps to slot 3.
inline constexpr int firstMultiplicative = (int) Smoothed::filterCutoff;
inline constexpr int numLinearSmoothed = firstMultiplicative;
// 58 − 54 = 4 multiplicative smoothers.
inline constexpr int numMultiplicativeSmoothed = numSmoothed - firstMultiplicative;

// How a smoother's target is read: the parameter (none for the engine's
// controller values and the two transpositions), the voice's clamp, and the
// value used when the parameter is absent.
struct SmoothedSpec
{
    Smoothed id;
    SmoothingGroup group;
    // detail::none where the target comes from a controller, a computed transposition or a filter
    // envelope pointer instead of a bound parameter.
    VoiceParam parameter;
    // setTargets clamps every target into [minimum, maximum]. A pair of infinities leaves any
    // finite value unchanged.
    float minimum;
    float maximum;
    // The target used when the parameter or pointer is absent. It is never read for the controller
    // values or the transpositions, because setTargets computes those directly.
    float fallback;
};

namespace detail
{
// An infinite bound makes std::clamp a no-op on that side, for entries the voice does not clamp
// here.
inline constexpr float inf = std::numeric_limits<float>::infinity();
// Every entry using this marker, and the filter envelope entries using P::count, has its own case
// in setTargets. So the marker never reaches the default parameter read.
inline constexpr VoiceParam none = VoiceParam::count;
using G = SmoothingGroup;
using S = Smoothed;
using P = VoiceParam;
} // namespace detail

// Rows must follow Smoothed order, because code indexes this array by the numeric id. The four
// multiplicative entries all have positive minimums, and a multiplicative ramp needs that because
// it cannot start from or reach zero. A missing lfo1Rate parameter gives the fallback 0, which the
// clamp raises to 0.05 Hz.
inline constexpr std::array<SmoothedSpec, (size_t) numSmoothed> kSmoothedSpecs { {
    { detail::S::modWheel,         detail::G::control, detail::none,           0.0f,   1.0f,     0.0f },
    { detail::S::pressure,         detail::G::control, detail::none,           0.0f,   1.0f,     0.0f },
    { detail::S::lfo1Rate,         detail::G::control, detail::P::lfo1Rate,    0.05f,  20.0f,    0.0f },
    { detail::S::lfo1Depth,        detail::G::control, detail::P::lfo1Depth,   0.0f,   1.0f,     0.0f },
    { detail::S::lfo1Phase,        detail::G::control, detail::P::lfo1Phase,   -180.0f, 180.0f,  0.0f },

    { detail::S::pitchBend,        detail::G::block,   detail::none,           -detail::inf, detail::inf, 0.0f },
    { detail::S::osc1Level,        detail::G::block,   detail::P::osc1Level,   -detail::inf, detail::inf, 0.0f },
    { detail::S::osc2Level,        detail::G::block,   detail::P::osc2Level,   -detail::inf, detail::inf, 0.0f },
    { detail::S::subLevel,         detail::G::block,   detail::P::subLevel,    -detail::inf, detail::inf, 0.0f },
    { detail::S::osc1Dcw,          detail::G::block,   detail::P::osc1DcwDepth, 0.0f,  1.0f,     0.0f },
    { detail::S::osc2Dcw,          detail::G::block,   detail::P::osc2DcwDepth, 0.0f,  1.0f,     0.0f },
    { detail::S::subDcw,           detail::G::block,   detail::P::subDcwDepth, 0.0f,   1.0f,     0.0f },
    { detail::S::drift,            detail::G::block,   detail::P::oscDrift,    0.0f,   1.0f,     0.0f },
    { detail::S::pdMorph,          detail::G::block,   detail::P::pdMorphAmount, 0.0f, 1.0f,     0.0f },
    { detail::S::osc1PulseWidth,   detail::G::block,   detail::P::osc1PulseWidth, 0.05f, 0.95f,  0.5f },
    { detail::S::osc2PulseWidth,   detail::G::block,   detail::P::osc2PulseWidth, 0.05f, 0.95f,  0.5f },
    { detail::S::osc2Detune,       detail::G::block,   detail::P::osc2Detune,  -detail::inf, detail::inf, 0.0f },
    { detail::S::osc2DetuneHz,     detail::G::block,   detail::P::osc2DetuneHz, -detail::inf, detail::inf, 0.0f },
    { detail::S::osc1Transpose,    detail::G::block,   detail::none,           -detail::inf, detail::inf, 0.0f },
    { detail::S::osc2Transpose,    detail::G::block,   detail::none,           -detail::inf, detail::inf, 0.0f },
    { detail::S::reeseBeat,        detail::G::block,   detail::P::reeseBeat,   0.0f,   20.0f,    0.0f },
    { detail::S::reeseSpread,      detail::G::block,   detail::P::reeseSpread, 0.0f,   1.0f,     0.0f },
    { detail::S::stereoWidth,      detail::G::block,   detail::P::stereoWidth, 0.0f,   1.0f,     0.0f },
    { detail::S::noiseLevel,       detail::G::block,   detail::P::noiseLevel,  -detail::inf, detail::inf, 0.0f },
    { detail::S::noiseHpf,         detail::G::block,   detail::P::noiseHpf,    20.0f,  8000.0f,  20.0f },
    { detail::S::drive,            detail::G::block,   detail::P::drive,       -detail::inf, detail::inf, 0.0f },
    { detail::S::driveGain,        detail::G::block,   detail::P::driveGain,   -detail::inf, detail::inf, 0.0f },
    { detail::S::driveMix,         detail::G::block,   detail::P::driveMix,    0.0f,   1.0f,     0.0f },
    { detail::S::filterEnabled,    detail::G::block,   detail::P::filterEnabled, 0.0f, 1.0f,     0.0f },
    { detail::S::subDriveSend,     detail::G::block,   detail::P::subDriveSend, 0.0f,  1.0f,     1.0f },
    { detail::S::noiseRouting,     detail::G::block,   detail::P::noiseRouting, 0.0f,  1.0f,     0.0f },
    { detail::S::feedbackAmount,   detail::G::block,   detail::P::feedbackAmount, 0.0f, 1.0f,    0.0f },
    { detail::S::feedbackTone,     detail::G::block,   detail::P::feedbackTone, 80.0f, 12000.0f, 2500.0f },
    { detail::S::filterReso,       detail::G::block,   detail::P::filterReso,  0.0f,   1.0f,     0.0f },
    { detail::S::filterEnvAmount,  detail::G::block,   detail::P::filterEnvAmount, -detail::inf, detail::inf, 0.0f },
    { detail::S::phaseMix,         detail::G::block,   detail::P::phaseMix,    0.0f,   1.0f,     0.5f },
    { detail::S::phaseNotch,       detail::G::block,   detail::P::phaseNotch,  0.0f,   1.0f,     1.0f },
    { detail::S::phaseStereo,      detail::G::block,   detail::P::phaseStereo, 0.0f,   1.0f,     0.0f },
    { detail::S::mbdMix,           detail::G::block,   detail::P::mbdMix,      0.0f,   1.0f,     1.0f },
    { detail::S::mbdLowAmount,     detail::G::block,   detail::P::mbdLowAmount, 0.0f,  24.0f,    0.0f },
    { detail::S::mbdMidAmount,     detail::G::block,   detail::P::mbdMidAmount, 0.0f,  24.0f,    0.0f },
    { detail::S::mbdHighAmount,    detail::G::block,   detail::P::mbdHighAmount, 0.0f, 24.0f,    0.0f },

    { detail::S::modFxRate,        detail::G::output,  detail::P::modFxRate,   0.05f,  8.0f,     0.6f },
    { detail::S::modFxDepth,       detail::G::output,  detail::P::modFxDepth,  0.0f,   1.0f,     0.5f },
    { detail::S::modFxFeedback,    detail::G::output,  detail::P::modFxFeedback, 0.0f, 0.95f,    0.0f },
    { detail::S::modFxMix,         detail::G::output,  detail::P::modFxMix,    0.0f,   1.0f,     0.5f },
    { detail::S::postEqTilt,       detail::G::output,  detail::P::postEqTilt,  -12.0f, 12.0f,    0.0f },
    { detail::S::postEqNotchDepth, detail::G::output,  detail::P::postEqNotchDepth, 0.0f, 1.0f,  0.0f },

    { detail::S::monoLowFreq,      detail::G::stereo,  detail::P::monoLowFreq, 40.0f,  300.0f,   120.0f },
    { detail::S::monoLowEnabled,   detail::G::stereo,  detail::P::monoLowEnabled, 0.0f, 1.0f,    1.0f },

    { detail::S::filterAttack,     detail::G::chunk,   detail::P::count,       0.001f, 8.0f,     0.005f },
    { detail::S::filterDecay,      detail::G::chunk,   detail::P::count,       0.001f, 8.0f,     0.5f },
    { detail::S::filterSustain,    detail::G::chunk,   detail::P::count,       0.0f,   1.0f,     0.6f },
    { detail::S::filterRelease,    detail::G::chunk,   detail::P::count,       0.001f, 8.0f,     0.3f },

    { detail::S::filterCutoff,     detail::G::block,   detail::P::filterCutoff, 20.0f, 20000.0f, 20000.0f },
    { detail::S::mbdLowCross,      detail::G::block,   detail::P::mbdLowCross, 60.0f,  600.0f,   200.0f },
    { detail::S::mbdHighCross,     detail::G::block,   detail::P::mbdHighCross, 800.0f, 8000.0f, 2200.0f },
    { detail::S::postEqNotchHz,    detail::G::output,  detail::P::postEqNotchHz, 80.0f, 8000.0f, 800.0f },
} };

// Runs at compile time. It returns false at the first row whose id differs from its position, so
// swapping two rows fails the assert below.
constexpr bool smoothedSpecsAreInOrder()
{
    for (size_t i = 0; i < kSmoothedSpecs.size(); ++i)
        if ((size_t) kSmoothedSpecs[i].id != i)
            return false;
    return true;
}
// Without this check, setTargets and beginChunk would send a row's target or group to the wrong
// smoother.
static_assert (smoothedSpecsAreInOrder());

} // namespace velmora::dsp
