#include "support/ProcessorFixture.h"

#include <limits>

using velmora::test::ProcessorTest;

namespace
{
class PerformRoad : public ProcessorTest
{
protected:
    int voiceNote() const { return processor->getEngine().currentNote(); }

    // Runs blocks until at least numSamples have passed.
    void processFor (int numSamples)
    {
        for (int done = 0; done < numSamples; done += blockSize)
            process();
    }
};
} // namespace

TEST_F (PerformRoad, StepEditsStoreBoundedNotesAndFiniteVelocities)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* what; int note; bool tie; bool accent; float velocity; int storedNote; int storedFlags; float storedVelocity; };
    const Case cases[] = {
        { "a plain step", 64, false, false, 0.5f, 64, 0, 0.5f },
        { "tie and accent", 64, true, true, 0.5f, 64, 3, 0.5f },
        { "accent alone", 64, false, true, 0.5f, 64, 2, 0.5f },
        { "a note above the MIDI range is stored as 127", 200000, false, false, 0.5f, 127, 0, 0.5f },
        { "any negative note empties the step", -40, true, false, 0.5f, -1, 1, 0.5f },
        { "velocity above 1", 64, false, false, 1.5f, 64, 0, 1.0f },
        { "velocity below 0", 64, false, false, -0.2f, 64, 0, 0.0f },
        { "velocity not a number", 64, false, false, nan, 64, 0, 0.72f },
        { "infinite velocity", 64, false, false, inf, 64, 0, 0.72f },
        { "minus infinite velocity", 64, false, false, -inf, 64, 0, 0.72f },
    };
    for (const auto& c : cases)
    {
        processor->presetDirty = false;
        processor->setSeqStep (5, c.note, c.tie, c.accent, c.velocity);
        EXPECT_EQ (processor->getSeqStepNote (5), c.storedNote) << c.what;
        EXPECT_EQ (processor->getSeqStepFlags (5), c.storedFlags) << c.what;
        EXPECT_FLOAT_EQ (processor->getSeqStepVelocity (5), c.storedVelocity) << c.what;
        EXPECT_TRUE (processor->presetDirty.load()) << c.what;
    }

    // Steps outside 0..127 do not exist: edits are ignored (yet count as an
    // edit) and reads answer neutrally.
    for (int index : { -1, 128, 100000 })
    {
        processor->presetDirty = false;
        processor->setSeqStep (index, 60, true, true, 0.3f);
        EXPECT_TRUE (processor->presetDirty.load());
        EXPECT_EQ (processor->getSeqStepNote (index), -1) << index;
        EXPECT_EQ (processor->getSeqStepFlags (index), 0) << index;
        EXPECT_FLOAT_EQ (processor->getSeqStepVelocity (index), 0.72f) << index;
    }
    EXPECT_EQ (processor->getSeqStepNote (127), -1) << "the last step is untouched";
}

TEST_F (PerformRoad, TheLengthIsLimitedAndClearingKeepsIt)
{
    EXPECT_EQ (processor->getSeqStepCount(), 16);
    processor->setSeqStep (40, 70, false, true, 0.9f);

    struct Case { int requested; int stored; };
    for (const auto& c : { Case { 0, 1 }, Case { 300, 128 }, Case { 24, 24 }, Case { -5, 1 }, Case { 64, 64 } })
    {
        processor->presetDirty = false;
        processor->setSeqStepCount (c.requested);
        EXPECT_EQ (processor->getSeqStepCount(), c.stored) << c.requested;
        EXPECT_TRUE (processor->presetDirty.load());
    }
    EXPECT_EQ (processor->getSeqStepNote (40), 70) << "a step beyond a shorter length kept its contents";

    processor->presetDirty = false;
    processor->clearPattern();
    EXPECT_TRUE (processor->presetDirty.load());
    EXPECT_EQ (processor->getSeqStepCount(), 64) << "clearing keeps the length";
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_EQ (processor->getSeqStepNote (i), -1) << i;
        ASSERT_EQ (processor->getSeqStepFlags (i), 0) << i;
        ASSERT_FLOAT_EQ (processor->getSeqStepVelocity (i), 0.72f) << i;
    }
}

TEST_F (PerformRoad, ThePreviewLoopPlaysThePatternThroughTheVoiceUntilStopped)
{
    processor->setSeqStep (0, 64, false, false, 0.72f);
    processor->setSeqStep (1, -1, false, false, 0.72f);
    processor->setSeqStepCount (2);
    processor->setPreviewLoop (true);
    EXPECT_TRUE (processor->getPerformEngine().isPreviewLoopOn()) << "one flag, owned by the performance engine";

    processFor (6000 + blockSize); // step 0 sounds 6000 samples in (1/16 at 120 bpm)
    EXPECT_EQ (processor->getSeqPlayStep(), 0);
    EXPECT_EQ (processor->currentPerformNote(), 64);
    EXPECT_EQ (voiceNote(), 64);

    processor->setPreviewLoop (false);
    process();
    EXPECT_EQ (voiceNote(), -1) << "the loop's note ends when it stops";
    EXPECT_EQ (processor->getSeqPlayStep(), -1);
    EXPECT_EQ (processor->currentPerformNote(), -1);
}

TEST_F (PerformRoad, ATransposedPatternNoteStaysInTheMidiRange)
{
    setParameter ("performMode", 1.0f);
    setParameter ("patternRoot", 0.0f);
    processor->setSeqStep (0, std::numeric_limits<int>::max(), false, false, 0.72f);
    processor->setSeqStepCount (1);
    processor->enqueueNoteOn (127, 1.0f);
    processFor (6000 + blockSize);
    EXPECT_EQ (processor->currentPerformNote(), 127);
    EXPECT_EQ (voiceNote(), 127);
}

TEST_F (PerformRoad, TheArpeggiatorPlaysTheVoiceFromTheKeys)
{
    setParameter ("performMode", 2.0f);
    processor->enqueueNoteOn (64, 0.8f);
    processor->enqueueNoteOn (60, 0.8f);
    process();
    EXPECT_EQ (voiceNote(), 60) << "the lowest key sounds at once";
    EXPECT_EQ (processor->currentPerformNote(), 60);

    processFor (6000);
    EXPECT_EQ (voiceNote(), 64);

    processor->enqueueNoteOff (60);
    processor->enqueueNoteOff (64);
    process();
    EXPECT_EQ (voiceNote(), -1);
    EXPECT_EQ (processor->currentPerformNote(), -1);
}

TEST_F (PerformRoad, TheProcessorSnapsWithTheScaleTable)
{
    EXPECT_EQ (VelmoraAudioProcessor::maskForScale (1), 2741);
    EXPECT_EQ (VelmoraAudioProcessor::maskForScale (0), 4095);
    EXPECT_EQ (VelmoraAudioProcessor::maskForScale (12), 4095);
    EXPECT_DOUBLE_EQ (VelmoraAudioProcessor::beatsForDivision (3), 1.0 / 3.0);

    setParameter ("performMode", 2.0f);
    setParameter ("keyRoot", 0.0f);
    setParameter ("keyScale", 1.0f); // C major
    processor->enqueueNoteOn (66, 0.8f);
    process();
    EXPECT_EQ (voiceNote(), 65);
}

TEST_F (PerformRoad, LatchedKeysKeepTheArpeggiatorRunningUntilUnlatched)
{
    setParameter ("performMode", 2.0f);
    processor->setLatchNotes (true);
    processor->enqueueNoteOn (60, 0.8f);
    processor->enqueueNoteOff (60);
    process();
    EXPECT_EQ (voiceNote(), 60);

    processFor (6000); // the next note starts at 6000 and is still within its gate
    EXPECT_EQ (processor->currentPerformNote(), 60);
    EXPECT_EQ (voiceNote(), 60);

    processor->setLatchNotes (false);
    process();
    EXPECT_EQ (processor->currentPerformNote(), -1);
    EXPECT_EQ (voiceNote(), -1);
}

TEST (PerformRoadTiming, AKeyMidBlockStartsTheArpeggiatorAtItsSample)
{
    // The key lands inside a block at either size; the arpeggio's first note
    // must sound from that sample, not from the next block.
    constexpr double rate = 48000.0;
    constexpr int keyAt = 1637;
    for (const int blockSize : { 64, 1024 })
    {
        VelmoraAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        auto* mode = processor.parameters.getParameter ("performMode");
        mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));

        int onset = -1;
        for (int start = 0; start < 4096 && onset < 0; start += blockSize)
        {
            juce::MidiBuffer midi;
            if (keyAt >= start && keyAt < start + blockSize)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48, 0.9f), keyAt - start);
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            processor.processBlock (buffer, midi);
            for (int i = 0; i < blockSize && onset < 0; ++i)
                if (std::abs (buffer.getSample (0, i)) > 1.0e-6f)
                    onset = start + i;
        }
        EXPECT_GE (onset, keyAt) << "blocks of " << blockSize;
        EXPECT_LE (onset, keyAt + processor.getLatencySamples() + 8) << "blocks of " << blockSize;
    }
}
