/*
 * Checks how the modulation matrix turns hand-set source values into per-destination amounts, an
 * amp factor, absolute overrides and per-slot sums. Each test fills a Matrix: it sets sources,
 * gives a slot or macro a source, mode and curve, fills targets with a destination and depth,
 * calls evaluate and reads the results. The amp test also runs the compiled path (compile, then
 * evaluateHeldRoutes, then addMovingRoutes) and requires the same factor bit for bit. The clone
 * rule runs after an evaluation and rewrites oscillator two's amounts and overrides from the
 * finished sums.
 */
#include "dsp/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <array>

namespace moddest = velmora::dsp::moddest;
namespace modmode = velmora::dsp::modmode;
namespace modsource = velmora::dsp::modsource;
using velmora::dsp::AbsoluteOverrides;
using velmora::dsp::addMovingRoutes;
using velmora::dsp::applyCloneRule;
using velmora::dsp::CompiledRoutes;
using velmora::dsp::evaluateHeldRoutes;
using velmora::dsp::evaluateModulationRoutes;
using velmora::dsp::ModulationRoute;
using velmora::dsp::ModulationSums;
using velmora::dsp::numMatrixSlots;
using velmora::dsp::numModulationRoutes;

namespace
{
// The matrix of one host sample, with sources set by hand.
struct Matrix
{
    // Matrix slots come first and the macros follow them, which is the layout slot() and macro()
    // index into.
    std::array<ModulationRoute, numModulationRoutes> routes {};
    std::array<float, modsource::count> sources {};
    // Reused by every evaluate() call on the same Matrix; EverySampleStartsFromCleanSums relies on
    // evaluation clearing these rather than adding to the previous sample.
    ModulationSums sums;
    AbsoluteOverrides overrides;
    // One entry per matrix slot only; macros never write here.
    std::array<float, numMatrixSlots> slotSums {};

    // Slot and macro numbers are 1-based: slot 1 is routes[0], and macro 1 sits right after the
    // last matrix slot at routes[numMatrixSlots].
    ModulationRoute& slot (int number) { return routes[(size_t) number - 1]; }
    ModulationRoute& macro (int number) { return routes[(size_t) (numMatrixSlots + number - 1)]; }

    // Sets only source, mode and curve and leaves the slot's targets as they were. It returns the
    // route so target() can fill it. Curve 0 is linear; the cases below show curve 1 squaring the
    // value.
    ModulationRoute& route (int slotNumber, int source, int mode, int curve = 0)
    {
        auto& r = slot (slotNumber);
        r.source = source;
        r.mode = mode;
        r.curve = curve;
        return r;
    }

    // Every output (sums, overrides, slot sums) is written by this one call.
    void evaluate() { evaluateModulationRoutes (routes, sources, sums, overrides, slotSums); }
    float amount (int destination) const { return sums.amount[(size_t) destination]; }
};

// Fills target slot `index` (0..7 in these tests) with a destination and its depth; depth 0 or a
// destination of moddest::off leaves the target inactive.
void target (ModulationRoute& route, int index, int destination, float depth)
{
    route.targets[(size_t) index] = { destination, depth };
}
} // namespace

//==============================================================================
TEST (ModulationMatrix, ModesAndCurvesShapeAKnownSourceValue)
{
    using namespace modmode;
    struct Case
    {
        const char* what;
        int source;
        float value;
        int mode, curve, destination;
        float depth;
        // The source value after mode, curve and depth, times the destination's range.
        float expectedAmount; // in the destination's unit
    };
    // Worked rows: lfo1 at -0.6 in up folds to (-0.6 + 1) / 2 = 0.2. Velocity 0 in bidir becomes
    // -1, times pitch's 48 semitones gives -48. Key 0.5 x depth -0.5 x output's 24 gives -6.
    // Aftertouch 0.5 squared by exp is 0.25, times drive's 24 gives 6. Osc1 semi uses 12 semitones
    // (1 x 0.5 x 12 = 6), amp attack uses 4 octaves (0.5 x 4 = 2), and pitch in abs falls back to
    // 0.5 x 0.5 x 48 = 12.
    const Case cases[] = {
        { "bipolar in up is folded into 0..1",      modsource::lfo1,         -0.6f, up,       0, moddest::osc1Dcw, 1.0f,  0.2f },
        { "bipolar in bidir adds itself",           modsource::lfo1,         -0.6f, bidir,    0, moddest::osc1Dcw, 1.0f,  -0.6f },
        { "bipolar in down is folded and negated",  modsource::smoothRandom, 0.5f,  down,     0, moddest::osc1Dcw, 1.0f,  -0.75f },
        { "unipolar velocity 0 in bidir",           modsource::velocity,     0.0f,  bidir,    0, moddest::pitch,   1.0f,  -48.0f },
        { "unipolar velocity 1 in bidir",           modsource::velocity,     1.0f,  bidir,    0, moddest::pitch,   1.0f,  48.0f },
        { "down lowers the cutoff",                 modsource::modWheel,     1.0f,  down,     0, moddest::cutoff,  0.5f,  -24.0f },
        { "exp squares with its sign",              modsource::lfo1,         -0.5f, bidir,    1, moddest::osc1Dcw, 1.0f,  -0.25f },
        { "exp on a unipolar source",               modsource::aftertouch,   0.5f,  up,       1, moddest::drive,   1.0f,  6.0f },
        { "negative depth in up",                   modsource::key,          0.5f,  up,       0, moddest::output,  -0.5f, -6.0f },
        { "beat phase is bipolar",                  modsource::beatPhase,    1.0f,  up,       0, moddest::resonance, 0.5f, 0.5f },
        { "note random is bipolar",                 modsource::noteRandom,   -1.0f, up,       0, moddest::resonance, 0.5f, 0.0f },
        { "abs on pitch falls back to the sum",     modsource::modWheel,     0.5f,  absolute, 0, moddest::pitch,   0.5f,  12.0f },
        { "a mode beyond 3 acts as up",             modsource::lfo1,         -0.6f, 7,        0, moddest::osc1Dcw, 1.0f,  0.2f },
        { "a curve other than 1 is linear",         modsource::velocity,     0.5f,  up,       5, moddest::osc1Dcw, 1.0f,  0.5f },
        { "osc1 semi in semitones",                 modsource::velocity,     1.0f,  up,       0, moddest::osc1Semi, 0.5f, 6.0f },
        { "osc2 fine in semitones",                 modsource::velocity,     1.0f,  up,       0, moddest::osc2Fine, 1.0f, 0.5f },
        { "envelope time in octaves",               modsource::velocity,     1.0f,  up,       0, moddest::ampAttack, 0.5f, 2.0f },
        { "envelope sustain as a fraction",         modsource::velocity,     1.0f,  up,       0, moddest::ampSustain, 0.5f, 0.5f },
        { "a macro destination does nothing",       modsource::velocity,     1.0f,  up,       0, moddest::macro2,  1.0f,  0.0f },
    };

    for (const auto& c : cases)
    {
        // A fresh Matrix per case, so no route or source from an earlier row can add to the
        // destination under test.
        Matrix m;
        m.sources[(size_t) c.source] = c.value;
        // Slot 3 and target index 0 are arbitrary; the result must not depend on which slot
        // carries the route.
        target (m.route (3, c.source, c.mode, c.curve), 0, c.destination, c.depth);
        m.evaluate();
        EXPECT_NEAR (m.amount (c.destination), c.expectedAmount, 1.0e-5f) << c.what;
        // Every other destination from 1 up must stay exactly zero, so a route touches only its
        // own destination; index 0 is not checked.
        for (int d = 1; d < moddest::count; ++d)
            if (d != c.destination)
            {
                ASSERT_EQ (m.amount (d), 0.0f) << c.what << ": destination " << d;
            }
    }
}

// Slot sums hold source-unit contributions (value x depth, before any destination range), one per
// matrix slot.
TEST (ModulationMatrix, SlotSumsShowWhatEachSlotAdded)
{
    Matrix m;
    m.sources[modsource::modWheel] = 0.5f;
    m.sources[modsource::velocity] = 0.8f;
    // Slot 1 adds 0.8 x 0.5 = 0.4 and 0.8 x -0.25 = -0.2, so its sum is 0.2 while each destination
    // gets its own scaled amount.
    auto& first = m.route (1, modsource::velocity, modmode::up);
    target (first, 0, moddest::osc1Dcw, 0.5f);
    target (first, 7, moddest::resonance, -0.25f);
    // Abs on a destination without an override: the sum gains L and L x depth.
    target (m.route (4, modsource::modWheel, modmode::absolute), 2, moddest::pitch, 0.5f);
    // Abs that sets an override: the sum gains L only.
    target (m.route (6, modsource::modWheel, modmode::absolute), 0, moddest::cutoff, 0.7f);
    // A destination beyond the table adds to its slot sum only.
    target (m.route (8, modsource::velocity, modmode::down), 0, 60, 1.0f);
    // Slots 2, 3, 5 and 7 have no routes, which is why indices 1, 2, 4 and 6 must read zero.
    m.evaluate();

    EXPECT_FLOAT_EQ (m.slotSums[0], 0.8f * 0.5f - 0.8f * 0.25f);
    // Slot 4: L = 0.5, plus L x depth = 0.25; the pitch amount is 0.25 x 48 = 12, checked below.
    EXPECT_FLOAT_EQ (m.slotSums[3], 0.5f + 0.25f);
    EXPECT_FLOAT_EQ (m.slotSums[5], 0.5f);
    // Slot 8's down mode negates velocity 0.8 at depth 1; destination 60 lies past the table and
    // receives nothing.
    EXPECT_FLOAT_EQ (m.slotSums[7], -0.8f);
    for (int s : { 1, 2, 4, 6 })
        EXPECT_EQ (m.slotSums[(size_t) s], 0.0f) << s;
    EXPECT_FLOAT_EQ (m.amount (moddest::pitch), 12.0f);
}

TEST (ModulationMatrix, OffSourcesZeroDepthsAndOffTargetsAreSkipped)
{
    Matrix m;
    m.sources[modsource::velocity] = 1.0f;
    // Off source: its targets do nothing, even in bidir where 0 would become -1.
    target (m.route (1, modsource::off, modmode::bidir), 0, moddest::pitch, 1.0f);
    auto& second = m.route (2, modsource::velocity, modmode::absolute);
    target (second, 0, moddest::cutoff, 0.0f);   // depth 0: no override either
    target (second, 1, moddest::off, 1.0f);      // destination off
    // An unknown source reads as 0.
    target (m.route (3, 17, modmode::up), 0, moddest::drive, 1.0f);
    m.evaluate();

    EXPECT_EQ (m.amount (moddest::pitch), 0.0f);
    EXPECT_FALSE (m.overrides.has (moddest::cutoff));
    // Slot 2 has an absolute route with a live source, yet its sum stays 0: neither the depth-0
    // target nor the off destination counts as a contribution.
    EXPECT_EQ (m.slotSums[1], 0.0f);
    EXPECT_EQ (m.amount (moddest::drive), 0.0f);
}

// The "amp" factor takes the route's value once: 1 - m + m x v with m the
// depth's size (negated in "down") and v the value, or its complement for a
// negative depth, held within 0..1. Full depth makes a value of 0 silent and
// 1 full; the factor never leaves 1 - m .. 1. Matrix and macro routes, through
// the plain evaluation and the compiled passes alike.
TEST (ModulationMatrix, AmpScalesTheLevelByTheSourceValueOnce)
{
    using namespace modmode;
    // One route from slot 1 onto the amp destination; factor is the expected ampFactor.
    struct Case
    {
        const char* what;
        int source;
        float value;
        int mode, curve;
        float depth, factor;
    };
    // Worked rows: factory depth 0.4 at velocity 0.3 gives 1 - 0.4 + 0.4 x 0.3 = 0.72. A negative
    // depth uses 1 - v, so depth -0.5 at v = 1 gives 0.5 + 0.5 x 0 = 0.5. Bidir at 0.25 becomes
    // -0.5, and 0 + 1 x (-0.5) is held at 1 - m = 0. Lfo1 at -1 in bidir with depth 0.5 gives 0,
    // held at 0.5.
    const Case cases[] = {
        { "default route, full velocity",           modsource::velocity,   1.0f,  up,    0, 0.5f,   1.0f },
        { "default route, half velocity",           modsource::velocity,   0.5f,  up,    0, 0.5f,   0.75f },
        { "default route, velocity 0",              modsource::velocity,   0.0f,  up,    0, 0.5f,   0.5f },
        { "full depth, velocity 0 is silent",       modsource::velocity,   0.0f,  up,    0, 1.0f,   0.0f },
        { "full depth follows the value",           modsource::velocity,   0.25f, up,    0, 1.0f,   0.25f },
        { "factory depth 0.4",                      modsource::velocity,   0.3f,  up,    0, 0.4f,   0.72f },
        { "negative depth: loud when soft",         modsource::velocity,   0.0f,  up,    0, -0.5f,  1.0f },
        { "negative depth: quieter when hard",      modsource::velocity,   1.0f,  up,    0, -0.5f,  0.5f },
        { "down at full value",                     modsource::modWheel,   1.0f,  down,  0, 0.5f,   0.5f },
        { "down at value 0",                        modsource::modWheel,   0.0f,  down,  0, 0.5f,   1.0f },
        { "down with a negative depth",             modsource::modWheel,   0.25f, down,  0, -1.0f,  0.25f },
        { "bidir below the middle holds at 1 - m",  modsource::velocity,   0.25f, bidir, 0, 1.0f,   0.0f },
        { "bidir above the middle",                 modsource::velocity,   0.75f, bidir, 0, 1.0f,   0.5f },
        { "bidir, negative depth, clamped at 1",    modsource::velocity,   0.25f, bidir, 0, -1.0f,  1.0f },
        { "bidir lfo at its trough",                modsource::lfo1,       -1.0f, bidir, 0, 0.5f,   0.5f },
        { "bipolar source folded in up",            modsource::lfo1,       -0.6f, up,    0, 0.5f,   0.6f },
        { "exp curve squares the value",            modsource::aftertouch, 0.5f,  up,    1, 1.0f,   0.25f },
    };

    // Runs both evaluation paths on the same routes and sources. The plain path must reach the
    // expected factor and leave the amp destination's additive amount at 0, since amp feeds only
    // ampFactor. The compiled path runs its held pass before its moving pass into separate sums,
    // and the factor they build must equal the plain one exactly.
    auto check = [] (const std::array<ModulationRoute, numModulationRoutes>& routes,
                     const std::array<float, modsource::count>& sources, float expected, const char* what) {
        ModulationSums sums;
        AbsoluteOverrides overrides;
        std::array<float, numMatrixSlots> slotSums {};
        evaluateModulationRoutes (routes, sources, sums, overrides, slotSums);
        EXPECT_NEAR (sums.ampFactor, expected, 1.0e-6f) << what;
        EXPECT_EQ (sums.amount[moddest::amp], 0.0f) << what;

        CompiledRoutes compiled;
        compiled.compile (routes);
        ModulationSums compiledSums;
        std::array<float, numMatrixSlots> heldSlotSums {};
        evaluateHeldRoutes (compiled, sources, compiledSums, heldSlotSums);
        addMovingRoutes (compiled, sources, compiledSums, overrides);
        EXPECT_EQ (compiledSums.ampFactor, sums.ampFactor) << what << " (compiled)";
    };

    for (const auto& c : cases)
    {
        Matrix m;
        m.sources[(size_t) c.source] = c.value;
        target (m.route (1, c.source, c.mode, c.curve), 0, moddest::amp, c.depth);
        check (m.routes, m.sources, c.factor, c.what);
    }

    // Macros are "up" routes of their own value.
    struct MacroCase { float value, depth, factor; };
    // Worked rows: value 0.5 at depth 0.5 gives 0.5 + 0.25 = 0.75. Value 0.25 at depth -1 uses 1 -
    // 0.25, so the factor is 0 + 0.75 = 0.75.
    for (const auto& c : { MacroCase { 0.0f, 1.0f, 0.0f }, MacroCase { 0.5f, 0.5f, 0.75f }, MacroCase { 1.0f, 0.5f, 1.0f },
                           MacroCase { 0.25f, -1.0f, 0.75f }, MacroCase { 1.0f, -0.5f, 0.5f } })
    {
        Matrix m;
        m.sources[modsource::macro2] = c.value;
        // Only the source is set; the macro's mode and curve stay at their zero defaults.
        m.macro (2).source = modsource::macro2;
        // Target index 3 rather than 0 shows that any of a macro's eight targets can feed the amp
        // factor.
        target (m.macro (2), 3, moddest::amp, c.depth);
        check (m.routes, m.sources, c.factor, "macro");
    }

    // At depth 0 the factor stays 1, whatever the value.
    Matrix still;
    still.sources[modsource::velocity] = 0.0f;
    target (still.route (1, modsource::velocity, up), 0, moddest::amp, 0.0f);
    check (still.routes, still.sources, 1.0f, "depth 0");

    // Two routes multiply their factors.
    Matrix two;
    two.sources[modsource::velocity] = 0.5f;
    two.sources[modsource::modWheel] = 0.5f;
    target (two.route (1, modsource::velocity, up), 0, moddest::amp, 0.5f);
    target (two.route (2, modsource::modWheel, up), 0, moddest::amp, 0.5f);
    // Each route alone gives 1 - 0.5 + 0.5 x 0.5 = 0.75, so together they give 0.5625.
    check (two.routes, two.sources, 0.75f * 0.75f, "two routes");
}

TEST (ModulationMatrix, AbsoluteRoutesOverrideAndTheLaterOneWins)
{
    Matrix m;
    m.sources[modsource::modWheel] = 0.5f;
    m.sources[modsource::aftertouch] = 0.9f;
    m.sources[modsource::lfo1] = -1.0f;
    // On a destination that accepts overrides, an absolute route stores the source value L and
    // adds nothing to the amount.
    target (m.route (2, modsource::modWheel, modmode::absolute), 0, moddest::cutoff, 1.0f);
    // Other routes still add on top of an override.
    target (m.route (3, modsource::aftertouch, modmode::up), 0, moddest::cutoff, 0.5f);
    m.evaluate();
    EXPECT_TRUE (m.overrides.has (moddest::cutoff));
    EXPECT_FLOAT_EQ (m.overrides.get (moddest::cutoff), 0.5f);
    // Only slot 3 adds: aftertouch 0.9 x depth 0.5 x cutoff's 48.
    EXPECT_FLOAT_EQ (m.amount (moddest::cutoff), 48.0f * 0.45f);

    // A later slot, and a later target of one slot, replace an earlier override.
    auto& later = m.route (5, modsource::aftertouch, modmode::absolute);
    // The stored override is aftertouch's own 0.9, not 0.9 x 0.3; depth only decides whether the
    // target is active.
    target (later, 0, moddest::cutoff, 0.3f);
    target (later, 1, moddest::drive, 1.0f);
    auto& last = m.route (6, modsource::lfo1, modmode::absolute); // folded: (-1 + 1) / 2 = 0
    target (last, 3, moddest::drive, 1.0f);
    target (last, 5, moddest::drive, 0.2f);
    m.evaluate();
    EXPECT_FLOAT_EQ (m.overrides.get (moddest::cutoff), 0.9f);
    EXPECT_TRUE (m.overrides.has (moddest::drive));
    // Slot 6 is later than slot 5's drive target, and its second drive target is later still; both
    // carry L = 0, so drive ends at 0 rather than 0.9.
    EXPECT_FLOAT_EQ (m.overrides.get (moddest::drive), 0.0f);

    // Which destinations take an override.
    for (int d = 0; d < moddest::count + 2; ++d)
    {
        AbsoluteOverrides o;
        // Destinations 1..6, 8..11 and 13..34 accept an override. Index 0, 7, 12 and anything past
        // 34, including the two past moddest::count, make set() return false.
        const bool accepts = (d >= 1 && d <= 6) || (d >= 8 && d <= 11) || (d >= 13 && d <= 34);
        EXPECT_EQ (o.set (d, 1.5f), accepts) << d;
        if (accepts)
        {
            // A value above 1 is stored as 1.
            EXPECT_EQ (o.get (d), 1.0f) << "clamped";
        }
    }
}

TEST (ModulationMatrix, MacrosAddToAllEightTargetsButToNoSlotSum)
{
    Matrix m;
    m.sources[modsource::macro3] = 0.5f;
    auto& macro = m.macro (3);
    // The source is the only field set: mode and curve stay zero.
    macro.source = modsource::macro3; // macros are always "up" and linear
    const int destinations[] = { moddest::cutoff, moddest::drive, moddest::osc1Dcw, moddest::subLevel,
                                 moddest::osc1Level, moddest::noiseLevel, moddest::eqNotchHz, moddest::macro2 };
    for (int t = 0; t < 8; ++t)
        target (macro, t, destinations[t], 0.5f);
    // A matrix slot on the same destination adds to the macro's amount.
    target (m.route (1, modsource::macro3, modmode::up), 0, moddest::cutoff, 1.0f);
    m.evaluate();

    // The macro adds 0.5 x 0.5 = 0.25 of each range. Slot 1 adds its own 0.5 x 1 x 48 = 24 on
    // cutoff, for 12 + 24 in all.
    EXPECT_FLOAT_EQ (m.amount (moddest::cutoff), 48.0f * 0.25f + 48.0f * 0.5f);
    EXPECT_FLOAT_EQ (m.amount (moddest::drive), 24.0f * 0.25f);
    EXPECT_FLOAT_EQ (m.amount (moddest::osc1Dcw), 0.25f);
    EXPECT_FLOAT_EQ (m.amount (moddest::subLevel), 60.0f * 0.25f);
    EXPECT_FLOAT_EQ (m.amount (moddest::osc1Level), 60.0f * 0.25f);
    EXPECT_FLOAT_EQ (m.amount (moddest::noiseLevel), 60.0f * 0.25f);
    EXPECT_FLOAT_EQ (m.amount (moddest::eqNotchHz), 48.0f * 0.25f);
    // macro2 as a destination is accepted as a target but produces no amount, even from a macro.
    EXPECT_EQ (m.amount (moddest::macro2), 0.0f);
    // Only slot 1's route adds to a slot sum; the macro's eight targets add to none.
    EXPECT_FLOAT_EQ (m.slotSums[0], 0.5f);
    for (size_t s = 1; s < m.slotSums.size(); ++s)
        EXPECT_EQ (m.slotSums[s], 0.0f);
}

TEST (ModulationMatrix, EverySampleStartsFromCleanSums)
{
    Matrix m;
    m.sources[modsource::velocity] = 1.0f;
    auto& r = m.route (1, modsource::velocity, modmode::absolute);
    target (r, 0, moddest::cutoff, 1.0f);
    target (r, 1, moddest::amp, 0.0f);
    target (r, 2, moddest::pitch, 1.0f);
    m.evaluate();
    ASSERT_TRUE (m.overrides.has (moddest::cutoff));

    // With the source off, the next evaluation must drop the override, the pitch amount and the
    // slot sum from the sample before.
    r.source = modsource::off;
    m.evaluate();
    EXPECT_FALSE (m.overrides.has (moddest::cutoff));
    EXPECT_EQ (m.amount (moddest::pitch), 0.0f);
    EXPECT_EQ (m.sums.ampFactor, 1.0f);
    EXPECT_EQ (m.slotSums[0], 0.0f);
}

TEST (ModulationMatrix, CloneRuleCopiesOscillatorOneAndSilencesOscillatorTwosOwnRoutes)
{
    Matrix m;
    // Velocity 1 makes each of slot 1's amounts equal its depth times range, so the copies are
    // easy to compare.
    m.sources[modsource::velocity] = 1.0f;
    m.sources[modsource::modWheel] = 0.4f;
    auto& one = m.route (1, modsource::velocity, modmode::up);
    target (one, 0, moddest::osc1Dcw, 0.1f);
    target (one, 1, moddest::osc1Pw, 0.2f);
    target (one, 2, moddest::osc1Semi, 0.5f);
    target (one, 3, moddest::osc1Fine, 1.0f);
    target (one, 4, moddest::osc1DcwAttack, 0.25f);
    target (one, 5, moddest::osc1DcwSustain, -0.5f);
    target (one, 6, moddest::osc1DcwRelease, 0.5f);
    target (one, 7, moddest::osc1Level, -0.1f);
    auto& two = m.route (2, modsource::velocity, modmode::up);
    // Slot 2 gives oscillator two's own destinations nonzero amounts, which the clone rule must
    // overwrite or zero.
    for (int t = 0; t < 6; ++t)
        target (two, t, std::array { moddest::osc2Dcw, moddest::osc2Phase, moddest::osc2Detune, moddest::drift,
                                     moddest::reeseBeat, moddest::reeseSpread }[(size_t) t], 0.5f);
    // Mod wheel 0.4 sets an osc1Level override that must be copied to osc2Level, and an
    // osc2DetuneHz override that must be removed.
    auto& absolute = m.route (3, modsource::modWheel, modmode::absolute);
    target (absolute, 0, moddest::osc1Level, 1.0f);
    target (absolute, 1, moddest::osc2DetuneHz, 1.0f);
    m.evaluate();
    // Runs on the finished sums and overrides, so it sees the result of all routes together.
    applyCloneRule (m.sums, m.overrides);

    for (auto [two2, one1] : { std::pair { moddest::osc2Dcw, moddest::osc1Dcw }, std::pair { moddest::osc2Pw, moddest::osc1Pw },
                               std::pair { moddest::osc2Level, moddest::osc1Level }, std::pair { moddest::osc2Semi, moddest::osc1Semi },
                               std::pair { moddest::osc2Fine, moddest::osc1Fine } })
        EXPECT_EQ (m.amount (two2), m.amount (one1)) << two2;
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ (m.amount (moddest::osc2DcwAttack + stage), m.amount (moddest::osc1DcwAttack + stage)) << stage;
    // Slot 2's own osc2Dcw amount of 0.5 is replaced by osc1Dcw's 0.1 rather than added to it.
    EXPECT_FLOAT_EQ (m.amount (moddest::osc2Dcw), 0.1f);
    EXPECT_TRUE (m.overrides.has (moddest::osc2Level));
    EXPECT_FLOAT_EQ (m.overrides.get (moddest::osc2Level), 0.4f);
    // These oscillator-two destinations have no oscillator-one counterpart and end at zero, even
    // though slot 2 routed to most of them.
    for (int d : { moddest::osc2Phase, moddest::osc2Detune, moddest::osc2DetuneHz, moddest::drift, moddest::reeseBeat,
                   moddest::reeseSpread })
        EXPECT_EQ (m.amount (d), 0.0f) << d;
    EXPECT_FALSE (m.overrides.has (moddest::osc2DetuneHz));
}
