#include "dsp/BitCrusher.h"
#include "dsp/PeakLimiter.h"
#include "dsp/PlateReverb.h"
#include "dsp/StereoDelay.h"

#include "support/SampleRates.h"
#include "support/StereoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using velmora::test::hostRate;
using velmora::test::runStereo;
using velmora::test::StereoSignal;

namespace
{
// Two detuned, loud sines with a burst of silence: the limiter clamps, the
// crusher holds, the delay and the reverb ring on, and the quiet part lets
// the tails run on their own.
StereoSignal testSignal (int n)
{
    StereoSignal s { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    for (int i = 0; i < n; ++i)
    {
        const bool quiet = i > n / 2 && i < n / 2 + 3000;
        s.left[(size_t) i] = quiet ? 0.0f : 1.4f * (float) std::sin (0.031 * i);
        s.right[(size_t) i] = quiet ? 0.0f : 0.9f * (float) std::sin (0.047 * i + 1.0);
    }
    return s;
}

// The block form must give exactly the samples of one pair at a time, for
// blocks of any length (one sample, odd lengths, long ones).
template <typename Effect, typename Setup>
void expectBlocksMatchSamples (Setup&& setup)
{
    Effect bySample, byBlock;
    setup (bySample);
    setup (byBlock);

    const auto signal = testSignal (12000);
    const auto expected = runStereo (bySample, signal);

    auto actual = signal;
    juce::ScopedNoDenormals noDenormals;
    const int lengths[] = { 1, 7, 64, 480, 3, 1024 };
    size_t start = 0;
    for (int k = 0; start < actual.left.size(); ++k)
    {
        const auto count = std::min ((size_t) lengths[k % 6], actual.left.size() - start);
        byBlock.processBlock (actual.left.data() + start, actual.right.data() + start, (int) count);
        start += count;
    }

    for (size_t i = 0; i < signal.left.size(); ++i)
    {
        ASSERT_EQ (actual.left[i], expected.left[i]) << i;
        ASSERT_EQ (actual.right[i], expected.right[i]) << i;
    }
}

TEST (StereoBlock, EveryMasterEffectGivesTheSameSamplesByBlockAsBySample)
{
    expectBlocksMatchSamples<velmora::dsp::StereoDelay> ([] (auto& delay) {
        delay.prepare (hostRate);
        delay.setEnabled (true);
        delay.setPingPong (true);
        delay.setTimeMs (37.5f);
        delay.setFeedback (0.8f);
        delay.setMix (0.5f);
    });
    expectBlocksMatchSamples<velmora::dsp::PlateReverb> ([] (auto& reverb) {
        reverb.prepare (hostRate);
        reverb.setEnabled (true);
        reverb.setPredelayMs (12.0f);
        reverb.setDecay (0.85f);
        reverb.setMix (0.6f);
    });
    expectBlocksMatchSamples<velmora::dsp::BitCrusher> ([] (auto& crusher) {
        crusher.prepare (hostRate);
        crusher.setEnabled (true);
        crusher.setBits (5.5f);
        crusher.setRateHz (7000.0f);
        crusher.setJitter (0.4f);
        crusher.setDither (true);
        crusher.setMix (0.8f);
    });
    // Without dither the block form quantises two samples at a time: the
    // hold clock must still renew at the same samples, steady or jittered,
    // slower than the rate or at every sample.
    struct CrusherCase { float bits; float rateHz; float jitter; float mix; };
    const CrusherCase undithered[] = {
        { 10.0f, 7000.0f, 0.0f, 0.3f },
        { 5.5f, 3100.0f, 0.7f, 1.0f },
        { 16.0f, 96000.0f, 0.0f, 0.8f },
        { 4.0f, 100.0f, 1.0f, 0.5f },
    };
    for (const auto& c : undithered)
        expectBlocksMatchSamples<velmora::dsp::BitCrusher> ([&c] (auto& crusher) {
            crusher.prepare (hostRate);
            crusher.setEnabled (true);
            crusher.setBits (c.bits);
            crusher.setRateHz (c.rateHz);
            crusher.setJitter (c.jitter);
            crusher.setMix (c.mix);
        });
    expectBlocksMatchSamples<velmora::dsp::PeakLimiter> ([] (auto& limiter) {
        limiter.prepare (hostRate);
        limiter.setCeilingDb (-3.0f);
        limiter.setReleaseMs (20.0f);
    });
}

} // namespace
