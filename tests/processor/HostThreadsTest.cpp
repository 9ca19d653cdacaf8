#include "support/ProcessorFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <thread>

using velmora::test::ProcessorTest;

// The threads a Linux VST3 host really uses: the host calls programs and
// state on a thread of its own while the plug-in's own message thread runs
// every timer (the parameter tree's flush, the report of learned moves, the
// undo history's messages) and the editor edits there, the host automates
// from yet another thread, and the audio thread plays throughout.
namespace
{
constexpr int hostLearnedController = 21;

class HostThreads : public ProcessorTest
{
protected:
    static std::chrono::steady_clock::time_point after (int milliseconds)
    {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    }
};
} // namespace

TEST_F (HostThreads, ProgramChangesAndStateCallsRunBesideTheMessageAndAudioThreads)
{
    // A learned controller, so that the report timer writes into the state too.
    ASSERT_GE (processor->beginMidiLearn ("filterReso"), 0);
    processMidi ({ juce::MidiMessage::controllerEvent (1, hostLearnedController, 10) });
    juce::MemoryBlock initial;
    processor->getStateInformation (initial);

    const int programs = processor->getNumPrograms();
    ASSERT_GT (programs, 1);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, hostCalls { 0 }, editorEdits { 0 }, badStates { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        midi.ensureSize (64);
        for (int i = 0; running; ++i)
        {
            midi.clear();
            if (i % 40 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 24, 0.8f), 0);
            if (i % 40 == 30)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, hostLearnedController, i % 128), 64);
            buffer.clear();
            processor->processBlock (buffer, midi);
            ++blocks;
        }
    });

    std::thread host ([&]
    {
        juce::MemoryBlock saved;
        for (int i = 0; running; ++i)
        {
            switch (i % 4)
            {
                case 0: processor->setCurrentProgram ((i * 7) % programs); break;
                case 1:
                    saved.reset();
                    processor->getStateInformation (saved);
                    if (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()) == nullptr)
                        ++badStates;
                    break;
                case 2: processor->setStateInformation (saved.getData(), (int) saved.getSize()); break;
                default: processor->setStateInformation (initial.getData(), (int) initial.getSize()); break;
            }
            ++hostCalls;
        }
    });

    std::thread automation ([&]
    {
        std::mt19937 random (7);
        const auto& all = processor->getParameters();
        while (running)
        {
            auto* parameter = all[(int) (random() % (unsigned) all.size())];
            parameter->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // The message thread: the editor edits with gestures and undoes, while
    // the loop runs the timers.
    auto& history = processor->getUndoRecorder();
    const juce::StringArray edited { "filterCutoff", "drive", "osc1Level", "lfo1Rate", "mod1Target1Depth" };
    const auto end = after (2500);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        auto* parameter = processor->parameters.getParameter (edited[i % edited.size()]);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost ((float) (i % 17) / 16.0f);
        parameter->endChangeGesture();
        ++editorEdits;
        if (i % 3 == 0)
            history.undo();
        if (i % 7 == 0)
            history.redo();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    running = false;
    audio.join();
    host.join();
    automation.join();

    EXPECT_GT (blocks.load(), 100);
    EXPECT_GT (hostCalls.load(), 20);
    EXPECT_GT (editorEdits.load(), 100);
    EXPECT_EQ (badStates.load(), 0);

    // Afterwards the plug-in is whole: a state still round-trips, once what
    // the threads handed to the message thread has run.
    ASSERT_TRUE (velmora::test::pumpPostedMessages()) << "the message loop never turned";
    juce::MemoryBlock first, second;
    processor->getStateInformation (first);
    processor->setStateInformation (first.getData(), (int) first.getSize());
    processor->getStateInformation (second);
    EXPECT_EQ (first, second);
}

namespace
{
// What reaches the host through the framework's wrapper: every parameter
// notification, with the thread it came from.
class HostNotifications final : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            const juce::ScopedLock lock (guard);
            onMessageThread.add (index);
        }
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::Array<int> fromMessageThread() const
    {
        const juce::ScopedLock lock (guard);
        return onMessageThread;
    }

private:
    juce::CriticalSection guard;
    juce::Array<int> onMessageThread;
};

// Each parameter's value in a saved state, by ID.
std::map<juce::String, double> savedValues (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    std::map<juce::String, double> values;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
    return values;
}
} // namespace

// A program chosen on the host's thread is the host's own change: nothing it
// leaves behind may reach the host later from the plug-in's message thread,
// where the host's own calls would meet it on the same parameters.
TEST_F (HostThreads, AProgramChangeOnTheHostsThreadLeavesNothingForTheMessageThread)
{
    const auto initClean = savedValues (*processor);

    // A sound far from init clean, so the change moves most parameters.
    const auto presets = VelmoraAudioProcessor::allFactoryPresets();
    const auto bell = std::find_if (presets.begin(), presets.end(), [] (const auto& e) { return e.xml == "bell_cosmic.xml"; });
    ASSERT_NE (bell, presets.end());
    processor->setCurrentProgram ((int) (bell - presets.begin()));

    HostNotifications host;
    processor->addListener (&host);
    std::thread hostThread ([&] { processor->setCurrentProgram (0); });
    hostThread.join();

    // Nothing is left for the message thread to write: the parameter state
    // already holds every value that plays.
    int behind = 0;
    for (const auto& child : processor->parameters.state)
        if (child.hasType ("PARAM") && (float) child["value"] != rawValue (child["id"].toString()))
            ++behind;
    EXPECT_EQ (behind, 0) << "parameter state values behind what plays, left for the message thread";

    // An absence: the processor's timer runs at 30 Hz, the parameter tree's
    // flush at up to 50 Hz; a quarter of a second gives each several turns.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    processor->removeListener (&host);

    EXPECT_TRUE (host.fromMessageThread().isEmpty())
        << host.fromMessageThread().size() << " parameter notifications from the message thread, the first for "
        << processor->getParameters()[host.fromMessageThread().getFirst()]->getName (64);
    EXPECT_EQ (savedValues (*processor), initClean) << "the state is init clean's, to the bit";
}
