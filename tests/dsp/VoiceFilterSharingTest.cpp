#include "dsp/VoiceFilter.h"

#include "support/FloatBits.h"
#include "support/SampleRates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using velmora::dsp::VoiceFilter;
using velmora::test::sameBits;
using velmora::test::voiceRate;

// The voice shares work between its four filters: the left and right ones
// run side by side where both play the ladder, and an idle chain's filters
// copy their settings when they start instead of taking every one.
// Both must be pure speed-ups: every sample equal, bit for bit, to what the
// filters give when each runs on its own and takes every setting.
namespace
{
// Inputs that take the feedback through all of tanh's ranges: loud sines,
// silence (estimates near zero), a held level, loud noise, then a NaN and
// infinities in one channel only.
std::vector<std::pair<float, float>> mixedFilterInput()
{
    std::vector<std::pair<float, float>> input;
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < 8000; ++i)
    {
        const double t = i / voiceRate;
        float left = (float) (0.8 * std::sin (2.0 * M_PI * 110.0 * t));
        float right = (float) (0.8 * std::sin (2.0 * M_PI * 2300.0 * t + 0.3));
        if (i >= 1000 && i < 2000)
            left = right = 0.0f; // both decay towards zero
        if (i >= 2500 && i < 2700)
            left = 0.25f;
        if (i >= 3000 && i < 3300)
            right = 6.0f * noise (random);
        if (i >= 4000 && i < 4400)
            right *= 1.0e-7f; // one side near silence
        input.emplace_back (left, right);
    }
    input.insert (input.begin() + 5000, { std::numeric_limits<float>::quiet_NaN(), 0.1f });
    input.insert (input.begin() + 6000, { 0.2f, std::numeric_limits<float>::infinity() });
    input.insert (input.begin() + 7000, { -std::numeric_limits<float>::infinity(), -0.2f });
    return input;
}

struct Side
{
    int model;
    float cutoff, resonance;
};

VoiceFilter makeSideFilter (const Side& side)
{
    VoiceFilter f;
    f.prepare (voiceRate);
    f.snapModel (side.model);
    f.setCutoff (side.cutoff);
    f.setResonance (side.resonance);
    return f;
}

// Runs the pair and each filter alone on the same input; `midway` may change
// the filters halfway through (a model request, a new cutoff).
template <typename Change>
void expectFilterPairMatchesSingles (VoiceFilter left, VoiceFilter right, Change midway)
{
    VoiceFilter soloLeft = left, soloRight = right;
    const auto input = mixedFilterInput();
    for (size_t i = 0; i < input.size(); ++i)
    {
        if (i == input.size() / 2)
            for (auto* f : { &left, &right, &soloLeft, &soloRight })
                midway (*f, f == &left || f == &soloLeft);

        auto [l, r] = input[i];
        const float expectedLeft = soloLeft.process (l);
        const float expectedRight = soloRight.process (r);
        VoiceFilter::processPair (left, right, l, r);
        ASSERT_TRUE (sameBits (l, expectedLeft)) << "left, sample " << i << ": " << l << " vs " << expectedLeft;
        ASSERT_TRUE (sameBits (r, expectedRight)) << "right, sample " << i << ": " << r << " vs " << expectedRight;
    }
}
} // namespace

TEST (FilterPair, PairEqualsEachFilterAlone)
{
    struct Case
    {
        Side left, right;
    };
    // Alike; different cutoffs and resonances; no resonance on one or both
    // sides (no feedback); full resonance; models that never pair.
    for (const auto& c : { Case { { VoiceFilter::ladder, 800.0f, 0.5f }, { VoiceFilter::ladder, 800.0f, 0.5f } },
                           Case { { VoiceFilter::ladder, 120.0f, 0.2f }, { VoiceFilter::ladder, 9000.0f, 0.9f } },
                           Case { { VoiceFilter::ladder, 2000.0f, 0.0f }, { VoiceFilter::ladder, 2000.0f, 0.7f } },
                           Case { { VoiceFilter::ladder, 20000.0f, 0.0f }, { VoiceFilter::ladder, 20.0f, 0.0f } },
                           Case { { VoiceFilter::ladder, 1000.0f, 1.0f }, { VoiceFilter::ladder, 1000.0f, 1.0f } },
                           Case { { VoiceFilter::ladder, 500.0f, 0.5f }, { VoiceFilter::diode, 500.0f, 0.5f } },
                           Case { { VoiceFilter::phase, 700.0f, 0.5f }, { VoiceFilter::state, 700.0f, 0.5f } } })
    {
        SCOPED_TRACE (testing::Message() << "models " << c.left.model << "/" << c.right.model << ", cutoffs " << c.left.cutoff << "/"
                                         << c.right.cutoff << ", resonances " << c.left.resonance << "/" << c.right.resonance);
        expectFilterPairMatchesSingles (makeSideFilter (c.left), makeSideFilter (c.right), [] (VoiceFilter&, bool) {});
    }
}

TEST (FilterPair, PairFollowsModelFadesAndCutoffMoves)
{
    const Side ladder { VoiceFilter::ladder, 600.0f, 0.6f };

    // One side fades to another model and back while the other keeps pairing.
    expectFilterPairMatchesSingles (makeSideFilter (ladder), makeSideFilter (ladder), [] (VoiceFilter& f, bool isLeft) {
        if (! isLeft)
        {
            f.requestModel (VoiceFilter::state);
            f.requestModel (VoiceFilter::ladder);
        }
    });

    // New cutoffs and resonances halfway through, different on each side.
    expectFilterPairMatchesSingles (makeSideFilter (ladder), makeSideFilter (ladder), [] (VoiceFilter& f, bool isLeft) {
        f.setCutoff (isLeft ? 3000.0f : 95.0f);
        f.setResonance (isLeft ? 0.0f : 0.95f);
    });
}

TEST (FilterFollow, FollowingAfterSkippedSettingsEqualsTakingEveryOne)
{
    // A filter that sits idle takes no settings, then copies them from one
    // that took them all; it must end where taking every setting would have
    // left it. Moves below the setters' thresholds (0.001 Hz, 1e-6, 1e-5
    // octave) are included: they are where skipping could drift.
    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    VoiceFilter leader, everySetting, follower;
    for (auto* f : { &leader, &everySetting, &follower })
        f->prepare (voiceRate);

    float cutoff = 500.0f, resonance = 0.5f, offset = 0.0f;
    for (int step = 0; step < 3000; ++step)
    {
        const float jump = unit (random);
        if (jump < 0.3f)
        {
            cutoff += (unit (random) - 0.5f) * 0.0015f;
            resonance += (unit (random) - 0.5f) * 1.5e-6f;
            offset += (unit (random) - 0.5f) * 1.5e-5f;
        }
        else if (jump < 0.9f)
        {
            cutoff = 20.0f * std::pow (1000.0f, unit (random));
            resonance = 1.2f * unit (random) - 0.1f; // beyond 0..1 at times
            offset = 2.0f * unit (random) - 1.0f;
        }
        const float mix = unit (random), notch = unit (random);
        for (auto* f : { &leader, &everySetting })
        {
            f->setCutoff (cutoff);
            f->setResonance (resonance);
            f->setPhaseMix (mix);
            f->setPhaseNotch (notch);
            f->setPhaseStereoOffset (offset);
        }

        if (step % 97 != 0)
            continue;
        follower.followSettings (leader);
        EXPECT_EQ (follower.getCutoff(), everySetting.getCutoff()) << step;
        EXPECT_EQ (follower.getResonance(), everySetting.getResonance()) << step;
        // Every model, from the same memories, gives the same samples.
        for (int model = 0; model < 4; ++model)
        {
            VoiceFilter a = everySetting, b = follower;
            a.snapModel (model);
            b.snapModel (model);
            for (int i = 0; i < 64; ++i)
            {
                const float x = std::sin (0.05f * (float) (i + step));
                const float ya = a.process (x), yb = b.process (x);
                ASSERT_TRUE (sameBits (ya, yb)) << "model " << model << ", step " << step << ", sample " << i;
            }
        }
    }
}
