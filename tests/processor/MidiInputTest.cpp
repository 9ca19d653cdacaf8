/*
 * Drives the processor with MIDI through the ProcessorTest fixture and checks what reaches the
 * voice, the MIDI-learn bindings, the host, the views, the saved state and the undo history. For
 * every test, the MidiInput fixture registers a HostListener on the processor, so each parameter
 * report lands in its per-index maps. A learned controller changes the raw parameter value inside
 * the processed block. The tests expect the host report, presetDirty and the saved state to follow
 * only after a later timerCallback, so most of them call processMidi and then timerCallback, in
 * that order. The state-copy test hooks a ValueTree listener into that write to check that copies
 * started on another thread wait for it.
 */
#include "dsp/ModulationMatrix.h"
#include "kit/AsyncListeners.h"
#include "support/ProcessorFixture.h"
#include "ProcessorTestHelpers.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using velmora::test::ProcessorTest;

namespace
{
using juce::MidiMessage;

// What the host hears: the last value reported per parameter index, and how often.
struct HostListener : juce::AudioProcessorListener
{
    // Keeps only the latest normalised value per index and counts how many reports arrived. Both
    // maps insert zero on first access, so reading an index that was never reported yields 0.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        lastValue[index] = value;
        ++reports[index];
    }
    // Structural change notices are ignored; the tests only look at parameter value reports.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::map<int, float> lastValue;
    std::map<int, int> reports;
};

class MidiInput : public ProcessorTest
{
protected:
    // Registers the host listener once the base fixture has set up the processor, so it hears
    // every report the test causes.
    void SetUp() override
    {
        ProcessorTest::SetUp();
        processor->addListener (&host);
    }

    // Undoes SetUp in reverse order, so the listener is detached before the base fixture's
    // teardown runs.
    void TearDown() override
    {
        processor->removeListener (&host);
        ProcessorTest::TearDown();
    }

    // Arms the parameter and binds the controller to it with the given value.
    void learn (const juce::String& id, int controller, int value = 0)
    {
        // beginMidiLearn returns the armed index, or -1 for an ID it does not know. An ASSERT
        // inside a helper returns only from the helper, so the calling test goes on after a
        // failure here.
        ASSERT_GE (processor->beginMidiLearn (id), 0) << id;
        // The one controller message both binds the armed parameter and sets it from `value`,
        // which is why callers pass the value they later expect to read back.
        processMidi ({ cc (controller, value) });
        ASSERT_EQ (processor->getMidiLearn().parameterForController (controller), processor->paramIndexForId (id)) << id;
    }

    // Held notes are kept in two atomic words. OR-ing them is zero only when neither word has a
    // bit set, so a zero result means no note is held.
    std::uint64_t maskBits() const { return processor->heldNoteMask[0].load() | processor->heldNoteMask[1].load(); }
    // The tests read -1 from this when no note is sounding.
    int voiceNote() const { return processor->getEngine().currentNote(); }

    HostListener host;
};

//==============================================================================
TEST_F (MidiInput, NoteOnWithVelocityZeroIsANoteOff)
{
    // Every case releases a note that was started on channel 3. The last two cases release on
    // channels 1 and 16, so a release matches the note by number whatever its channel.
    struct Case { const char* what; MidiMessage release; };
    const Case cases[] = {
        { "note-off", MidiMessage::noteOff (1, 60) },
        { "note-on with velocity 0", MidiMessage::noteOn (1, 60, (juce::uint8) 0) },
        { "on another channel", MidiMessage::noteOn (16, 60, (juce::uint8) 0) },
    };
    // Each pass starts its own note-on, so a case does not depend on the one before it.
    for (const auto& c : cases)
    {
        processMidi ({ MidiMessage::noteOn (3, 60, (juce::uint8) 100) });
        ASSERT_EQ (voiceNote(), 60) << c.what;
        EXPECT_EQ (processor->lastNote.load(), 60) << c.what;

        processMidi ({ c.release });
        EXPECT_EQ (voiceNote(), -1) << c.what;
        EXPECT_EQ (maskBits(), 0u) << c.what;
    }
}

TEST_F (MidiInput, WheelsAndPressureReachTheVoice)
{
    // The cases run in order on one voice, and each message leaves the other values as they were.
    // That is why the bend from the 16383 case is still expected after the mod wheel and pressure
    // messages.
    struct Case { MidiMessage message; float bendSemitones; float modWheel; float pressure; };
    // With 8192 as centre and a two-semitone range, 0 gives (0 - 8192) / 8192 x 2 = -2 and 16383
    // gives 8191 / 8192 x 2, about 1.99976, one step short of +2. Pressure 64 gives 64 / 127,
    // about 0.504. The channels vary, so any channel is accepted.
    const Case cases[] = {
        { MidiMessage::pitchWheel (1, 0), -2.0f, 0.0f, 0.0f },
        { MidiMessage::pitchWheel (5, 8192), 0.0f, 0.0f, 0.0f },
        { MidiMessage::pitchWheel (1, 16383), 8191.0f / 8192.0f * 2.0f, 0.0f, 0.0f },
        { cc (1, 127), 8191.0f / 8192.0f * 2.0f, 1.0f, 0.0f },
        { MidiMessage::channelPressureChange (9, 64), 8191.0f / 8192.0f * 2.0f, 1.0f, 64.0f / 127.0f },
    };
    for (const auto& c : cases)
    {
        processMidi ({ c.message });
        EXPECT_FLOAT_EQ (voice().pitchBendSemitones, c.bendSemitones) << c.message.getDescription();
        EXPECT_FLOAT_EQ (voice().modWheel.load(), c.modWheel) << c.message.getDescription();
        EXPECT_FLOAT_EQ (voice().pressure.load(), c.pressure) << c.message.getDescription();
    }
}

TEST_F (MidiInput, MessagesThePluginDoesNotHandleChangeNothing)
{
    // A known note and pressure are set first, and learn is armed afterwards. A change caused by
    // any of the ignored messages then shows up as a moved note, pressure, learn state or
    // parameter.
    processMidi ({ MidiMessage::noteOn (1, 60, (juce::uint8) 100), MidiMessage::channelPressureChange (1, 10) });
    ASSERT_GE (processor->beginMidiLearn ("filterReso"), 0);
    const float reso = rawValue ("filterReso");

    const juce::uint8 sysex[] = { 0xf0, 0xb0, 0x4a, 0x7f, 0xf7 }; // controller-like bytes inside SysEx
    juce::MidiBuffer midi;
    midi.addEvent (MidiMessage::aftertouchChange (1, 60, 100), 0);
    midi.addEvent (MidiMessage::programChange (1, 5), 0);
    midi.addEvent (sysex, (int) sizeof (sysex), 0);
    midi.addEvent (MidiMessage::midiClock(), 0);
    midi.addEvent (MidiMessage::allNotesOff (1).getRawData(), 2, 0); // truncated controller message
    // All five events sit at sample 0 of a single block.
    process (blockSize, midi);

    EXPECT_EQ (voiceNote(), 60);
    EXPECT_EQ (processor->lastNote.load(), 60);
    // Pressure is still the 10 / 127 from the setup, so the polyphonic aftertouch message was not
    // taken as channel pressure.
    EXPECT_FLOAT_EQ (voice().pressure.load(), 10.0f / 127.0f);
    EXPECT_TRUE (processor->isMidiLearnArmedFor ("filterReso")) << "nothing was learned";
    EXPECT_EQ (rawValue ("filterReso"), reso);
}

//==============================================================================
TEST_F (MidiInput, LearnIsArmedByIdAndDisarmedByCancelOrAnUnknownId)
{
    // The index from paramIndexForId must match the parameter's own index and ID, since later
    // tests use it to read the host listener's maps.
    const int cutoff = processor->paramIndexForId ("filterCutoff");
    ASSERT_GE (cutoff, 0);
    EXPECT_EQ (processor->getParameters()[cutoff]->getParameterIndex(), cutoff);
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (processor->getParameters()[cutoff])->getParameterID(), "filterCutoff");

    // The steps share one learn state and run in order. A step that is not a cancel expects
    // beginMidiLearn's return value to equal the armed index read back afterwards. An unknown ID,
    // a differently cased ID and an empty ID each return -1 and clear any earlier arming.
    struct Step { const char* what; const char* arm; bool cancel; int expectedIndex; const char* armedFor; };
    const Step steps[] = {
        { "arm by ID", "filterCutoff", false, cutoff, "filterCutoff" },
        { "an unknown ID disarms", "noSuchParameter", false, -1, nullptr },
        { "re-arm", "filterCutoff", false, cutoff, "filterCutoff" },
        { "IDs match exactly", "filtercutoff", false, -1, nullptr },
        { "re-arm again", "filterCutoff", false, cutoff, "filterCutoff" },
        { "cancel disarms", nullptr, true, -1, nullptr },
        { "an empty ID disarms", "", false, -1, nullptr },
    };
    for (const auto& s : steps)
    {
        if (s.cancel)
            processor->cancelMidiLearn();
        else
            EXPECT_EQ (processor->beginMidiLearn (s.arm), s.expectedIndex) << s.what;

        EXPECT_EQ (processor->getMidiLearn().armedParameter(), s.expectedIndex) << s.what;
        // Only filterCutoff may ever report armed; the other IDs, including the unknown one, never
        // do.
        EXPECT_EQ (processor->isMidiLearnArmedFor ("filterCutoff"), s.armedFor != nullptr) << s.what;
        EXPECT_FALSE (processor->isMidiLearnArmedFor ("filterReso")) << s.what;
        EXPECT_FALSE (processor->isMidiLearnArmedFor ("noSuchParameter")) << s.what;
    }

    // Disarmed: a controller binds nothing.
    processMidi ({ cc (74, 0) });
    EXPECT_EQ (processor->getMidiLearn().parameterForController (74), -1);
}

// The learned move must reach the saved state and mark the preset modified
// once the timer has reported it, while the raw value moves at once.
TEST_F (MidiInput, LearnedControllerMovesTheParameterAtOnceAndReachesHostAndSavedState)
{
    const int cutoff = processor->paramIndexForId ("filterCutoff");
    // Cleared first, so the dirty flag seen in each step can only come from that step's own
    // report.
    processor->presetDirty.store (false);
    ASSERT_EQ (processor->beginMidiLearn ("filterCutoff"), cutoff);

    struct Step { int value; float raw; float normalised; };
    // 0 and 127 reach the two ends of cutoff's range, 20 and 20000 raw, which are 0 and 1
    // normalised. The return to 0 shows that the binding still works after the first move.
    const Step steps[] = { { 0, 20.0f, 0.0f }, { 127, 20000.0f, 1.0f }, { 0, 20.0f, 0.0f } };
    for (const auto& s : steps)
    {
        processMidi ({ cc (74, s.value) });
        EXPECT_FLOAT_EQ (rawValue ("filterCutoff"), s.raw) << "at once, before any report";
        // Learn disarms as soon as the first controller binds, so the later steps only drive the
        // binding that exists.
        EXPECT_FALSE (processor->isMidiLearnArmedFor ("filterCutoff"));

        processor->timerCallback();
        EXPECT_FLOAT_EQ (host.lastValue[cutoff], s.normalised);
        EXPECT_FLOAT_EQ (processor->getParameters()[cutoff]->getValue(), s.normalised);
        EXPECT_FLOAT_EQ (savedParameterValue ("filterCutoff"), s.raw);
        EXPECT_FLOAT_EQ (rawValue ("filterCutoff"), s.raw) << "the report leaves the raw value alone";
        EXPECT_TRUE (processor->presetDirty.load()) << s.value;
        // Reset so that the next step has to mark the preset modified again by itself.
        processor->presetDirty.store (false);
    }
    EXPECT_EQ (processor->getMidiLearn().parameterForController (74), cutoff);
}

TEST_F (MidiInput, HostHearsOnlyTheLastValueOfATick)
{
    learn ("filterReso", 30);
    // This flushes the report of learn's own move, and clearing the counts leaves only the block's
    // moves to be counted.
    processor->timerCallback();
    const int reso = processor->paramIndexForId ("filterReso");
    host.reports.clear();

    juce::MidiBuffer midi;
    // Two moves in one block, at samples 0 and 100. The raw value ends at the later one, 90 / 127.
    midi.addEvent (cc (30, 10), 0);
    midi.addEvent (cc (30, 90), 100);
    process (blockSize, midi);
    EXPECT_FLOAT_EQ (rawValue ("filterReso"), 90.0f / 127.0f);

    processor->timerCallback();
    // The tick reports once, with the block's last value, not once for each message.
    EXPECT_EQ (host.reports[reso], 1);
    EXPECT_FLOAT_EQ (host.lastValue[reso], 90.0f / 127.0f);

    processor->timerCallback();
    EXPECT_EQ (host.reports[reso], 1) << "nothing new, nothing reported";
}

TEST_F (MidiInput, ModulationWheelControllerCanBeLearnedAndStillMovesTheWheel)
{
    // Controller 1 at 127 sets both the learned parameter and the mod wheel to 1.0, so learning it
    // does not take it away from the wheel.
    learn ("filterReso", 1, 127);
    EXPECT_FLOAT_EQ (rawValue ("filterReso"), 1.0f);
    EXPECT_FLOAT_EQ (voice().modWheel.load(), 1.0f);
}

TEST_F (MidiInput, RebindingAControllerMovesOnlyTheNewParameter)
{
    learn ("filterReso", 20, 64);
    // Binding controller 20 again moves it to lfo1Depth. filterReso keeps the 64 / 127 it was last
    // given and no longer follows controller 20.
    learn ("lfo1Depth", 20, 127);
    EXPECT_FLOAT_EQ (rawValue ("lfo1Depth"), 1.0f);

    processMidi ({ cc (20, 0) });
    EXPECT_FLOAT_EQ (rawValue ("lfo1Depth"), 0.0f);
    EXPECT_FLOAT_EQ (rawValue ("filterReso"), 64.0f / 127.0f) << "the old binding is gone";

    // Several controllers may drive one parameter.
    learn ("lfo1Depth", 21, 127);
    processMidi ({ cc (20, 0) });
    EXPECT_FLOAT_EQ (rawValue ("lfo1Depth"), 0.0f);
    processMidi ({ cc (21, 127) });
    EXPECT_FLOAT_EQ (rawValue ("lfo1Depth"), 1.0f);
}

TEST_F (MidiInput, AllNotesOffAndAllSoundOffFlushAndAreNeverLearned)
{
    // Controllers 123 and 120 each release both held notes and reset lastNote to -1. The armed
    // learn ignores them, so it stays armed and neither controller ends up bound.
    for (int controller : { 123, 120 })
    {
        // The notes are played again on each pass, because the previous flush released them.
        processMidi ({ MidiMessage::noteOn (1, 60, (juce::uint8) 100), MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
        ASSERT_NE (maskBits(), 0u);
        ASSERT_GE (processor->beginMidiLearn ("filterReso"), 0);

        processMidi ({ cc (controller, 127) });
        EXPECT_EQ (maskBits(), 0u) << controller;
        EXPECT_EQ (processor->lastNote.load(), -1) << controller;
        EXPECT_EQ (voiceNote(), -1) << controller;
        EXPECT_TRUE (processor->isMidiLearnArmedFor ("filterReso")) << controller << ": learn stays armed";
        EXPECT_EQ (processor->getMidiLearn().parameterForController (controller), -1) << controller;
    }

    // Learning with controller 40 afterwards shows that the arming survived both flushes.
    learn ("filterReso", 40, 127);
    EXPECT_FLOAT_EQ (rawValue ("filterReso"), 1.0f) << "the next ordinary controller binds";
}

TEST_F (MidiInput, LearnedControllerStepsChoicesAndSwitchesEvenly)
{
    // The range's snapping picks the index: round (value / 127 x (choices - 1)).
    struct Case { const char* id; int value; float index; };
    // Worked examples. filterModel has four choices, so 21 / 127 x 3 = 0.496 rounds to 0, 22 gives
    // 0.520 and rounds to 1, and 106 gives 2.504 and rounds to 3. octave has five choices, so 16 /
    // 127 x 4 = 0.504 rounds to 1. legato splits between 63, which gives 0.496, and 64, which
    // gives 0.504.
    const Case cases[] = {
        { "filterModel", 0, 0 }, { "filterModel", 21, 0 }, { "filterModel", 22, 1 }, { "filterModel", 63, 1 },
        { "filterModel", 64, 2 }, { "filterModel", 105, 2 }, { "filterModel", 106, 3 }, { "filterModel", 127, 3 },
        { "octave", 15, 0 }, { "octave", 16, 1 }, { "octave", 80, 3 }, { "octave", 127, 4 },
        { "legato", 63, 0 }, { "legato", 64, 1 },
    };

    // Each case gets its own controller, counting up from 50, so earlier bindings never drive a
    // later case's parameter.
    int controller = 50;
    for (const auto& c : cases)
    {
        learn (c.id, controller, c.value);
        EXPECT_EQ (rawValue (c.id), c.index) << c.id << " " << c.value;

        processor->timerCallback();
        auto* parameter = processor->parameters.getParameter (c.id);
        // The host must see the normalised position of the snapped index, not value / 127.
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->convertTo0to1 (c.index)) << c.id << " " << c.value;
        EXPECT_EQ (savedParameterValue (c.id), c.index) << c.id << " " << c.value;
        ++controller;
    }
}

//==============================================================================
// A learned macro moves with its controller like every other learned
// parameter: within the block that carries the controller, with no help from
// the message thread (an offline bounce, a stalled editor).
TEST_F (MidiInput, ALearnedMacroMovesInTheBlockThatCarriesItsController)
{
    // macro2Value is read back as macro index 1; the held note keeps the voice running, so the
    // engine produces a modulation snapshot.
    learn ("macro2Value", 22, 0);
    processMidi ({ MidiMessage::noteOn (1, 45, (juce::uint8) 100) });

    for (int value : { 127, 40, 0, 90 })
    {
        juce::MidiBuffer midi;
        // The controller sits in the middle of the block, so the snapshot after the block holds
        // the moved value.
        midi.addEvent (cc (22, value), blockSize / 2);
        process (blockSize, midi);
        // For example, 40 gives 40 / 127, about 0.315.
        const float expected = (float) value / 127.0f;
        EXPECT_FLOAT_EQ (processor->getMacroValue (1), expected) << value;
        EXPECT_FLOAT_EQ (processor->getEngine().getModulationSnapshot()[velmora::dsp::modsource::macro2].load(), expected)
            << value << ": what the voice used for the block's second half";
    }
}

// The views (through the kit's parameter listener) and the preset-modified
// flag hear of each move once it is reported. Controller moves are
// performances: none of them is an edit to undo.
TEST_F (MidiInput, EveryLearnedMoveReachesTheViewsAndNoneEntersTheUndoHistory)
{
    struct Case { const char* id; int controller; std::array<int, 3> values; };
    const Case cases[] = {
        { "filterReso", 30, { 10, 90, 40 } },
        { "filterCutoff", 31, { 100, 3, 64 } },
        { "lfo1Depth", 32, { 127, 1, 77 } },
        { "osc1Wave", 33, { 20, 127, 60 } },
    };



    for (const auto& c : cases)
    {
        // Learn's own move is flushed and the undo history cleared, so any undo step found later
        // can only come from the controller moves.
        learn (c.id, c.controller, 0);
        processor->timerCallback();
        processor->parameters.copyState();
        processor->undoManager.clearUndoHistory();

        std::vector<float> heard;
        const juce::String id (c.id);
        // The view is created after learn's report, so `heard` counts only this loop's moves. Its
        // callback reads the raw value when the delivery arrives.
        skelda::widgets::AsyncParamListener view (processor->parameters, juce::StringArray { id },
                                                  [&] { heard.push_back (rawValue (id)); });
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            processor->presetDirty.store (false);
            processMidi ({ cc (c.controller, c.values[i]) });
            const float learned = rawValue (c.id);
            processor->timerCallback();
            ASSERT_TRUE (velmora::test::pumpMessagesUntil ([&] { return heard.size() > i; }))
                << c.id << ", move " << i << ": the view never heard the move";

            // Exactly one delivery per move: waiting for more than i entries and then finding
            // exactly i + 1 rules out duplicate reports.
            ASSERT_EQ (heard.size(), i + 1) << c.id << ", move " << i;
            EXPECT_FLOAT_EQ (heard.back(), learned) << c.id << ", move " << i;
            EXPECT_FLOAT_EQ (rawValue (c.id), learned) << c.id << ", move " << i;
            EXPECT_TRUE (processor->presetDirty.load()) << c.id << ", move " << i;
            EXPECT_FLOAT_EQ (savedParameterValue (c.id), learned) << c.id << ", move " << i;
            EXPECT_FALSE (processor->undoManager.canUndo()) << c.id << ", move " << i;
        }
        // A tick with no new move must not reach the view.
        processor->timerCallback();
        // A report that must NOT come: a fixed time on purpose.
        velmora::test::pumpMessages (60);
        EXPECT_EQ (heard.size(), c.values.size()) << c.id << ": nothing new, nothing heard";
    }
}

TEST_F (MidiInput, OneUndoTakesBackTheKnobMoveButNotTheLearnedMovesAfterIt)
{
    learn ("filterReso", 30, 0);
    processor->timerCallback();
    processor->parameters.copyState();
    processor->undoManager.clearUndoHistory();

    const float cutoffBefore = rawValue ("filterCutoff");
    // The knob edit leaves one undo step. The controller moves that follow, each reported and then
    // copied, must not add steps of their own.
    editWithKnob ("filterCutoff", 3000.0f);
    ASSERT_TRUE (processor->undoManager.canUndo());

    for (int value : { 20, 100, 70 })
    {
        processMidi ({ cc (30, value) });
        processor->timerCallback();
        processor->parameters.copyState();
    }
    const float learned = rawValue ("filterReso");

    // Undo restores the cutoff and leaves the learned resonance where the controller put it, in
    // both the raw and the saved value.
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_FLOAT_EQ (rawValue ("filterCutoff"), cutoffBefore);
    EXPECT_FLOAT_EQ (rawValue ("filterReso"), learned) << "the controller's moves stay";
    EXPECT_FLOAT_EQ (savedParameterValue ("filterReso"), learned);
    EXPECT_FALSE (processor->undoManager.canUndo()) << "the knob's move was the only step";
}

// A host may save from a thread of its own. While a learned move is being
// written into the parameter state, no copy of that state may be taken.
TEST_F (MidiInput, StateCopiesWaitWhileALearnedMoveIsWrittenIntoTheState)
{
    struct Copy { const char* what; void (*take) (VelmoraAudioProcessor&); };
    const Copy copies[] = {
        { "getStateInformation", [] (VelmoraAudioProcessor& p) { juce::MemoryBlock block; p.getStateInformation (block); } },
        { "createPresetXml", [] (VelmoraAudioProcessor& p) { p.createPresetXml(); } },
    };

    // Starts the copy on another thread from inside the write, then looks
    // whether it got through while the write was still going on.
    struct CopyDuringWrite final : juce::ValueTree::Listener
    {
        CopyDuringWrite (VelmoraAudioProcessor& p, void (*copy) (VelmoraAudioProcessor&)) : owner (p), take (copy) {}

        void valueTreePropertyChanged (juce::ValueTree& child, const juce::Identifier& property) override
        {
            // Reacts only to the first write of filterReso's value after the probe is armed. It
            // disarms at once, so further writes of the same move do not start a second thread.
            if (! armed || property.toString() != "value" || child.getProperty ("id").toString() != "filterReso")
                return;
            armed = false;
            // The copier starts from inside the listener call, so it runs while the state write is
            // still in progress.
            copier = std::thread ([this] { take (owner); done = true; });
            // A copy that must NOT finish while the write goes on: the time
            // it is given is fixed on purpose.
            std::this_thread::sleep_for (std::chrono::milliseconds (200));
            // Sampled while still inside the write. If the copy had already finished, it did not
            // wait.
            doneDuringWrite = done.load();
        }

        VelmoraAudioProcessor& owner;
        void (*take) (VelmoraAudioProcessor&);
        bool armed = false;
        std::thread copier;
        // Atomic because the copier thread sets it and the listener reads it.
        std::atomic<bool> done { false };
        bool doneDuringWrite = false;
    };

    learn ("filterReso", 30, 0);
    processor->timerCallback();

    // The value rises to 50 and then 80, so each pass writes a new value and the listener fires.
    int value = 20;
    for (const auto& copy : copies)
    {
        CopyDuringWrite probe (*processor, copy.take);
        processor->parameters.state.addListener (&probe);
        processMidi ({ cc (30, value += 30) });
        // Armed only after the block is processed, so the probe catches the write made by the
        // timer's report and not anything done during processing.
        probe.armed = true;
        processor->timerCallback();
        processor->parameters.state.removeListener (&probe);

        // The thread exists only if the listener fired; checking first avoids joining a thread
        // that was never started.
        ASSERT_TRUE (probe.copier.joinable()) << copy.what << ": the learned move was written";
        probe.copier.join();
        EXPECT_FALSE (probe.doneDuringWrite) << copy.what;
    }
}
} // namespace
