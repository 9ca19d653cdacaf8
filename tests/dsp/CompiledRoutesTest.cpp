#include "dsp/ModulationMatrix.h"

#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace moddest = velmora::dsp::moddest;
namespace modmode = velmora::dsp::modmode;
namespace modsource = velmora::dsp::modsource;
using velmora::dsp::AbsoluteOverrides;
using velmora::dsp::addMovingRoutes;
using velmora::dsp::CompiledRoutes;
using velmora::dsp::evaluateHeldRoutes;
using velmora::dsp::evaluateModulationRoutes;
using velmora::dsp::ModulationRoute;
using velmora::dsp::ModulationSums;
using velmora::dsp::numMatrixSlots;
using velmora::dsp::numModulationRoutes;
using velmora::test::bitsOf;

// The compiled routes, run as held routes once and moving routes on top, must
// give what the routes give for any mix of sources, modes, curves,
// destinations (unknown ones included) and depths: overrides, the amplitude
// factor bit for bit, the amounts and slot sums up to the rounding of the
// changed order of operations.
TEST (CompiledRoutes, HeldAndMovingPassesEvaluateAsTheRoutesTheyCameFrom)
{
    std::mt19937 random (20261213);
    auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
    auto unit = [&random] { return std::uniform_real_distribution<float> (-1.0f, 1.0f) (random); };

    for (int trial = 0; trial < 400; ++trial)
    {
        std::array<ModulationRoute, numModulationRoutes> routes {};
        for (auto& route : routes)
        {
            route.source = pick (0, 4) == 0 ? modsource::off : pick (-1, modsource::count);
            route.mode = pick (-1, 4);
            route.curve = pick (0, 1);
            for (auto& target : route.targets)
            {
                target.destination = pick (0, 3) == 0 ? moddest::off : pick (0, moddest::count + 1);
                target.depth = pick (0, 5) == 0 ? 0.0f : unit();
            }
        }
        std::array<float, modsource::count> sources {};
        for (auto& s : sources)
            s = unit();

        ModulationSums plainSums, heldSums;
        AbsoluteOverrides plainOverrides, compiledOverrides;
        std::array<float, numMatrixSlots> plainSlots {}, heldSlots {};
        evaluateModulationRoutes (routes, sources, plainSums, plainOverrides, plainSlots);
        CompiledRoutes compiled;
        compiled.compile (routes);
        evaluateHeldRoutes (compiled, sources, heldSums, heldSlots);
        ModulationSums compiledSums = heldSums;
        auto compiledSlots = heldSlots;
        addMovingRoutes (compiled, sources, compiledSums, compiledOverrides, compiledSlots);

        // Contributions reach a few hundred (scales up to 180): rounding stays far below 1e-3.
        for (int d = 0; d < moddest::count; ++d)
            ASSERT_NEAR (compiledSums.amount[(size_t) d], plainSums.amount[(size_t) d], 1.0e-3f) << trial << " " << d;
        for (size_t slot = 0; slot < plainSlots.size(); ++slot)
            ASSERT_NEAR (compiledSlots[slot], plainSlots[slot], 1.0e-5f) << trial << " " << slot;
        ASSERT_EQ (plainSums.ampFactor, compiledSums.ampFactor) << trial;
        ASSERT_EQ (plainOverrides.isSet, compiledOverrides.isSet) << trial;
        for (int d = 0; d < moddest::count; ++d)
            if (plainOverrides.has (d))
            {
                ASSERT_EQ (plainOverrides.get (d), compiledOverrides.get (d)) << trial << " " << d;
            }
    }
}

// Routes from sources that move within a chunk are not held, whatever their
// mode; nor is a held source's absolute route, whose override must keep its
// place in the route order.
TEST (CompiledRoutes, OnlyPlainRoutesFromChunkSourcesAreHeld)
{
    struct Case
    {
        int source;
        int mode;
        int destination;
        bool held;
    };
    const Case cases[] = {
        { modsource::velocity, modmode::up, moddest::cutoff, true },
        { modsource::key, modmode::bidir, moddest::pitch, true },
        { modsource::noteRandom, modmode::down, moddest::drive, true },
        { modsource::macro3, modmode::up, moddest::resonance, true },
        { modsource::velocity, modmode::absolute, moddest::cutoff, false },
        { modsource::macro1, modmode::up, moddest::amp, false },
        { modsource::lfo1, modmode::up, moddest::cutoff, false },
        { modsource::modWheel, modmode::up, moddest::cutoff, false },
        { modsource::ampEnv, modmode::up, moddest::cutoff, false },
    };
    for (const auto& c : cases)
    {
        std::array<ModulationRoute, numModulationRoutes> routes {};
        routes[0].source = c.source;
        routes[0].mode = c.mode;
        routes[0].targets[0] = { c.destination, 0.5f };
        CompiledRoutes compiled;
        compiled.compile (routes);
        ASSERT_EQ (compiled.numRoutes, 1);
        EXPECT_EQ (compiled.routes[0].held, c.held) << c.source << " " << c.mode << " " << c.destination;
    }
}

// Moving routes summed as columns, four destinations at a time, must leave the
// same amounts as the route loop bit for bit (signs of zero included): pitch
// amounts set oscillator increments, where a last-bit change moves a sync reset.
// Routes reach destinations within a window of random width, so that columns
// span from one group of four to all of them; sources include unknown ones.
TEST (CompiledRoutes, MovingColumnsGiveTheRouteLoopsSumsBitForBit)
{
    std::mt19937 random (20261214);
    auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
    auto unit = [&random] { return std::uniform_real_distribution<float> (-1.0f, 1.0f) (random); };

    for (int trial = 0; trial < 800; ++trial)
    {
        const int width = pick (9, moddest::count - 1);
        std::array<ModulationRoute, numModulationRoutes> routes {};
        for (auto& route : routes)
        {
            route.source = pick (0, 3) == 0 ? modsource::off : pick (-1, modsource::count);
            route.mode = pick (modmode::up, modmode::bidir);
            route.curve = pick (0, 1);
            const int low = pick (1, moddest::count - width);
            std::vector<int> destinations;
            for (int d = low; d < low + width; ++d)
                if (d != moddest::amp)
                    destinations.push_back (d);
            std::shuffle (destinations.begin(), destinations.end(), random);
            for (size_t t = 0; t < route.targets.size(); ++t)
                route.targets[t] = { pick (0, 4) == 0 ? moddest::off : destinations[t], pick (0, 5) == 0 ? 0.0f : unit() };
        }
        std::array<float, modsource::count> sources {};
        for (auto& s : sources)
            s = pick (0, 5) == 0 ? 0.0f : unit();

        CompiledRoutes columns;
        columns.compile (routes);
        ASSERT_TRUE (columns.movingAsColumns) << trial;
        CompiledRoutes loop = columns;
        loop.movingAsColumns = false;

        ModulationSums heldSums;
        std::array<float, numMatrixSlots> heldSlots {};
        evaluateHeldRoutes (columns, sources, heldSums, heldSlots);
        ModulationSums columnSums = heldSums, loopSums = heldSums;
        auto columnSlots = heldSlots, loopSlots = heldSlots;
        AbsoluteOverrides columnOverrides, loopOverrides;
        addMovingRoutes (columns, sources, columnSums, columnOverrides, columnSlots);
        addMovingRoutes (loop, sources, loopSums, loopOverrides, loopSlots);

        for (size_t d = 0; d < columnSums.amount.size(); ++d)
            ASSERT_EQ (bitsOf (columnSums.amount[d]), bitsOf (loopSums.amount[d])) << trial << " " << d;
        for (size_t slot = 0; slot < columnSlots.size(); ++slot)
            ASSERT_EQ (bitsOf (columnSlots[slot]), bitsOf (loopSlots[slot])) << trial << " " << slot;
        ASSERT_EQ (columnSums.ampFactor, loopSums.ampFactor) << trial;
    }
}

// Routes the columns cannot hold keep the route loop: an absolute or "amp"
// route, one that reaches a destination twice, an unknown destination.
TEST (CompiledRoutes, MovingRoutesTheColumnsCannotHoldKeepTheRouteLoop)
{
    struct Case
    {
        int mode;
        int firstDestination;
        int secondDestination;
        bool asColumns;
    };
    const Case cases[] = {
        { modmode::up, moddest::cutoff, moddest::pitch, true },
        { modmode::bidir, moddest::osc2Fine, moddest::cutoff, true },
        { modmode::absolute, moddest::cutoff, moddest::pitch, false },
        { modmode::up, moddest::amp, moddest::pitch, false },
        { modmode::down, moddest::cutoff, moddest::cutoff, false },
        { modmode::up, moddest::count, moddest::cutoff, false },
    };
    for (const auto& c : cases)
    {
        std::array<ModulationRoute, numModulationRoutes> routes {};
        routes[0].source = modsource::velocity; // held: never in the way
        routes[0].targets[0] = { moddest::drive, 0.5f };
        routes[1].source = modsource::lfo1;
        routes[1].mode = c.mode;
        routes[1].targets[0] = { c.firstDestination, 0.5f };
        routes[1].targets[1] = { c.secondDestination, -0.25f };
        CompiledRoutes compiled;
        compiled.compile (routes);
        EXPECT_EQ (compiled.movingAsColumns, c.asColumns) << c.mode << " " << c.firstDestination << " " << c.secondDestination;
    }
}

// Compiling routes that differ from the last ones in any field must give what
// a fresh compile gives; compiling the same routes again must change nothing.
TEST (CompiledRoutes, RecompilingFollowsEveryChangeOfTheRoutes)
{
    std::array<ModulationRoute, numModulationRoutes> base {};
    base[0].source = modsource::lfo1;
    base[0].targets[0] = { moddest::cutoff, 0.5f };
    base[1].source = modsource::velocity;
    base[1].targets[0] = { moddest::drive, -0.25f };

    auto withSource = base, withMode = base, withCurve = base, withDestination = base, withDepth = base;
    withSource[0].source = modsource::ampEnv;
    withMode[0].mode = modmode::bidir;
    withCurve[0].curve = 1;
    withDestination[1].targets[0].destination = moddest::pitch;
    withDepth[1].targets[0].depth = 0.75f;

    std::array<float, modsource::count> sources {};
    for (size_t s = 0; s < sources.size(); ++s)
        sources[s] = 0.1f + 0.05f * (float) s;

    auto evaluate = [&sources] (const CompiledRoutes& compiled) {
        ModulationSums sums;
        std::array<float, numMatrixSlots> slots {};
        AbsoluteOverrides overrides;
        evaluateHeldRoutes (compiled, sources, sums, slots);
        addMovingRoutes (compiled, sources, sums, overrides, slots);
        return std::make_pair (sums.amount, slots);
    };

    CompiledRoutes reused;
    reused.compile (base);
    for (const auto* changed : { &withSource, &withMode, &withCurve, &withDestination, &withDepth, &base, &base })
    {
        reused.compile (*changed);
        CompiledRoutes fresh;
        fresh.compile (*changed);
        EXPECT_EQ (evaluate (reused), evaluate (fresh));
    }
}
