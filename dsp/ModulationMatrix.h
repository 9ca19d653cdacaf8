#pragma once

#include "dsp/FloatLanes.h"

#include <algorithm>
#include <array>
#include <cmath>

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

// The amounts are kept in whole groups of four, so that they can be summed four
// at a time; the places past the last destination stay 0.
inline constexpr int numGroups = (count + 3) / 4;
inline constexpr int paddedCount = 4 * numGroups;
} // namespace moddest

inline constexpr int numMatrixSlots = 8;
inline constexpr int numMacroRoutes = 4;
inline constexpr int numModulationRoutes = numMatrixSlots + numMacroRoutes;

// Route modes and curves, as the matrix mode and curve choices number them.
namespace modmode
{
enum : int { up = 0, down = 1, bidir = 2, absolute = 3 };
} // namespace modmode

// One matrix slot or macro, resolved once per chunk.
struct ModulationRoute
{
    struct Target
    {
        int destination = 0;
        float depth = 0.0f;

        bool operator== (const Target&) const = default;
    };

    int source = modsource::off;
    std::array<Target, 8> targets {};
    int mode = 0;  // 0 "up", 1 "down", 2 "bidir", 3 "abs"
    int curve = 0; // 0 "lin", 1 "exp"

    bool operator== (const ModulationRoute&) const = default;
};

// How a route's amount reaches each destination: the factor that turns an
// amount of -1..1 into the destination's own unit (semitones, dB, Hz, octaves
// or a fraction), and whether an absolute route may replace its base value.
struct DestinationSpec
{
    float scale;
    bool acceptsOverride;
};

// clang-format off
inline constexpr std::array<DestinationSpec, moddest::count> kDestinationSpecs { {
    { 0.0f,   false }, // off
    { 48.0f,  true },  // cutoff, semitones
    { 24.0f,  true },  // drive, dB
    { 0.0f,   true },  // amp: a factor, see ModulationSums::add
    { 1.0f,   true },  // osc1 dcw
    { 1.0f,   true },  // osc2 dcw
    { 60.0f,  true },  // sub level, dB
    { 48.0f,  false }, // pitch, semitones
    { 60.0f,  true },  // osc1 level, dB
    { 60.0f,  true },  // osc2 level, dB
    { 100.0f, true },  // osc2 detune, cents
    { 20.0f,  true },  // osc2 detune hz
    { 180.0f, false }, // osc2 phase, degrees
    { 1.0f,   true },  // sub dcw
    { 1.0f,   true },  // resonance
    { 48.0f,  true },  // filter env, semitones
    { 1.0f,   true },  // drift
    { 20.0f,  true },  // lfo1 rate, Hz
    { 1.0f,   true },  // lfo1 depth
    { 24.0f,  true },  // output, dB
    { 60.0f,  true },  // noise level, dB
    { 0.45f,  true },  // osc1 pw
    { 0.45f,  true },  // osc2 pw
    { 1.0f,   true },  // pd morph
    { 20.0f,  true },  // reese beat, Hz
    { 1.0f,   true },  // reese spread
    { 1.0f,   true },  // phase mix
    { 1.0f,   true },  // phase notch
    { 1.0f,   true },  // feedback
    { 24.0f,  true },  // mbd low, dB
    { 24.0f,  true },  // mbd mid, dB
    { 24.0f,  true },  // mbd high, dB
    { 8.0f,   true },  // modfx rate, Hz
    { 1.0f,   true },  // modfx depth
    { 48.0f,  true },  // eq notch hz, semitones
    { 4.0f,   false }, // osc1 dcw atk, octaves
    { 4.0f,   false }, // osc1 dcw dec, octaves
    { 1.0f,   false }, // osc1 dcw sus
    { 4.0f,   false }, // osc1 dcw rel, octaves
    { 4.0f,   false }, // osc2 dcw atk, octaves
    { 4.0f,   false }, // osc2 dcw dec, octaves
    { 1.0f,   false }, // osc2 dcw sus
    { 4.0f,   false }, // osc2 dcw rel, octaves
    { 4.0f,   false }, // amp atk, octaves
    { 4.0f,   false }, // amp dec, octaves
    { 1.0f,   false }, // amp sus
    { 4.0f,   false }, // amp rel, octaves
    { 4.0f,   false }, // filter atk, octaves
    { 4.0f,   false }, // filter dec, octaves
    { 1.0f,   false }, // filter sus
    { 4.0f,   false }, // filter rel, octaves
    { 0.0f,   false }, // macro 1: no effect in the voice
    { 0.0f,   false }, // macro 2
    { 0.0f,   false }, // macro 3
    { 0.0f,   false }, // macro 4
    { 12.0f,  false }, // osc1 semi, semitones
    { 0.5f,   false }, // osc1 fine, semitones
    { 12.0f,  false }, // osc2 semi, semitones
    { 0.5f,   false }, // osc2 fine, semitones
} };
// clang-format on

inline constexpr bool isDestination (int destination) noexcept { return destination > 0 && destination < moddest::count; }

// Per-destination amounts of one host sample, in each destination's own unit.
// The semitone and fine routes of an oscillator keep separate amounts that the
// voice adds into one transposition.
struct ModulationSums
{
    alignas (16) std::array<float, moddest::paddedCount> amount {};
    float ampFactor = 1.0f;

    void clear() noexcept
    {
        amount.fill (0.0f);
        ampFactor = 1.0f;
    }

    // One target's contribution: amount `a` (source value times depth) from
    // source value `sourceValue` at `depth` (negated for a "down" route).
    // "amp" scales the amplitude by the source value instead of adding.
    void add (int destination, float a, float sourceValue, float depth) noexcept
    {
        if (destination == moddest::amp)
            ampFactor *= ampFactorOf (sourceValue, depth);
        else if (isDestination (destination))
            amount[(size_t) destination] += kDestinationSpecs[(size_t) destination].scale * a;
    }

    // A level's or the output's summed amount in dB, at most what one route at
    // full depth gives (+60 dB for a level, +24 dB for the output): the routes
    // add up in dB, and enough of them would take the level's power past any
    // float.
    float cappedDb (int destination) const noexcept
    {
        return std::min (amount[(size_t) destination], kDestinationSpecs[(size_t) destination].scale);
    }

    // The "amp" destination's factor: the level moves by the depth's size
    // between 1 and the source value (its complement for a negative depth),
    // so at full depth a value of 0 is silent and 1 is full, and at any depth
    // the factor stays within 1 - |depth| .. 1. The value enters once: a
    // factor made from the amount (value times depth) would bring the value in
    // twice and make both ends of the source's range equally loud.
    static float ampFactorOf (float sourceValue, float depth) noexcept
    {
        const float m = std::min (std::abs (depth), 1.0f);
        const float v = std::clamp (depth >= 0.0f ? sourceValue : 1.0f - sourceValue, 0.0f, 1.0f);
        return 1.0f - m + m * v;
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

    // Records the clamped source value when the destination takes an override
    // (a later route replaces an earlier one); false when it does not.
    bool set (int destination, float sourceValue) noexcept
    {
        if (! isDestination (destination) || ! kDestinationSpecs[(size_t) destination].acceptsOverride)
            return false;
        value[(size_t) destination] = std::clamp (sourceValue, 0.0f, 1.0f);
        isSet[(size_t) destination] = true;
        return true;
    }

    void copy (int from, int to) noexcept
    {
        value[(size_t) to] = value[(size_t) from];
        isSet[(size_t) to] = isSet[(size_t) from];
    }
};

// One host sample of the matrix: clears the sums, the overrides and the slot
// sums, then runs the eight slots and the four macros in order, skipping
// routes whose source is off. `sources` holds the 17 source values in the
// order of the source choices. Each slot sum shows what its slot added, for
// the editor; macros add to no slot sum.
void evaluateModulationRoutes (const std::array<ModulationRoute, numModulationRoutes>& routes,
                               const std::array<float, modsource::count>& sources,
                               ModulationSums& sums,
                               AbsoluteOverrides& overrides,
                               std::array<float, numMatrixSlots>& slotSums) noexcept;

// The routes of one chunk made ready for evaluation at every sample: routes
// whose source is off and targets that are off or at depth 0 are left out,
// modes are resolved and each target carries its destination's scale.
struct CompiledRoutes
{
    struct Target
    {
        int destination;
        float depth;          // negated for a "down" route
        float scale;          // the destination's scale; 0 for no destination
        float scaledDepth;    // depth times scale, for routes that only add
        bool isAmp;
        bool isDestination;
        bool acceptsOverride; // an absolute route replaces this destination's base value
    };

    struct Route
    {
        int slot;        // index of the route; slot sums are kept for the first eight
        int sourceIndex; // -1 for a source the table does not know (reads as 0)
        int mode;
        bool bipolar;
        bool signedSquare;
        bool plain; // not absolute and only destinations that add: the per-sample loop needs no tests
        bool held;  // plain, from a source that holds still through a chunk (velocity, key, note random, macros)
        float depthSum; // of the targets' depths: a plain route's slot sum is its value times this
        int firstTarget;
        int numTargets;
    };

    std::array<Route, numModulationRoutes> routes {};
    std::array<Target, numModulationRoutes * 8> targets {};
    int numRoutes = 0;
    // Indices into routes, in route order: the held ones and the others.
    std::array<int, numModulationRoutes> heldRoutes {}, movingRoutes {};
    int numHeld = 0, numMoving = 0;

    // The moving routes once more, as columns, when all of them are plain
    // and none reaches a destination twice (the common case). A column holds
    // a route's scaled depths at its destinations' places and 0 elsewhere,
    // over `columnSpan` groups of four destinations from `firstAmount` on:
    // as many as the widest route spans, so that every column is added by
    // the same unrolled steps. Adding the columns in route order adds, to
    // each destination, the same products in the same order as the route
    // loop, with zeros between them, which change no sum.
    bool movingAsColumns = false;
    int columnSpan = 0;

    // How a moving route's value comes from its source without tests:
    // source * scale + offset (mode and bipolarity folded in; a source the
    // table does not know reads index 0 at scale 0), then times
    // |value| * squared + unsquared (1 and 0, or 0 and 1, for the curve).
    struct MovingValue
    {
        int sourceIndex;
        float scale, offset, squared, unsquared;
        int slot;        // as the route's
        float depthSum;  // as the route's
        int firstAmount; // index of the column's first destination place
    };

    std::array<MovingValue, numModulationRoutes> movingValues {};
    // Column i at [i * columnSpan, (i + 1) * columnSpan).
    std::array<FloatLanes, numModulationRoutes * moddest::numGroups> columnDepths {};

    // Routes equal to the last ones compiled (the usual case from one chunk to
    // the next) leave everything as it is.
    void compile (const std::array<ModulationRoute, numModulationRoutes>& from) noexcept;

    // Whether any route reads the source: a source nobody reads need not be worked out.
    bool readsSource (int source) const noexcept { return source >= 0 && source < modsource::count && sourceRead[(size_t) source]; }

private:
    std::array<ModulationRoute, numModulationRoutes> compiledFrom {};
    bool hasCompiled = false;
    std::array<bool, modsource::count> sourceRead {};

    void compileColumns() noexcept;
};

// The compiled routes are evaluated in two passes, for a voice that runs the
// matrix at every sample: the held routes once per chunk (clearing the sums and slot sums
// first), then at every sample the moving routes added onto a copy of those
// sums. Held routes add only, so the overrides all come from the second pass,
// which clears them. Together they give what evaluateModulationRoutes gives
// for the routes they came from, up to the rounding of the changed order of
// addition.
void evaluateHeldRoutes (const CompiledRoutes& routes,
                         const std::array<float, modsource::count>& sources,
                         ModulationSums& heldSums,
                         std::array<float, numMatrixSlots>& heldSlotSums) noexcept;

void addMovingRoutes (const CompiledRoutes& routes,
                      const std::array<float, modsource::count>& sources,
                      ModulationSums& sums,
                      AbsoluteOverrides& overrides,
                      std::array<float, numMatrixSlots>& slotSums) noexcept;

// The sums alone, for a caller that shows the slot sums less often than it
// evaluates: it sets them from the sources of its last evaluation with
// setMovingSlotSums, on top of the held slot sums, and gets the same values.
void addMovingRoutes (const CompiledRoutes& routes,
                      const std::array<float, modsource::count>& sources,
                      ModulationSums& sums,
                      AbsoluteOverrides& overrides) noexcept;

void setMovingSlotSums (const CompiledRoutes& routes,
                        const std::array<float, modsource::count>& sources,
                        std::array<float, numMatrixSlots>& slotSums) noexcept;

// While oscillator 2 is a clone, it takes oscillator 1's DCW, pulse-width and
// level modulation, transposition and DCW-envelope offsets, and loses its own
// phase, detune, drift and reese modulation.
void applyCloneRule (ModulationSums& sums, AbsoluteOverrides& overrides) noexcept;

} // namespace velmora::dsp
