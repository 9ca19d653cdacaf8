#include "bench/BenchPatches.h"
#include "support/AudioThreadAllocations.h"

#include <gtest/gtest.h>

// Every benchmark patch, played as the benchmark plays it (automation, notes,
// dense controllers, idle tails, 96 kHz in small blocks), allocates nothing on
// the audio thread once prepared.
TEST (BenchPatchAllocations, NoPatchAllocatesWhilePlaying)
{
    juce::ScopedJuceInitialiser_GUI framework;
    for (const auto& scenario : velmora::bench::scenarios)
    {
        velmora::bench::Host host;
        velmora::bench::Performance performance (host, scenario);
        juce::MidiBuffer midi;
        midi.ensureSize (16384);

        long allocations = 0;
        while (performance.secondsPlayed() < 1.5)
        {
            performance.prepareNextBlock (midi);
            velmora::test::ScopedAllocationCounter counter;
            performance.runNextBlock (midi);
            allocations += counter.allocations();
        }
        EXPECT_EQ (allocations, 0) << scenario.name;
    }
}
