/*
 * Checks the synth engine reached through the processor fixture. It covers how pitch wheel, mod
 * wheel and pressure map onto the voice, and how the current note follows note on, note off and
 * reset. It also covers how processMaster's output meter rises and falls, and that processMaster
 * passes its samples to the scope ring the processor reads. The meter tests call processMaster
 * block by block, so each expectation depends on the blocks before it.
 */
#include "support/ProcessorFixture.h"

#include <cmath>

using velmora::test::ProcessorTest;

namespace
{
// Both channels get value in every sample, so the meter sees a known peak.
juce::AudioBuffer<float> constantBlock (int numSamples, float value)
{
    juce::AudioBuffer<float> block (2, numSamples);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), value, numSamples);
    return block;
}
} // namespace

class SynthEngineTest : public ProcessorTest
{
protected:
    velmora::dsp::SynthEngine& engine() { return processor->getEngine(); }

    // Unity output gain and no limiter, so the meter and the scope see the
    // blocks as they were handed in.
    void makeOutputTransparent()
    {
        setParameter ("outputGain", 0.0f);
        setParameter ("limiterEnable", 0.0f);
    }
};

TEST_F (SynthEngineTest, PitchWheelMapsToTwoSemitonesEachWay)
{
    struct Case { int position; float semitones; };
    // The wheel centres at 8192, with 8192 steps per two semitones: 16383 gives 8191 / 4096 =
    // 1.99976, and positions outside 0..16383 land on the ends.
    const Case cases[] = { { 8192, 0.0f }, { 0, -2.0f }, { 16383, 1.99976f }, { -5, -2.0f }, { 20000, 1.99976f } };
    for (const auto& c : cases)
    {
        engine().setPitchWheel (c.position);
        EXPECT_NEAR (engine().getVoice().pitchBendSemitones, c.semitones, 1.0e-5f) << c.position;
    }
}

TEST_F (SynthEngineTest, WheelAndPressureAreClampedToUnitRange)
{
    struct Case { float in, out; };
    for (const auto& c : { Case { -0.3f, 0.0f }, Case { 1.7f, 1.0f }, Case { 0.25f, 0.25f } })
    {
        engine().setModWheel (c.in);
        engine().setPressure (c.in);
        EXPECT_EQ (engine().getVoice().modWheel.load(), c.out);
        EXPECT_EQ (engine().getVoice().pressure.load(), c.out);
    }
}

TEST_F (SynthEngineTest, CurrentNoteFollowsNoteOnOffAndReset)
{
    EXPECT_EQ (engine().currentNote(), -1);
    engine().noteOn (40, 0.8f, false);
    EXPECT_EQ (engine().currentNote(), 40);
    engine().noteOff();
    EXPECT_EQ (engine().currentNote(), -1);
    engine().noteOn (41, 0.8f, false);
    engine().reset();
    EXPECT_EQ (engine().currentNote(), -1);
}

TEST_F (SynthEngineTest, MeterRisesAtOnceAndFallsTwentyFourDbPerSecond)
{
    makeOutputTransparent();
    EXPECT_EQ (engine().outputLevelDb(), -120.0f);

    auto silent = constantBlock (480, 0.0f);
    engine().processMaster (silent, 48000.0);
    EXPECT_EQ (engine().outputLevelDb(), -120.0f) << "digital silence from the start";

    auto loud = constantBlock (480, 1.0f);
    // A full-scale block reads 0 dB at once, whatever came before.
    EXPECT_NEAR (engine().processMaster (loud, 48000.0), 0.0f, 1.0e-6f);

    silent = constantBlock (480, 0.0f);
    // 480 samples at 48 kHz last 0.01 s, and at 24 dB per second the level falls 0.24 dB.
    EXPECT_NEAR (engine().processMaster (silent, 48000.0), -0.24f, 1.0e-5f);

    // One second of silence takes another 24 dB off.
    for (int i = 0; i < 100; ++i)
    {
        silent = constantBlock (480, 0.0f);
        engine().processMaster (silent, 48000.0);
    }
    EXPECT_NEAR (engine().outputLevelDb(), -24.24f, 1.0e-3f);
}

TEST_F (SynthEngineTest, MeterFallsOneDbPerBlockWithoutSampleRateAndHoldsItsFloor)
{
    auto loud = constantBlock (64, 0.5f);
    const float start = engine().processMaster (loud, 48000.0);
    // With a sample rate of 0 the fall is a fixed 1 dB per block, so block i reads start minus i.
    for (int i = 1; i <= 3; ++i)
    {
        auto silent = constantBlock (64, 0.0f);
        EXPECT_NEAR (engine().processMaster (silent, 0.0), start - (float) i, 1.0e-4f);
    }

    // 2000 blocks of 512 samples at 48 kHz last about 21 s, over 500 dB of fall, so the level must
    // stop at the -120 dB floor.
    for (int i = 0; i < 2000; ++i)
    {
        auto silent = constantBlock (512, 0.0f);
        engine().processMaster (silent, 48000.0);
    }
    EXPECT_EQ (engine().outputLevelDb(), -120.0f);

    juce::AudioBuffer<float> noChannels (0, 0);
    // A buffer with no channels returns the floor.
    EXPECT_EQ (engine().processMaster (noChannels, 48000.0), -120.0f);
}

TEST_F (SynthEngineTest, ProcessMasterFeedsTheScopeRing)
{
    makeOutputTransparent();
    auto block = constantBlock (300, 0.25f);
    engine().processMaster (block, 48000.0);
    std::vector<float> read (1024);
    // Only the 300 samples written are available, though 1024 are asked for; with the output
    // transparent the first one equals the input's 0.25.
    EXPECT_EQ (processor->pullScopeSamples (read.data(), (int) read.size()), 300);
    EXPECT_EQ (read[0], 0.25f);
}
