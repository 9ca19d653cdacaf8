#pragma once

#include <array>

namespace velmora::dsp
{

// Modulation sources, in the order of the mod1Source choices.
namespace modsource
{
enum : int
{
    off = 0, velocity, key, modWheel, aftertouch, lfo1, dcwEnv1, dcwEnv2, filterEnv, ampEnv,
    noteRandom, smoothRandom, beatPhase, macro1, macro2, macro3, macro4,
    count
};
} // namespace modsource

// Modulation destinations, in the order of the destination choices.
namespace moddest
{
enum : int
{
    off = 0, cutoff, drive, amp, osc1Dcw, osc2Dcw, subLevel, pitch, osc1Level, osc2Level,
    osc2Detune, osc2DetuneHz, osc2Phase, subDcw, resonance, filterEnv, drift, lfo1Rate, lfo1Depth, output,
    noiseLevel, osc1Pw, osc2Pw, pdMorph, reeseBeat, reeseSpread, phaseMix, phaseNotch, feedback, mbdLow,
    mbdMid, mbdHigh, modFxRate, modFxDepth, eqNotchHz,
    osc1DcwAttack, osc1DcwDecay, osc1DcwSustain, osc1DcwRelease,
    osc2DcwAttack, osc2DcwDecay, osc2DcwSustain, osc2DcwRelease,
    ampAttack, ampDecay, ampSustain, ampRelease,
    filterAttack, filterDecay, filterSustain, filterRelease,
    macro1, macro2, macro3, macro4,
    osc1Semi, osc1Fine, osc2Semi, osc2Fine,
    count
};

// The sixteen envelope offsets run from osc1DcwAttack to filterRelease.
inline constexpr int firstEnvelopeOffset = osc1DcwAttack;
inline constexpr int numEnvelopeOffsets = filterRelease - osc1DcwAttack + 1;
} // namespace moddest

// One matrix slot or macro, resolved once per chunk.
struct ModulationRoute
{
    struct Target
    {
        int destination = 0;
        float depth = 0.0f;
    };

    int source = modsource::off;
    std::array<Target, 8> targets {};
    int mode = 0;  // 0 "up", 1 "down", 2 "bidir", 3 "abs"
    int curve = 0; // 0 "lin", 1 "exp"
};

// Per-destination amounts of one host sample, in each destination's own unit.
struct ModulationSums
{
    std::array<float, moddest::count> amount {};
    float ampFactor = 1.0f;

    void clear() noexcept
    {
        amount.fill (0.0f);
        ampFactor = 1.0f;
    }
};

// Absolute routes that replace a destination's base value by a source value 0..1.
struct AbsoluteOverrides
{
    std::array<float, moddest::count> value {};
    std::array<bool, moddest::count> isSet {};

    void clear() noexcept { isSet.fill (false); }
    bool has (int destination) const noexcept { return isSet[(size_t) destination]; }
    float get (int destination) const noexcept { return value[(size_t) destination]; }
};

} // namespace velmora::dsp
