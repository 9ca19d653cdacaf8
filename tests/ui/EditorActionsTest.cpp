/*
 * Tests the editor's action layer against a real processor: preset file-name sanitising, saving
 * user presets, A/B snapshot capture, recall and morph, undo and redo, and randomising by section.
 * The fixture clears the processor's undo history and sets parameters inside full begin/end change
 * gestures, so each edit reaches the host and the undo manager the way a user's edit would. Most
 * checks compare the raw value of every parameter before and after an action, so any unintended
 * change to any parameter fails the test. The randomise tests check each moved value against a
 * table of allowed spans for each section.
 */
#include "support/EditorFixture.h"
#include "support/RawParameterValues.h"

#include "processor/PresetCatalogue.h"
#include "ui/editor/EditorActions.h"

#include <clocale>
#include <map>
#include <set>

namespace velmora::test
{
namespace
{
using ui::EditorActions;

class EditorActionsTest : public skelda::widgets::test::KitTest
{
protected:
    // Starts each test with an empty undo history, so checks such as canUndo see only the edits
    // the test itself makes.
    EditorActionsTest() { processor.undoManager.clearUndoHistory(); }

    // Returns the raw value in the parameter's own units, not the normalised 0 to 1 form; the
    // pointer is used unchecked, so id must name an existing parameter.
    float units (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

    // Converts the plain value to 0 to 1 before setting it, and wraps it in a gesture so it counts
    // as one user edit.
    void setUnits (const juce::String& id, float value)
    {
        // getParameter returns nullptr for an unknown id, and the calls below do not check for it.
        auto* parameter = processor.parameters.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    // Maps each parameter id to its raw value; comparing two such maps checks every parameter at
    // once.
    std::map<juce::String, float> allUnits() { return rawParameterValues (processor); }

    // Declared before the processor, so it is constructed before the processor and destroyed after
    // it.
    PrivateHome home;
    VelmoraAudioProcessor processor;
};

// Non-ASCII literals must go through fromUTF8, because juce::String's const char* constructor
// expects ASCII.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

//==============================================================================
TEST (PresetFileNameTest, SanitisesAlikeInEveryLocale)
{
    const auto longName = juce::String::repeatedString (utf8 ("\xc3\xa4"), 150); // 300 bytes of 'ä'
    // Each row pairs an input name with the stem expected from it. In these rows, slashes, colons
    // and the other reserved characters become '_'. Surrounding spaces are trimmed, and a blank
    // name falls back to "preset". Reserved device names such as CON, COM1 and NUL.bak, in any
    // case, get a leading '_', while COM0 and CONSOLE do not. A leading dot also gets '_'. Long
    // names are cut so that stem plus ".xml" fits 200 bytes: 250 'x' become 196, and 150 two-byte
    // characters become 98, which is 196 bytes, without splitting a character.
    const std::pair<juce::String, juce::String> cases[] {
        { "My Bass", "My Bass" },
        { "A/B: test", "A_B_ test" },
        { "back\\slash*?\"<>|", "back_slash______" },
        { "   ", "preset" },
        { "", "preset" },
        { "  x-y_z.1  ", "x-y_z.1" },
        { "tab\there", "tab_here" },
        { utf8 ("B\xc3\xa4sse"), utf8 ("B\xc3\xa4sse") },
        { utf8 ("\xe3\x83\x99\xe3\x83\xbc\xe3\x82\xb9 42"), utf8 ("\xe3\x83\x99\xe3\x83\xbc\xe3\x82\xb9 42") },
        { utf8 ("a\xe2\x86\x92" "b \xc2\xa9"), "a_b _" },
        { "CON", "_CON" },
        { "con", "_con" },
        { "Com1", "_Com1" },
        { "lpt9", "_lpt9" },
        { "NUL.bak", "_NUL.bak" },
        { "COM0", "COM0" },
        { "CONSOLE", "CONSOLE" },
        { ".hidden", "_.hidden" },
        { "..", "_.." },
        { longName, juce::String::repeatedString (utf8 ("\xc3\xa4"), 98) }, // 196 bytes + ".xml" = 200
        { juce::String::repeatedString ("x", 250), juce::String::repeatedString ("x", 196) },
    };

    // A nullptr argument only queries the locale; the result is copied because the next setlocale
    // call may overwrite the returned buffer.
    const auto* saved = std::setlocale (LC_ALL, nullptr);
    const std::string previous = saved != nullptr ? saved : "C";
    // A locale that isn't installed makes setlocale return nullptr and is skipped, so on a system
    // with only "C" the cases run once.
    for (const char* locale : { "C", "C.UTF-8", "de_DE.UTF-8" })
    {
        if (std::setlocale (LC_ALL, locale) == nullptr)
            continue;
        for (const auto& [name, expected] : cases)
        {
            SCOPED_TRACE (std::string (locale) + ": " + name.toStdString());
            const auto stem = EditorActions::sanitisePresetFileName (name);
            EXPECT_EQ (stem, expected);
            // The 4 counts ".xml": every stem must leave the whole file name within 200 bytes.
            EXPECT_LE (stem.getNumBytesAsUTF8() + 4, 200u);
        }
    }
    // Puts the saved locale back so later tests don't run under whichever locale the loop tried
    // last.
    std::setlocale (LC_ALL, previous.c_str());
}

//==============================================================================
TEST_F (EditorActionsTest, SavesTheStateUnderTheGivenNameAndMakesItCurrent)
{
    EditorActions actions (processor);
    setUnits ("filterCutoff", 640.0f);

    // The display name keeps the user's text, while the file takes the sanitised stem "A_B_ test".
    ASSERT_TRUE (actions.saveUserPreset ("A/B: test").wasOk());
    const auto file = EditorActions::userPresetFolder().getChildFile ("A_B_ test.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.getPresetName(), "A/B: test");
    // The source records the origin as "user:" followed by the file's full path.
    EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
    // A successful save clears the modified flag.
    EXPECT_FALSE (processor.presetDirty.load());

    const auto text = file.loadFileAsString();
    // The file begins with the XML declaration and a CRLF, and once every CRLF is removed no bare
    // LF remains, so all lines end in CRLF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));
    EXPECT_EQ (xml->getStringAttribute ("displayName"), "A/B: test");
    EXPECT_NE (xml->getChildByName ("MACROS"), nullptr);

    // Another name that sanitises alike replaces the same file.
    setUnits ("filterCutoff", 900.0f);
    // "A:B/ test" also sanitises to "A_B_ test", so the folder still holds one file, now carrying
    // the new display name.
    ASSERT_TRUE (actions.saveUserPreset ("A:B/ test").wasOk());
    EXPECT_EQ (EditorActions::userPresetFolder().findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("displayName"), "A:B/ test");
}

TEST_F (EditorActionsTest, AFailedSaveChangesNothing)
{
    processor.setPresetNameAndSource ("Keep", "factory:init_clean.xml");
    // A file where the folder should be: the folder cannot be made.
    const auto folder = EditorActions::userPresetFolder();
    // Creates the parent, then puts a plain file at the folder's path, so the save cannot create
    // its folder.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));

    EditorActions actions (processor);
    const auto saved = actions.saveUserPreset ("Anything");
    EXPECT_TRUE (saved.failed());
    // The error message names the folder path, and the name and source set above stay as they
    // were.
    EXPECT_TRUE (saved.getErrorMessage().contains (folder.getFullPathName())) << saved.getErrorMessage();
    EXPECT_EQ (processor.getPresetName(), "Keep");
    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
}

//==============================================================================
TEST_F (EditorActionsTest, MorphInterpolatesUnitsAndLandsChoicesOnSteps)
{
    EditorActions actions (processor);
    setUnits ("filterCutoff", 100.0f);
    setUnits ("filterModel", 0.0f);
    setUnits ("drive", 4.0f);
    // true selects snapshot A and false selects B.
    actions.captureSnapshot (true);
    setUnits ("filterCutoff", 300.0f);
    setUnits ("filterModel", 1.0f);
    setUnits ("drive", 20.0f);
    actions.captureSnapshot (false);

    // "drive" only in A: left alone by the morph.
    auto& b = const_cast<juce::ValueTree&> (actions.getSnapshot (false).state);
    b.removeChild (b.getChildWithProperty ("id", "drive"), nullptr);
    setUnits ("drive", 7.0f);

    struct Row
    {
        float x, cutoff, model;
    };
    // Cutoff interpolates in units between A's 100 and B's 300: at 0.5 it is 100 + 0.5 × 200 =
    // 200, at 0.25 it is 150, and at 0.75 it is 250. filterModel lands on a whole step, 0 at 0.25
    // and 1 at 0.75. Amounts outside 0 to 1 are clamped: -1 gives A's values and 2 gives B's.
    for (const auto& row : { Row { 0.5f, 200.0f, 0.0f }, Row { 0.25f, 150.0f, 0.0f }, Row { 0.75f, 250.0f, 1.0f },
                             Row { -1.0f, 100.0f, 0.0f }, Row { 2.0f, 300.0f, 1.0f } })
    {
        SCOPED_TRACE (row.x);
        ASSERT_TRUE (actions.morphSnapshots (row.x));
        EXPECT_NEAR (units ("filterCutoff"), row.cutoff, 0.5f);
        EXPECT_EQ (units ("filterModel"), row.model);
        EXPECT_EQ (units ("drive"), 7.0f);
    }
}

TEST_F (EditorActionsTest, RecallingAAtOnceRestoresTheOpeningStateAndClearsUndo)
{
    // Read before EditorActions exists, so this is the state the processor opens with.
    const auto opening = allUnits();
    EditorActions actions (processor);

    setUnits ("filterCutoff", 333.0f);
    setUnits ("osc1Wave", 3.0f);
    ASSERT_TRUE (actions.canUndo());

    // A was never captured, yet recalling it gives back the opening state. It also empties the
    // undo history, so both undo and redo return false, and it marks the preset modified.
    ASSERT_TRUE (actions.recallSnapshot (true));
    EXPECT_EQ (allUnits(), opening);
    EXPECT_FALSE (actions.canUndo());
    EXPECT_FALSE (actions.undo());
    EXPECT_FALSE (actions.redo());
    EXPECT_TRUE (processor.presetDirty.load());

    // Recalling never changes the snapshot itself.
    setUnits ("filterCutoff", 500.0f);
    // The edit after the recall does not reach the snapshot: recalling again gives the opening
    // values once more.
    ASSERT_TRUE (actions.recallSnapshot (true));
    EXPECT_EQ (allUnits(), opening);
}

// The four macros as "name dest depth" each, comparable at a glance.
juce::String macroAssignmentTexts (const std::array<MacroAssignment, 4>& assignments)
{
    juce::StringArray texts;
    for (const auto& assignment : assignments)
        texts.add (assignment.name + " " + assignment.targetParameterId + " " + juce::String (assignment.depth));
    return texts.joinIntoString (", ");
}

// The MACROS section a saved state holds, in the same form.
juce::String savedMacroSection (VelmoraAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    // getXmlFromBinary returns nullptr for data it cannot read, which the check below turns into
    // an empty string.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    juce::StringArray texts;
    // With no XML or no MACROS child the result is an empty string, so a missing section fails the
    // comparison rather than crashing.
    if (const auto* section = xml != nullptr ? xml->getChildByName ("MACROS") : nullptr)
        for (const auto* macro : section->getChildIterator())
            texts.add (macro->getStringAttribute ("name") + " " + macro->getStringAttribute ("dest") + " "
                       + juce::String ((float) macro->getDoubleAttribute ("depth")));
    return texts.joinIntoString (", ");
}

// Counts change callbacks. ChangeBroadcaster delivers them asynchronously and may merge several
// into one, so the test dispatches pending messages itself and expects at least one.
struct MacrosChangedCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    int messages = 0;
};

// The macro names and assignments belong to the sound a snapshot holds:
// a recall brings them back, and a project saved afterwards keeps them.
TEST_F (EditorActionsTest, RecallBringsBackTheSnapshotsMacroAssignments)
{
    // The processor opens on "init clean" (MOTION, AIR); both snapshots hold it.
    EditorActions actions (processor);
    // Taken before anything is loaded, so this holds the opening preset's assignments, which B
    // still holds because only A is captured below.
    const auto initClean = macroAssignmentTexts (processor.getMacroBank().getAssignments());
    ASSERT_EQ (processor.getMacroName (1), "MOTION");

    // The test names this factory file "warm twin drift"; its macro names differ from the opening
    // preset's in slots 1 and 3.
    const auto warmTwinDrift = presets::loadFactoryPresetXml ("reese_classic.xml");
    ASSERT_NE (warmTwinDrift, nullptr);
    processor.loadPreset (*warmTwinDrift);
    processor.setPresetNameAndSource ("warm twin drift", "factory:reese_classic.xml");
    const auto warm = macroAssignmentTexts (processor.getMacroBank().getAssignments());
    ASSERT_EQ (processor.getMacroName (1), "BEAT");
    ASSERT_EQ (processor.getMacroName (3), "SPREAD");
    actions.captureSnapshot (true);

    MacrosChangedCounter counter;
    processor.macrosChangedBroadcaster.addChangeListener (&counter);
    const struct
    {
        bool a;
        // A reference to the local strings above, which outlive the loop.
        const juce::String& macros;
        juce::String motionName;
    } rows[] { { false, initClean, "MOTION" }, { true, warm, "BEAT" }, { false, initClean, "MOTION" } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.a ? "recall A" : "recall B");
        // Delivers messages left by earlier steps before zeroing, so only this recall's messages
        // are counted.
        processor.macrosChangedBroadcaster.dispatchPendingMessages();
        counter.messages = 0;

        ASSERT_TRUE (actions.recallSnapshot (row.a));
        EXPECT_EQ (macroAssignmentTexts (processor.getMacroBank().getAssignments()), row.macros);
        EXPECT_EQ (processor.getMacroName (1), row.motionName);
        // The state the processor would save must already hold the recalled assignments, not the
        // ones from before the recall.
        EXPECT_EQ (savedMacroSection (processor), row.macros);
        processor.macrosChangedBroadcaster.dispatchPendingMessages();
        EXPECT_GE (counter.messages, 1) << "the macro controls rename";

        // A project saved now reopens with the recalled names.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        // A fresh processor restored from the saved bytes must come back with the same assignments
        // and write them out again.
        VelmoraAudioProcessor reopened;
        reopened.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (macroAssignmentTexts (reopened.getMacroBank().getAssignments()), row.macros);
        EXPECT_EQ (savedMacroSection (reopened), row.macros);
    }
    // Removed before the counter goes out of scope at the end of the test.
    processor.macrosChangedBroadcaster.removeChangeListener (&counter);

    // A morph moves parameters only: names the user gave stay.
    processor.setMacroName (0, "MINE");
    const auto named = macroAssignmentTexts (processor.getMacroBank().getAssignments());
    // A morph to 0.5 between A and B keeps the assignment texts exactly, including the name "MINE"
    // given to macro 0.
    ASSERT_TRUE (actions.morphSnapshots (0.5f));
    EXPECT_EQ (macroAssignmentTexts (processor.getMacroBank().getAssignments()), named);
}

TEST_F (EditorActionsTest, UndoAndRedoTakeOneStepWhenThereIsOne)
{
    EditorActions actions (processor);
    // With an empty history both calls return false instead of acting.
    EXPECT_FALSE (actions.undo());
    EXPECT_FALSE (actions.redo());

    const auto before = units ("filterCutoff");
    // Opens a new transaction so the cutoff edit forms an undo step of its own.
    processor.undoManager.beginNewTransaction();
    setUnits ("filterCutoff", 777.0f);
    processor.parameters.copyState();

    EXPECT_TRUE (actions.undo());
    EXPECT_NEAR (units ("filterCutoff"), before, 0.5f);
    EXPECT_TRUE (actions.canRedo());
    EXPECT_TRUE (actions.redo());
    EXPECT_NEAR (units ("filterCutoff"), 777.0f, 0.5f);
}

//==============================================================================
struct Span
{
    // Inclusive range in raw units. A span with low above high marks a choice parameter, which may
    // take any of its choices.
    float low, high; // high < low: any choice
};

const std::map<juce::String, std::map<juce::String, Span>>& randomisedParameters()
{
    static const auto any = Span { 1.0f, 0.0f };
    // For each randomise section, the parameters it may move and the span each must stay in.
    static const std::map<juce::String, std::map<juce::String, Span>> table {
        { "osc", { { "osc1Wave", any }, { "osc2Wave", any }, { "osc1DcwDepth", { 0.0f, 0.9f } },
                   { "osc2DcwDepth", { 0.0f, 0.9f } }, { "osc2Detune", { -18.0f, 18.0f } },
                   { "reeseBeat", { 0.0f, 8.0f } }, { "reeseSpread", { 0.0f, 0.65f } },
                   { "pdMorphAmount", { 0.0f, 0.6f } } } },
        { "filter", { { "filterModel", any }, { "filterCutoff", { 120.0f, 12000.0f } },
                      { "filterReso", { 0.0f, 0.72f } }, { "filterEnvAmount", { -18.0f, 32.0f } } } },
        { "drive", { { "driveMode", any }, { "drive", { 0.0f, 18.0f } }, { "driveMix", { 0.45f, 1.0f } },
                     { "feedbackAmount", { 0.0f, 0.35f } }, { "feedbackTone", { 180.0f, 9000.0f } } } },
        { "movement", { { "lfo1Shape", any }, { "lfo1Rate", { 0.12f, 12.0f } }, { "lfo1Depth", { 0.0f, 1.0f } },
                        { "mod2Target1Depth", { -0.5f, 0.5f } }, { "mod3Target1Depth", { -0.5f, 0.5f } },
                        { "mod4Target1Depth", { -0.5f, 0.5f } }, { "mod5Target1Depth", { -0.5f, 0.5f } },
                        { "mod6Target1Depth", { -0.5f, 0.5f } }, { "mod7Target1Depth", { -0.5f, 0.5f } },
                        { "mod8Target1Depth", { -0.5f, 0.5f } } } },
    };
    return table;
}

TEST_F (EditorActionsTest, EachSectionMovesExactlyItsParametersWithinTheirSpans)
{
    // A copy, so the "full" entry added next does not change the shared table.
    auto sections = randomisedParameters();
    // "full" is the union of all four sections: 8 + 4 + 5 + 10 = 27. The size check would fail if
    // any id appeared in two sections, because map insert drops duplicates.
    auto& full = sections["full"];
    for (const auto& [name, rows] : randomisedParameters())
        full.insert (rows.begin(), rows.end());
    ASSERT_EQ (full.size(), 27u);

    EditorActions actions (processor);
    for (const auto& [section, rows] : sections)
    {
        SCOPED_TRACE (section);
        std::set<juce::String> moved;
        // 150 draws give each listed parameter many chances to move; a draw that happens to repeat
        // the old value counts as no move.
        for (int draw = 0; draw < 150; ++draw)
        {
            const auto before = allUnits();
            ASSERT_TRUE (actions.randomise (section));
            for (const auto& [id, value] : allUnits())
            {
                // Exact comparison, so only parameters the draw really changed are checked.
                if (value == before.at (id))
                    continue;
                moved.insert (id);
                const auto row = rows.find (id);
                // Any change to a parameter outside the section fails here.
                ASSERT_NE (row, rows.end()) << id << " is not in the section";

                const auto span = row->second;
                if (span.high < span.low)
                {
                    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (id));
                    ASSERT_NE (choice, nullptr);
                    // A choice value must be a whole number below the number of choices.
                    EXPECT_EQ (value, std::round (value));
                    EXPECT_LT ((int) value, choice->choices.size());
                }
                else
                {
                    // Allows for rounding in the normalised round trip: for filterCutoff, (12000 -
                    // 120) × 1e-4 gives a slack of 1.188.
                    const auto slack = (span.high - span.low) * 1.0e-4f;
                    EXPECT_GE (value, span.low - slack) << id;
                    EXPECT_LE (value, span.high + slack) << id;
                }
            }
        }
        // Every listed parameter moved in at least one draw.
        EXPECT_EQ (moved.size(), rows.size());
    }
}

TEST_F (EditorActionsTest, AnUnknownSectionChangesNothing)
{
    EditorActions actions (processor);
    const auto before = allUnits();
    // The empty name, a wrong case, an unknown name and a trailing space are all rejected, so
    // section names must match exactly.
    for (const char* section : { "", "Osc", "FULL", "fx", "osc " })
    {
        SCOPED_TRACE (section);
        EXPECT_FALSE (actions.randomise (section));
        EXPECT_EQ (allUnits(), before);
    }
    // A rejected randomise does not mark the preset modified.
    EXPECT_FALSE (processor.presetDirty.load());
}

} // namespace
} // namespace velmora::test
