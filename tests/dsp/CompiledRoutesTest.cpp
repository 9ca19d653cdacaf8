#include "dsp/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <random>

using namespace velmora::dsp;

// The per-chunk compiled form must give bit for bit what the routes give, for
// any mix of sources, modes, curves, destinations (unknown ones included) and
// depths, overrides and slot sums included.
TEST (CompiledRoutes, EvaluateExactlyAsTheRoutesTheyCameFrom)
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

        ModulationSums plainSums, compiledSums;
        AbsoluteOverrides plainOverrides, compiledOverrides;
        std::array<float, numMatrixSlots> plainSlots {}, compiledSlots {};
        evaluateModulationRoutes (routes, sources, plainSums, plainOverrides, plainSlots);
        CompiledRoutes compiled;
        compiled.compile (routes);
        evaluateModulationRoutes (compiled, sources, compiledSums, compiledOverrides, compiledSlots);

        ASSERT_EQ (plainSums.amount, compiledSums.amount) << trial;
        ASSERT_EQ (plainSums.ampFactor, compiledSums.ampFactor) << trial;
        ASSERT_EQ (plainOverrides.isSet, compiledOverrides.isSet) << trial;
        for (int d = 0; d < moddest::count; ++d)
            if (plainOverrides.has (d))
                ASSERT_EQ (plainOverrides.get (d), compiledOverrides.get (d)) << trial << " " << d;
        ASSERT_EQ (plainSlots, compiledSlots) << trial;
    }
}
