// A host's bypass and reset, on the processor: what the editor's queue and
// the host's messages do meanwhile, and where the sound stands after them.

#include "support/AudioThreadAllocations.h"
#include "support/ProcessorFixture.h"
#include "ProcessorTestHelpers.h"

#include <functional>
#include <thread>

using velmora::test::ProcessorTest;

namespace
{
class HostBypass : public ProcessorTest
{
protected:
    juce::AudioBuffer<float> processBypassed (juce::MidiBuffer midi = {}, int numSamples = blockSize)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        processor->processBlockBypassed (buffer, midi);
        return buffer;
    }

    // Past the 5 ms fade, which the first bypassed block of 512 holds.
    void bypassForAWhile()
    {
        for (int block = 0; block < 4; ++block)
            processBypassed();
    }

    static float peakOf (const juce::AudioBuffer<float>& buffer) { return buffer.getMagnitude (0, buffer.getNumSamples()); }

    // The largest output over the given number of plain blocks.
    float peakOver (int blocks)
    {
        float peak = 0.0f;
        for (int block = 0; block < blocks; ++block)
            peak = std::max (peak, peakOf (process()));
        return peak;
    }

    void holdNote (int note)
    {
        process (blockSize, noteOn (note, 100));
        process();
        ASSERT_GT (peakOf (process()), 0.01f) << "the note never sounded";
    }
};
} // namespace

// A host's reset (CLAP's reset, the VST3's end of processing) may come from
// any thread; the next block starts from silence either way.
TEST_F (HostBypass, AResetSilencesAHeldNoteFromTheNextBlock)
{
    const std::pair<const char*, std::function<void()>> resets[] = {
        { "on the audio thread", [this] { processor->reset(); } },
        { "on another thread", [this] { std::thread host ([this] { processor->reset(); }); host.join(); } },
    };
    for (const auto& [where, reset] : resets)
    {
        holdNote (60);
        reset();
        EXPECT_EQ (peakOver (20), 0.0f) << where;
        EXPECT_EQ (processor->lastNote.load(), -1) << where;

        process (blockSize, noteOn (60, 100));
        EXPECT_GT (peakOver (2), 0.01f) << where << ": the next note is silent";
        process (blockSize, noteOff (60));
    }
}

// A key played on the editor's keyboard while the host bypasses the plug-in
// is dropped, not kept for a burst at the first block after the bypass.
TEST_F (HostBypass, EditorNotesQueuedDuringTheBypassNeverPlayAfterIt)
{
    processBypassed();
    processor->enqueueNoteOn (60, 0.8f);
    processor->enqueueDirectNoteOn (64, 0.8f);
    bypassForAWhile();
    processor->enqueueNoteOn (67, 0.8f);
    processBypassed();

    EXPECT_EQ (peakOver (20), 0.0f);
    EXPECT_EQ (processor->heldNoteMask[0].load() | processor->heldNoteMask[1].load(), 0u);
}

// The bypass ends in the state an all-notes-off leaves, but for what was
// switched on while it lasted; a prepare ends a fade that has begun.
TEST_F (HostBypass, TheBypassLeavesTheNotesFlushedWhateverEndsIt)
{
    struct Case
    {
        const char* what;
        std::function<void()> during;
        bool latchAfter;
    };
    const Case cases[] = {
        { "a bypass", [this] { bypassForAWhile(); }, false },
        { "a prepare during the fade", [this] { processor->prepareToPlay (sampleRate, blockSize); }, false },
        { "latch switched on during the bypass", [this] { bypassForAWhile(); processor->setLatchNotes (true); }, true },
    };
    for (const auto& c : cases)
    {
        processor->setLatchNotes (true);
        process (blockSize, noteOn (48, 100));
        ASSERT_GT (peakOver (4), 0.01f) << c.what;
        processor->setPreviewLoop (true);

        processBypassed ({}, 64); // the fade has begun
        c.during();

        EXPECT_EQ (peakOver (20), 0.0f) << c.what;
        EXPECT_EQ (processor->latchNotes.load(), c.latchAfter) << c.what;
        EXPECT_FALSE (processor->isPreviewLoopOn()) << c.what;
        EXPECT_EQ (processor->lastNote.load(), -1) << c.what;
        processor->setLatchNotes (false);
        process();
    }
}

// Nothing but notes is lost while bypassed: wheels, pressure and learned
// controllers stand where the host left them when it ends.
TEST_F (HostBypass, EverythingButNotesAppliesWhileBypassed)
{
    ASSERT_GE (processor->beginMidiLearn ("filterReso"), 0);
    bypassForAWhile();

    juce::MidiBuffer midi;
    midi.addEvent (cc (20, 0), 0); // learned by the armed parameter
    midi.addEvent (cc (20, 127), 10);
    midi.addEvent (cc (1, 127), 20);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 30);
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 127), 40);
    processBypassed (midi);
    processor->enqueuePressure (0.5f);
    processBypassed();

    EXPECT_EQ (processor->getMidiLearn().parameterForController (20), processor->paramIndexForId ("filterReso"));
    EXPECT_FLOAT_EQ (processor->parameters.getParameter ("filterReso")->convertTo0to1 (rawValue ("filterReso")), 1.0f);
    EXPECT_FLOAT_EQ (voice().modWheel.load(), 1.0f);
    EXPECT_FLOAT_EQ (voice().pressure.load(), 0.5f);
    EXPECT_GT (voice().pitchBendSemitones, 1.9f);
}

TEST_F (HostBypass, BypassedBlocksAllocateNothing)
{
    process (blockSize, noteOn (48, 100));
    long allocations = 0;
    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        midi.addEvent (juce::MidiMessage::noteOn (1, 50 + block, 0.8f), 5);
        midi.addEvent (cc (1, block), 10);
        processor->enqueueNoteOn (60, 0.8f);
        velmora::test::ScopedAllocationCounter counter;
        processor->processBlockBypassed (buffer, midi);
        allocations += counter.allocations();
    }
    EXPECT_EQ (allocations, 0);
}
