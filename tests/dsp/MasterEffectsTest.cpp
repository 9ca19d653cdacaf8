#include "dsp/MasterEffects.h"

#include "support/AudioMeasures.h"
#include "support/AudioThreadAllocations.h"
#include "support/LayoutHost.h"
#include "support/SampleRates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using velmora::dsp::MasterEffects;
using velmora::test::hostRate;

namespace
{
constexpr int blockSize = 480;

juce::AudioBuffer<float> sineBlock (int channels, int n, float amplitude, double hz = 220.0, int offset = 0)
{
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
        {
            const double phase = juce::MathConstants<double>::twoPi * hz * (offset + i) / hostRate;
            buffer.setSample (c, i, amplitude * (float) std::sin (phase));
        }
    return buffer;
}

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c)
{
    return { buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples() };
}

// The chain bound to the real parameter layout, prepared and reset as the
// engine does at playback start.
class MasterChain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effects.bind (host.tree);
        effects.prepare (hostRate);
        effects.reset();
    }

    // Raw values, so that a test can also go past a parameter's range.
    void set (const char* id, float value)
    {
        auto* raw = host.tree.getRawParameterValue (id);
        ASSERT_NE (raw, nullptr) << id;
        raw->store (value);
    }

    // One block through the chain, as processMaster runs it.
    void run (MasterEffects& chain, juce::AudioBuffer<float>& buffer)
    {
        juce::ScopedNoDenormals noDenormals;
        chain.update();
        chain.process (buffer);
    }

    // `blocks` blocks of a continuous sine, concatenated per channel.
    std::vector<std::vector<float>> runSine (MasterEffects& chain, int channels, int blocks, float amplitude)
    {
        std::vector<std::vector<float>> out ((size_t) channels);
        for (int b = 0; b < blocks; ++b)
        {
            auto buffer = sineBlock (channels, blockSize, amplitude, 220.0, b * blockSize);
            run (chain, buffer);
            for (int c = 0; c < channels; ++c)
            {
                const auto samples = channel (buffer, c);
                out[(size_t) c].insert (out[(size_t) c].end(), samples.begin(), samples.end());
            }
        }
        return out;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    velmora::test::LayoutHost host;
    MasterEffects effects;
};
} // namespace

TEST_F (MasterChain, OutputGainScalesTheBlockAndSilencesAtMinus90)
{
    struct Case { float db; float factor; };
    const Case cases[] = { { 0.0f, 1.0f }, { -6.0f, 0.5011872f }, { 6.0f, 1.9952623f }, { -60.0f, 0.001f },
                           { -89.9f, 3.19890e-5f }, { -90.0f, 0.0f }, { -200.0f, 0.0f }, { NAN, 0.0f } };
    for (const auto& c : cases)
    {
        // The gain moves to a new level over 5 ms; the block after it plays at that level.
        set ("outputGain", c.db);
        auto moving = sineBlock (2, blockSize, 0.1f);
        run (effects, moving);
        auto buffer = sineBlock (2, blockSize, 0.1f);
        const auto dry = channel (buffer, 0);
        run (effects, buffer);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_NEAR (buffer.getSample (0, i), dry[(size_t) i] * c.factor, 1.0e-6f) << c.db << " dB";
    }
}

TEST_F (MasterChain, UnboundChainIsSixDbDownAndLimited)
{
    MasterEffects unbound;
    unbound.prepare (hostRate);
    auto quiet = sineBlock (2, blockSize, 0.5f);
    run (unbound, quiet);
    EXPECT_NEAR (velmora::test::peak (channel (quiet, 0)), 0.5f * 0.5011872f, 1.0e-3f);

    auto loud = sineBlock (2, blockSize, 8.0f);
    run (unbound, loud);
    EXPECT_LE (velmora::test::peak (channel (loud, 1)), std::pow (10.0f, -0.3f / 20.0f));
}

TEST_F (MasterChain, CrusherRunsBeforeTheGainAndTheLimiterAfterIt)
{
    set ("crushEnable", 1.0f);
    set ("crushMix", 1.0f);
    set ("crushBits", 4.0f);
    set ("crushRateHz", 96000.0f);
    set ("outputGain", -6.0f);
    auto buffer = sineBlock (2, blockSize, 0.9f);
    run (effects, buffer);
    for (float v : channel (buffer, 0))
        ASSERT_FLOAT_EQ (std::round (v / 0.5011872f * 8.0f), v / 0.5011872f * 8.0f) << "the 4-bit grid, scaled";

    set ("crushEnable", 0.0f);
    set ("outputGain", 6.0f);
    set ("limiterCeilingDb", -3.0f);
    auto hot = sineBlock (2, blockSize, 0.9f);
    run (effects, hot);
    EXPECT_LE (velmora::test::peak (channel (hot, 0)), std::pow (10.0f, -3.0f / 20.0f));
}

TEST_F (MasterChain, OneChannelOutputCarriesTheMeanOfTheProcessedPair)
{
    // Equal channels come out as they are: the input times the output gain.
    auto plain = sineBlock (1, blockSize, 0.5f);
    const auto dry = channel (plain, 0);
    run (effects, plain);
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (plain.getSample (0, i), dry[(size_t) i] * 0.5011872f);

    // With the reverb ringing the pair differs; the one channel is their mean:
    // no level jump against the stereo output and never above the ceiling.
    MasterEffects stereo;
    stereo.bind (host.tree);
    stereo.prepare (hostRate);
    stereo.reset();
    effects.reset();
    set ("reverbEnable", 1.0f);
    set ("reverbMix", 0.5f);
    set ("reverbDecay", 0.9f);
    set ("outputGain", 6.0f);
    const auto mono = runSine (effects, 1, 100, 1.0f);
    const auto pair = runSine (stereo, 2, 100, 1.0f);
    const float ceiling = std::pow (10.0f, -0.3f / 20.0f);
    EXPECT_LE (velmora::test::peak (mono[0]), ceiling);
    EXPECT_NE (pair[0], pair[1]) << "the reverb made the sides differ";
    for (size_t i = 0; i < mono[0].size(); ++i)
        ASSERT_FLOAT_EQ (mono[0][i], (pair[0][i] + pair[1][i]) * 0.5f) << i;
}

TEST_F (MasterChain, DelayIsAtItsTimeFromTheFirstBlock)
{
    // Set before the first update after prepare, and changed along with a
    // reset (as a state load does): the echo must not sweep in from the old
    // time.
    set ("delayEnable", 1.0f);
    set ("delayMix", 1.0f);
    set ("outputGain", 0.0f);
    const auto echoesAt250Ms = [this] (const char* when) {
        set ("delayTimeMs", 250.0f);
        const auto out = runSine (effects, 2, 30, 0.5f);
        const std::vector<float> beforeEcho (out[0].begin(), out[0].begin() + 12000);
        const std::vector<float> echo (out[0].begin() + 12000, out[0].end());
        EXPECT_EQ (velmora::test::peak (beforeEcho), 0.0f) << when;
        EXPECT_NEAR (velmora::test::peak (echo), 0.5f, 0.01f) << when;
    };

    echoesAt250Ms ("after prepare");

    set ("delayTimeMs", 40.0f);
    runSine (effects, 2, 10, 0.5f);
    effects.reset();
    echoesAt250Ms ("after reset");
}

TEST_F (MasterChain, ResetSilencesEveryTail)
{
    set ("delayEnable", 1.0f);
    set ("delayFeedback", 0.9f);
    set ("reverbEnable", 1.0f);
    set ("reverbDecay", 0.95f);
    set ("crushEnable", 1.0f);
    runSine (effects, 2, 20, 0.5f);

    effects.reset();
    for (int b = 0; b < 100; ++b)
    {
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        run (effects, silence);
        ASSERT_EQ (silence.getMagnitude (0, 0, blockSize), 0.0f) << b;
        ASSERT_EQ (silence.getMagnitude (1, 0, blockSize), 0.0f) << b;
    }
}

// A sample that is not finite, however it arrived, would stay in the delay
// lines and the reverb's tank for good: the chain sends silence for that block
// instead, clears what it held, and from the next block on plays as a fresh
// chain does. With the limiter on as well: it would otherwise silence the
// chain for good.
TEST_F (MasterChain, ANonFiniteSampleIsSilencedAndLeavesNothingBehind)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        for (float limiter : { 0.0f, 1.0f })
        {
            const auto context = juce::String (bad) + (limiter > 0.5f ? ", limiter on" : ", limiter off");
            MasterEffects fresh;
            for (auto* chain : { &effects, &fresh })
            {
                chain->bind (host.tree);
                chain->prepare (hostRate);
                chain->reset();
            }
            for (const char* on : { "delayEnable", "reverbEnable", "crushEnable" })
                set (on, 1.0f);
            set ("delayFeedback", 0.9f);
            set ("reverbDecay", 0.95f);
            set ("crushMix", 0.5f);
            set ("outputGain", 0.0f);
            set ("limiterEnable", limiter);

            runSine (effects, 2, 10, 0.25f);
            auto broken = sineBlock (2, blockSize, 0.25f);
            broken.setSample (0, blockSize / 2, bad);
            run (effects, broken);
            EXPECT_EQ (broken.getMagnitude (0, 0, blockSize), 0.0f) << context;
            EXPECT_EQ (broken.getMagnitude (1, 0, blockSize), 0.0f) << context;

            const auto after = runSine (effects, 2, 20, 0.25f);
            const auto expected = runSine (fresh, 2, 20, 0.25f);
            ASSERT_TRUE (velmora::test::allFinite (after[0]) && velmora::test::allFinite (after[1])) << context;
            EXPECT_GT (velmora::test::peak (after[0]), 0.1f) << context;
            if (limiter < 0.5f)
            {
                EXPECT_TRUE (after == expected) << context;
            }
        }
}

TEST_F (MasterChain, PreparedAgainAtAnotherRateProcessesAsAFreshChain)
{
    // Every effect on, with settings that reach each rate-dependent value:
    // delay time and tone, predelay, the crusher's clock, the limiter's release.
    for (const char* id : { "delayEnable", "delayPingPong", "reverbEnable", "crushEnable", "crushDither" })
        set (id, 1.0f);
    set ("delayTimeMs", 180.0f);
    set ("delayFeedback", 0.6f);
    set ("delayTone", 3000.0f);
    set ("reverbPredelayMs", 20.0f);
    set ("reverbDecay", 0.8f);
    set ("crushBits", 8.0f);
    set ("crushRateHz", 9000.0f);
    set ("crushJitter", 0.3f);
    set ("outputGain", 0.0f);
    set ("limiterCeilingDb", -6.0f);
    set ("limiterReleaseMs", 200.0f);

    struct Case { double firstRate, secondRate; };
    for (const auto& c : { Case { 96000.0, 48000.0 }, Case { 44100.0, 96000.0 }, Case { 8000.0, 44100.0 } })
    {
        MasterEffects fresh;
        fresh.bind (host.tree);
        fresh.prepare (c.secondRate);
        fresh.reset();

        effects.prepare (c.firstRate);
        effects.reset();
        runSine (effects, 2, 40, 0.8f);
        effects.prepare (c.secondRate);
        effects.reset();

        EXPECT_EQ (runSine (effects, 2, 60, 0.8f), runSine (fresh, 2, 60, 0.8f)) << c.firstRate << " Hz then " << c.secondRate << " Hz";
    }
}

TEST_F (MasterChain, PassesTheSignalUntilPreparedAndLeavesExtraChannelsAlone)
{
    MasterEffects unprepared;
    unprepared.bind (host.tree);
    set ("delayEnable", 1.0f);
    set ("reverbEnable", 1.0f);
    auto buffer = sineBlock (2, blockSize, 0.5f);
    const auto dry = channel (buffer, 0);
    run (unprepared, buffer);
    EXPECT_EQ (channel (buffer, 0), dry);

    auto surround = sineBlock (3, blockSize, 0.5f);
    run (effects, surround);
    EXPECT_EQ (channel (surround, 2), dry);

    juce::AudioBuffer<float> empty (2, 0), noChannels (0, 16);
    run (effects, empty);
    run (effects, noChannels);
}

TEST_F (MasterChain, UpdateAndProcessDoNotAllocate)
{
    for (const char* id : { "delayEnable", "delayPingPong", "reverbEnable", "crushEnable", "crushDither" })
        set (id, 1.0f);
    set ("crushJitter", 0.5f);
    long allocations = 0;
    for (int b = 0; b < 100; ++b)
    {
        set ("delayTimeMs", 100.0f + (float) b);
        set ("delayTone", 1000.0f + 50.0f * (float) b);
        set ("reverbDecay", 0.005f * (float) b);
        set ("limiterCeilingDb", -0.1f * (float) (b % 60));
        auto buffer = sineBlock (b % 2 + 1, blockSize, 0.7f);
        velmora::test::ScopedAllocationCounter counter;
        run (effects, buffer);
        allocations += counter.allocations();
    }
    EXPECT_EQ (allocations, 0);
}
