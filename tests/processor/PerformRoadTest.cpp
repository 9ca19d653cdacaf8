/*
 * Tests of the processor's performance path: step editing, the pattern length, the preview loop,
 * the sequencer and arpeggiator modes, scale snapping, latching and preset loads under the pattern
 * lock. Each test drives processBlock and then reads the voice's note, the perform note and the
 * play step. The fixture's perform runs a script before each block and records a Take of
 * left-channel samples plus the note and play step after each block. Several tests build two fresh
 * processors with different user actions and require their Takes to match bit for bit through
 * firstDifference.
 */
#include "support/AudioMeasures.h"
#include "support/FloatBits.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using velmora::test::ProcessorTest;

namespace
{
class PerformRoad : public ProcessorTest
{
protected:
    // At 48 kHz and 120 bpm a 1/16 step, the pattern's default, is 6000 samples.
    static constexpr int sixteenth = 6000;

    // Reads the engine's sounding note, which the tests expect to be -1 when the voice is silent.
    int voiceNote() const { return processor->getEngine().currentNote(); }

    // Runs blocks until at least numSamples have passed.
    void processFor (int numSamples)
    {
        // Rounds up to whole blocks, so with blocks of 512 a request for 6000 samples runs 12
        // blocks, 6144 samples.
        for (int done = 0; done < numSamples; done += blockSize)
            process();
    }

    // What a run of blocks gave: the left channel, and after each block the
    // voice's note and the play step the Pattern page shows.
    struct Take
    {
        std::vector<float> samples;
        std::vector<int> notes;
        std::vector<int> playSteps;

        // As they stand after the block that holds the sample.
        int noteAt (std::int64_t sample) const { return notes.at ((size_t) (sample / blockSize)); }
        int playStepAt (std::int64_t sample) const { return playSteps.at ((size_t) (sample / blockSize)); }

        // -1 when both hold the same bits throughout.
        std::int64_t firstDifference (const Take& other) const
        {
            // A length mismatch reports a difference at sample 0 rather than -1, so Takes of
            // unequal length never count as equal.
            if (samples.size() != other.samples.size())
                return 0;
            // Exact bit comparison, so even the smallest numeric drift between two runs counts as
            // a difference.
            for (size_t i = 0; i < samples.size(); ++i)
                if (! velmora::test::sameBits (samples[i], other.samples[i]))
                    return (std::int64_t) i;
            return -1;
        }
    };

    using Script = std::function<void (VelmoraAudioProcessor&, int block)>;

    // 64, a rest, an accented 67, 60: written at the default pattern root 60.
    static void writeLoopPattern (VelmoraAudioProcessor& p)
    {
        // Clearing keeps the current length, so the count is set explicitly; step 1 is left empty
        // and acts as the rest.
        p.clearPattern();
        p.setSeqStepCount (4);
        // Arguments are note, tie, accent and velocity, in the same order as the step-edit cases
        // below.
        p.setSeqStep (0, 64, false, false, 0.72f);
        p.setSeqStep (2, 67, false, true, 0.72f);
        p.setSeqStep (3, 60, false, false, 0.72f);
    }

    // Runs numBlocks blocks; before each, the script acts as the user would.
    static Take perform (VelmoraAudioProcessor& p, int numBlocks, const Script& script)
    {
        Take take;
        for (int block = 0; block < numBlocks; ++block)
        {
            // The script acts before processBlock, so notes it enqueues and loop switches it makes
            // take effect within that block.
            script (p, block);
            // A fresh, zeroed stereo buffer and an empty MIDI buffer each block, so all sound
            // comes from the processor's own state and queued notes.
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            p.processBlock (buffer, midi);
            take.samples.insert (take.samples.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            // Read after the block, so noteAt and playStepAt report the state at the end of the
            // block that holds a sample.
            take.notes.push_back (p.getEngine().currentNote());
            take.playSteps.push_back (p.getSeqPlayStep());
        }
        return take;
    }

    // The block that holds the sample.
    static constexpr int blockAt (std::int64_t sample) { return (int) (sample / blockSize); }
};
} // namespace

TEST_F (PerformRoad, StepEditsStoreBoundedNotesAndFiniteVelocities)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* what; int note; bool tie; bool accent; float velocity; int storedNote; int storedFlags; float storedVelocity; };
    // Flags are read back as tie 1 plus accent 2; a negative note empties the step but keeps its
    // tie flag; a non-finite velocity falls back to 0.72.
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
        // Reset before each edit so that every case proves that its own edit marks the preset
        // dirty.
        processor->presetDirty = false;
        // Every case writes step 5, overwriting the previous case's contents.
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
    // Shows that index 128 was dropped rather than clamped onto the last step.
    EXPECT_EQ (processor->getSeqStepNote (127), -1) << "the last step is untouched";
}

TEST_F (PerformRoad, TheLengthIsLimitedAndClearingKeepsIt)
{
    EXPECT_EQ (processor->getSeqStepCount(), 16);
    // Step 40 lies beyond the default length of 16, yet the write is kept.
    processor->setSeqStep (40, 70, false, true, 0.9f);

    struct Case { int requested; int stored; };
    // The length is clamped to 1..128; the last case leaves 64, which the clearing check below
    // relies on.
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
    // Every one of the 128 steps is checked, including step 40, which was written earlier.
    for (int i = 0; i < 128; ++i)
    {
        ASSERT_EQ (processor->getSeqStepNote (i), -1) << i;
        ASSERT_EQ (processor->getSeqStepFlags (i), 0) << i;
        ASSERT_FLOAT_EQ (processor->getSeqStepVelocity (i), 0.72f) << i;
    }
}

TEST_F (PerformRoad, ThePreviewLoopPlaysThePatternThroughTheVoiceUntilStopped)
{
    // A two-step pattern: 64, then a rest.
    processor->setSeqStep (0, 64, false, false, 0.72f);
    processor->setSeqStep (1, -1, false, false, 0.72f);
    processor->setSeqStepCount (2);
    processor->setPreviewLoop (true);
    EXPECT_TRUE (processor->getPerformEngine().isPreviewLoopOn()) << "one flag, owned by the performance engine";

    // The first step sounds one step after the loop starts, not at sample 0.
    processFor (6000 + blockSize); // step 0 sounds 6000 samples in (1/16 at 120 bpm)
    EXPECT_EQ (processor->getSeqPlayStep(), 0);
    EXPECT_EQ (processor->currentPerformNote(), 64);
    EXPECT_EQ (voiceNote(), 64);

    processor->setPreviewLoop (false);
    process();
    // Turning the loop off also silences the voice within the next block.
    EXPECT_EQ (voiceNote(), -1) << "the loop's note ends when it stops";
    EXPECT_EQ (processor->getSeqPlayStep(), -1);
    EXPECT_EQ (processor->currentPerformNote(), -1);
}

TEST_F (PerformRoad, ATransposedPatternNoteStaysInTheMidiRange)
{
    setParameter ("performMode", 1.0f);
    setParameter ("patternRoot", 0.0f);
    // The note is clamped to 127 on storage; with root 0, key 127 transposes by 127 - 0 = +127,
    // and 127 + 127 = 254 must still sound as 127.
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
    // The lowest held key sounds at once, regardless of the order in which the keys arrived.
    EXPECT_EQ (voiceNote(), 60) << "the lowest key sounds at once";
    EXPECT_EQ (processor->currentPerformNote(), 60);

    processFor (6000);
    // One step later the arpeggio moves up to the next key.
    EXPECT_EQ (voiceNote(), 64);

    processor->enqueueNoteOff (60);
    processor->enqueueNoteOff (64);
    process();
    EXPECT_EQ (voiceNote(), -1);
    EXPECT_EQ (processor->currentPerformNote(), -1);
}

TEST_F (PerformRoad, TheProcessorSnapsWithTheScaleTable)
{
    // An out-of-range scale index falls back to the same chromatic mask as index 0.
    EXPECT_EQ (VelmoraAudioProcessor::maskForScale (1), 2741);
    EXPECT_EQ (VelmoraAudioProcessor::maskForScale (0), 4095);
    EXPECT_EQ (VelmoraAudioProcessor::maskForScale (12), 4095);
    EXPECT_DOUBLE_EQ (VelmoraAudioProcessor::beatsForDivision (3), 1.0 / 3.0);

    setParameter ("performMode", 2.0f);
    setParameter ("keyRoot", 0.0f);
    setParameter ("keyScale", 1.0f); // C major
    // 66 does not belong to the selected scale and sounds as 65.
    processor->enqueueNoteOn (66, 0.8f);
    process();
    EXPECT_EQ (voiceNote(), 65);
}

TEST_F (PerformRoad, LatchedKeysKeepTheArpeggiatorRunningUntilUnlatched)
{
    setParameter ("performMode", 2.0f);
    processor->setLatchNotes (true);
    processor->enqueueNoteOn (60, 0.8f);
    // On and off arrive in the same block; with latch on, the release does not stop the arpeggio.
    processor->enqueueNoteOff (60);
    process();
    EXPECT_EQ (voiceNote(), 60);

    // With a single latched key, the next arpeggio note is 60 again.
    processFor (6000); // the next note starts at 6000 and is still within its gate
    EXPECT_EQ (processor->currentPerformNote(), 60);
    EXPECT_EQ (voiceNote(), 60);

    processor->setLatchNotes (false);
    // Unlatching with no keys physically held stops the arpeggio at once.
    process();
    EXPECT_EQ (processor->currentPerformNote(), -1);
    EXPECT_EQ (voiceNote(), -1);
}

TEST (PerformRoadTiming, AKeyMidBlockStartsTheArpeggiatorAtItsSample)
{
    // The key lands inside a block at either size; the arpeggio's first note
    // must sound from that sample, not from the next block.
    constexpr double rate = 48000.0;
    // 1637 falls inside a block at both sizes: block 25 at offset 37 for 64, and block 1 at offset
    // 613 for 1024.
    constexpr int keyAt = 1637;
    for (const int blockSize : { 64, 1024 })
    {
        VelmoraAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        auto* mode = processor.parameters.getParameter ("performMode");
        // setValueNotifyingHost takes a normalised value, so the mode index is converted first.
        mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));

        int onset = -1;
        // Stops as soon as sound is found, looking no further than 4096 samples.
        for (int start = 0; start < 4096 && onset < 0; start += blockSize)
        {
            juce::MidiBuffer midi;
            // The key is placed only in the block that holds it, at its offset within that block.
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
        // The onset may trail the key by the reported latency plus 8 samples of slack.
        EXPECT_LE (onset, keyAt + processor.getLatencySamples() + 8) << "blocks of " << blockSize;
    }
}

TEST_F (PerformRoad, ThePreviewLoopPlaysTheWrittenPatternInEveryPerformMode)
{
    struct Case { const char* mode; float performMode; };
    for (const auto& c : { Case { "off", 0.0f }, Case { "sequencer", 1.0f }, Case { "arp", 2.0f } })
    {
        // A fresh processor for each mode, so no state carries over between cases.
        auto p = preparedProcessor();
        setParameter (*p, "performMode", c.performMode);
        writeLoopPattern (*p);
        p->setPreviewLoop (true);
        // blockAt(5 * sixteenth) + 1 blocks leave a valid entry at sample 5 * sixteenth for
        // noteAt.
        const auto take = perform (*p, blockAt (5 * sixteenth) + 1, [] (auto&, int) {});

        EXPECT_EQ (take.noteAt (sixteenth - blockSize), -1) << c.mode << ": nothing before the first step";
        // Step k sounds k + 1 steps after the start, and the play head is on it.
        const int expected[] = { 64, -1, 67, 60, 64 };
        for (int k = 0; k < 5; ++k)
        {
            EXPECT_EQ (take.noteAt ((k + 1) * sixteenth), expected[k]) << c.mode << ", step " << k;
            EXPECT_EQ (take.playStepAt ((k + 1) * sixteenth), k % 4) << c.mode << ", step " << k;
        }
        EXPECT_GT (velmora::test::peak (take.samples), 0.01f) << c.mode;
        EXPECT_TRUE (p->isPreviewLoopOn()) << c.mode;
        // The loop plays without rewriting the perform mode parameter.
        EXPECT_FLOAT_EQ (p->parameters.getRawParameterValue ("performMode")->load(), c.performMode)
            << c.mode << ": the perform mode stays as it was";
    }
}

TEST_F (PerformRoad, InArpModeTheLoopPlaysAsTheSequencerDoesKeysTransposingAndRetriggering)
{
    // Keys from the start: 62 (+2), then 65 (+5) restarting the pattern, then
    // all released, when the loop plays on untransposed.
    constexpr int retriggerBlock = 30, releaseBlock = 60, numBlocks = 70;
    // Key 62 at block 0, key 65 at the retrigger block, and both released at the release block.
    const auto script = [] (VelmoraAudioProcessor& p, int block)
    {
        if (block == 0)
            p.enqueueNoteOn (62, 0.9f);
        if (block == retriggerBlock)
            p.enqueueNoteOn (65, 0.9f);
        if (block == releaseBlock)
        {
            p.enqueueNoteOff (62);
            p.enqueueNoteOff (65);
        }
    };
    const auto takeIn = [&script] (float performMode)
    {
        auto p = preparedProcessor();
        setParameter (*p, "performMode", performMode);
        // Retrigger is on, so the new key at the retrigger block restarts the pattern.
        setParameter (*p, "seqRetrigger", 1.0f);
        // The arpeggiator's own timing must not reach the pattern.
        setParameter (*p, "arpRate", 2.0f);
        setParameter (*p, "arpSwing", 0.5f);
        writeLoopPattern (*p);
        p->setPreviewLoop (true);
        return perform (*p, numBlocks, script);
    };

    const auto arp = takeIn (2.0f);
    // Transposition is key minus root: 62 - 60 = +2, so step 0's 64 sounds as 66.
    EXPECT_EQ (arp.noteAt (sixteenth), 66) << "step 0, 64 + 2";
    EXPECT_EQ (arp.noteAt (2 * sixteenth), -1) << "step 1 rests";
    // The first sample of the retrigger block.
    const std::int64_t restart = retriggerBlock * blockSize;
    EXPECT_EQ (arp.noteAt (restart), 69) << "the new key restarts the pattern at once: step 0, 64 + 5";
    EXPECT_EQ (arp.playStepAt (restart), 0);
    EXPECT_EQ (arp.noteAt (restart + 2 * sixteenth), 72) << "step 2, 67 + 5";
    const std::int64_t afterRelease = restart + 3 * sixteenth;
    // afterRelease is restart + 18000; the check only means something if that falls after the
    // release block starts, which needs 30 blocks to span less than 18000 samples.
    ASSERT_GT (afterRelease, releaseBlock * blockSize);
    EXPECT_EQ (arp.noteAt (afterRelease), 60) << "released, the loop plays on untransposed: step 3, 60";

    const auto sequencer = takeIn (1.0f);
    // The whole Take must match sample for sample, not only the notes checked above.
    EXPECT_EQ (arp.firstDifference (sequencer), -1) << "arp and sequencer modes sound the same under the loop";
}

TEST_F (PerformRoad, WithTheLoopOffTheArpeggiatorPlaysAsIfTheLoopWasNeverUsed)
{
    // The loop runs for the first block (its first step is still to come),
    // then the keys are held.
    const auto takeWith = [] (bool loopFirst)
    {
        auto p = preparedProcessor();
        setParameter (*p, "performMode", 2.0f);
        writeLoopPattern (*p);
        return perform (*p, 40, [loopFirst] (VelmoraAudioProcessor& q, int block)
        {
            // The loop runs only through block 0, before its first step, and is switched off in
            // block 1 alongside the keys.
            if (block == 0 && loopFirst)
                q.setPreviewLoop (true);
            if (block == 1)
            {
                if (loopFirst)
                    q.setPreviewLoop (false);
                q.enqueueNoteOn (64, 0.8f);
                q.enqueueNoteOn (60, 0.8f);
            }
        });
    };

    const auto untouched = takeWith (false);
    // Sample blockSize lies in block 1, where the keys arrive, and the lowest key, 60, sounds
    // first.
    EXPECT_EQ (untouched.noteAt (blockSize), 60) << "the arpeggio starts at the keys with the lowest";
    EXPECT_EQ (untouched.noteAt (blockSize + sixteenth), 64);
    // A play step of -1 shows that the arpeggiator is not walking the pattern.
    EXPECT_EQ (untouched.playStepAt (blockSize + sixteenth), -1) << "the arpeggiator plays no pattern step";

    // Switching the loop on and off before any step sounds must leave no trace in the audio.
    EXPECT_EQ (takeWith (true).firstDifference (untouched), -1);
}

TEST_F (PerformRoad, SwitchingTheLoopInArpModeActsAsAPerformModeChange)
{
    // Keys 60 and 64 arpeggiate; the loop goes on at block 24, while the
    // arpeggio's 60 sounds (12000 to 15000), and off again at block 50.
    constexpr int onBlock = 24, offBlock = 50, numBlocks = 70;
    // The same key script runs each time; only loopSwitch differs, called with true at onBlock and
    // false at offBlock.
    const auto takeWith = [] (const std::function<void (VelmoraAudioProcessor&, bool)>& loopSwitch)
    {
        auto p = preparedProcessor();
        setParameter (*p, "performMode", 2.0f);
        writeLoopPattern (*p);
        return perform (*p, numBlocks, [&loopSwitch] (VelmoraAudioProcessor& q, int block)
        {
            if (block == 0)
            {
                q.enqueueNoteOn (60, 0.8f);
                q.enqueueNoteOn (64, 0.8f);
            }
            if (block == onBlock || block == offBlock)
                loopSwitch (q, block == onBlock);
        });
    };

    const auto loop = takeWith ([] (VelmoraAudioProcessor& p, bool on) { p.setPreviewLoop (on); });
    const std::int64_t loopOn = onBlock * blockSize, loopOff = offBlock * blockSize;
    EXPECT_EQ (loop.noteAt (loopOn - blockSize), 60) << "the arpeggio before the switch";
    // The arpeggio's note is cut within the switching block, before the pattern's first step.
    EXPECT_EQ (loop.noteAt (loopOn), -1) << "the switch ends the arpeggio's note at once";
    EXPECT_EQ (loop.playStepAt (loopOn), -1);
    // Key 64 less root 60 gives +4, so step 0's 64 sounds as 68, one step after the switch.
    EXPECT_EQ (loop.noteAt (loopOn + sixteenth), 68) << "the pattern starts afresh: step 0, 64 + 4";
    EXPECT_EQ (loop.playStepAt (loopOn + sixteenth), 0);
    // Back in arpeggio mode, the arpeggio restarts from 60 rather than resuming where it stopped.
    EXPECT_EQ (loop.noteAt (loopOff), 60) << "off again, the arpeggio starts afresh at its lowest key";
    EXPECT_EQ (loop.playStepAt (loopOff), -1);

    // The same switches made by changing the perform mode to sequencer and back must give
    // identical audio.
    const auto modeChange = takeWith ([] (VelmoraAudioProcessor& p, bool on) { setParameter (p, "performMode", on ? 1.0f : 2.0f); });
    EXPECT_EQ (loop.firstDifference (modeChange), -1);
}

TEST_F (PerformRoad, WithThePatternLockAPresetLoadKeepsTheLoopSoundingInTheNewPerformMode)
{
    writeLoopPattern (*processor);
    processor->setPreviewLoop (true);
    // One step plus a block, so step 0's 64 is sounding.
    processFor (sixteenth + blockSize);
    ASSERT_EQ (voiceNote(), 64);

    // An arpeggiator preset, loaded as the editor loads one under PATTERN LOCK.
    const auto preset = juce::parseXML ("<PARAMS><PARAM id=\"performMode\" value=\"2\"/></PARAMS>");
    ASSERT_NE (preset, nullptr);
    processor->loadPresetXml (*preset, true);
    ASSERT_FLOAT_EQ (rawValue ("performMode"), 2.0f);
    ASSERT_TRUE (processor->isPreviewLoopOn());

    // Two more steps bring the play head to step 2, whose 67 sounds untransposed with no keys
    // held.
    processFor (2 * sixteenth); // past steps 1 and 2
    EXPECT_EQ (processor->getSeqPlayStep(), 2);
    EXPECT_EQ (voiceNote(), 67);
}
