#include "dsp/NoiseGeneratorPair.h"

#include <gtest/gtest.h>

#include <cstring>

namespace velmora::dsp
{
namespace
{

// The voice's noise must not change when its channels are drawn together: each
// colour plays, bit for bit, what two separate generators with the voice's
// seeds play, also after a colour change and a reset half-way.
TEST (NoiseGeneratorPair, EachLanePlaysItsSingleGeneratorsSequence)
{
    for (int colour : { NoiseGenerator::white, NoiseGenerator::pink, NoiseGenerator::brown })
    {
        NoiseGenerator left, right;
        NoiseGeneratorPair pair;
        left.prepare (44100.0, NoiseGenerator::leftSeed);
        right.prepare (44100.0, NoiseGenerator::rightSeed);
        pair.prepare (44100.0, NoiseGenerator::leftSeed, NoiseGenerator::rightSeed);

        int mismatches = 0;
        for (int i = 0; i < 20000; ++i)
        {
            const int playing = i < 10000 ? colour : (colour + 1) % 3;
            if (i == 10000)
            {
                left.reset();
                right.reset();
                pair.reset();
            }
            left.setColour (playing);
            right.setColour (playing);
            pair.setColour (playing);

            const FloatLanes both = pair.next();
            const float l = left.next(), r = right.next();
            mismatches += std::memcmp (&l, &both, sizeof (float)) != 0 ? 1 : 0;
            const float pairedRight = both[1];
            mismatches += std::memcmp (&r, &pairedRight, sizeof (float)) != 0 ? 1 : 0;
        }
        EXPECT_EQ (mismatches, 0) << colour;
    }
}

} // namespace
} // namespace velmora::dsp
