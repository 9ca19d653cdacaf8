/*
 * Tests how the processor saves and restores its whole state through the host's state calls: round
 * trips to the byte, the layout of the saved tree, duplicate sections, values the state leaves
 * out, out-of-range and refused data, the audio-side reset a load schedules, and what the editor
 * and host are told. The anonymous-namespace helpers wrap getStateInformation and
 * setStateInformation in MemoryBlock calls and decode a save into a ValueTree through the
 * framework's binary XML wrapper. The PluginState fixture adds a second prepared instance, a
 * MIDI-learn shortcut and a held-note probe on top of ProcessorTest. A second group sets every
 * parameter to random values, then compares raw values, saved bytes and rendered audio across
 * reloads.
 */
#include "support/ProcessorFixture.h"
#include "ProcessorTestHelpers.h"

#include <map>
#include <thread>
#include <vector>

using velmora::test::ProcessorTest;

namespace
{
using juce::MidiMessage;

// Each call fills a new block, so two saves can be compared with == to check that a state survives
// to the byte.
juce::MemoryBlock save (VelmoraAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void load (VelmoraAudioProcessor& p, const juce::MemoryBlock& block)
{
    // setStateInformation takes an int size, hence the cast; the helper adds nothing else, so
    // refusal rules are the processor's own.
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// Decodes a save into the tree it was written from; if the wrapper cannot be read, it returns an
// invalid ValueTree, so callers check isValid before walking it.
juce::ValueTree savedTree (VelmoraAudioProcessor& p)
{
    const auto block = save (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// Reads the denormalised value the audio thread sees. The pointer from getRawParameterValue is
// used unchecked, so the id must name a real parameter.
float rawOf (VelmoraAudioProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

// Stands in for a host: it keeps the last normalised value reported for each parameter index, and
// a later report for the same index overwrites the earlier one.
struct HostValueListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { lastValue[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::map<int, float> lastValue;
};

// Counts change callbacks as they arrive on the message thread; a broadcaster may merge several
// pending messages into one callback.
struct MessageCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    int messages = 0;
};

class PluginState : public ProcessorTest
{
protected:
    // A second instance set to 0 inputs and 2 outputs at the fixture's rate and block size, so its
    // blocks and saves can be compared with the fixture's processor.
    std::unique_ptr<VelmoraAudioProcessor> freshProcessor()
    {
        auto p = std::make_unique<VelmoraAudioProcessor>();
        p->setPlayConfigDetails (0, 2, sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        return p;
    }

    // Arms learn for the parameter, then sends one controller message so that controller is bound
    // to it; a negative result from beginMidiLearn fails the test at once.
    void learn (const char* id, int controller)
    {
        ASSERT_GE (processor->beginMidiLearn (id), 0) << id;
        processMidi ({ cc (controller, 0) });
    }

    // heldNoteMask holds 64 notes per atomic word: note 60 is bit 60 of word 0 and note 64 is bit
    // 0 of word 1.
    bool isHeld (int note) const { return ((processor->heldNoteMask[(size_t) note / 64].load() >> (note % 64)) & 1) != 0; }

    // Passes the text through wrap, the form a load accepts; test
    // BadDataIsRefusedAndChangesNothing shows that bare XML is refused.
    void loadText (const juce::String& xml) { load (*processor, wrap (xml)); }
};

//==============================================================================
TEST_F (PluginState, RoundTripRestoresEverythingAndSavesTheSameState)
{
    // Learning first means the MIDILEARN section is in the save along with the parameter values
    // set after it.
    learn ("filterCutoff", 74);
    learn ("osc1Wave", 20);
    setParameter ("filterCutoff", 1234.0f);
    setParameter ("osc1Wave", 3.0f);
    setParameter ("delayEnable", 1.0f);
    setParameter ("macro3Value", 0.4f);
    processor->setMacroName (0, "BITE");
    processor->setSeqStep (0, 36, true, false, 0.5f);
    processor->setSeqStep (5, 48, false, true, 0.9f);
    processor->setSeqStepCount (24);
    processor->setPresetNameAndSource ("Deep Sub", "factory:deep_sub.xml");
    processor->presetDirty.store (true);
    processor->activeView.store (3);
    processor->canvasDisclosure = 5;
    // The first save is the reference for both the fresh instance and the byte comparison at the
    // end.
    const auto first = save (*processor);

    auto restored = freshProcessor();
    load (*restored, first);

    EXPECT_FLOAT_EQ (rawOf (*restored, "filterCutoff"), 1234.0f);
    EXPECT_FLOAT_EQ (rawOf (*restored, "osc1Wave"), 3.0f);
    EXPECT_FLOAT_EQ (rawOf (*restored, "delayEnable"), 1.0f);
    auto* cutoff = restored->parameters.getParameter ("filterCutoff");
    // The raw value and the host-facing normalised value must agree, or a host would show a value
    // other than the one the engine plays.
    EXPECT_FLOAT_EQ (cutoff->getValue(), cutoff->convertTo0to1 (1234.0f)) << "what the host sees agrees";
    EXPECT_EQ (restored->getMacroName (0), "BITE");
    // Macro 1 was never renamed, so it must come back with its default name rather than a blank
    // one.
    EXPECT_EQ (restored->getMacroName (1), "MOTION");
    EXPECT_EQ (restored->getSeqStepCount(), 24);
    EXPECT_EQ (restored->getSeqStepNote (0), 36);
    // setSeqStep's third argument becomes flag 1 (step 0: true, false gives 1) and its fourth
    // becomes flag 2 (step 5: false, true gives 2).
    EXPECT_EQ (restored->getSeqStepFlags (0), 1);
    EXPECT_FLOAT_EQ (restored->getSeqStepVelocity (0), 0.5f);
    EXPECT_EQ (restored->getSeqStepNote (5), 48);
    EXPECT_EQ (restored->getSeqStepFlags (5), 2);
    // A step that was never written reads as note -1, the empty step.
    EXPECT_EQ (restored->getSeqStepNote (1), -1);
    EXPECT_EQ (restored->getMidiLearn().parameterForController (74), restored->paramIndexForId ("filterCutoff"));
    EXPECT_EQ (restored->getMidiLearn().parameterForController (20), restored->paramIndexForId ("osc1Wave"));
    // Controller 21 was never learned, so it maps to -1.
    EXPECT_EQ (restored->getMidiLearn().parameterForController (21), -1);
    EXPECT_EQ (restored->getPresetName(), "Deep Sub");
    EXPECT_EQ (restored->getPresetSource(), "factory:deep_sub.xml");
    EXPECT_TRUE (restored->presetDirty.load());
    EXPECT_EQ (restored->activeView.load(), 3);
    EXPECT_EQ (restored->canvasDisclosure, 5);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    restored->processBlock (buffer, midi);
    // macro3Value is the macro at index 2, because the parameter ids count from 1 and
    // getMacroValue counts from 0.
    EXPECT_FLOAT_EQ (restored->getMacroValue (2), 0.4f) << "macro values reach the voice with the next block";

    // Saving the restored instance must give the very bytes it was loaded from, so nothing drifts
    // across repeated sessions.
    EXPECT_EQ (save (*restored), first) << "save, load, save: the same bytes";
}

TEST_F (PluginState, SavedStateHoldsTheParametersThenEachSectionOnce)
{
    // Learning a controller makes the optional MIDILEARN section appear, so the loop below can
    // check all four sections.
    learn ("drive", 7);
    const auto saved = savedTree (*processor);
    ASSERT_TRUE (saved.isValid());
    EXPECT_EQ (saved.getType().toString(), "PARAMS");
    EXPECT_EQ ((int) saved.getProperty ("velmoraStateVersion"), 3);

    std::vector<juce::String> sections;
    int params = 0;
    // Walks the root's children in order; a PARAM that follows any section would leave sections
    // non-empty and fail.
    for (const auto& child : saved)
    {
        if (child.hasType ("PARAM"))
        {
            ++params;
            EXPECT_TRUE (sections.empty()) << "parameters come first";
        }
        else
        {
            sections.push_back (child.getType().toString());
        }
    }
    // One PARAM child for each parameter the processor exposes, no more and no fewer.
    EXPECT_EQ (params, processor->getParameters().size());
    EXPECT_EQ (sections, (std::vector<juce::String> { "MACROS", "PATTERN", "MIDILEARN", "UISTATE" }));

    const auto defaults = savedTree (*freshProcessor());
    // Without a learned controller the MIDILEARN section is left out entirely, while UISTATE is
    // still written with its default values.
    EXPECT_FALSE (defaults.getChildWithName ("MIDILEARN").isValid()) << "nothing learned, no section";
    const auto ui = defaults.getChildWithName ("UISTATE");
    EXPECT_FALSE ((bool) ui.getProperty ("presetDirty"));
    EXPECT_EQ ((int) ui.getProperty ("activeView"), 0);
    EXPECT_EQ (ui.getProperty ("presetName").toString(), "init clean") << "a new instance names its initial preset";
    EXPECT_EQ (ui.getProperty ("presetSource").toString(), "factory:init_clean.xml");
}

// A stale duplicate section must not survive a load and a save, or it would
// win over the user's edits at the next load.
TEST_F (PluginState, DuplicateSectionsDoNotOutliveTheNextSave)
{
    // Two PATTERN and two MACROS sections; only the first of each is read, and the second ones
    // hold values that must not come back.
    loadText ("<PARAMS velmoraStateVersion=\"3\">"
              "<PATTERN stepCount=\"8\"><STEP index=\"0\" note=\"40\"/></PATTERN>"
              "<MACROS><MACRO index=\"0\" name=\"FIRST\"/></MACROS>"
              "<PATTERN stepCount=\"20\"/><MACROS><MACRO index=\"0\" name=\"STALE\"/></MACROS>"
              "</PARAMS>");
    EXPECT_EQ (processor->getSeqStepCount(), 8) << "the first section is the one read";
    EXPECT_EQ (processor->getMacroName (0), "FIRST");

    processor->setSeqStepCount (12);
    processor->setMacroName (0, "EDITED");
    const auto saved = savedTree (*processor);
    // The saved pattern keeps the one step read from the first section (index 0, note 40); raising
    // the count to 12 does not add step children.
    EXPECT_EQ (saved.getChildWithName ("PATTERN").getNumChildren(), 1);
    int patterns = 0, macros = 0;
    for (const auto& child : saved)
    {
        patterns += child.hasType ("PATTERN") ? 1 : 0;
        macros += child.hasType ("MACROS") ? 1 : 0;
    }
    EXPECT_EQ (patterns, 1);
    EXPECT_EQ (macros, 1);

    // A fresh instance loaded from the new save must see the edits, which proves the stale copies
    // were not saved alongside them.
    auto reopened = freshProcessor();
    load (*reopened, save (*processor));
    EXPECT_EQ (reopened->getSeqStepCount(), 12);
    EXPECT_EQ (reopened->getMacroName (0), "EDITED");
}

//==============================================================================
TEST_F (PluginState, LoadingDoesNotMarkThePresetModifiedButRestoresTheSavedFlag)
{
    setParameter ("filterCutoff", 300.0f);
    // Runs once with the saved flag clear and once with it set, so neither value can pass by
    // chance.
    for (bool savedDirty : { false, true })
    {
        processor->presetDirty.store (savedDirty);
        const auto state = save (*processor);

        auto other = freshProcessor();
        // The target starts with the opposite flag, so only a restored value can match savedDirty.
        other->presetDirty.store (! savedDirty);
        // An undoable change made beforehand lets the test show that the load wipes the undo
        // history.
        other->parameters.state.setProperty ("scratch", 1, &other->undoManager);
        ASSERT_TRUE (other->undoManager.canUndo());

        load (*other, state);
        EXPECT_FLOAT_EQ (rawOf (*other, "filterCutoff"), 300.0f);
        EXPECT_EQ (other->presetDirty.load(), savedDirty) << "the parameters changed, yet only the saved flag counts";
        EXPECT_FALSE (other->undoManager.canUndo()) << "no undo across a load";
    }
}

// With no audio device, or a host that keeps the plug-in suspended, no block
// follows a load: the macro controls and "randomise macro" start from what
// the load leaves.
TEST_F (PluginState, MacroValuesAreTheLoadedOnesBeforeAnyBlockRuns)
{
    setParameter ("macro1Value", 0.4f);
    setParameter ("macro3Value", 0.0f);
    // A block runs after each set of values, so the macro values the voice sees are known before
    // the save.
    process();
    const auto state = save (*processor);

    setParameter ("macro1Value", 0.9f);
    setParameter ("macro3Value", 0.7f);
    process();
    // The live values differ from the saved ones before the load, so the checks below can tell the
    // two apart.
    ASSERT_FLOAT_EQ (processor->getMacroValue (2), 0.7f);

    auto reopened = freshProcessor();
    // Loads over an instance that already has other values and into a new one; both must give the
    // same macro values.
    for (auto* p : { processor.get(), reopened.get() })
    {
        const char* what = p == processor.get() ? "over other values" : "in a new instance";
        load (*p, state);
        EXPECT_FLOAT_EQ (p->getMacroValue (0), 0.4f) << what;
        // macro2Value was never set, so its saved value is 0.
        EXPECT_EQ (p->getMacroValue (1), 0.0f) << what;
        EXPECT_EQ (p->getMacroValue (2), 0.0f) << what;

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // The values read before this block must already be the final ones; the block must not
        // move them.
        p->processBlock (buffer, midi);
        EXPECT_FLOAT_EQ (p->getMacroValue (0), 0.4f) << what << ", after a block";
        EXPECT_EQ (p->getMacroValue (2), 0.0f) << what << ", after a block";
    }
}

// The framework would reset every parameter the state does not name to its
// default; a project saved by an older version would lose the sound.
TEST_F (PluginState, ParametersWithoutAValueInTheStateKeepTheirCurrentOne)
{
    setParameter ("delayEnable", 1.0f);
    setParameter ("osc1Wave", 4.0f);
    setParameter ("character", 0.8f);

    // A version-3 state that names filterCutoff with a value and osc1Wave with none; every other
    // parameter must keep its current value.
    loadText ("<PARAMS velmoraStateVersion=\"3\"><PARAM id=\"filterCutoff\" value=\"2000\"/><PARAM id=\"osc1Wave\"/></PARAMS>");
    EXPECT_FLOAT_EQ (rawOf (*processor, "filterCutoff"), 2000.0f);
    EXPECT_FLOAT_EQ (rawOf (*processor, "delayEnable"), 1.0f);
    EXPECT_FLOAT_EQ (rawOf (*processor, "osc1Wave"), 4.0f) << "named without a value";
    EXPECT_FLOAT_EQ (rawOf (*processor, "character"), 0.8f);
    EXPECT_FLOAT_EQ (processor->parameters.getParameter ("delayEnable")->getValue(), 1.0f);
    // The parameter tree's own copy also keeps the kept values, so the next save does not drop
    // them.
    EXPECT_FLOAT_EQ (savedParameterValue ("delayEnable"), 1.0f);
    EXPECT_FLOAT_EQ (savedParameterValue ("osc1Wave"), 4.0f);

    // No velmoraStateVersion attribute, so the state is read as version 0: character goes to 0
    // while delayEnable is still kept.
    loadText ("<PARAMS><PARAM id=\"filterCutoff\" value=\"900\"/></PARAMS>");
    EXPECT_FLOAT_EQ (rawOf (*processor, "character"), 0.0f) << "a version-0 state predates the character stage";
    EXPECT_FLOAT_EQ (rawOf (*processor, "delayEnable"), 1.0f);
}

TEST_F (PluginState, OutOfRangeAndNonFiniteValuesAreForcedIntoRangeOnLoad)
{
    // Each entry breaks a different rule: above range, NaN, off an integer step, between on and
    // off, minus infinity, an unknown id, a NaN macro depth and a note and velocity out of range.
    loadText ("<PARAMS velmoraStateVersion=\"3\">"
              "<PARAM id=\"filterCutoff\" value=\"50000\"/><PARAM id=\"outputGain\" value=\"nan\"/>"
              "<PARAM id=\"osc1Semitone\" value=\"3.6\"/><PARAM id=\"legato\" value=\"0.5\"/>"
              "<PARAM id=\"drive\" value=\"-inf\"/><PARAM id=\"noSuchParameter\" value=\"1e9\"/>"
              "<MACROS><MACRO index=\"1\" depth=\"nan\"/></MACROS>"
              "<PATTERN><STEP index=\"2\" note=\"400\" vel=\"nan\"/></PATTERN></PARAMS>");

    // 50000 is above filterCutoff's range, so it is clamped to the top, 20000.
    EXPECT_FLOAT_EQ (rawOf (*processor, "filterCutoff"), 20000.0f);
    EXPECT_FLOAT_EQ (rawOf (*processor, "outputGain"), -6.0f);
    // osc1Semitone takes whole steps, so 3.6 goes to the nearest one, 4; legato's 0.5 likewise
    // becomes 1.
    EXPECT_FLOAT_EQ (rawOf (*processor, "osc1Semitone"), 4.0f);
    EXPECT_FLOAT_EQ (rawOf (*processor, "legato"), 1.0f);
    auto* drive = processor->parameters.getParameter ("drive");
    // Minus infinity has no nearest legal value, so drive takes its default, converted from
    // normalised to raw for the comparison.
    EXPECT_FLOAT_EQ (rawOf (*processor, "drive"), drive->convertFrom0to1 (drive->getDefaultValue()));
    // Note 400 is clamped to 127, and the NaN velocity is replaced by 0.72.
    EXPECT_EQ (processor->getSeqStepNote (2), 127);
    EXPECT_FLOAT_EQ (processor->getSeqStepVelocity (2), 0.72f);

    const auto text = savedTree (*processor).createXml()->toString();
    // The text of the next save is searched for any NaN or infinity written back.
    EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf")) << "nothing non-finite is saved back";
}

//==============================================================================
TEST_F (PluginState, ALoadResetsTheAudioSideOnceAtTheStartOfTheNextBlock)
{
    // With latch on, note 60 stays held after its block, which gives the reset something to clear.
    processor->setLatchNotes (true);
    processor->enqueueNoteOn (60, 0.8f);
    process();
    ASSERT_TRUE (isHeld (60));
    processor->setPreviewLoop (true);

    // The load applies its own save, so any change seen afterwards comes from the reset rather
    // than from new values.
    load (*processor, save (*processor));
    EXPECT_TRUE (isHeld (60)) << "nothing happens before the audio thread runs";

    processor->enqueueNoteOn (64, 0.8f); // queued after the load, so applied after the reset
    // In this one block the reset runs first and then the queued note 64, so 60 is released, 64 is
    // held, and latch and preview loop are both off.
    process();
    EXPECT_FALSE (isHeld (60));
    EXPECT_TRUE (isHeld (64));
    EXPECT_FALSE (processor->latchNotes.load());
    EXPECT_FALSE (processor->isPreviewLoopOn());
    EXPECT_EQ (processor->getEngine().currentNote(), 64);

    // A second block must not reset again, or note 64 would be released.
    process();
    EXPECT_TRUE (isHeld (64)) << "one load, one reset";
}

TEST_F (PluginState, ALoadTellsTheEditorAndARefusedOneDoesNot)
{
    MessageCounter macrosChanged, stateLoaded;
    processor->macrosChangedBroadcaster.addChangeListener (&macrosChanged);
    processor->stateLoadedBroadcaster.addChangeListener (&stateLoaded);

    const auto state = save (*processor);
    // wrap turns text into the load's wrapper, but "not xml" does not parse, so the load must be
    // refused and neither broadcaster sent.
    load (*processor, wrap ("not xml"));
    // Runs what is posted to the message loop, so any message from the refused load would be
    // counted before the check.
    ASSERT_TRUE (velmora::test::pumpPostedMessages()) << "the message loop never turned";
    EXPECT_EQ (macrosChanged.messages + stateLoaded.messages, 0);

    load (*processor, state);
    // Waits until both counters have moved, since each message arrives through the message loop
    // rather than during the load.
    EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return macrosChanged.messages > 0 && stateLoaded.messages > 0; }))
        << "the load never told the editor";
    // Another turn of the loop lets any later duplicate arrive, so the counts of exactly one mean
    // something.
    ASSERT_TRUE (velmora::test::pumpPostedMessages()) << "the message loop never turned";
    EXPECT_EQ (macrosChanged.messages, 1);
    EXPECT_EQ (stateLoaded.messages, 1);

    // The counters are locals, so they are removed before they go out of scope.
    processor->macrosChangedBroadcaster.removeChangeListener (&macrosChanged);
    processor->stateLoadedBroadcaster.removeChangeListener (&stateLoaded);
}

// What the wrappers hear of a load: a change of the parameters' info, which
// a CLAP host answers by reading every value again. Told once the loaded
// values are in place and with the state lock free (the host reads back at
// once, perhaps from another thread), and never as a program change or a
// change beside the parameters, which VST3 hosts answer by moving their
// program or marking the project edited. Refused bytes tell nothing.
TEST_F (PluginState, AnAcceptedLoadTellsTheHostOnceToReadTheValuesAgain)
{
    // One entry for each notice: the flags sent, the cutoff the listener could read at that
    // moment, and whether another thread could take the state lock.
    struct Told
    {
        juce::AudioProcessorListener::ChangeDetails details;
        float cutoff;
        bool stateLockFree;
    };
    struct HostDisplay : juce::AudioProcessorListener
    {
        explicit HostDisplay (VelmoraAudioProcessor& p) : processor (p) {}
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            bool free = false;
            // The probe runs on its own thread because a lock the current thread already holds
            // could be re-entered and would look free.
            std::thread ([&] {
                if ((free = processor.getStateLock().tryEnter()))
                    processor.getStateLock().exit();
            }).join();
            told.push_back ({ details, rawOf (processor, "filterCutoff"), free });
        }
        VelmoraAudioProcessor& processor;
        std::vector<Told> told;
    };

    setParameter ("filterCutoff", 1234.0f);
    const auto state = save (*processor);
    // The live value differs from the saved one, so the cutoff recorded at notice time shows
    // whether the load had already written its values.
    setParameter ("filterCutoff", 300.0f);

    HostDisplay host (*processor);
    processor->addListener (&host);
    // Wrapped text that is not XML and the first half of a valid block; both must be refused
    // without a notice.
    for (const auto& refused : { wrap ("velmora"), juce::MemoryBlock (state.getData(), state.getSize() / 2) })
        load (*processor, refused);
    EXPECT_TRUE (host.told.empty()) << "refused bytes told the host";
    ASSERT_FLOAT_EQ (rawOf (*processor, "filterCutoff"), 300.0f);

    load (*processor, state);
    processor->removeListener (&host);
    // Exactly one notice for one accepted load.
    ASSERT_EQ (host.told.size(), 1u);
    const auto& told = host.told.front();
    EXPECT_TRUE (told.details.parameterInfoChanged);
    EXPECT_FALSE (told.details.programChanged);
    EXPECT_FALSE (told.details.nonParameterStateChanged);
    EXPECT_FALSE (told.details.latencyChanged);
    EXPECT_FLOAT_EQ (told.cutoff, 1234.0f) << "told before the loaded values were in place";
    EXPECT_TRUE (told.stateLockFree) << "told while the state lock was held";
}

//==============================================================================
TEST_F (PluginState, AReopenedProjectRespondsToItsLearnedControllerAndTheHostSeesTheValue)
{
    learn ("filterCutoff", 74);
    const auto project = save (*processor);

    auto reopened = freshProcessor();
    HostValueListener host;
    reopened->addListener (&host);
    load (*reopened, project);
    // The flag is cleared after the load so the check below can show that the controller alone
    // sets it.
    reopened->presetDirty.store (false);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // CC 74 at 127 is the top of the controller range, so the learned cutoff goes to the top of
    // its range, 20000, inside this block.
    midi.addEvent (cc (74, 127), 0);
    reopened->processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (rawOf (*reopened, "filterCutoff"), 20000.0f) << "at once";

    // The timer is called by hand to push the change out, and the host must then receive the
    // normalised value 1.0.
    reopened->timerCallback();
    EXPECT_FLOAT_EQ (host.lastValue[reopened->paramIndexForId ("filterCutoff")], 1.0f);
    EXPECT_FLOAT_EQ (savedTree (*reopened).getChildWithProperty ("id", "filterCutoff").getProperty ("value"), 20000.0f);
    EXPECT_TRUE (reopened->presetDirty.load());
    reopened->removeListener (&host);
}

TEST_F (PluginState, MidiLearnAndPageChangedAfterALoadAreSavedAndRestored)
{
    learn ("filterCutoff", 74);
    // An armed learn for drive stays open across the load below.
    processor->beginMidiLearn ("drive");
    load (*processor, wrap ("<PARAMS velmoraStateVersion=\"3\"><MIDILEARN><MAP cc=\"30\" param=\"lfo1Rate\"/></MIDILEARN></PARAMS>"));
    // Controller 74 was learned before the load but is not in the loaded map, so it is gone.
    EXPECT_EQ (processor->getMidiLearn().parameterForController (74), -1) << "the state's map replaces the whole map";
    EXPECT_EQ (processor->getMidiLearn().parameterForController (30), processor->paramIndexForId ("lfo1Rate"));
    EXPECT_TRUE (processor->isMidiLearnArmedFor ("drive")) << "an armed learn is left alone";

    // The next controller, 21, completes the learn armed before the load, which proves it survived
    // the load.
    processMidi ({ cc (21, 0) });
    processor->activeView.store (2);
    auto reopened = freshProcessor();
    load (*reopened, save (*processor));
    EXPECT_EQ (reopened->getMidiLearn().parameterForController (21), reopened->paramIndexForId ("drive"));
    EXPECT_EQ (reopened->getMidiLearn().parameterForController (30), reopened->paramIndexForId ("lfo1Rate"));
    EXPECT_EQ (reopened->activeView.load(), 2);
}

//==============================================================================
// Well-formed XML is applied whatever it is: unknown tags, IDs and
// attributes are ignored and missing sections take their defaults.
TEST_F (PluginState, WellFormedForeignXmlIsAppliedWithDefaultsForWhatIsMissing)
{
    learn ("drive", 7);
    processor->setMacroName (2, "CUSTOM");
    processor->setSeqStep (3, 50, false, false, 0.7f);
    processor->setSeqStepCount (32);
    processor->setPresetNameAndSource ("Mine", "user:mine.xml");
    processor->activeView.store (4);
    processor->canvasDisclosure = 2;
    processor->presetDirty.store (true);

    // A foreign root that holds unknown elements, an extra attribute, an unknown id and a PARAM
    // with no id; only the filterCutoff value applies.
    loadText ("<OtherPlugin foo=\"1\"><UNKNOWN x=\"1\"><DEEPER/></UNKNOWN>"
              "<PARAM id=\"filterCutoff\" value=\"1000\" extra=\"y\"/><PARAM id=\"noSuch\" value=\"3\"/>"
              "<PARAM value=\"5\"/></OtherPlugin>");

    EXPECT_FLOAT_EQ (rawOf (*processor, "filterCutoff"), 1000.0f);
    EXPECT_EQ (processor->getMidiLearn().parameterForController (7), -1);
    // Every section the XML lacks goes to its defaults: macro 2 is named WEIGHT, the pattern has
    // 16 empty steps, and the preset name and source are empty.
    EXPECT_EQ (processor->getMacroName (2), "WEIGHT");
    EXPECT_EQ (processor->getSeqStepCount(), 16);
    EXPECT_EQ (processor->getSeqStepNote (3), -1);
    EXPECT_EQ (processor->getPresetName(), "");
    EXPECT_EQ (processor->getPresetSource(), "");
    EXPECT_FALSE (processor->presetDirty.load());
    EXPECT_EQ (processor->activeView.load(), 0);
    EXPECT_EQ (processor->canvasDisclosure, 0);

    const auto saved = savedTree (*processor);
    EXPECT_EQ (saved.getType().toString(), "PARAMS") << "saved again in this program's own form";
    // The unknown element stays in the parameter tree and is written back out until a later load
    // replaces the tree.
    EXPECT_TRUE (saved.getChildWithName ("UNKNOWN").isValid()) << "carried until the next load";
}

// Whatever a host hands over that is not a well-formed state in the
// framework's wrapper is refused as a whole: no value changes, no reset.
TEST_F (PluginState, BadDataIsRefusedAndChangesNothing)
{
    setParameter ("filterCutoff", 777.0f);
    learn ("drive", 7);
    processor->setSeqStep (1, 45, false, true, 0.6f);
    processor->setPresetNameAndSource ("Kept", "user:kept.xml");
    processor->enqueueNoteOn (60, 0.8f);
    // The note is held before the refused loads, so a reset scheduled by any of them would show at
    // the end.
    process();

    const auto valid = save (*processor);
    const auto* bytes = static_cast<const char*> (valid.getData());
    // 50000 opening and 50000 closing tags, so a parser has to cope with nesting that deep.
    const juce::String deep = juce::String::repeatedString ("<PARAMS>", 50000) + juce::String::repeatedString ("</PARAMS>", 50000);

    juce::MemoryBlock noise (4096);
    // A fixed seed gives the same noise on every run, so a failure can be reproduced.
    juce::Random (99).fillBitsRandomly (noise.getData(), noise.getSize());

    struct Case { const char* what; juce::MemoryBlock data; };
    // Empty input, noise, three cut-off blocks, bare XML without the wrapper, and wrapped text
    // that is not XML, does not parse, nests deeply, uses a DOCTYPE with entities or has text
    // content.
    std::vector<Case> cases = {
        { "nothing", {} },
        { "random bytes", noise },
        { "a block cut after the header", juce::MemoryBlock (bytes, 12) },
        { "a block cut in the middle", juce::MemoryBlock (bytes, valid.getSize() / 2) },
        { "a block cut just before the end", juce::MemoryBlock (bytes, valid.getSize() - 20) },
        { "XML without the wrapper", juce::MemoryBlock ("<PARAMS/>", 9) },
        { "text that is not XML", wrap ("velmora") },
        { "XML that does not parse", wrap ("<PARAMS><PARAM id=\"drive\" value=\"1\"></PARAMS>") },
        { "nesting fifty thousand deep", wrap (deep) },
        { "a DOCTYPE with entities", wrap ("<!DOCTYPE PARAMS [<!ENTITY a \"aaaa\">]><PARAMS x=\"&a;\"/>") },
        { "text content", wrap ("<PARAMS>hello</PARAMS>") },
    };

    for (const auto& c : cases)
    {
        // Each case goes straight to setStateInformation, and the next save must still equal the
        // state saved before it.
        processor->setStateInformation (c.data.getData(), (int) c.data.getSize());
        EXPECT_EQ (save (*processor), valid) << c.what;
    }
    // The valid bytes with a negative size must be refused as well.
    processor->setStateInformation (valid.getData(), -5);
    EXPECT_EQ (save (*processor), valid) << "a negative size";

    process();
    // Note 60 still held after a block proves that none of the refused loads scheduled a reset.
    EXPECT_TRUE (isHeld (60)) << "no reset was requested";
}
} // namespace

namespace
{
// Every parameter at a random normalised value, as a host's automation or a
// randomiser leaves it.
void randomisePatch (VelmoraAudioProcessor& p, juce::Random& random)
{
    // nextFloat gives values from 0 up to but not including 1, so a normalised value of exactly 1
    // is never chosen.
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
    // A note plays in every patch; the limiter guards the comparison's level.
    p.parameters.getParameter ("performMode")->setValueNotifyingHost (0.0f);
}

std::vector<float> renderPhrase (VelmoraAudioProcessor& p)
{
    // Both instances are prepared at the same fixed rate and block size before rendering, so their
    // output can be compared sample by sample.
    p.prepareToPlay (48000.0, 256);
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, 256);
    // 40 blocks of 256 samples: note 40 starts at sample 17 of block 1 and stops at sample 3 of
    // block 30, so the phrase has a held part and a release tail.
    for (int block = 0; block < 40; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 1)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40, 0.9f), 17);
        if (block == 30)
            midi.addEvent (juce::MidiMessage::noteOff (1, 40), 3);
        // The buffer is cleared before each block so the output holds only what that block wrote.
        buffer.clear();
        p.processBlock (buffer, midi);
        // For each block, channel 0 is appended and then channel 1, which gives 40 × 2 × 256 =
        // 20480 samples.
        for (int c = 0; c < 2; ++c)
            out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples());
    }
    return out;
}
} // namespace

// A value on a skewed range that the normalised form does not carry back to
// the same float: the very case a reloaded project met.
TEST_F (PluginState, AReloadedProjectHoldsEveryValueToTheFloatAndSavesTheSameBytes)
{
    // The normalised value 0.255069 on osc1DcwDecay's skewed range does not map back to the same
    // float once it goes through its normalised form.
    processor->parameters.getParameter ("osc1DcwDecay")->setValueNotifyingHost (0.255069f);
    const auto first = save (*processor);

    auto reloaded = freshProcessor();
    load (*reloaded, first);
    // EXPECT_EQ rather than EXPECT_FLOAT_EQ: the reloaded raw value must match to the last bit.
    EXPECT_EQ (rawOf (*reloaded, "osc1DcwDecay"), rawOf (*processor, "osc1DcwDecay"));
    EXPECT_EQ (save (*reloaded), first);
}

TEST_F (PluginState, RandomPatchesReloadToTheSameRawValuesBytesAndSound)
{
    // A fixed seed makes all twelve patches the same on every run.
    juce::Random random (20261215);
    for (int patch = 0; patch < 12; ++patch)
    {
        SCOPED_TRACE ("patch " + std::to_string (patch));
        auto original = freshProcessor();
        randomisePatch (*original, random);
        const auto saved = save (*original);

        auto reloaded = freshProcessor();
        load (*reloaded, saved);
        int differing = 0;
        for (auto* parameter : original->getParameters())
        {
            // The cast to a reference throws if a parameter is not a RangedAudioParameter, which
            // ends the test instead of giving a wrong id.
            const auto& id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
            // Raw values are compared exactly, so even one-ulp drift is counted.
            if (rawOf (*original, id.toRawUTF8()) != rawOf (*reloaded, id.toRawUTF8()))
                ++differing;
        }
        EXPECT_EQ (differing, 0) << "raw values changed by the reload";
        EXPECT_EQ (save (*reloaded), saved) << "save, load and save again";

        // A third instance loaded from the reloaded one's save, so two reloads in a row must still
        // sound the same.
        auto again = freshProcessor();
        load (*again, save (*reloaded));
        EXPECT_TRUE (renderPhrase (*reloaded) == renderPhrase (*again)) << "a reload of the reload renders bit for bit";
    }
}

// A host may load on a thread of its own; the parameter state the editor and
// the framework read then holds the loaded values to the float by the next
// tick of the message thread.
TEST_F (PluginState, AStateLoadedOnAHostThreadReachesTheParameterStateExactly)
{
    juce::Random random (62);
    auto source = freshProcessor();
    randomisePatch (*source, random);
    const auto saved = save (*source);

    // The load runs on a thread other than the one running the test, and the join makes sure it
    // has finished before the message loop is pumped.
    std::thread host ([&] { load (*processor, saved); });
    host.join();
    // What the load handed to the message thread has run.
    ASSERT_TRUE (velmora::test::pumpPostedMessages()) << "the message loop never turned";

    int differing = 0;
    // Each PARAM value in a copy of the parameter state must equal the raw value exactly, so the
    // tree holds the loaded floats rather than rounded ones.
    for (const auto& child : processor->parameters.copyState())
        if (child.hasType ("PARAM"))
            if ((float) child["value"] != rawOf (*processor, child["id"].toString().toRawUTF8()))
                ++differing;
    EXPECT_EQ (differing, 0);
    EXPECT_EQ (save (*processor), saved);
}
