#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace velmora
{

// Which parameter stands behind a modulation destination number. The number
// is the index into the destination choice list of every matrix and macro
// target; "amp" (3) and "pitch" (7) have no parameter behind them and so are
// not listed, and "off" (0) never is.
struct ModDestination
{
    const char* parameterId;
    std::int32_t destination;
};

// clang-format off
inline constexpr std::array<ModDestination, 56> kModDestinationTable { {
    { "filterCutoff",    1 },
    { "drive",           2 },
    { "osc1DcwDepth",    4 },
    { "osc2DcwDepth",    5 },
    { "subLevel",        6 },
    { "osc1Level",       8 },
    { "osc2Level",       9 },
    { "osc2Detune",      10 },
    { "osc2DetuneHz",    11 },
    { "osc2PhaseOffset", 12 },
    { "subDcwDepth",     13 },
    { "filterReso",      14 },
    { "filterEnvAmount", 15 },
    { "oscDrift",        16 },
    { "lfo1Rate",        17 },
    { "lfo1Depth",       18 },
    { "outputGain",      19 },
    { "noiseLevel",      20 },
    { "osc1PulseWidth",  21 },
    { "osc2PulseWidth",  22 },
    { "osc1Semitone",    55 },
    { "osc1Fine",        56 },
    { "osc2Semitone",    57 },
    { "osc2Fine",        58 },
    { "pdMorphAmount",   23 },
    { "reeseBeat",       24 },
    { "reeseSpread",     25 },
    { "phaseMix",        26 },
    { "phaseNotch",      27 },
    { "feedbackAmount",  28 },
    { "mbdLowAmount",    29 },
    { "mbdMidAmount",    30 },
    { "mbdHighAmount",   31 },
    { "modFxRate",       32 },
    { "modFxDepth",      33 },
    { "postEqNotchHz",   34 },
    { "osc1DcwAttack",   35 },
    { "osc1DcwDecay",    36 },
    { "osc1DcwSustain",  37 },
    { "osc1DcwRelease",  38 },
    { "osc2DcwAttack",   39 },
    { "osc2DcwDecay",    40 },
    { "osc2DcwSustain",  41 },
    { "osc2DcwRelease",  42 },
    { "ampAttack",       43 },
    { "ampDecay",        44 },
    { "ampSustain",      45 },
    { "ampRelease",      46 },
    { "filterAttack",    47 },
    { "filterDecay",     48 },
    { "filterSustain",   49 },
    { "filterRelease",   50 },
    { "macro1Value",     51 },
    { "macro2Value",     52 },
    { "macro3Value",     53 },
    { "macro4Value",     54 },
} };
// clang-format on

// The destination number a control bound to `parameterId` routes to, or 0 when
// the parameter is no modulation destination. Exact, case-sensitive match;
// a plain search, meant for construction time and UI ticks, never the audio thread.
int modDestinationForParamId (const char* parameterId) noexcept;
int modDestinationForParamId (const juce::String& parameterId) noexcept;

} // namespace velmora
