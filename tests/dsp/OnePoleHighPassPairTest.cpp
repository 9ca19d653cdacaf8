#include "dsp/OnePoleHighPassPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace velmora::dsp
{
namespace
{

// Two channels through the paired filter give the single filter's samples bit
// for bit, while the cutoff sweeps (small moves within the tolerance
// included), repeats, jumps beyond the clamp and the filters are reset.
TEST (OnePoleHighPassPair, EachLaneGivesTheSingleFiltersSamples)
{
    OnePoleHighPass left, right;
    OnePoleHighPassPair pair;
    left.prepare (88200.0, 15.0f);
    right.prepare (88200.0, 15.0f);
    pair.prepare (88200.0, 15.0f);

    int mismatches = 0;
    for (int i = 0; i < 30000; ++i)
    {
        // Each cutoff is asked for three times in a row, as the voice does at
        // every sample; a NaN request lands on the clamp's floor.
        float cutoff = i < 20000 ? 20.0f + 0.0012f * (float) (i / 3) + 300.0f * (float) (i / 5000) : 90000.0f;
        if (i >= 20000 && i < 20010)
            cutoff = std::numeric_limits<float>::quiet_NaN();
        left.setFrequency (cutoff);
        right.setFrequency (cutoff);
        pair.setFrequency (cutoff);
        if (i == 25000)
        {
            left.reset();
            right.reset();
            pair.reset();
        }

        const float inLeft = (float) std::sin (0.01 * i) + 0.5f;
        const float inRight = (float) std::cos (0.037 * i) - 0.25f;
        const FloatLanes out = pair.process (FloatLanes { inLeft, inRight, 0.0f, 0.0f });
        float lanes[4];
        std::memcpy (lanes, &out, sizeof (lanes));
        const float l = left.process (inLeft), r = right.process (inRight);
        mismatches += std::memcmp (&l, &lanes[0], sizeof (float)) != 0 ? 1 : 0;
        mismatches += std::memcmp (&r, &lanes[1], sizeof (float)) != 0 ? 1 : 0;
    }
    EXPECT_EQ (mismatches, 0);
    EXPECT_EQ (pair.getCutoff(), left.getCutoff());
}

} // namespace
} // namespace velmora::dsp
