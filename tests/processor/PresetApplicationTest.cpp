/*
 * Tests how presets apply to the processor: the init preset a new instance starts from, defaults
 * for parameters a preset leaves out, presets written from the current sound, the pattern lock,
 * macros reset to zero, the modified flag, undo history, bad values, and the factory presets the
 * host sees as programs. The helpers parse XML text, decode a saved state into a ValueTree and
 * give the set of ids init_clean.xml must name. The Presets fixture adds parameter defaults as raw
 * values, a pattern-step check, a five-step pattern to overwrite, and a preset that brings its own
 * pattern, root and division. Unlike a state load, a preset load resets what it does not name.
 */
#include "processor/PresetCatalogue.h"
#include "support/LogCapture.h"
#include "support/ProcessorFixture.h"
#include "ProcessorTestHelpers.h"

#include <cmath>
#include <map>
#include <set>

using velmora::test::LogCapture;
using velmora::test::ProcessorTest;

namespace
{
// A parse failure is recorded with the offending text, and the null result is still returned to
// the caller.
std::unique_ptr<juce::XmlElement> xmlOf (const juce::String& text)
{
    auto xml = juce::parseXML (text);
    EXPECT_NE (xml, nullptr) << text;
    return xml;
}

// The state is read back through the same wrapper a host gets; if it cannot be read, an invalid
// tree is returned.
juce::ValueTree savedTreeOf (VelmoraAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// The parameters that "init_clean.xml" names: every sound parameter up to the
// LFO, the perform and arp settings, the first matrix slot's source, mode,
// curve and first target, the second slot's source and the limiter.
const std::set<juce::String>& initCleanParameters()
{
    static const std::set<juce::String> ids {
        "osc1Wave", "osc1DcwDepth", "osc1DcwAttack", "osc1DcwDecay", "osc1DcwSustain", "osc1DcwRelease",
        "osc1Level", "osc1PulseWidth", "osc1Semitone", "osc1Fine", "syncOsc1", "osc2Wave", "osc2DcwDepth",
        "osc2DcwAttack", "osc2DcwDecay", "osc2DcwSustain", "osc2DcwRelease", "osc2Level", "osc2Detune",
        "osc2DetuneHz", "detuneMode", "osc2PhaseOffset", "osc2PulseWidth", "osc2Semitone", "osc2Fine", "syncOsc2",
        "oscRelation", "oscDrift", "subMode", "subWave", "subOctave", "subSemitone", "subFine", "subDcwDepth",
        "subLevel", "subDriveSend", "subRouting", "noiseLevel", "noiseColour", "noiseRouting", "noiseHpf", "mode",
        "driveMix", "drive", "velToDrive", "driveGain", "driveAutoMakeup", "driveMode", "drivePosition",
        "feedbackAmount", "feedbackTone", "feedbackPosition", "filterEnabled", "filterCutoff", "filterReso",
        "filterEnvAmount", "velToFilterEnv", "filterModel", "phaseMix", "phaseStereo", "phaseNotch", "filterAttack",
        "filterDecay", "filterSustain", "filterRelease", "ampAttack", "ampDecay", "ampSustain", "ampRelease",
        "velToAmpEnv", "ampEnvCurve", "glideTime", "legato", "phaseMode", "stereoMode", "stereoWidth", "octave",
        "reeseBeat", "reeseSpread", "reeseLock", "pdMorphAmount", "monoLowEnabled", "monoLowFreq", "outputGain",
        "lfo1Rate", "lfo1Depth", "lfo1Shape", "lfo1Sync", "lfoSyncBpm", "lfo1Phase", "lfo1Retrig",
        "keyRoot", "keyScale", "performMode", "holdReleaseMode", "seqRetrigger", "patternRoot", "patternSyncDiv",
        "arpMode", "arpRate", "arpOctaves", "arpGate", "arpSwing",
        "mod1Source", "matrix1Mode", "matrix1Curve", "mod1Target1Dest", "mod1Target1Depth", "mod2Source",
        "limiterEnable", "limiterCeilingDb", "limiterReleaseMs",
    };
    // The set is built on the first call and kept; test InitCleanNamesItsParametersAndNothingElse
    // checks that it has 112 ids.
    return ids;
}

class Presets : public ProcessorTest
{
protected:
    // The default is stored normalised, so it is converted to the raw value that rawValue reports.
    // The id must exist, because the pointer is used unchecked.
    float defaultOf (const juce::String& id)
    {
        auto* parameter = processor->parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    // Each message names the step index, so a failure says which step is wrong.
    void expectPatternStep (int index, int note, int flags) const
    {
        EXPECT_EQ (processor->getSeqStepNote (index), note) << "step " << index;
        EXPECT_EQ (processor->getSeqStepFlags (index), flags) << "step " << index;
    }

    // Five steps: step 0 is note 40 accented (flags 2) and step 3 is note 43 tied (flags 1); the
    // other steps stay empty.
    void writeShortPattern()
    {
        processor->setSeqStepCount (5);
        processor->setSeqStep (0, 40, false, true, 0.9f);
        processor->setSeqStep (3, 43, true, false, 0.6f);
    }

    // A preset with a 12-step pattern whose only filled step is index 1 (note 50, no flags), root
    // 48, sync division 2 and a cutoff of 700.
    static constexpr const char* patternPreset =
        "<PARAMS><PARAM id=\"filterCutoff\" value=\"700\"/><PARAM id=\"patternRoot\" value=\"48\"/>"
        "<PARAM id=\"patternSyncDiv\" value=\"2\"/>"
        "<PATTERN stepCount=\"12\"><STEP index=\"1\" note=\"50\" tie=\"0\" accent=\"0\" vel=\"0.5\"/></PATTERN>"
        "</PARAMS>";
};
} // namespace

//==============================================================================
TEST_F (Presets, ANewInstanceStartsFromInitCleanOverTheLayoutDefaults)
{
    // The four parameters whose init-clean value differs from the layout default; every other
    // parameter must sit at its default.
    const std::map<juce::String, float> changed {
        { "osc1DcwDepth", 1.0f }, { "ampRelease", 0.18f }, { "mod1Target1Depth", 0.4f }, { "character", 0.0f },
    };
    int parameters = 0;
    for (auto* parameter : processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        const auto it = changed.find (id);
        // Parameters outside the map are expected at their layout default, converted to raw.
        const float expected = it != changed.end() ? it->second : defaultOf (id);
        EXPECT_FLOAT_EQ (rawValue (id), expected) << id;
        EXPECT_FLOAT_EQ (savedParameterValue (id), expected) << id << " in the saved state";
        ++parameters;
    }
    // 365 is the parameter count this test checks.
    EXPECT_EQ (parameters, 365);

    EXPECT_EQ (processor->getPresetName(), "init clean");
    EXPECT_EQ (processor->getPresetSource(), "factory:init_clean.xml");
    EXPECT_FALSE (processor->presetDirty.load());
    EXPECT_EQ (processor->getSeqStepCount(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (processor->getSeqStepNote (i), -1);
    EXPECT_EQ (processor->getMacroName (0), "GROW");
    EXPECT_EQ (processor->getMacroName (3), "AIR");
    // Applying init clean during construction leaves nothing on the undo stack.
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (Presets, InitCleanNamesItsParametersAndNothingElse)
{
    const auto xml = velmora::presets::loadFactoryPresetXml ("init_clean.xml");
    ASSERT_NE (xml, nullptr);
    const auto tree = juce::ValueTree::fromXml (*xml);

    std::set<juce::String> named;
    for (const auto& child : tree)
    {
        if (child.hasType ("PARAM"))
        {
            // insert returns false in .second when an id is already in the set, so a duplicate
            // PARAM fails with its id.
            EXPECT_TRUE (named.insert (child["id"].toString()).second) << "named twice: " << child["id"].toString();
        }
    }
    EXPECT_EQ (named.size(), 112u);
    EXPECT_EQ (named, initCleanParameters());

    // The file has no version attribute, so every load reads it as version 0 and upgrades it.
    EXPECT_FALSE (tree.hasProperty ("velmoraStateVersion")) << "upgraded from version 0 on every load";
    EXPECT_FALSE (tree.getChildWithName ("PATTERN").isValid());
    // The file leaves out the pattern but defines all four macros.
    EXPECT_EQ (tree.getChildWithName ("MACROS").getNumChildren(), 4);
}

// A preset is a whole sound: what it leaves out is the layout's default, not
// what the sound before it had. A state keeps the other rule (PluginState).
TEST_F (Presets, ParametersThePresetDoesNotNameTakeTheirDefault)
{
    setParameter ("delayEnable", 1.0f);
    setParameter ("reverbMix", 0.8f);
    setParameter ("delayTimeMs", 450.0f);
    setParameter ("filterCutoff", 300.0f);
    // delayEnable, reverbMix and delayTimeMs are not in init_clean.xml, so they must go back to
    // their defaults; filterCutoff is in it.
    processor->loadInitPreset();

    for (const auto* id : { "delayEnable", "reverbMix", "delayTimeMs" })
    {
        EXPECT_EQ (rawValue (id), defaultOf (id)) << id;
        // The saved tree and the host's normalised value must agree with the raw default, or the
        // next save or host read would bring the old values back.
        EXPECT_EQ (savedParameterValue (id), defaultOf (id)) << id << " in the saved state";
        EXPECT_FLOAT_EQ (processor->parameters.getParameter (id)->getValue(),
                         processor->parameters.getParameter (id)->getDefaultValue())
            << id << " as the host reads it";
    }
    EXPECT_FLOAT_EQ (rawValue ("filterCutoff"), 20000.0f) << "named by the preset";
    // The file reads as version 0, so character is set to 0, as for a version-0 state.
    EXPECT_FLOAT_EQ (rawValue ("character"), 0.0f) << "a file from before the character amount plays without it";
    EXPECT_FALSE (processor->presetDirty.load());
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (Presets, APresetWrittenFromTheCurrentSoundHoldsEverySectionOnce)
{
    // A preset is the sound alone: the checks show 365 PARAMs, four macros, a pattern section and
    // no MIDILEARN or UISTATE.
    const auto xml = processor->createPresetXml();
    ASSERT_NE (xml, nullptr);
    const auto tree = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (tree.getType().toString(), "PARAMS");
    EXPECT_EQ ((int) tree["velmoraStateVersion"], 3);
    EXPECT_EQ (countChildren (tree, "PARAM"), 365);
    EXPECT_EQ (tree.getChildWithName ("MACROS").getNumChildren(), 4);
    const auto pattern = tree.getChildWithName ("PATTERN");
    EXPECT_EQ ((int) pattern["stepCount"], 16);
    // The default pattern has 16 empty steps, and the preset writes no step children for it.
    EXPECT_EQ (pattern.getNumChildren(), 0);
    EXPECT_EQ (countChildren (tree, "MIDILEARN") + countChildren (tree, "UISTATE"), 0);
}

TEST_F (Presets, APresetCarriesTheSoundTheMacrosAndThePatternToAnotherInstance)
{
    setParameter ("filterCutoff", 1234.0f);
    setParameter ("osc1Wave", 4.0f);
    setParameter ("delayEnable", 1.0f);
    processor->setMacroName (2, "BITE");
    writeShortPattern();
    const auto xml = processor->createPresetXml();

    // The second instance is never prepared, so loadPreset must work without prepareToPlay.
    auto other = std::make_unique<VelmoraAudioProcessor>();
    other->loadPreset (*xml);
    // Every parameter's raw value is compared, not only the ones set above.
    for (auto* parameter : processor->getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID();
        EXPECT_FLOAT_EQ (other->parameters.getRawParameterValue (id)->load(), rawValue (id)) << id;
    }
    EXPECT_EQ (other->getMacroName (2), "BITE");
    EXPECT_EQ (other->getSeqStepCount(), 5);
    EXPECT_EQ (other->getSeqStepNote (3), 43);
    EXPECT_EQ (other->getSeqStepFlags (0), velmora::PatternStep::accentFlag);
    // Loading a preset does not rename the instance; setting the name is up to whoever calls
    // loadPreset.
    EXPECT_EQ (other->getPresetName(), "init clean") << "naming is the caller's business";
}

TEST_F (Presets, WithoutThePatternLockThePresetBringsItsPattern)
{
    writeShortPattern();
    processor->setPreviewLoop (true);
    // false means no pattern lock, so the preset's pattern replaces the five-step one.
    processor->loadPresetXml (*xmlOf (patternPreset), false);

    EXPECT_EQ (processor->getSeqStepCount(), 12);
    // Step 0 held note 40 before the load, and after it step 0 is empty, so the old steps were
    // cleared and not merged.
    expectPatternStep (0, -1, 0);
    expectPatternStep (1, 50, 0);
    EXPECT_FLOAT_EQ (rawValue ("patternRoot"), 48.0f);
    EXPECT_FLOAT_EQ (rawValue ("patternSyncDiv"), 2.0f);
    EXPECT_FLOAT_EQ (rawValue ("filterCutoff"), 700.0f);

    // A preset with no pattern brings the empty one.
    processor->loadPresetXml (*xmlOf ("<PARAMS/>"), false);
    // With no pattern in the preset, the default 16-step empty pattern takes over.
    EXPECT_EQ (processor->getSeqStepCount(), 16);
    expectPatternStep (1, -1, 0);
}

TEST_F (Presets, WithThePatternLockThePatternItsRootAndDivisionAndThePreviewLoopStay)
{
    writeShortPattern();
    setParameter ("patternRoot", 36.0f);
    setParameter ("patternSyncDiv", 6.0f);
    processor->setPreviewLoop (true);

    // true means pattern lock: the steps, root, division and preview loop stay, and the rest of
    // the sound comes from the preset.
    processor->loadPresetXml (*xmlOf (patternPreset), true);

    EXPECT_EQ (processor->getSeqStepCount(), 5);
    expectPatternStep (0, 40, velmora::PatternStep::accentFlag);
    expectPatternStep (1, -1, 0);
    expectPatternStep (3, 43, velmora::PatternStep::tieFlag);
    EXPECT_FLOAT_EQ (rawValue ("patternRoot"), 36.0f);
    EXPECT_FLOAT_EQ (rawValue ("patternSyncDiv"), 6.0f);
    // The kept root must also be in the parameter tree, or the next save would write the preset's
    // 48.
    EXPECT_FLOAT_EQ (savedParameterValue ("patternRoot"), 36.0f);
    EXPECT_FLOAT_EQ (rawValue ("filterCutoff"), 700.0f) << "the rest of the sound comes from the preset";
    EXPECT_TRUE (processor->isPreviewLoopOn());
    EXPECT_FALSE (processor->presetDirty.load());

    const auto saved = savedTreeOf (*processor);
    // The saved state holds one PATTERN section, the kept one with 5 steps.
    EXPECT_EQ (countChildren (saved, "PATTERN"), 1);
    EXPECT_EQ ((int) saved.getChildWithName ("PATTERN")["stepCount"], 5);
}

// The parameter tree writes pending values into its state through the undo
// manager when it flushes: on its own timer, or on any copy of the state. A
// kept root or division must not be waiting for that flush after the load.
TEST_F (Presets, WithThePatternLockNothingIsLeftToUndoOnceTheTreeHasFlushed)
{
    // Captureless lambdas convert to the plain function pointer held here.
    struct Flush { const char* what; void (*run) (VelmoraAudioProcessor&); };
    const Flush flushes[] = {
        { "a copy of the state", [] (VelmoraAudioProcessor& p) { p.parameters.copyState(); } },
        // The tree's own flush timer runs within this time on a quiet
        // machine; what is checked after it is that nothing is left to
        // flush, so a fixed time on purpose.
        { "the message loop", [] (VelmoraAudioProcessor&) { velmora::test::pumpMessages (400); } },
    };

    for (const auto& flush : flushes)
    {
        setParameter ("patternRoot", 36.0f);
        setParameter ("patternSyncDiv", 6.0f);
        // Flushes the values set above into the tree first, so any undo entry after the load can
        // only come from the load.
        processor->parameters.copyState();

        processor->loadPresetXml (*xmlOf (patternPreset), true);
        EXPECT_FALSE (processor->undoManager.canUndo()) << flush.what << ": right after the load";
        // Each flush runs after the check right after the load, so a change written late by a
        // flush is caught.
        flush.run (*processor);
        EXPECT_FALSE (processor->undoManager.canUndo()) << flush.what;
        EXPECT_FLOAT_EQ (rawValue ("patternRoot"), 36.0f) << flush.what;
        EXPECT_FLOAT_EQ (rawValue ("patternSyncDiv"), 6.0f) << flush.what;
        // The host-facing normalised value, converted back to raw, must also be 36.
        EXPECT_FLOAT_EQ (processor->parameters.getParameter ("patternRoot")->convertFrom0to1 (
                             processor->parameters.getParameter ("patternRoot")->getValue()),
                         36.0f)
            << flush.what;
        EXPECT_FLOAT_EQ (savedParameterValue ("patternSyncDiv"), 6.0f) << flush.what;
        EXPECT_FALSE (processor->presetDirty.load()) << flush.what;
    }
}

// A project's controller map and UI state stay in the parameter tree after it
// is reopened; a preset saved from there carries neither.
TEST_F (Presets, APresetSavedAfterAProjectLoadCarriesNoControllerMapOrUiState)
{
    ASSERT_GE (processor->beginMidiLearn ("filterCutoff"), 0);
    processMidi ({ juce::MidiMessage::controllerEvent (1, 74, 10) });
    processor->activeView.store (3);
    processor->setPresetNameAndSource ("project sound", "user:/tmp/project sound.xml");
    juce::MemoryBlock project;
    processor->getStateInformation (project);
    // Saving and loading through the state calls puts the MIDILEARN and UISTATE sections into the
    // parameter tree, which the asserts confirm.
    processor->setStateInformation (project.getData(), (int) project.getSize());
    ASSERT_EQ (countChildren (processor->parameters.state, "MIDILEARN"), 1);
    ASSERT_EQ (countChildren (processor->parameters.state, "UISTATE"), 1);

    const auto xml = processor->createPresetXml();
    ASSERT_NE (xml, nullptr);
    const auto preset = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (countChildren (preset, "MIDILEARN"), 0);
    EXPECT_EQ (countChildren (preset, "UISTATE"), 0);
    // The preset keeps its sound sections, macros and pattern, while leaving out the project-only
    // ones.
    EXPECT_EQ (countChildren (preset, "MACROS"), 1);
    EXPECT_EQ (countChildren (preset, "PATTERN"), 1);

    // The project itself still saves both.
    const auto saved = savedTreeOf (*processor);
    EXPECT_EQ (countChildren (saved, "MIDILEARN"), 1);
    EXPECT_EQ (saved.getChildWithName ("UISTATE")["presetName"].toString(), "project sound");
}

TEST_F (Presets, WithThePatternLockEveryPatternOfTheFileGoes)
{
    writeShortPattern();
    // A file with two PATTERN sections: under the lock, neither may replace or sit next to the
    // kept pattern.
    processor->loadPresetXml (*xmlOf ("<PARAMS>"
                                      "<PATTERN stepCount=\"9\"><STEP index=\"0\" note=\"70\"/></PATTERN>"
                                      "<PATTERN stepCount=\"11\"><STEP index=\"0\" note=\"71\"/></PATTERN>"
                                      "</PARAMS>"),
                              true);
    EXPECT_EQ (processor->getSeqStepCount(), 5);
    expectPatternStep (0, 40, velmora::PatternStep::accentFlag);
    // The parameter tree keeps a single PATTERN section, so a save cannot carry the file's
    // patterns along.
    EXPECT_EQ (countChildren (processor->parameters.state, "PATTERN"), 1);

    // The next save and reload keep the pattern as well.
    auto reopened = std::make_unique<VelmoraAudioProcessor>();
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    reopened->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (reopened->getSeqStepCount(), 5);
    EXPECT_EQ (reopened->getSeqStepNote (0), 40);
}

TEST_F (Presets, MacrosStartAtZeroWithTheirParameterAndSavedStateInAgreement)
{
    // A macro value set before the load must also go to zero.
    setParameter ("macro1Value", 0.5f);
    // The preset sets macro2Value to 0.7 and names macro index 1 SNARL; the value is dropped and
    // the name is kept.
    processor->loadPresetXml (*xmlOf ("<PARAMS><PARAM id=\"macro2Value\" value=\"0.7\"/>"
                                      "<MACROS><MACRO index=\"1\" name=\"SNARL\" dest=\"filterReso\" depth=\"0.3\"/></MACROS>"
                                      "</PARAMS>"),
                              false);
    for (int m = 0; m < 4; ++m)
    {
        const auto id = "macro" + juce::String (m + 1) + "Value";
        // All four views of each macro value are checked: the engine's value, the raw value, the
        // normalised value and the saved tree.
        EXPECT_EQ (processor->getMacroValue (m), 0.0f) << id;
        EXPECT_EQ (rawValue (id), 0.0f) << id;
        EXPECT_EQ (processor->parameters.getParameter (id)->getValue(), 0.0f) << id;
        EXPECT_EQ (savedParameterValue (id), 0.0f) << id << " in the saved state";
    }
    EXPECT_EQ (processor->getMacroName (1), "SNARL");
    EXPECT_EQ (processor->getMacroName (0), "GROW") << "a macro the preset leaves out gets its default";

    // A block after the load does not bring the preset's value back.
    process();
    // A block after the load must not bring back the 0.7 from the preset.
    EXPECT_EQ (processor->getMacroValue (1), 0.0f);
}

TEST_F (Presets, TheModifiedFlagFollowsEditsAndClearsOnLoads)
{
    EXPECT_FALSE (processor->presetDirty.load());
    setParameter ("filterReso", 0.3f);
    EXPECT_TRUE (processor->presetDirty.load()) << "a parameter move";

    processor->loadPreset (*xmlOf (patternPreset));
    EXPECT_FALSE (processor->presetDirty.load()) << "a preset load, whose own changes do not count";

    processor->setSeqStep (2, 60, false, false, 0.7f);
    EXPECT_TRUE (processor->presetDirty.load()) << "a pattern edit";
    // setPresetName alone leaves the flag set, while setPresetNameAndSource below clears it.
    processor->setPresetName ("renamed");
    EXPECT_TRUE (processor->presetDirty.load()) << "renaming changes nothing";
    processor->setPresetNameAndSource ("chosen", "user:chosen.xml");
    EXPECT_FALSE (processor->presetDirty.load());

    // A state load restores the flag it saved, modified or not.
    setParameter ("filterReso", 0.6f);
    juce::MemoryBlock dirtyState;
    processor->getStateInformation (dirtyState);
    processor->loadInitPreset();
    EXPECT_FALSE (processor->presetDirty.load());
    // A state load restores the saved flag even over a clean init preset; this is the opposite of
    // a preset load.
    processor->setStateInformation (dirtyState.getData(), (int) dirtyState.getSize());
    EXPECT_TRUE (processor->presetDirty.load());
    EXPECT_EQ (processor->getPresetName(), "chosen");
}

TEST_F (Presets, ALoadClearsTheUndoHistoryAndLeavesLearnAndPageAlone)
{
    ASSERT_GE (processor->beginMidiLearn ("filterCutoff"), 0);
    processMidi ({ juce::MidiMessage::controllerEvent (1, 74, 10) });
    processor->activeView.store (2);
    // A new transaction makes sure the probe change is an undo step of its own.
    processor->undoManager.beginNewTransaction();
    processor->parameters.state.setProperty ("probe", 1, &processor->undoManager);
    ASSERT_TRUE (processor->undoManager.canUndo());

    processor->loadPreset (*xmlOf (patternPreset));

    EXPECT_FALSE (processor->undoManager.canUndo());
    // The learned controller and the active page live outside the sound, so a preset load leaves
    // them as they were.
    EXPECT_EQ (processor->getMidiLearn().parameterForController (74), processor->paramIndexForId ("filterCutoff"));
    EXPECT_EQ (processor->activeView.load(), 2);
}

TEST_F (Presets, BadValuesAreMadeSafeAndXmlThatIsNoTreeChangesNothing)
{
    // NaN goes to the default, 1e9 to drive's top value of 24, minus infinity to the default, the
    // unknown id is ignored, and 9999 steps clamp to 128.
    processor->loadPreset (*xmlOf ("<PARAMS velmoraStateVersion=\"3\">"
                                   "<PARAM id=\"filterCutoff\" value=\"nan\"/><PARAM id=\"drive\" value=\"1e9\"/>"
                                   "<PARAM id=\"osc1Semitone\" value=\"-inf\"/><PARAM id=\"noSuchThing\" value=\"3\"/>"
                                   "<PATTERN stepCount=\"9999\"/></PARAMS>"));
    EXPECT_FLOAT_EQ (rawValue ("filterCutoff"), defaultOf ("filterCutoff"));
    EXPECT_FLOAT_EQ (rawValue ("drive"), 24.0f);
    EXPECT_FLOAT_EQ (rawValue ("osc1Semitone"), defaultOf ("osc1Semitone"));
    EXPECT_EQ (processor->getSeqStepCount(), 128);
    // Every normalised value must be finite after the load.
    for (auto* parameter : processor->getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));

    setParameter ("filterCutoff", 500.0f);
    writeShortPattern();
    processor->setPreviewLoop (true);
    processor->presetDirty.store (true);
    // A text element is not a preset tree, so loadPresetXml must change nothing, including the
    // preview loop and the modified flag.
    const std::unique_ptr<juce::XmlElement> text (juce::XmlElement::createTextElement ("just text"));
    processor->loadPresetXml (*text, false);
    EXPECT_FLOAT_EQ (rawValue ("filterCutoff"), 500.0f);
    EXPECT_EQ (processor->getSeqStepCount(), 5);
    EXPECT_TRUE (processor->isPreviewLoopOn());
    EXPECT_TRUE (processor->presetDirty.load());
}

//==============================================================================
TEST_F (Presets, TheHostSeesTheFactoryPresetsAsProgramsInCatalogueOrder)
{
    const velmora::presets::Catalogue catalogue;
    const auto entries = catalogue.allPresets();
    // The host sees 128 programs, one for each catalogue entry in order.
    ASSERT_EQ (processor->getNumPrograms(), 128);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (processor->getProgramName (i), entries[(size_t) i]->displayName) << i;
    // Indices outside 0 to 127 give an empty name rather than failing.
    EXPECT_EQ (processor->getProgramName (-1), "");
    EXPECT_EQ (processor->getProgramName (128), "");
    EXPECT_EQ (processor->getProgramName (500), "");
    EXPECT_EQ (processor->getCurrentProgram(), 0);

    // Programs cannot be renamed: program 3 keeps its catalogue name afterwards.
    processor->changeProgramName (3, "renamed");
    EXPECT_EQ (processor->getProgramName (3), entries[3]->displayName);
}

TEST_F (Presets, ChoosingAProgramLoadsItsPresetAndClampsTheIndex)
{
    struct Case { int index; int chosen; };
    // Inside the range the index is used as given; 500 clamps to 127 and -3 to 0.
    for (const auto& c : { Case { 5, 5 }, Case { 500, 127 }, Case { -3, 0 }, Case { 127, 127 } })
    {
        // The flag is set before each choice, so every program load must clear it.
        processor->presetDirty.store (true);
        processor->setCurrentProgram (c.index);
        EXPECT_EQ (processor->getCurrentProgram(), c.chosen) << c.index;
        EXPECT_EQ (processor->getPresetName(), processor->getProgramName (c.chosen));
        EXPECT_EQ (processor->getPresetSource(),
                   "factory:" + VelmoraAudioProcessor::allFactoryPresets()[(size_t) c.chosen].xml);
        EXPECT_FALSE (processor->presetDirty.load());
    }

    processor->setCurrentProgram (5); // "init performance canvas"
    EXPECT_EQ (processor->getPresetName(), "init performance canvas");
    // performMode reads 1 after program 5 loads, so the program applies its own values.
    EXPECT_EQ (rawValue ("performMode"), 1.0f);
}

TEST_F (Presets, AProgramChangeReplacesALockedPatternToo)
{
    writeShortPattern();
    // The lock is set directly; a program change ignores it and loads the program's empty pattern.
    processor->patternLock = true;
    processor->setCurrentProgram (0);
    EXPECT_EQ (processor->getSeqStepCount(), 16);
    expectPatternStep (0, -1, 0);
}

TEST_F (Presets, EveryShippedPresetLoadsQuietlyWithItsOwnInRangeValues)
{
    const auto presets = VelmoraAudioProcessor::allFactoryPresets();
    ASSERT_EQ (presets.size(), 128u);
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& entry = presets[i];
        const auto xml = velmora::presets::loadFactoryPresetXml (entry.xml);
        ASSERT_NE (xml, nullptr) << entry.xml;

        // Each preset gets its own capture, so a log line is tied to the file that caused it.
        LogCapture log;
        processor->setCurrentProgram ((int) i);
        EXPECT_TRUE (log.lines.isEmpty()) << entry.xml << ": " << log.lines.joinIntoString ("\n");
        EXPECT_EQ (processor->getPresetSource(), "factory:" + entry.xml);

        // The file's values are already legal: nothing was clamped on the way
        // in (the tolerance covers the trip through the normalised value).
        for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = child->getStringAttribute ("id");
            ASSERT_NE (processor->parameters.getParameter (id), nullptr) << entry.xml << ": " << id;
            // Macro values are skipped because a load sets every macro to zero, whatever the file
            // says.
            if (! id.startsWith ("macro") || ! id.endsWith ("Value"))
            {
                const auto& range = processor->parameters.getParameter (id)->getNormalisableRange();
                // The tolerance scales with the range: on a range of 0 to 100 it is 1e-4, enough
                // for the trip through the normalised value but not for any real clamping.
                EXPECT_NEAR (rawValue (id), child->getDoubleAttribute ("value"), 1e-6 * (range.end - range.start))
                    << entry.xml << ": " << id;
            }
        }
        for (auto* parameter : processor->getParameters())
            EXPECT_TRUE (std::isfinite (parameter->getValue())) << entry.xml;
        EXPECT_GE (processor->getSeqStepCount(), 1);

        // One block per preset must render only finite samples.
        const auto block = process();
        EXPECT_TRUE (std::isfinite (block.getMagnitude (0, block.getNumSamples()))) << entry.xml;
    }
}
