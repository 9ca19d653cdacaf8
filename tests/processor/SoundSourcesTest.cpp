#include "support/AudioMeasures.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using velmora::test::ProcessorTest;

namespace
{
using velmora::test::cents;

// Notes played through the processor's MIDI input, rendered block by block.
class SoundSources : public ProcessorTest
{
protected:
    // The initial preset's full DCW on oscillator 1, held steady (a decaying DCW
    // moves the fundamental's phase while it is measured), and an output stage
    // that neither scales nor limits, so levels are the voice's own.
    void setUpPatch()
    {
        setParameter ("osc1DcwDepth", 1.0f);
        setParameter ("osc1DcwSustain", 1.0f);
        setParameter ("ampSustain", 1.0f);
        setParameter ("outputGain", 0.0f);
        setParameter ("limiterEnable", 0.0f);
    }

    // Plays `note` for `seconds` and releases it; returns both channels from
    // 100 ms after the note start.
    std::vector<std::vector<float>> play (int note, double seconds)
    {
        std::vector<std::vector<float>> channels (2);
        const int blocks = (int) (seconds * sampleRate / blockSize);
        for (int block = 0; block < blocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
            if (block == blocks - 1)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), blockSize - 1);
            const auto buffer = process (blockSize, midi);
            if (block * blockSize < (int) (0.1 * sampleRate))
                continue;
            for (int ch = 0; ch < 2; ++ch)
            {
                const float* p = buffer.getReadPointer (ch);
                channels[(size_t) ch].insert (channels[(size_t) ch].end(), p, p + blockSize);
            }
        }
        for (int block = 0; block < (int) (0.3 * sampleRate / blockSize); ++block)
            process(); // the release ends before the next note
        return channels;
    }
};
} // namespace

TEST_F (SoundSources, AIsInTuneWithinACentAcrossSevenOctaves)
{
    setUpPatch();
    for (int note = 33; note <= 105; note += 12)
    {
        const double expected = 440.0 * std::exp2 ((note - 69) / 12.0);
        const auto out = play (note, 1.0);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (cents (velmora::test::estimatePitch (out[(size_t) ch], sampleRate), expected), 0.0, 1.0)
                << "note " << note << " channel " << ch;
    }
}

TEST_F (SoundSources, EveryShapeAtEveryDcwDepthStaysFiniteAndBounded)
{
    // Oscillator 1 at 0 dB stays within its shape's loudness gain, at most 1.73
    // (the resonant pulse). The DC blockers can shift a lopsided waveform (the
    // resonant saw, a narrow pulse width) by up to its own peak and the
    // down-sampler rings a little at edges, so the output stays within twice
    // the largest gain: 3.5.
    setUpPatch();
    for (int shape = 0; shape < 10; ++shape)
        for (float dcw : { 0.0f, 0.5f, 1.0f })
            for (float morph : { 0.0f, 1.0f })
                for (float width : { 0.05f, 0.5f })
                {
                    setParameter ("osc1Wave", (float) shape);
                    setParameter ("osc1DcwDepth", dcw);
                    setParameter ("pdMorphAmount", morph);
                    setParameter ("osc1PulseWidth", width);
                    for (int note : { 24, 60, 96 })
                    {
                        const auto out = play (note, 0.25);
                        for (const auto& channel : out)
                        {
                            ASSERT_TRUE (velmora::test::allFinite (channel)) << shape << " " << dcw << " " << note;
                            ASSERT_LE (velmora::test::peak (channel), 3.5f) << shape << " " << dcw << " " << note;
                            ASSERT_GT (velmora::test::peak (channel), 0.05f) << shape << " " << dcw << " " << note;
                        }
                    }
                }
}

TEST_F (SoundSources, HardSyncStaysWithinFullScale)
{
    // A full-scale saw synced to a lower oscillator 2: the peak-to-peak swing
    // stays at full scale (2) plus the down-sampler's ringing at each restart.
    setUpPatch();
    setParameter ("syncOsc1", 1.0f);
    for (float semitone : { -7.0f, -5.0f, -19.0f })
        for (int note : { 69, 81 })
        {
            setParameter ("osc2Semitone", semitone);
            const auto out = play (note, 0.5);
            const auto [low, high] = std::minmax_element (out[0].begin(), out[0].end());
            EXPECT_LE (*high - *low, 2.5f) << semitone << " " << note;
            EXPECT_LE (velmora::test::peak (out[0]), 1.5f) << semitone << " " << note;
        }
}

TEST_F (SoundSources, NoiseIsTheSameOnEveryRunAtItsFixedSeeds)
{
    auto configure = [this] {
        setParameter ("osc1Level", -90.0f);
        setParameter ("noiseLevel", -6.0f);
        setParameter ("noiseColour", 1.0f);
        setParameter ("noiseRouting", 0.5f);
    };
    configure();
    const auto first = play (45, 0.5);

    // A second processor, prepared the same way, plays the same noise.
    auto other = std::make_unique<VelmoraAudioProcessor>();
    other->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    other->prepareToPlay (sampleRate, blockSize);
    std::swap (processor, other);
    configure();
    const auto second = play (45, 0.5);
    std::swap (processor, other);

    EXPECT_EQ (first, second);
    EXPECT_NE (first[0], first[1]); // left and right have their own seeds
    EXPECT_GT (velmora::test::rmsDb (first[0]), -40.0);
}
