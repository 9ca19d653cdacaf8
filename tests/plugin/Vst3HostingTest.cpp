#include "Vst3HostFixture.h"
#include "support/LatencyChanges.h"
#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using Vst3HostingTest = velmora::test::Vst3HostFixture;
} // namespace

TEST_F (Vst3HostingTest, BundleIsFoundWithItsIdentity)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr) << "no plug-in found in " << VELMORA_VST3_BUNDLE;

    EXPECT_EQ (description.name, "Velmora");
    EXPECT_EQ (description.manufacturerName, "Quillfen");
    EXPECT_EQ (description.version, "0.10.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    // The VST3 wrapper adds its own bypass and program parameters and one
    // parameter per MIDI controller and channel (how VST3 hosts deliver CCs);
    // the synth's own parameters come first, in layout order.
    const auto& hosted = instance->getParameters();
    int own = 0;
    for (auto* parameter : hosted)
    {
        const auto name = parameter->getName (64);
        if (! name.startsWith ("MIDI CC") && name != "Bypass" && name != "Program")
            ++own;
    }
    EXPECT_EQ (own, 365);
    ASSERT_GE (hosted.size(), 365);
    EXPECT_EQ (hosted[0]->getName (64), "osc 1 wave");
    EXPECT_EQ (hosted[364]->getName (64), "character");
}

TEST_F (Vst3HostingTest, PreparesAndProcessesBlocks)
{
    auto instance = loadPrepared (512);
    ASSERT_NE (instance, nullptr);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        midi.clear();
        if (block == 2)
            midi.addEvent (juce::MidiMessage::noteOn (1, 45, 0.9f), 0);
        if (block == 10)
            midi.addEvent (juce::MidiMessage::noteOff (1, 45), 0);
        buffer.clear();
        instance->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }
    instance->releaseResources();
}

// The host reads the latency before it activates the plug-in; a latency that
// changed at setActive (true) would come after as a kLatencyChanged restart.
TEST_F (Vst3HostingTest, ReportsItsLatencyBeforeTheFirstActivationWithoutARestart)
{
    std::unique_ptr<juce::AudioProcessor> inProcess (createPluginFilter());
    inProcess->setPlayConfigDetails (0, 2, 48000.0, 512);
    inProcess->prepareToPlay (48000.0, 512);
    const int expected = inProcess->getLatencySamples();
    ASSERT_GT (expected, 0);

    auto instance = loadPrepared (512);
    ASSERT_NE (instance, nullptr);
    const int atActivation = instance->getLatencySamples();
    // A restart comes after, through the message loop.
    velmora::test::LatencyChanges changes;
    instance->addListener (&changes);
    // A restart that must NOT come: a fixed time on purpose.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    instance->removeListener (&changes);

    EXPECT_EQ (atActivation, expected);
    EXPECT_EQ (instance->getLatencySamples(), expected);
    EXPECT_EQ (changes.count, 0);
    instance->releaseResources();
}

// A Linux host calls programs and state on a thread of its own while the
// plug-in's own message thread runs its timers, the host's message loop
// turns and the audio thread plays.
TEST_F (Vst3HostingTest, ProgramChangesAndStateCallsFromAHostThreadWhileItPlays)
{
    auto instance = loadPrepared (256);
    ASSERT_NE (instance, nullptr);
    const int programs = instance->getNumPrograms();
    ASSERT_GT (programs, 1);

    std::atomic<bool> running { true }, hostDone { false };
    std::atomic<int> blocks { 0 }, hostCalls { 0 }, emptyStates { 0 }, nonFinite { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int i = 0; running; ++i)
        {
            midi.clear();
            if (i % 30 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 33 + i % 12, 0.9f), 0);
            if (i % 30 == 20)
                midi.addEvent (juce::MidiMessage::noteOff (1, 33 + (i - 20) % 12), 0);
            buffer.clear();
            instance->processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < buffer.getNumSamples(); s += 16)
                    if (! std::isfinite (buffer.getSample (c, s)))
                        ++nonFinite;
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    std::thread host ([&]
    {
        juce::MemoryBlock state;
        for (int i = 0; running; ++i)
        {
            if (i % 3 == 0)
                instance->setCurrentProgram ((i * 5) % programs);
            state.reset();
            instance->getStateInformation (state);
            if (state.isEmpty())
                ++emptyStates;
            else if (i % 3 == 1)
                instance->setStateInformation (state.getData(), (int) state.getSize());
            ++hostCalls;
        }
        hostDone = true;
    });

    // The host's own message loop, moving a parameter as automation does.
    auto& hosted = instance->getParameters();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (2000);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        hosted[i % 40]->setValueNotifyingHost ((float) (i % 11) / 10.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    // The hosting side's state calls wait for this loop: it turns until they end.
    running = false;
    EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return hostDone.load(); }))
        << "the hosting side's state calls never ended";
    audio.join();
    host.join();

    EXPECT_GT (blocks.load(), 50);
    EXPECT_GT (hostCalls.load(), 20);
    EXPECT_EQ (emptyStates.load(), 0);
    EXPECT_EQ (nonFinite.load(), 0);
    instance->releaseResources();
}
