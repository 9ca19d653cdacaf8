#include "support/AudioMeasures.h"
#include "support/ChangeTake.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using velmora::test::ChangeTake;
using velmora::test::ProcessorTest;
using velmora::test::Setting;

namespace
{
using Patch = std::vector<Setting>;

// A held sine: oscillator A without its shaping, everything else as the
// initial sound has it.
constexpr Setting sine { "osc1DcwDepth", 0.0f };
constexpr int heldNote = 48;
constexpr int velocity = 102;

// The processor playing through its master chain block by block, its output kept.
class MasterChainRoad : public ProcessorTest
{
protected:
    struct Click
    {
        double ratio = 0.0;
        int msAfterTheChange = 0;
    };

    void apply (const Patch& patch)
    {
        for (const auto& setting : patch)
            setParameter (setting.id, setting.value);
    }

    void SetUp() override
    {
        ProcessorTest::SetUp();
        take = std::make_unique<ChangeTake> (*processor, sampleRate, blockSize);
    }

    void play (int blocks, juce::MidiBuffer midi = {}) { take->playBlocks (blocks, std::move (midi)); }

    void restart()
    {
        processor = preparedProcessor();
        take = std::make_unique<ChangeTake> (*processor, sampleRate, blockSize);
    }

    // Holds a sine for a second with the patch, then moves one setting as a
    // host's automation does, between two blocks, and plays on: the worst
    // click ratio on either side within 30 ms of the change and where the
    // delay reads the change back, 250 ms later.
    Click clickOfChange (const Patch& patch, Setting change)
    {
        restart();
        setParameter (sine.id, sine.value);
        apply (patch);
        play (1, noteOn (heldNote, velocity));
        play (93); // a second: the delay repeats, the reverb rings

        const int changeAt = take->now();
        setParameter (change.id, change.value);
        play (47);

        std::vector<double> checkedSeconds;
        for (int k = 0; k <= 6; ++k)
            checkedSeconds.push_back (0.005 * k);
        for (int k = 0; k <= 2; ++k)
            checkedSeconds.push_back (0.25 + 0.005 * k);

        Click worst;
        for (double seconds : checkedSeconds)
        {
            const double ratio = take->clickAt (changeAt + samples (seconds), 5.0, 20.0);
            if (ratio > worst.ratio)
                worst = { ratio, (int) std::lround (seconds * 1000.0) };
        }
        return worst;
    }

    static int samples (double seconds) { return (int) (seconds * sampleRate); }

    static std::vector<float> slice (const std::vector<float>& channel, int from, int length)
    {
        return { channel.begin() + from, channel.begin() + from + length };
    }

    std::unique_ptr<ChangeTake> take;
};

// A short note, the delay set as the FX page sets it: on, 250 ms, fully wet.
TEST_F (MasterChainRoad, PingPongPutsACentredNotesEchoesOnAlternateSides)
{
    for (float pingPong : { 1.0f, 0.0f })
    {
        const char* mode = pingPong > 0.5f ? "ping-pong" : "stereo";
        restart();
        apply ({ { "delayEnable", 1.0f }, { "delayPingPong", pingPong }, { "delayTimeMs", 250.0f }, { "delayMix", 1.0f } });
        play (3, noteOn (60, velocity)); // 32 ms
        play (92, noteOff (60));

        const int echo = samples (0.25);
        for (int repeat = 1; repeat <= 3; ++repeat)
        {
            const double leftDb = velmora::test::rmsDb (slice (take->left, repeat * echo, echo));
            const double rightDb = velmora::test::rmsDb (slice (take->right, repeat * echo, echo));
            ASSERT_GT (std::max (leftDb, rightDb), -60.0) << mode << ": echo " << repeat << " sounds";
            if (pingPong > 0.5f)
            {
                const bool onLeft = repeat % 2 == 1;
                EXPECT_GE (onLeft ? leftDb - rightDb : rightDb - leftDb, 10.0)
                    << mode << ": echo " << repeat << " on the " << (onLeft ? "left" : "right");
            }
        }
        if (pingPong < 0.5f)
        {
            // Stereo echoes as it always has: a centred note's on both sides alike.
            EXPECT_EQ (take->left, take->right);
            EXPECT_EQ (velmora::test::bitHash (take->left), 0x745ea268e894c215ull);
        }
    }
}

// A switch or a level of the master chain moved in one step, as a host's
// automation moves it, while a sine holds: the change reaches the sound over
// a few milliseconds, also where the delay reads it back. Each patch makes the
// change audible: the delay repeating, the reverb ringing.
TEST_F (MasterChainRoad, SwitchesAndLevelsMovedWhileANoteHoldsDoNotClick)
{
    const Patch delay { { "delayEnable", 1.0f }, { "delayTimeMs", 250.0f }, { "delayFeedback", 0.5f }, { "delayMix", 0.5f } };
    const Patch wetDelay { { "delayEnable", 1.0f }, { "delayTimeMs", 250.0f }, { "delayFeedback", 0.8f }, { "delayMix", 1.0f } };
    const Patch reverb { { "reverbEnable", 1.0f }, { "reverbMix", 0.5f } };
    const Patch wetReverb { { "reverbEnable", 1.0f }, { "reverbMix", 1.0f } };

    struct Case
    {
        const char* name;
        Patch patch;
        Setting change;
    };
    const Case cases[] = {
        { "delay on", { { "delayTimeMs", 250.0f }, { "delayMix", 0.5f } }, { "delayEnable", 1.0f } },
        { "delay off while it repeats", delay, { "delayEnable", 0.0f } },
        { "delay mix", delay, { "delayMix", 0.8f } },
        { "delay feedback", wetDelay, { "delayFeedback", 0.48f } },
        { "reverb on", { { "reverbMix", 0.5f } }, { "reverbEnable", 1.0f } },
        { "reverb off while it rings", reverb, { "reverbEnable", 0.0f } },
        { "reverb mix", reverb, { "reverbMix", 0.83f } },
        { "reverb decay", wetReverb, { "reverbDecay", 0.92f } },
        { "output", {}, { "outputGain", -28.0f } },
    };

    for (const auto& c : cases)
    {
        const auto click = clickOfChange (c.patch, c.change);
        EXPECT_LE (click.ratio, 3.0) << c.name << ", " << click.msAfterTheChange << " ms after the change";
    }
}

// The mode moves the lines' inputs from one mode's to the other's over a few
// milliseconds too: a centred note's echoes would otherwise leave a side in
// one step where the delay reads the change back.
TEST_F (MasterChainRoad, TheDelayModeSwitchedWhileANoteRepeatsDoesNotClick)
{
    for (float pingPong : { 0.0f, 1.0f })
    {
        const Patch patch { { "delayEnable", 1.0f }, { "delayPingPong", pingPong }, { "delayTimeMs", 250.0f },
                            { "delayFeedback", 0.5f }, { "delayMix", 0.5f } };
        const auto click = clickOfChange (patch, { "delayPingPong", 1.0f - pingPong });
        EXPECT_LE (click.ratio, 3.0) << "from " << (pingPong > 0.5f ? "ping-pong" : "stereo") << ", "
                                     << click.msAfterTheChange << " ms after the change";
    }
}

// Nothing moving, every master effect on: the same samples as ever.
TEST_F (MasterChainRoad, AHeldNoteThroughTheSteadyChainRendersAsBefore)
{
    apply ({ { "delayEnable", 1.0f }, { "delayFeedback", 0.6f }, { "delayMix", 0.5f }, { "reverbEnable", 1.0f },
             { "reverbMix", 0.4f }, { "crushEnable", 1.0f }, { "crushBits", 8.0f }, { "crushMix", 0.5f },
             { "outputGain", -3.0f } });
    play (1, noteOn (heldNote, velocity));
    play (93);
    EXPECT_EQ (velmora::test::bitHash (take->left), 0x4b21036ed6929c9aull);
    EXPECT_EQ (velmora::test::bitHash (take->right), 0x1d0f972c85705514ull);
}

} // namespace
