/*
 * Tests the audio processor through the ProcessorTest fixture, which supplies processor, blockSize
 * and helpers to process a block and set a parameter. The tests cover the host-facing identity and
 * bus layouts, a latency fixed from construction, silence and CPU-load smoothing, and tempo taken
 * from the host play head, then the parameter, then a default. The last test checks that
 * processBlock makes no heap allocation under a heavy mix of editor events, MIDI, transport
 * changes and performance modes. A FakePlayHead supplies each block's position, and each test that
 * installs one clears it before returning.
 */
#include "support/AudioThreadAllocations.h"
#include "support/LatencyChanges.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <limits>

using velmora::test::FakePlayHead;
using velmora::test::ProcessorTest;

TEST_F (ProcessorTest, ReportsItsIdentityToTheHost)
{
    EXPECT_EQ (processor->getName(), "Velmora");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_TRUE (processor->hasEditor());
    // The processor reports a tail of 8 seconds after input stops.
    EXPECT_DOUBLE_EQ (processor->getTailLengthSeconds(), 8.0);
    // It has no input channels and a single output bus.
    EXPECT_EQ (processor->getTotalNumInputChannels(), 0);
    ASSERT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Out");
    EXPECT_EQ (processor->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor->parameters.state.getType().toString(), "PARAMS");
}

TEST_F (ProcessorTest, AcceptsMonoAndStereoOutputOnly)
{
    struct Case { juce::AudioChannelSet set; bool accepted; };
    // Only mono and stereo outputs are accepted; multichannel sets are refused.
    const Case cases[] = {
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::quadraphonic(), false },
    };
    for (const auto& c : cases)
    {
        // The layout carries only an output bus, matching a processor with no inputs.
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.set);
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted) << c.set.getDescription();
    }
}

// A host may read the latency before the first prepare, and a plug-in
// wrapper reports a change at the first prepare as a restart: the processor
// reports the engine's latency from construction, the same at every rate.
TEST_F (ProcessorTest, LatencyIsTheEnginesFromConstructionAtEveryRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        // A fresh processor for each rate, so each case measures construction without the
        // fixture's earlier preparation.
        VelmoraAudioProcessor fresh;
        const int constructed = fresh.getLatencySamples();
        velmora::test::LatencyChanges changes;
        // The listener is attached after reading the latency at construction and before prepare,
        // so it counts only changes caused by prepare.
        fresh.addListener (&changes);
        // The channel counts and rate are set before prepareToPlay, in the order a host uses.
        fresh.setPlayConfigDetails (0, 2, rate, blockSize);
        fresh.prepareToPlay (rate, blockSize);
        fresh.removeListener (&changes);

        EXPECT_GT (constructed, 0);
        EXPECT_EQ (constructed, fresh.getLatencySamples());
        EXPECT_EQ (fresh.getLatencySamples(), fresh.getEngine().getLatencySamples());
        // Preparing must not trigger any latency-change notification.
        EXPECT_EQ (changes.count, 0);
    }
}

TEST_F (ProcessorTest, IsSilentWithoutNotesAndHandlesEmptyBlocks)
{
    // The sizes include a single sample, an empty block and a large block; each must leave every
    // channel at zero.
    for (int size : { blockSize, 1, 0, 4096 })
    {
        auto buffer = process (size);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            EXPECT_EQ (buffer.getMagnitude (c, 0, size), 0.0f) << size;
    }
}

TEST_F (ProcessorTest, ZeroLengthBlockLeavesCpuLoadUnchanged)
{
    // A first non-empty block gives the meter a value.
    process();
    const float before = processor->cpuLoad.load();
    process (0);
    // Exact equality: an empty block leaves the meter untouched.
    EXPECT_EQ (processor->cpuLoad.load(), before);
}

TEST_F (ProcessorTest, CpuLoadIsSmoothedTowardsTheMeasuredLoad)
{
    // The load is zero before any block is processed.
    EXPECT_EQ (processor->cpuLoad.load(), 0.0f);
    for (int i = 0; i < 50; ++i)
        process();
    const float load = processor->cpuLoad.load();
    EXPECT_GT (load, 0.0f);
    // After 50 blocks the smoothed value is above zero and below 100.
    EXPECT_LT (load, 100.0f);
}

TEST_F (ProcessorTest, TempoFallsBackFromHostToParameterToDefault)
{
    FakePlayHead head;
    processor->setPlayHead (&head);

    // An empty hostBpm means the host gives no tempo. engineBpm and performBpm are what the two
    // engines must read after one block.
    struct Case { const char* what; juce::Optional<double> hostBpm; float parameterBpm; float engineBpm; double performBpm; };
    // A host tempo of 5 reaches the engine unchanged, but the performance engine floors it at 20.
    // Without a host tempo the parameter is clamped to 40..240. Host values that are NaN,
    // infinite, zero, negative or zero as a float fall back to the parameter. Finite values above
    // 999, even beyond float range, are capped at 999.
    const Case cases[] = {
        { "host tempo wins, unclamped", 300.0, 120.0f, 300.0f, 300.0 },
        { "slow host tempo reaches the engine, perform floor 20", 5.0, 120.0f, 5.0f, 20.0 },
        { "no host tempo: parameter clamped up", {}, 10.0f, 40.0f, 40.0 },
        { "no host tempo: parameter clamped down", {}, 300.0f, 240.0f, 240.0 },
        { "NaN host tempo is ignored", std::nan (""), 90.0f, 90.0f, 90.0 },
        { "infinite host tempo is ignored", HUGE_VAL, 90.0f, 90.0f, 90.0 },
        { "zero host tempo is ignored", 0.0, 90.0f, 90.0f, 90.0 },
        { "negative host tempo is ignored", -120.0, 90.0f, 90.0f, 90.0 },
        { "a fast host tempo is kept", 999.0, 90.0f, 999.0f, 999.0 },
        { "a host tempo above any music meets a ceiling", 5000.0, 90.0f, 999.0f, 999.0 },
        { "a host tempo beyond float range stays finite", 1.0e39, 90.0f, 999.0f, 999.0 },
        { "the largest finite host tempo stays finite", std::numeric_limits<double>::max(), 90.0f, 999.0f, 999.0 },
        { "a host tempo that is zero as a float is ignored", 1.0e-300, 90.0f, 90.0f, 90.0 },
        { "the smallest double host tempo is ignored", std::numeric_limits<double>::denorm_min(), 90.0f, 90.0f, 90.0 },
    };

    for (const auto& c : cases)
    {
        // The parameter's own range already limits it; write the raw value to
        // see the processor's own clamp.
        processor->parameters.getRawParameterValue ("lfoSyncBpm")->store (c.parameterBpm);
        juce::AudioPlayHead::PositionInfo info;
        // Setting an empty Optional clears the tempo field, for the cases with no host tempo.
        info.setBpm (c.hostBpm);
        info.setIsPlaying (true);
        // The position 8.0 must reach the performance engine unchanged in every case.
        info.setPpqPosition (8.0);
        head.position = info;

        process();
        EXPECT_FLOAT_EQ (processor->getEngine().getBpm(), c.engineBpm) << c.what;
        EXPECT_DOUBLE_EQ (processor->getPerformEngine().getTempo(), c.performBpm) << c.what;
        EXPECT_TRUE (processor->getPerformEngine().isPlaying()) << c.what;
        EXPECT_DOUBLE_EQ (processor->getPerformEngine().getPosition(), 8.0) << c.what;
    }

    // An empty position has no tempo, no playing flag and no position. The parameter's 100 lies
    // inside the clamp and is used; the performance engine stops and loses its position.
    head.position = {};
    processor->parameters.getRawParameterValue ("lfoSyncBpm")->store (100.0f);
    process();
    EXPECT_FLOAT_EQ (processor->getEngine().getBpm(), 100.0f);
    EXPECT_FALSE (processor->getPerformEngine().isPlaying());
    EXPECT_FALSE (processor->getPerformEngine().hasPosition());

    // A pre-roll's -1 is a position like any other.
    juce::AudioPlayHead::PositionInfo preRoll;
    preRoll.setBpm (120.0);
    preRoll.setIsPlaying (true);
    preRoll.setPpqPosition (-1.0);
    head.position = preRoll;
    process();
    EXPECT_TRUE (processor->getPerformEngine().hasPosition());
    EXPECT_DOUBLE_EQ (processor->getPerformEngine().getPosition(), -1.0);
    // The play head is a local object, so it is detached before it goes out of scope.
    processor->setPlayHead (nullptr);
}

TEST_F (ProcessorTest, AudioThreadDoesNotAllocate)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Reserves room up front for the events added to the buffer each block.
    midi.ensureSize (1024);
    FakePlayHead head;
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (128.0);
    head.position = info;
    processor->setPlayHead (&head);

    // The performance engine in each of its ways: the arpeggiator in every
    // mode, the sequencer with each hold-release mode, and the preview loop.
    for (int i = 0; i < 128; ++i)
        processor->setSeqStep (i, i % 5 == 4 ? -1 : 36 + (i * 7) % 36, i % 3 == 0, i % 4 == 0, 0.72f);
    setParameter ("arpRate", 6.0f);
    setParameter ("patternSyncDiv", 6.0f);
    setParameter ("arpGate", 0.3f);
    setParameter ("arpSwing", 0.4f);
    setParameter ("arpOctaves", 3.0f);
    setParameter ("keyScale", 2.0f);
    setParameter ("seqRetrigger", 1.0f);
    int performing = 0;

    long allocations = 0;
    // 200 blocks at 40 blocks per phase give five phases.
    for (int block = 0; block < 200; ++block)
    {
        const int phase = block / 40; // arpeggiator, sequencer, preview loop, arpeggiator, sequencer
        // Phase 2 sets mode 0 with the preview loop on; phases 0 and 3 set 2; phases 1 and 4 set
        // 1.
        setParameter ("performMode", phase == 2 ? 0.0f : (phase % 3 == 0 ? 2.0f : 1.0f));
        // The arpeggiator mode cycles through 0..4, changing on every block.
        setParameter ("arpMode", (float) (block % 5));
        // The hold-release mode moves through 0, 1 and 2, changing every 13 blocks.
        setParameter ("holdReleaseMode", (float) (block / 13 % 3));
        processor->setPreviewLoop (phase == 2);
        // The sequence length varies between 16 and 23 steps.
        processor->setSeqStepCount (16 + block % 8);
        // A four-note chord starts on every eighth block and is released six blocks later.
        if (block % 8 == 0)
            for (int note : { 60, 64, 67, 71 })
                processor->enqueueNoteOn (note + block % 5, 0.8f);
        if (block % 8 == 6)
            for (int note : { 60, 64, 67, 71 })
                processor->enqueueNoteOff (note + block % 5);
        // The transport starts and stops, re-aligning the step grid.
        info.setIsPlaying (block % 16 < 12);
        // Steps of 0.37 quarter notes per block move the position off the beat.
        info.setPpqPosition (block * 0.37);
        head.position = info;

        // Learned controllers bind and move on the audio thread; arm a float
        // and a choice parameter in turn.
        if (block % 50 == 0)
            processor->beginMidiLearn (block % 100 == 0 ? "filterCutoff" : "filterModel");

        // The editor's events, drained at the start of the block.
        processor->enqueueNoteOn (48 + block % 12, 0.7f);
        processor->enqueuePitchBend ((float) (block % 21 - 10) / 10.0f);
        processor->enqueueModWheel ((float) (block % 11) / 10.0f);
        processor->enqueuePressure (0.5f);
        processor->enqueueDirectNoteOn (40, 0.5f);
        processor->enqueueDirectNoteOff (40);
        processor->enqueueNoteOff (48 + block % 12);
        if (block % 17 == 0)
            processor->enqueueAllNotesOff();
        processor->setLatchNotes (block % 10 < 5);

        midi.clear();
        // The note-on moves across the block with the block index, and its note-off is at the last
        // sample.
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 24, 0.8f), block % blockSize);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 10);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 97) % 16384), 20);
        midi.addEvent (juce::MidiMessage::channelPressureChange (1, block % 128), 30);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + block % 3, (block * 7) % 128), 5);
        // A note-on with zero velocity on channel 2.
        midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 0), 60);
        midi.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 10), 70);
        midi.addEvent (juce::MidiMessage::programChange (1, 3), 80);
        if (block % 23 == 0)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 90);
        if (block % 29 == 0)
            midi.addEvent (juce::MidiMessage::allSoundOff (1), 100);
        midi.addEvent (juce::MidiMessage::noteOff (1, 36 + block % 24), blockSize - 1);
        // A system-exclusive message at sample 40 must also pass without allocating.
        const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0xf7 };
        midi.addEvent (sysex, (int) sizeof (sysex), 40);

        // The counter covers only processBlock; queueing events and writing parameters outside it
        // are not counted.
        velmora::test::ScopedAllocationCounter counter;
        processor->processBlock (buffer, midi);
        allocations += counter.allocations();
        // Counts the blocks in which the performance engine is sounding a note.
        performing += processor->currentPerformNote() >= 0 ? 1 : 0;
    }
    processor->setPlayHead (nullptr);
    EXPECT_EQ (allocations, 0);
    EXPECT_GT (performing, 40) << "the performance engine played";
    // A controller from 20 to 22 being bound shows that the learn path ran during the blocks.
    EXPECT_GE (processor->getMidiLearn().parameterForController (20), 0) << "the learned path was exercised";
}
