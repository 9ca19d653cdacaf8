/*
 * Drives a live editor over its processor to test the preset workflow. It covers stepping through
 * the factory catalogue, the header navigator's name and modified marker, opening, saving and
 * replacing preset files, and the unsaved-changes guard. It also covers how browser previews, host
 * program changes and saved project state interact with the sound that plays. The
 * PresetActionsTest fixture opens the editor when it is built and dismisses leftover dialogs when
 * it is torn down. Its helpers find buttons and fields by walking component trees, answer the
 * newest dialog, make undoable parameter edits, and reduce a preset to a comparable PresetSound.
 * Many tests are tables of rows run in one loop, each row named through SCOPED_TRACE.
 */
#include "support/EditorFixture.h"
#include "support/FileFaults.h"
#include "support/RawParameterValues.h"
#include "support/SymbolicLinks.h"

#include "kit/Dialogs.h"
#include "kit/FloatingPanel.h"
#include "kit/ReadableColour.h"
#include "kit/Toast.h"
#include "support/TextContrast.h"
#include "ui/editor/BrowseBody.h"
#include "ui/editor/EditorActions.h"
#include "ui/editor/EditorMenus.h"
#include "ui/editor/PresetActions.h"
#include "ui/editor/PresetDetail.h"
#include "ui/editor/PresetPosition.h"
#include "ui/editor/RouteFunctions.h"

#include <algorithm>
#include <map>
#include <thread>
#include <vector>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace velmora::test
{
namespace
{
using ui::EditorActions;

// Depth-first search, in child order, for a juce::Button whose title matches. A child that is not
// a matching button is still searched inside before the loop moves on to its siblings. Returns the
// first hit, or nullptr; root itself is never tested.
juce::Button* findButton (juce::Component& root, const juce::String& title)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && child->getTitle() == title)
            return button;
        if (auto* found = findButton (*child, title))
            return found;
    }
    return nullptr;
}

// Depth-first, in child order: the first descendant whose dynamic type is Type, or nullptr when
// there is none. Root itself is never tested, and a match stops the search at once.
template <typename Type>
Type* findChild (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;
        if (auto* found = findChild<Type> (*child))
            return found;
    }
    return nullptr;
}

// True when any descendant at any depth is a text node. Element content such as a description's
// text makes one, so this checks that free-text preset metadata stays out of a tree.
bool holdsElementText (const juce::XmlElement& element)
{
    for (auto* child : element.getChildIterator())
        if (child->isTextElement() || holdsElementText (*child))
            return true;
    return false;
}

class PresetActionsTest : public EditorTest
{
protected:
    // Every test starts with an editor open on the fixture's processor.
    PresetActionsTest() { openEditor(); }

    // Dialogs left open would otherwise still sit in the process-wide registries when the next
    // test starts.
    ~PresetActionsTest() override { dismissDialogs(); }

    // Dismisses every open confirmation and then every open name prompt, newest first. Each pass
    // expects dismiss to take the dialog out of its registry, which is what lets the while loop
    // finish.
    static void dismissDialogs()
    {
        for (auto* registry : { &skelda::widgets::openConfirmDialogs(), &skelda::widgets::openNamePrompts() })
            while (! registry->isEmpty())
                if (auto* panel = dynamic_cast<skelda::widgets::FloatingPanel*> (registry->getLast()->getChildComponent (0)))
                    panel->dismiss();
    }

    // Answers the newest open dialog with the button of that title.
    static void answer (const juce::String& title)
    {
        // The name-prompt registry is read second, so when both kinds are open the newest name
        // prompt is the one answered.
        juce::Component* dialog = nullptr;
        for (auto* registry : { &skelda::widgets::openConfirmDialogs(), &skelda::widgets::openNamePrompts() })
            if (! registry->isEmpty())
                dialog = registry->getLast();
        ASSERT_NE (dialog, nullptr);
        auto* button = findButton (*dialog, title);
        ASSERT_NE (button, nullptr) << title;
        // A toggle such as "Don't show again" is flipped without a notification instead of being
        // clicked. Any other button has its onClick run directly, the same handler a user's click
        // reaches.
        if (button->getClickingTogglesState())
            button->setToggleState (! button->getToggleState(), juce::dontSendNotification);
        else
            button->onClick();
    }

    // Types a name into the open name prompt's field.
    static void typeInNamePrompt (const juce::String& name)
    {
        // Uses the newest prompt and the first TextEditor found inside it.
        ASSERT_FALSE (skelda::widgets::openNamePrompts().isEmpty());
        auto* field = findChild<juce::TextEditor> (*skelda::widgets::openNamePrompts().getLast());
        ASSERT_NE (field, nullptr);
        field->setText (name);
    }

    // The parameter's value in its own units, not the 0 to 1 host range, read from the atomic the
    // tree exposes.
    float units (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

    // A user's edit: one gesture, one undo step.
    void touchParameter()
    {
        // The begin/end pair makes the change one gesture and so one undo step. The value jumps
        // between 0.1 and 0.9 (normalised): above 0.5 goes to 0.1, anything else to 0.9, so the
        // new value always differs from the old one.
        auto* parameter = processor.parameters.getParameter ("filterReso");
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.1f : 0.9f);
        parameter->endChangeGesture();
        // Callers rely on the edit marking the preset dirty. An ASSERT failing here returns from
        // this helper only, not from the calling test.
        ASSERT_TRUE (processor.presetDirty.load());
    }

    skelda::widgets::PresetNavigator& navigator() { return editor->getHeader().getPresetNavigator(); }
    // The plain name the navigator shows, and whether it marks it modified.
    juce::String navigatorText() { return navigator().getPresetName(); }
    bool navigatorMarked() { return navigator().isModified(); }

    // A click on the name, as the user gives it, opens the rename field.
    juce::TextEditor* clickPresetName()
    {
        // A synthetic click at the centre of the name area takes the same path a user's mouse
        // does, instead of calling the rename API directly.
        skelda::widgets::test::SyntheticMouse (navigator()).click (navigator().nameArea().getCentre().toFloat());
        // nullptr when the click did not open the field.
        return navigator().getNameEditor();
    }

    void pressReturnInPresetName()
    {
        ASSERT_NE (navigator().getNameEditor(), nullptr);
        // The Return key goes to the field itself. The test then pumps messages until the
        // navigator no longer edits, so the close may happen later than the key press.
        navigator().getNameEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([this] { return ! navigator().isEditingName(); })) << "Return never closed the name field";
    }
    // The navigator's position counts from one: position 1 is allPresets()[0].
    int navigatorPosition() { return editor->getHeader().getPresetNavigator().getPositionNumber(); }

    int catalogueCount() { return editor->getPresetCatalogue().totalPresetCount(); }

    // Writes into the presets folder under the test's home, creating the folder first and
    // replacing any existing text.
    juce::File writePreset (const juce::String& fileName, const juce::String& text)
    {
        const auto file = home.root.getChildFile ("presets").getChildFile (fileName);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    // A minimal preset document: a PARAMS root with the given attribute text spliced in, naming
    // only filterCutoff. Empty attributes leave "<PARAMS >", which still parses.
    static juce::String presetText (const juce::String& rootAttributes, float cutoff)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMS " + rootAttributes
               + "><PARAM id=\"filterCutoff\" value=\"" + juce::String (cutoff) + "\"/></PARAMS>\n";
    }

    // What plays: the raw value of every parameter.
    std::map<juce::String, float> sound() { return rawParameterValues (processor); }

    // Sets a value in its own units. convertTo0to1 maps it into the 0 to 1 range
    // setValueNotifyingHost takes. There is no begin/end gesture here, unlike touchParameter.
    void setUnits (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The browser over the editor, with the factory preset of that file selected.
    ui::views::BrowseView::Impl& browserAt (const juce::String& fileName)
    {
        // Opens the browser overlay, then selects the entry whose xml field equals the file name.
        // If no entry matches, the EXPECT fails and the index passed is the entry count, one past
        // the last.
        editor->showOverlayPanel (ui::OverlayPanel::browser);
        auto& body = editor->getBrowseView()->getBody();
        const auto& entries = body.getResults().getEntries();
        const auto at = std::find_if (entries.begin(), entries.end(), [&] (const auto& e) { return e.xml == fileName; });
        EXPECT_NE (at, entries.end()) << fileName;
        body.getResults().setSelectedIndex ((int) std::distance (entries.begin(), at));
        return body;
    }

    ui::views::PresetPreviewController& preview()
    {
        return editor->getBrowseView()->getBody().getDetailPanel().getPreview();
    }

    // The browser's play button on that preset.
    void startPreview (const juce::String& fileName)
    {
        // Runs the detail panel's preview button handler. The assertion requires the audition to
        // be running before the test goes on.
        browserAt (fileName).getDetailPanel().getPreviewButton().onClick();
        ASSERT_TRUE (preview().isRunning()) << fileName;
    }

    // "id: a / b" for each parameter whose value differs, or that only one names.
    static juce::String differences (const std::map<juce::String, float>& a, const std::map<juce::String, float>& b)
    {
        // Empty only when both maps hold the same ids with exactly equal values, which is what the
        // tests compare against. The != on floats lets any drift at all show up.
        juce::StringArray lines;
        for (const auto& [id, value] : a)
            if (const auto other = b.find (id); other == b.end() || other->second != value)
                lines.add (id + ": " + juce::String (value) + " / " + (other == b.end() ? "none" : juce::String (other->second)));
        // Ids that only b holds are listed after those from a, with "none" on the left.
        for (const auto& [id, value] : b)
            if (! a.contains (id))
                lines.add (id + ": none / " + juce::String (value));
        return lines.joinIntoString (", ");
    }

    // One macro as "name on target at depth; ", with depth to three decimals. A list of macros
    // then compares as one string, in order.
    static juce::String macroText (const MacroAssignment& macro)
    {
        return macro.name + " on " + macro.targetParameterId + " at " + juce::String (macro.depth, 3) + "; ";
    }

    // A preset's sound as a file or the editor's preset writer holds it.
    struct PresetSound
    {
        // Parameter id mapped to its raw value, as the PARAM elements give them.
        std::map<juce::String, float> parameters;
        // macros joins macroText for each MACRO. pattern is the whole PATTERN element serialised,
        // and is empty when there is none.
        juce::String macros, pattern;
    };

    // Reads the id and value of each PARAM child, the name, dest and depth of each MACRO inside
    // MACROS, and the PATTERN element. A missing MACROS or PATTERN leaves that string empty.
    static PresetSound soundOf (const juce::XmlElement& preset)
    {
        PresetSound result;
        for (const auto* param : preset.getChildWithTagNameIterator ("PARAM"))
            result.parameters[param->getStringAttribute ("id")] = (float) param->getDoubleAttribute ("value");
        if (const auto* macros = preset.getChildByName ("MACROS"))
            for (const auto* macro : macros->getChildWithTagNameIterator ("MACRO"))
                result.macros << macroText ({ macro->getStringAttribute ("name"), macro->getStringAttribute ("dest"),
                                              (float) macro->getDoubleAttribute ("depth") });
        if (const auto* pattern = preset.getChildByName ("PATTERN"))
            result.pattern = pattern->toString();
        return result;
    }

    // Reduces the processor's current state, as its preset writer builds it, the same way a saved
    // file is reduced, so the two compare directly.
    PresetSound playingSound() { return soundOf (*processor.createPresetXml()); }

    // A sound of the user's own, modified since it was named: parameters
    // apart from any factory preset's, a renamed macro and a pattern.
    PresetSound makeUserSound()
    {
        // The name is set first, so the edits that follow leave a named preset modified since it
        // was named.
        processor.setPresetNameAndSource ("Seq Furnace", {});
        setUnits ("filterCutoff", 432.0f);
        setUnits ("drive", 9.0f);
        setUnits ("performMode", 1.0f);
        processor.setMacroName (1, "WOBBLE");
        processor.clearPattern();
        // Eight steps, with only steps 0 and 5 set after the clear, give a pattern that differs
        // from a cleared one.
        processor.setSeqStepCount (8);
        processor.setSeqStep (0, 40, false, true, 0.9f);
        processor.setSeqStep (5, 43, true, false, 0.6f);
        // The preset must be dirty, or the save tests that use this sound would have nothing
        // unsaved to keep.
        EXPECT_TRUE (processor.presetDirty.load());
        return playingSound();
    }

    // The newest confirmation as the user sees it: its title, the texts it
    // paints (each run of glyphs, in painting order) and its shown buttons.
    struct Question
    {
        // The content component's title, as a screen reader would read it.
        juce::String title;
        // Each painted run of glyphs in painting order, as measureTextRuns reports them.
        std::vector<TextRun> texts;
        juce::StringArray buttons;

        // Everything painted, spaces left out: a line break or a glyph gap
        // does not change it, a missing or cut-off character does.
        juce::String inkWithoutSpaces() const
        {
            // Runs are joined before spaces are removed, so a text split across lines compares as
            // one string.
            juce::String ink;
            for (const auto& run : texts)
                ink << run.text;
            return ink.removeCharacters (" ");
        }
    };

    // A dialog's first child is its panel, and the panel's first child is the content, whose title
    // and painted runs are read. Visible buttons are collected by title. Returns nullopt when no
    // confirmation is open.
    static std::optional<Question> newestQuestion()
    {
        const auto& dialogs = skelda::widgets::openConfirmDialogs();
        if (dialogs.isEmpty())
            return std::nullopt;
        auto& content = *dialogs.getLast()->getChildComponent (0)->getChildComponent (0);
        Question question { content.getTitle(), measureTextRuns (content), {} };
        for (auto* child : content.getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr && child->isVisible())
                question.buttons.add (child->getTitle());
        // sort (false) sorts case-sensitively, so the list is compared as a set of buttons, not in
        // on-screen order.
        question.buttons.sort (false);
        return question;
    }
};

//==============================================================================
TEST_F (PresetActionsTest, PreviousAndNextStopAtTheEndsOfTheCatalogue)
{
    // Needs at least three presets, so that position 2 has a neighbour on each side.
    ASSERT_GT (catalogueCount(), 2);
    const auto all = editor->getPresetCatalogue().allPresets();

    // At position 1, previous stays put and the first entry stays loaded.
    editor->loadPresetByIndex (1);
    editor->getHeader().onPrevious();
    EXPECT_EQ (editor->getPresetIndex(), 1);
    EXPECT_EQ (processor.getPresetSource(), "factory:" + all.front()->xml);

    // Next from position 1 moves to position 2, which is allPresets()[1], and the header follows
    // it.
    editor->getHeader().onNext();
    EXPECT_EQ (editor->getPresetIndex(), 2);
    EXPECT_EQ (processor.getPresetName(), all[1]->displayName);
    EXPECT_EQ (navigatorText(), all[1]->displayName);
    EXPECT_EQ (navigatorPosition(), 2);

    // Five positions past the end, then next: the test expects the last position, the last entry's
    // source, and a clean preset.
    editor->loadPresetByIndex (catalogueCount() + 5);
    editor->getHeader().onNext();
    EXPECT_EQ (editor->getPresetIndex(), catalogueCount());
    EXPECT_EQ (processor.getPresetSource(), "factory:" + all.back()->xml);
    EXPECT_FALSE (processor.presetDirty.load());
}

// A non-empty name is shown as given and marked when modified, and a trailing " *" stays part of
// the text. An empty name falls back to the entry's display name and is never marked. With neither
// a name nor an entry, nothing is shown.
TEST (PresetNavigatorTextTest, ShowsTheNameTheEntryOrNothing)
{
    // A catalogue built from no presets holds none, so position 1 has no entry.
    presets::Catalogue empty (nullptr, 0);
    EXPECT_EQ (empty.totalPresetCount(), 0);
    EXPECT_EQ (ui::preset_files::entryAtPosition (empty, 1), nullptr);

    presets::PresetEntry entry;
    entry.displayName = "Factory Name";
    struct Row
    {
        const char* name;
        const presets::PresetEntry* entry;
        bool modified;
        const char* shown;
        bool marked;
    };
    const Row rows[] {
        { "Bass", &entry, false, "Bass", false },
        { "Bass", &entry, true, "Bass", true },
        { "Bass *", &entry, true, "Bass *", true },
        { "", &entry, false, "Factory Name", false },
        { "", &entry, true, "Factory Name", false },
        { "", nullptr, true, "", false },
    };
    for (const auto& row : rows)
    {
        const auto shown = ui::preset_files::navigatorName (row.name, row.entry, row.modified);
        EXPECT_EQ (shown.name, row.shown) << row.name;
        EXPECT_EQ (shown.marked, row.marked) << row.name;
    }
}

TEST_F (PresetActionsTest, TheNavigatorFollowsNamePositionAndModifiedFlag)
{
    const auto all = editor->getPresetCatalogue().allPresets();
    // Position 3 is all[2], because positions count from one.
    editor->loadPresetByIndex (3);
    EXPECT_EQ (navigatorText(), all[2]->displayName);
    EXPECT_EQ (editor->getHeader().getPresetNavigator().getCount(), catalogueCount());

    EXPECT_FALSE (navigatorMarked());
    touchParameter();
    // refreshPresetDisplay makes the header show the current name and dirty flag at once, where
    // the next test waits for them instead.
    editor->refreshPresetDisplay();
    EXPECT_EQ (navigatorText(), all[2]->displayName);
    EXPECT_TRUE (navigatorMarked());

    // A preset without a name shows the entry at the position, never marked.
    processor.setPresetName ({});
    // The name is now empty while the preset is still dirty, and the fallback text must drop the
    // marker.
    editor->refreshPresetDisplay();
    EXPECT_EQ (navigatorText(), all[2]->displayName);
    EXPECT_FALSE (navigatorMarked());

    // The header's rename keeps the modified flag.
    navigator().onRename ("Renamed");
    EXPECT_EQ (navigatorText(), "Renamed");
    EXPECT_TRUE (navigatorMarked());
}

TEST_F (PresetActionsTest, TheTimerMarksTheNavigatorWhenAParameterMoves)
{
    // There is no refresh call here: pumpUntil gives the editor's own updates time to pick up the
    // dirty flag.
    editor->loadPresetByIndex (1);
    const auto name = processor.getPresetName();
    touchParameter();
    EXPECT_TRUE (pumpUntil ([&] { return navigatorMarked(); }));
    EXPECT_EQ (navigatorText(), name);
}

// A click on the name opens the plain name, without the marker, and a commit
// of that text leaves the preset alone however often it happens: its name,
// its modified flag and what a save then writes.
TEST_F (PresetActionsTest, ANameCommittedAsItOpenedChangesNothing)
{
    const auto all = editor->getPresetCatalogue().allPresets();
    struct Row
    {
        const char* what;
        bool named; // else the preset has no name and shows the entry's
    };
    const Row rows[] { { "named", true }, { "unnamed", false } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row starts from an empty user folder, so the later save must leave exactly one
        // file.
        EditorActions::userPresetFolder().deleteRecursively();
        // The load of position 2 must not stop at an unsaved-changes question when the previous
        // row left the preset dirty.
        editor->setSuppressUnsavedChangesWarning (true);
        editor->loadPresetByIndex (2);
        if (! row.named)
            processor.setPresetName ({});
        touchParameter();
        editor->refreshPresetDisplay();
        const auto name = processor.getPresetName();
        // An unnamed preset shows the entry at position 2, which is all[1].
        const auto shown = row.named ? name : all[1]->displayName;

        // Three openings of the field alternate the two ways of committing: Return, a direct
        // commit, then Return again. Each must leave the name, the dirty flag and the header as
        // they were.
        for (int click = 0; click < 3; ++click)
        {
            SCOPED_TRACE (click);
            auto* field = clickPresetName();
            ASSERT_NE (field, nullptr);
            EXPECT_EQ (field->getText(), shown);
            if (click % 2 == 0)
                pressReturnInPresetName();
            else
                navigator().commitPresetNameEdit(); // what a focus loss calls
            EXPECT_EQ (processor.getPresetName(), name);
            EXPECT_TRUE (processor.presetDirty.load());
            EXPECT_EQ (navigatorText(), shown);
            // Only the named preset is marked; the unnamed one shows the entry's name without a
            // marker.
            EXPECT_EQ (navigatorMarked(), row.named);
        }

        if (row.named)
        {
            // A plain save writes one file, named by sanitisePresetFileName plus ".xml", keeps the
            // name in displayName, and clears the marker.
            editor->saveCurrentPreset (false);
            const auto saved = EditorActions::userPresetFolder().findChildFiles (juce::File::findFiles, false, "*.xml");
            ASSERT_EQ (saved.size(), 1);
            EXPECT_EQ (saved[0].getFileName(), EditorActions::sanitisePresetFileName (name) + ".xml");
            const auto document = juce::parseXML (saved[0]);
            ASSERT_NE (document, nullptr);
            EXPECT_EQ (document->getStringAttribute ("displayName"), name);
            EXPECT_EQ (navigatorText(), name);
            EXPECT_FALSE (navigatorMarked());
        }
    }
}

// The user's own " *" is part of the name: kept, marked beside it when
// modified, opened again as typed and saved under it.
TEST_F (PresetActionsTest, ANameTypedWithAMarkerIsKeptAsTyped)
{
    editor->loadPresetByIndex (2);
    touchParameter();
    editor->refreshPresetDisplay();

    auto* field = clickPresetName();
    ASSERT_NE (field, nullptr);
    // The false argument sends no text-change message; the commit comes only from the Return key
    // that follows.
    field->setText ("Dub *", false);
    pressReturnInPresetName();
    EXPECT_EQ (processor.getPresetName(), "Dub *");
    EXPECT_TRUE (processor.presetDirty.load());
    EXPECT_EQ (navigatorText(), "Dub *");
    EXPECT_TRUE (navigatorMarked());

    // Reopening the field must offer the name with its " *", since that is part of the name
    // itself.
    field = clickPresetName();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "Dub *");
    pressReturnInPresetName();
    EXPECT_EQ (processor.getPresetName(), "Dub *");

    editor->saveCurrentPreset (false);
    // userPresetFileFor maps the name to its file, so the test does not depend on how " *" is
    // sanitised.
    const auto saved = juce::parseXML (EditorActions::userPresetFileFor ("Dub *"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("displayName"), "Dub *");
    EXPECT_EQ (navigatorText(), "Dub *");
    EXPECT_FALSE (navigatorMarked());
}

//==============================================================================
TEST_F (PresetActionsTest, OpensAPresetFileUnderItsDisplayNameOrFileName)
{
    // The position is set once, so every open can be checked to leave it at 2.
    editor->loadPresetByIndex (2);
    struct Row
    {
        const char* file;
        const char* attributes;
        const char* name;
        const char* children = "";
    };
    // A file with no displayName takes its name from the file name without ".xml". An empty
    // displayName gives an empty name, not the file name.
    const Row rows[] {
        { "Wobble.xml", "", "Wobble" },
        { "named.xml", "displayName=\"Deep One\"", "Deep One" },
        { "blank.xml", "displayName=\"\"", "" },
        // What users write about a preset is element text.
        { "described.xml", "displayName=\"Night Drive\"", "Night Drive",
          "<description>Dark &amp; slow</description><tags><tag>Bass</tag></tags><author>Me</author>"
          "<created>2024-03-01</created><pack>After Hours</pack>" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.file);
        // Dirty before each open, so a clear flag afterwards shows that the open cleared it.
        touchParameter();
        // The row's element text goes in front of the PARAM element.
        const auto file = writePreset (row.file, presetText (row.attributes, 432.0f)
                                                     .replace ("<PARAM ", juce::String (row.children) + "\n<PARAM "));
        editor->openPresetFile (file);

        EXPECT_NEAR (units ("filterCutoff"), 432.0f, 0.5f);
        EXPECT_EQ (processor.getPresetName(), row.name);
        // File presets have the source "user:" plus the full path; factory presets have "factory:"
        // plus the catalogue's xml name.
        EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
        EXPECT_FALSE (processor.presetDirty.load());
        EXPECT_EQ (editor->getPresetIndex(), 2);
        // A successful open shows no toast.
        EXPECT_TRUE (toasts().isEmpty());
    }
}

TEST_F (PresetActionsTest, RefusesEveryBadPresetFileAndChangesNothing)
{
    // Forty nested elements, which the "too deep" row expects the reader to refuse.
    const auto deep = juce::String::repeatedString ("<a>", 40) + juce::String::repeatedString ("</a>", 40);
    // A PARAM that would set the cutoff to 999, should an external entity pull this file into the
    // document.
    const auto secret = writePreset ("secret.txt", "<PARAM id=\"filterCutoff\" value=\"999\"/>");
    // As many spaces as the size limit, so the preset text plus this padding is larger than
    // maxPresetFileBytes.
    const auto padding = juce::String::repeatedString (" ", (int) ui::preset_files::maxPresetFileBytes);

    // A directory whose name looks like a preset file.
    const auto folder = home.root.getChildFile ("presets").getChildFile ("folder.xml");
    folder.createDirectory();
    const auto pipe = home.root.getChildFile ("presets").getChildFile ("pipe.xml");
#if ! JUCE_WINDOWS
    // A named pipe. Opening one for reading blocks until a writer appears, so the reader must
    // refuse it without reading. Where this is not built, the row is simply a missing file.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
#endif

    const std::pair<const char*, juce::File> rows[] {
        { "folder", folder },
        { "pipe", pipe },
        { "missing", home.root.getChildFile ("presets/none.xml") },
        { "not xml", writePreset ("text.xml", "just some words") },
        { "foreign root", writePreset ("foreign.xml", "<SETTINGS><PARAM id=\"filterCutoff\" value=\"999\"/></SETTINGS>") },
        { "too deep", writePreset ("deep.xml", "<PARAMS>" + deep + "</PARAMS>") },
        { "too large", writePreset ("large.xml", presetText ("", 999.0f) + padding) },
        { "external entity", writePreset ("doctype.xml", "<!DOCTYPE PARAMS SYSTEM \"" + secret.getFullPathName()
                                                             + "\"><PARAMS>&x;</PARAMS>") },
    };

    // The state to keep: a factory preset, then an undoable edit. Each refusal is checked to leave
    // the value, name, source, dirty flag and undo history as they are.
    editor->loadPresetByIndex (2);
    touchParameter();
    processor.parameters.copyState();
    const auto cutoff = units ("filterCutoff");
    const auto name = processor.getPresetName();
    const auto source = processor.getPresetSource();
    ASSERT_TRUE (processor.undoManager.canUndo());

    for (const auto& [what, file] : rows)
    {
        SCOPED_TRACE (what);
        editor->openPresetFile (file);
        // Every refusal shows exactly one toast with the same text, whatever the reason.
        EXPECT_EQ (toasts(), juce::StringArray ("Could not read preset file"));
        EXPECT_EQ (units ("filterCutoff"), cutoff);
        EXPECT_EQ (processor.getPresetName(), name);
        EXPECT_EQ (processor.getPresetSource(), source);
        EXPECT_TRUE (processor.presetDirty.load());
        EXPECT_TRUE (processor.undoManager.canUndo());
        // Toasts are deleted after each row, so the next row's toasts() sees only its own message.
        for (auto* toast : editor->getContent().getChildren())
            if (dynamic_cast<skelda::widgets::Toast*> (toast) != nullptr)
                delete toast;
    }

    // A cancelled chooser gives no file: nothing at all happens.
    editor->openPresetFile (juce::File());
    // A default juce::File, as a cancelled chooser gives, shows no toast either.
    EXPECT_TRUE (toasts().isEmpty());
}

TEST_F (PresetActionsTest, AFactoryFileNameInTheWorkingDirectoryStaysAFactoryId)
{
    // The working directory is process-wide, so it is put back before the expectations are
    // checked.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    const auto stray = home.root.getChildFile ("cwd");
    stray.createDirectory();
    // A file with the factory name in the working directory. A lookup that treated the bare name
    // as a relative path would find "Stray" and a cutoff of 999.
    stray.getChildFile ("init_clean.xml").replaceWithText (presetText ("displayName=\"Stray\"", 999.0f));
    stray.setAsCurrentWorkingDirectory();

    const auto* entry = editor->getPresetCatalogue().findByXml ("init_clean.xml");
    ASSERT_NE (entry, nullptr);
    // A bare factory file name is not a user preset id, even while a file of that name sits in the
    // working directory.
    EXPECT_FALSE (ui::preset_files::isUserPresetId ("init_clean.xml"));
    EXPECT_EQ (editor->presetDisplayNameFor ("init_clean.xml"), entry->displayName);

    editor->loadPresetByIndex (3);
    // onBrowserPresetLoaded takes an id as the browser reports it: a factory file name here, a
    // full path in the next test.
    editor->onBrowserPresetLoaded ("init_clean.xml");
    previous.setAsCurrentWorkingDirectory();

    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
    EXPECT_EQ (processor.getPresetName(), entry->displayName);
    // The header moves to init clean's own catalogue position.
    EXPECT_EQ (editor->getPresetIndex(), ui::positionOfFactoryFile (editor->getPresetCatalogue(), "init_clean.xml"));
}

TEST_F (PresetActionsTest, TheBrowserReportsAUserPresetByItsPath)
{
    editor->loadPresetByIndex (4);
    const auto file = writePreset ("Browsed.xml", presetText ("displayName=\"From Browser\"", 300.0f));
    // A user preset chosen in the browser takes its name from displayName, and the header keeps
    // position 4.
    editor->onBrowserPresetLoaded (file.getFullPathName());
    EXPECT_EQ (processor.getPresetName(), "From Browser");
    EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
    EXPECT_EQ (editor->getPresetIndex(), 4);
}

//==============================================================================
TEST_F (PresetActionsTest, SavingFromTheMenuIsSilentOnSuccessAndWarnsOnFailure)
{
    // A name with a factory source: the plain save writes "Menu Save.xml" in the user folder,
    // clears the marker, shows no toast, and switches the source to that file.
    processor.setPresetNameAndSource ("Menu Save", "factory:init_clean.xml");
    touchParameter();
    editor->saveCurrentPreset (false);
    const auto saved = EditorActions::userPresetFolder().getChildFile ("Menu Save.xml");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (navigatorText(), "Menu Save");
    EXPECT_FALSE (navigatorMarked());
    EXPECT_TRUE (toasts().isEmpty());
    // The source after the successful save, which the failing saves below must keep.
    const auto source = processor.getPresetSource();

    // Both menu paths warn when the folder cannot be written.
    EditorActions::userPresetFolder().deleteRecursively();
    // A plain file where the folder should be makes every write into it fail.
    EditorActions::userPresetFolder().replaceWithText ("a file, not a folder");
    touchParameter();

    editor->saveCurrentPreset (false);
    EXPECT_EQ (toasts(), juce::StringArray ("Could not save preset"));

    // Save-as first opens the name prompt. Answering Save fails the same way and adds a second
    // toast.
    editor->saveCurrentPreset (true);
    ASSERT_EQ (skelda::widgets::openNamePrompts().size(), 1);
    answer ("Save");
    EXPECT_EQ (toasts(), juce::StringArray ({ "Could not save preset", "Could not save preset" }));
    EXPECT_EQ (processor.getPresetSource(), source);
    EXPECT_TRUE (processor.presetDirty.load());
}

// A disk that fills while the preset is written: the old file stays whole,
// the save says it failed, and the preset stays marked modified.
TEST_F (PresetActionsTest, ASaveOnAFullDiskKeepsTheOldPresetAndSaysSo)
{
    processor.setPresetNameAndSource ("Full Disk", "factory:init_clean.xml");
    touchParameter();
    editor->saveCurrentPreset (false);
    const auto file = EditorActions::userPresetFolder().getChildFile ("Full Disk.xml");
    // The bytes of the first save: the file both failed saves must leave untouched.
    juce::MemoryBlock saved;
    ASSERT_TRUE (file.loadFileAsData (saved));
    // After a first save the preset's own file is its source, so both later saves aim at the same
    // file.
    const auto source = processor.getPresetSource();
    ASSERT_EQ (source, "user:" + file.getFullPathName());

    struct Path
    {
        const char* what;
        std::function<void()> save; // the menu item, with the name prompt answered
    };
    const Path paths[] {
        { "Save preset", [this] { editor->saveCurrentPreset (false); } },
        { "Save preset as...",
          [this]
          {
              editor->saveCurrentPreset (true);
              ASSERT_EQ (skelda::widgets::openNamePrompts().size(), 1);
              answer ("Save");
          } },
    };

    juce::StringArray expectedToasts;
    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.what);
        touchParameter();
        // The marker must show before the save, so that it still showing after the failure means
        // something.
        ASSERT_TRUE (pumpUntil ([this] { return navigatorMarked(); })) << "the edit never marked the preset modified";

        {
            // The new file is as long as the old one: the disk takes all but its end.
            const ScopedFileSizeLimit fullDisk ((juce::int64) saved.getSize() - 200);
            // The size limit lasts only for this block and is lifted before the file is read back.
            path.save();
        }

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after.getSize(), saved.getSize());
        EXPECT_TRUE (after == saved) << "the old preset changed";
        // No temporary or partial file may be left beside the preset.
        EXPECT_EQ (namesIn (EditorActions::userPresetFolder()), juce::StringArray ("Full Disk.xml"));
        // Toasts pile up across paths, one per failed save.
        expectedToasts.add ("Could not save preset");
        EXPECT_EQ (toasts(), expectedToasts);
        EXPECT_TRUE (navigatorMarked());
        EXPECT_TRUE (processor.presetDirty.load());
        EXPECT_EQ (processor.getPresetSource(), source);
    }

    // With room on the disk again, the same save goes through.
    editor->saveCurrentPreset (false);
    // Without the limit, the same plain save clears the marker and leaves a file that parses.
    EXPECT_FALSE (navigatorMarked());
    EXPECT_NE (juce::parseXML (file), nullptr);
}

TEST_F (PresetActionsTest, SaveAsAsksForTheNameStartingFromTheCurrentOne)
{
    // With no name the prompt offers "untitled". The typed name is trimmed, so "  Night Drive  "
    // saves as "Night Drive.xml" and becomes the preset's name.
    processor.setPresetNameAndSource ({}, {});
    editor->saveCurrentPreset (true);
    ASSERT_EQ (skelda::widgets::openNamePrompts().size(), 1);
    auto* prompt = skelda::widgets::openNamePrompts().getLast();
    juce::TextEditor* field = nullptr;
    // Keeps the last TextEditor in depth-first order, unlike findChild, which stops at the first.
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* editorField = dynamic_cast<juce::TextEditor*> (child))
                field = editorField;
            find (*child);
        }
    };
    find (*prompt);
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "untitled");

    field->setText ("  Night Drive  ");
    answer ("Save");
    EXPECT_TRUE (EditorActions::userPresetFolder().getChildFile ("Night Drive.xml").existsAsFile());
    EXPECT_EQ (processor.getPresetName(), "Night Drive");
    EXPECT_TRUE (toasts().isEmpty());
}

//==============================================================================
TEST_F (PresetActionsTest, TheGuardAsksOnlyWhenChangesWouldBeLost)
{
    int runs = 0;
    const auto action = [&] { ++runs; };

    // A clean preset: the action runs at once, with no question.
    editor->requestPresetReplacement (action);
    EXPECT_EQ (runs, 1);
    // A null action is passed with nothing expected from it; the later counts show it ran nothing.
    editor->requestPresetReplacement (nullptr);

    processor.setPresetNameAndSource ("Dirty One", "factory:x.xml");
    touchParameter();
    // The preset is dirty now, so the action waits for the answer to a confirmation.
    editor->requestPresetReplacement (action);
    EXPECT_EQ (runs, 1);
    ASSERT_EQ (skelda::widgets::openConfirmDialogs().size(), 1);

    // Cancel closes the question without running the action.
    answer ("Cancel");
    EXPECT_EQ (runs, 1);
    EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty());

    // "Don't show again" is stored only with Discard.
    editor->requestPresetReplacement (action);
    // The toggle is set, then Save As and the prompt's Save save under the offered name and run
    // the action. A toast names the save, and the toggle is not stored on this path.
    answer ("Don't show again");
    answer ("Save As");
    ASSERT_EQ (skelda::widgets::openNamePrompts().size(), 1);
    answer ("Save");
    EXPECT_EQ (runs, 2);
    EXPECT_EQ (toasts(), juce::StringArray ("Preset saved: Dirty One"));
    EXPECT_NE (home.storedValue ("suppressUnsavedChangesWarning"), std::optional<juce::String> ("1"));

    touchParameter();
    editor->requestPresetReplacement (action);
    // The toggle plus Discard stores suppressUnsavedChangesWarning as "1" and runs the action.
    answer ("Don't show again");
    answer ("Discard");
    EXPECT_EQ (runs, 3);
    EXPECT_EQ (home.storedValue ("suppressUnsavedChangesWarning"), std::optional<juce::String> ("1"));

    touchParameter();
    // With the flag stored, a dirty replacement runs straight away and asks nothing.
    editor->requestPresetReplacement (action);
    EXPECT_EQ (runs, 4);
    EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty());

    // The settings panel's reset brings the question back.
    editor->getSettingsPanel().onResetDialogWarnings();
    // The reset stores "0", and the next dirty replacement asks again without running.
    EXPECT_EQ (home.storedValue ("suppressUnsavedChangesWarning"), std::optional<juce::String> ("0"));
    editor->requestPresetReplacement (action);
    EXPECT_EQ (skelda::widgets::openConfirmDialogs().size(), 1);
    EXPECT_EQ (runs, 4);
}

TEST_F (PresetActionsTest, AFailedSaveAsAbandonsTheReplacement)
{
    int runs = 0;
    processor.setPresetNameAndSource ("Unsaved", {});
    touchParameter();
    // The parent folder must exist for the placeholder file to be written where the user folder
    // should be.
    EditorActions::userPresetFolder().getParentDirectory().createDirectory();
    EditorActions::userPresetFolder().replaceWithText ("a file, not a folder");

    // The prompt's save fails, and the waiting action is dropped instead of run.
    editor->requestPresetReplacement ([&] { ++runs; });
    answer ("Save As");
    answer ("Save");
    EXPECT_EQ (runs, 0);
    EXPECT_EQ (toasts(), juce::StringArray ("Could not save preset"));

    // Cancelling the prompt abandons it too.
    editor->requestPresetReplacement ([&] { ++runs; });
    // Cancel in the name prompt drops the waiting action as well.
    answer ("Save As");
    answer ("Cancel");
    EXPECT_EQ (runs, 0);
}

//==============================================================================
// A save that would replace the file of another user preset asks first, and
// so does "Save preset as..." a new name onto the current preset's own file;
// answered Cancel, that preset and everything about the current one stay.
TEST_F (PresetActionsTest, SavingOverAnotherUserPresetAsksFirst)
{
    enum class Path
    {
        save,          // "Save preset"
        saveAs,        // "Save preset as..."
        unsavedSaveAs, // the unsaved-changes question's "Save As", before a load
    };
    struct Row
    {
        const char* what;
        Path path;
        const char* name;      // saved under: typed, or the preset's name for "Save preset"
        const char* fileName;  // of the preset already in the folder, or null
        const char* fileText;  // its root attributes, or null: not a preset
        bool openedFromIt;     // the current preset was loaded from that file
        const char* asksAbout; // the name the question gives, or null: no question
        const char* answer;
        // The current preset's name before the save, when not `name`: "Save
        // preset" renames it in the header first, the others type `name`.
        const char* loadedAs = nullptr;
    };
    const char* deep = "displayName=\"Deep 1\"";
    const char* slash = "displayName=\"a_b\"";
    const char* fire = "displayName=\"🔥 Fire\"";
    // sanitisePresetFileName maps characters a file name cannot hold to '_'. So "a/b" and "a_b"
    // share a_b.xml, "bass:1" gives bass_1.xml, and "★ Fire" gives "_ Fire.xml", which lets rows
    // collide with a file of another display name. The question names the existing file's
    // displayName, or the file's base name when it has none or does not parse, as with "bass_1"
    // and "Broken".
    const Row rows[] {
        { "a new name", Path::saveAs, "Fresh", nullptr, nullptr, false, nullptr, nullptr },
        { "another preset, replaced", Path::saveAs, "Deep 1", "Deep 1.xml", deep, false, "Deep 1", "Replace" },
        { "another preset, kept", Path::saveAs, "Deep 1", "Deep 1.xml", deep, false, "Deep 1", "Cancel" },
        { "sanitised onto another's file", Path::saveAs, "a_b", "a_b.xml", "displayName=\"a/b\"", false, "a/b",
          "Cancel" },
        { "a preset without a display name", Path::saveAs, "bass:1", "bass_1.xml", "", false, "bass_1", "Replace" },
        { "a file that does not read", Path::saveAs, "Broken", "Broken.xml", nullptr, false, "Broken", "Replace" },
        { "Save preset onto another's file", Path::save, "Deep 1", "Deep 1.xml", deep, false, "Deep 1", "Cancel" },
        { "Save preset onto its own file", Path::save, "Deep 1", "Deep 1.xml", deep, true, nullptr, nullptr },
        { "Save preset onto its own file after a rename in the header", Path::save, "a/b", "a_b.xml", slash, true,
          nullptr, nullptr, "a_b" },
        { "Save preset as... onto its own file", Path::saveAs, "Deep 1", "Deep 1.xml", deep, true, nullptr, nullptr },
        { "Save preset as... its own name, sanitised, onto its own file", Path::saveAs, "a/b", "a_b.xml",
          "displayName=\"a/b\"", true, nullptr, nullptr },
        { "Save preset as... its file name onto its own file", Path::saveAs, "bass_1", "bass_1.xml", "", true,
          nullptr, nullptr },
        { "Save preset as... a new name onto its own file, kept", Path::saveAs, "a/b", "a_b.xml", slash, true,
          "a_b", "Cancel", "a_b" },
        { "Save preset as... a new name onto its own file without a display name", Path::saveAs, "bass:1",
          "bass_1.xml", "", true, "bass_1", "Replace", "bass_1" },
        { "Save preset as... a new symbol onto its own file", Path::saveAs, "★ Fire", "_ Fire.xml", fire,
          true, "🔥 Fire", "Replace", "🔥 Fire" },
        { "unsaved changes' Save As, kept", Path::unsavedSaveAs, "Deep 1", "Deep 1.xml", deep, false, "Deep 1",
          "Cancel" },
        { "unsaved changes' Save As, replaced", Path::unsavedSaveAs, "Deep 1", "Deep 1.xml", deep, false, "Deep 1",
          "Replace" },
        { "unsaved changes' Save As, a new name onto its own file", Path::unsavedSaveAs, "a/b", "a_b.xml", slash,
          true, "a_b", "Cancel", "a_b" },
    };

    // The names hold characters beyond ASCII.
    const auto text = [] (const char* utf8) { return juce::String::fromUTF8 (utf8); };
    // Checks that the prompt offers the name the preset had before the save, then types the row's
    // name and answers Save.
    const auto typeName = [&] (const Row& row)
    {
        ASSERT_EQ (skelda::widgets::openNamePrompts().size(), 1);
        auto* field = findChild<juce::TextEditor> (*skelda::widgets::openNamePrompts().getLast());
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (field->getText(), text (row.loadedAs != nullptr ? row.loadedAs : row.name)) << "offered";
        field->setText (text (row.name));
        answer ("Save");
    };

    const auto folder = EditorActions::userPresetFolder();
    // Position 5's entry, allPresets()[4]: the unsaved-changes path loads it, and the source
    // afterwards shows whether that load ran.
    const auto* pendingEntry = editor->getPresetCatalogue().allPresets()[4];
    // It must differ from init_clean.xml, the source the other rows start from, so loadRan cannot
    // be true by accident.
    ASSERT_NE (pendingEntry->xml, "init_clean.xml");
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        folder.deleteRecursively();
        folder.createDirectory();

        const auto name = text (row.name);
        const auto loadedAs = text (row.loadedAs != nullptr ? row.loadedAs : row.name);
        // The file the save would write, named the same way the editor names it.
        const auto target = folder.getChildFile (EditorActions::sanitisePresetFileName (name) + ".xml");
        // A row that has a file must collide with that target. A null fileText writes a file that
        // does not parse as a preset.
        if (row.fileName != nullptr)
        {
            ASSERT_EQ (target, folder.getChildFile (text (row.fileName)));
            target.replaceWithText (row.fileText != nullptr ? presetText (text (row.fileText), 432.0f) : "not a preset");
        }
        // Opening from the file makes it the preset's own. Otherwise the preset comes from a
        // factory source under loadedAs.
        if (row.openedFromIt)
            editor->openPresetFile (target);
        else
            processor.setPresetNameAndSource (loadedAs, "factory:init_clean.xml");
        ASSERT_EQ (processor.getPresetName(), loadedAs);
        touchParameter();
        // Plain Save has no prompt, so a different name is given through the header first.
        if (row.path == Path::save && name != loadedAs)
        {
            editor->getHeader().getPresetNavigator().onRename (name);
            ASSERT_EQ (processor.getPresetName(), name);
        }

        // Snapshots to compare after a Cancel: file bytes, sound, source, name and position.
        juce::MemoryBlock before;
        target.loadFileAsData (before);
        const auto soundBefore = sound();
        const auto sourceBefore = processor.getPresetSource();
        const auto nameBefore = processor.getPresetName();
        const auto positionBefore = editor->getPresetIndex();

        switch (row.path)
        {
            case Path::save: editor->saveCurrentPreset (false); break;
            case Path::saveAs:
                editor->saveCurrentPreset (true);
                typeName (row);
                break;
            case Path::unsavedSaveAs:
                // A dirty preset and a load of position 5 raise the unsaved-changes question,
                // whose Save As opens the name prompt.
                editor->loadPresetByIndex (5);
                answer ("Save As");
                typeName (row);
                break;
        }

        // The saved file must carry the row's name and the filterReso value from before the save
        // (the one touchParameter moved), and it must be the only file in the folder.
        const auto expectSaved = [&]
        {
            const auto saved = ui::preset_files::readPresetFile (target);
            ASSERT_NE (saved, nullptr);
            EXPECT_EQ (saved->getStringAttribute ("displayName"), name);
            EXPECT_NEAR ((float) saved->getChildByAttribute ("id", "filterReso")->getDoubleAttribute ("value"),
                         soundBefore.at ("filterReso"), 1.0e-4f);
            EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
        };

        if (row.asksAbout == nullptr)
        {
            // Written at once, as before any question existed.
            EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty());
            expectSaved();
            EXPECT_EQ (processor.getPresetSource(), "user:" + target.getFullPathName());
            EXPECT_FALSE (processor.presetDirty.load());
            continue;
        }

        // From here on the row expects a replace question to be waiting.
        const auto question = newestQuestion();
        ASSERT_TRUE (question.has_value());
        EXPECT_EQ (question->title, "Replace preset?");
        // The ink reads a glyph beyond ASCII (a symbol, an emoji) as '?'.
        juce::String asked;
        for (auto c : text (row.asksAbout))
            asked << juce::String::charToString (c < 127 ? c : (juce::juce_wchar) '?');
        EXPECT_TRUE (question->inkWithoutSpaces().contains (
            ("This replaces the user preset \"" + asked + "\".").removeCharacters (" ")))
            << question->inkWithoutSpaces();
        // The buttons come sorted, so this checks which buttons are shown, not their order.
        EXPECT_EQ (question->buttons, juce::StringArray ({ "Cancel", "Replace" }));

        // Nothing is written while the question waits.
        juce::MemoryBlock waiting;
        // The target's bytes and the dirty flag must be unchanged while the question waits.
        target.loadFileAsData (waiting);
        EXPECT_EQ (waiting, before);
        EXPECT_TRUE (processor.presetDirty.load());

        answer (row.answer);
        EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty());
        EXPECT_TRUE (skelda::widgets::openNamePrompts().isEmpty());
        // The pending load ran only if the source now names position 5's factory file.
        const auto loadRan = processor.getPresetSource() == "factory:" + pendingEntry->xml;

        if (juce::String (row.answer) == "Replace")
        {
            expectSaved();
            // On the unsaved-changes path the load follows the save, so the source is the loaded
            // factory preset and a toast names the save.
            if (row.path == Path::unsavedSaveAs)
            {
                EXPECT_TRUE (loadRan) << "the load waited for the save";
                EXPECT_EQ (toasts(), juce::StringArray ("Preset saved: " + name));
            }
            else
            {
                EXPECT_EQ (processor.getPresetSource(), "user:" + target.getFullPathName());
                EXPECT_FALSE (processor.presetDirty.load());
                EXPECT_TRUE (toasts().isEmpty());
            }
        }
        else
        {
            // After Cancel, nothing moved: file, sound, name, source, position, dirty flag, and no
            // load and no toast.
            juce::MemoryBlock after;
            target.loadFileAsData (after);
            EXPECT_EQ (after, before);
            EXPECT_FALSE (loadRan);
            EXPECT_EQ (sound(), soundBefore);
            EXPECT_EQ (processor.getPresetName(), nameBefore);
            EXPECT_EQ (processor.getPresetSource(), sourceBefore);
            EXPECT_EQ (editor->getPresetIndex(), positionBefore);
            EXPECT_TRUE (processor.presetDirty.load());
            EXPECT_TRUE (toasts().isEmpty());
        }

        // A copy of the child list is iterated, so deleting a toast does not disturb the loop.
        for (auto* toast : juce::Array<juce::Component*> (editor->getContent().getChildren()))
            if (dynamic_cast<skelda::widgets::Toast*> (toast) != nullptr)
                delete toast;
    }
}

// Over the editor at its own size: every text of the question shows whole
// and reads, a long name included. Written to $VELMORA_RENDER_DIR when set.
TEST_F (PresetActionsTest, TheReplaceQuestionShowsWholeOverTheEditor)
{
    const juce::String longName ("Deep Rolling Sub Bass For The Late Set 2");
    // A user preset of the long name is written directly, so the plain save of the same name from
    // a factory source collides with it and must ask.
    ASSERT_TRUE (editor->getActions().saveUserPreset (longName).wasOk());
    processor.setPresetNameAndSource (longName, "factory:init_clean.xml");
    touchParameter();

    editor->saveCurrentPreset (false);
    ASSERT_EQ (skelda::widgets::openConfirmDialogs().size(), 1);
    auto* panel = skelda::widgets::openConfirmDialogs().getLast()->getChildComponent (0);
    // Waits for the panel to reach full alpha, so the measured contrast is that of the fully shown
    // dialog.
    ASSERT_TRUE (pumpUntil ([panel] { return panel->getAlpha() >= 1.0f; }));

    juce::String ink;
    for (const auto& run : measureTextRuns (*editor))
    {
        // Only runs painted inside the dialog count, and each must reach the readable contrast
        // threshold.
        if (run.owner == nullptr || ! panel->isParentOf (run.owner))
            continue;
        ink << run.text;
        EXPECT_GE (run.contrast, skelda::widgets::readableTextContrast) << run.text;
    }
    // The title, the "!" mark, the message with the whole long name, then the buttons. Any missing
    // or cut-off character makes the joined ink differ.
    const auto shown = "Replace preset?!This replaces the user preset \"" + longName + "\".ReplaceCancel";
    EXPECT_EQ (ink.removeCharacters (" "), shown.removeCharacters (" "));

    // An optional snapshot for inspection, skipped when the variable is unset or the file cannot
    // be opened.
    if (const auto folder = juce::SystemStats::getEnvironmentVariable ("VELMORA_RENDER_DIR", {}); folder.isNotEmpty())
    {
        const auto file = juce::File (folder).getChildFile ("replace-preset-question.png");
        // juce::FileOutputStream appends to an existing file, so the old image is deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (out.openedOk())
            juce::PNGImageFormat().writeImageToStream (editor->createComponentSnapshot (editor->getLocalBounds()), out);
    }
}

// A user preset kept in another folder (a synced one) and linked into the
// user-preset folder: "Save preset" writes the kept file and the link stays
// the user's preset. A link into a folder that is gone fails and says so.
TEST_F (PresetActionsTest, SavePresetOntoALinkedUserPresetWritesTheLinkedFile)
{
    const auto folder = EditorActions::userPresetFolder();
    const auto synced = home.root.getChildFile ("Synced");
    const auto link = folder.getChildFile ("Night Drive.xml");
    // Link text relative to the user folder, the folder the link itself sits in.
    const auto relativeTo = [&] (const juce::File& file) { return file.getRelativePathFrom (folder); };

    struct Row
    {
        const char* what;
        std::vector<std::pair<juce::File, juce::String>> links; // the first is the user's preset
        juce::File kept;                                        // where the preset lives
        bool saves;
    };
    const Row rows[] {
        { "an absolute link", { { link, synced.getChildFile ("Night Drive.xml").getFullPathName() } },
          synced.getChildFile ("Night Drive.xml"), true },
        { "a relative link", { { link, relativeTo (synced.getChildFile ("Night Drive.xml")) } },
          synced.getChildFile ("Night Drive.xml"), true },
        { "a chain of two links",
          { { link, synced.getChildFile ("hop.xml").getFullPathName() },
            { synced.getChildFile ("hop.xml"), "Deep/Kept.xml" } },
          synced.getChildFile ("Deep").getChildFile ("Kept.xml"), true },
        { "a link into a folder that is gone",
          { { link, relativeTo (home.root.getChildFile ("Gone/Night Drive.xml")) } },
          home.root.getChildFile ("Gone/Night Drive.xml"), false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        folder.deleteRecursively();
        synced.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (synced.getChildFile ("Deep").createDirectory().wasOk());
        // makeSymbolicLink gives an empty string when the link was made.
        for (const auto& [at, text] : row.links)
            ASSERT_EQ (makeSymbolicLink (at, text), juce::String());

        if (row.saves)
        {
            ASSERT_TRUE (row.kept.replaceWithText (presetText ("displayName=\"Night Drive\"", 432.0f)));
            editor->openPresetFile (link);
        }
        else
        {
            // The dangling link cannot be opened, so the preset is named Night Drive from a
            // factory source, and its save aims at the link by name.
            processor.setPresetNameAndSource ("Night Drive", "factory:init_clean.xml");
        }
        ASSERT_EQ (processor.getPresetName(), "Night Drive");
        touchParameter();
        const auto soundBefore = sound();
        const auto sourceBefore = processor.getPresetSource();

        editor->saveCurrentPreset (false);

        // No row asks a question, the dangling link included.
        EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty()) << "the preset's own file needs no question";
        // Every link keeps its text: the save writes through it instead of replacing it with a
        // plain file.
        for (const auto& [at, text] : row.links)
            EXPECT_EQ (symbolicLinkText (at), text) << at.getFullPathName() << " is no longer that link";
        EXPECT_EQ (namesIn (folder), juce::StringArray ("Night Drive.xml"));

        if (row.saves)
        {
            const auto saved = ui::preset_files::readPresetFile (row.kept);
            ASSERT_NE (saved, nullptr);
            EXPECT_EQ (saved->getStringAttribute ("displayName"), "Night Drive");
            const auto* reso = saved->getChildByAttribute ("id", "filterReso");
            ASSERT_NE (reso, nullptr) << "the kept file holds the old preset";
            EXPECT_NEAR ((float) reso->getDoubleAttribute ("value"), soundBefore.at ("filterReso"), 1.0e-4f);
            // The source stays the link's path, not the path of the file it leads to.
            EXPECT_EQ (processor.getPresetSource(), "user:" + link.getFullPathName());
            EXPECT_FALSE (processor.presetDirty.load());
            EXPECT_TRUE (toasts().isEmpty());
        }
        else
        {
            // A save through a link into a missing folder must not create that folder; it fails
            // with a toast and leaves the preset dirty.
            EXPECT_FALSE (row.kept.getParentDirectory().exists()) << "a folder was made at the link's far end";
            EXPECT_EQ (toasts(), juce::StringArray ("Could not save preset"));
            EXPECT_EQ (processor.getPresetSource(), sourceBefore);
            EXPECT_TRUE (processor.presetDirty.load());
        }

        for (auto* toast : juce::Array<juce::Component*> (editor->getContent().getChildren()))
            if (dynamic_cast<skelda::widgets::Toast*> (toast) != nullptr)
                delete toast;
    }
}

// A user preset kept under another file name in the User folder (renamed in
// a file manager, or a link of another name to a kept file): "Save preset"
// writes back into the file it was loaded from, which stays its source, and
// no second file named after the preset appears. A new name (typed, or
// given in the header), a file outside the User folder or one gone since
// keep the file named after the preset.
TEST_F (PresetActionsTest, SavePresetWritesBackIntoTheUserFileThePresetCameFrom)
{
    const auto folder = EditorActions::userPresetFolder();
    const auto synced = home.root.getChildFile ("Synced");
    const auto renamed = folder.getChildFile ("bass from sync.xml");
    const auto named = folder.getChildFile ("Synced Bass.xml");
    const auto kept = synced.getChildFile ("Synced Bass.xml");
    const auto elsewhere = synced.getChildFile ("bass from sync.xml");
    // Reached through Synced/User, which the user folder is a link to in that row.
    const auto throughLinkedFolder = synced.getChildFile ("User").getChildFile ("bass from sync.xml");

    enum class Path
    {
        save,           // "Save preset"
        renameThenSave, // a new name in the header, then "Save preset"
        saveAs,         // "Save preset as...", the name offered kept
        goneThenSave,   // the file deleted after the load, then "Save preset"
    };
    enum class Load
    {
        file,    // "Load preset from file..."
        browser, // the preset browser's list
    };
    struct Row
    {
        const char* what;
        std::vector<juce::File> presets;                        // plain files made, each holding "Synced Bass"
        std::vector<std::pair<juce::File, juce::String>> links; // made after them
        bool userFolderIsALink;                                 // to Synced/User
        juce::File opened;
        Load load;
        Path path;
        juce::File written; // holds the saved preset afterwards
        juce::File source;  // what the preset's source names afterwards
        juce::StringArray userFolderNames;
    };
    const juce::String renamedName ("bass from sync.xml"), namedName ("Synced Bass.xml"),
        newName ("Synced Bass 2.xml");
    // written is where the saved preset must appear, and source is what the preset's source names
    // afterwards. Through a link named otherwise, the kept file is written while the source stays
    // the link. A new name, Save As, a file outside the folder, or a file deleted since the load
    // all write the file named after the preset.
    const Row rows[] {
        { "a renamed file", { renamed }, {}, false, renamed, Load::file, Path::save, renamed, renamed,
          { renamedName } },
        { "a renamed file, loaded from the browser", { renamed }, {}, false, renamed, Load::browser, Path::save,
          renamed, renamed, { renamedName } },
        { "a renamed file beside another file named after the preset", { renamed, named }, {}, false, renamed,
          Load::file, Path::save, renamed, renamed, { namedName, renamedName } },
        { "an absolute link named otherwise", { kept }, { { renamed, kept.getFullPathName() } }, false, renamed,
          Load::browser, Path::save, kept, renamed, { renamedName } },
        { "a relative link named otherwise", { kept }, { { renamed, kept.getRelativePathFrom (folder) } }, false,
          renamed, Load::file, Path::save, kept, renamed, { renamedName } },
        { "a renamed file opened where the linked User folder leads", { throughLinkedFolder }, {}, true,
          throughLinkedFolder, Load::file, Path::save, throughLinkedFolder, throughLinkedFolder, { renamedName } },
        { "a renamed file, a new name in the header", { renamed }, {}, false, renamed, Load::file, Path::renameThenSave,
          folder.getChildFile (newName), folder.getChildFile (newName), { newName, renamedName } },
        { "a renamed file, Save preset as...", { renamed }, {}, false, renamed, Load::file, Path::saveAs, named, named,
          { namedName, renamedName } },
        { "a link named otherwise, Save preset as...", { kept }, { { renamed, kept.getFullPathName() } }, false,
          renamed, Load::file, Path::saveAs, named, named, { namedName, renamedName } },
        { "a file outside the User folder", { elsewhere }, {}, false, elsewhere, Load::file, Path::save, named, named,
          { namedName } },
        { "a renamed file gone since it was loaded", { renamed }, {}, false, renamed, Load::file, Path::goneThenSave,
          named, named, { namedName } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        folder.deleteRecursively();
        synced.deleteRecursively();
        ASSERT_TRUE (synced.getChildFile ("User").createDirectory().wasOk());
        // The whole user folder is a link to Synced/User in this row.
        if (row.userFolderIsALink)
        {
            ASSERT_EQ (makeSymbolicLink (folder, synced.getChildFile ("User").getFullPathName()), juce::String());
        }
        else
        {
            ASSERT_TRUE (folder.createDirectory().wasOk());
        }
        for (const auto& file : row.presets)
            ASSERT_TRUE (file.replaceWithText (presetText ("displayName=\"Synced Bass\"", 432.0f)));
        for (const auto& [at, text] : row.links)
            ASSERT_EQ (makeSymbolicLink (at, text), juce::String());

        // Name and source are cleared, so the load alone sets them.
        processor.setPresetNameAndSource ({}, {});
        if (row.load == Load::file)
        {
            editor->openPresetFile (row.opened);
        }
        else
        {
            auto& browser = *editor->getBrowseView();
            browser.refresh();
            const auto& entries = browser.getBody().getResults().getEntries();
            // Browser entries of user presets carry the full path in their xml field.
            const auto at = std::find_if (entries.begin(), entries.end(),
                                          [&] (const auto& e) { return e.xml == row.opened.getFullPathName(); });
            ASSERT_NE (at, entries.end());
            browser.getBody().loadPresetAt ((int) std::distance (entries.begin(), at));
        }
        ASSERT_EQ (processor.getPresetName(), "Synced Bass");
        ASSERT_EQ (processor.getPresetSource(), "user:" + row.opened.getFullPathName());
        touchParameter();
        // The value the save must write, taken from the edit just made.
        const auto reso = units ("filterReso");

        juce::String savedName ("Synced Bass");
        switch (row.path)
        {
            case Path::save: editor->saveCurrentPreset (false); break;
            case Path::renameThenSave:
                savedName = "Synced Bass 2";
                navigator().onRename (savedName);
                editor->saveCurrentPreset (false);
                break;
            case Path::saveAs:
                editor->saveCurrentPreset (true);
                answer ("Save");
                break;
            case Path::goneThenSave:
                ASSERT_TRUE (row.opened.deleteFile());
                editor->saveCurrentPreset (false);
                break;
        }

        // Writing back into the preset's own source file, or into a new name, asks nothing.
        EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty()) << "a question was asked";
        // Closes any prompt left open, so it does not carry into the next row.
        dismissDialogs();
        // A preset file made here names filterCutoff only; a saved one names every parameter.
        const auto saved = ui::preset_files::readPresetFile (row.written);
        // A file from presetText names only filterCutoff, so -1 stands for a file without the
        // saved preset and makes EXPECT_NEAR fail.
        const auto* savedReso = saved != nullptr ? saved->getChildByAttribute ("id", "filterReso") : nullptr;
        const auto savedValue = savedReso != nullptr ? (float) savedReso->getDoubleAttribute ("value") : -1.0f;
        EXPECT_NEAR (savedValue, reso, 1.0e-4f) << row.written.getFullPathName() << " does not hold the saved preset";
        if (saved != nullptr)
        {
            EXPECT_EQ (saved->getStringAttribute ("displayName"), savedName);
        }

        // The other preset files must still lack filterReso, that is, still hold the test's own
        // text.
        for (const auto& file : row.presets)
        {
            if (file == row.written || ! file.existsAsFile())
                continue;
            const auto other = ui::preset_files::readPresetFile (file);
            EXPECT_TRUE (other != nullptr && other->getChildByAttribute ("id", "filterReso") == nullptr)
                << file.getFullPathName() << " changed";
        }
        for (const auto& [at, text] : row.links)
            EXPECT_EQ (symbolicLinkText (at), text) << at.getFullPathName() << " is no longer that link";
        // Joined into one string, so a failure prints the whole listing.
        EXPECT_EQ (namesIn (folder).joinIntoString (" | "), row.userFolderNames.joinIntoString (" | "));
        EXPECT_EQ (processor.getPresetName(), savedName);
        EXPECT_EQ (processor.getPresetSource(), "user:" + row.source.getFullPathName());
        EXPECT_FALSE (processor.presetDirty.load());
        EXPECT_TRUE (toasts().isEmpty());
    }
}

// A user preset or the settings file made owner-only, read-only or
// group-readable keeps that mode when the editor saves it, whatever the
// umask; a new one gets what the umask leaves of 0644.
TEST_F (PresetActionsTest, ASaveKeepsTheModeOfThePresetOrSettingsFileItReplaces)
{
    const auto preset = EditorActions::userPresetFolder().getChildFile ("Private Bass.xml");
    struct Saved
    {
        const char* what;
        juce::File file;
        std::function<void (bool replaces)> prepare; // the file there, or not
        std::function<void()> save;                   // as the user saves it
    };
    const Saved saves[] {
        { "a user preset, saved with Save preset", preset,
          [&] (bool replaces)
          {
              ASSERT_TRUE (preset.getParentDirectory().createDirectory().wasOk());
              preset.deleteFile();
              processor.setPresetNameAndSource ("Private Bass", {});
              if (replaces)
              {
                  ASSERT_TRUE (preset.replaceWithText (presetText ("displayName=\"Private Bass\"", 432.0f)));
                  editor->openPresetFile (preset);
              }
              touchParameter();
          },
          [&] { editor->saveCurrentPreset (false); } },
        { "the settings file, written by the settings panel's tooltips switch", home.settingsFile(),
          [&] (bool replaces)
          {
              // The settings file is removed first. When it is to be replaced, it is rewritten
              // holding one favourite. The save itself comes from toggling tooltips, which writes
              // this file.
              home.settingsFile().deleteFile();
              if (replaces)
                  home.writeSettings ({ { "fav_init_clean.xml", true } });
          },
          [&] { editor->getSettingsPanel().onTooltipsChanged (! editor->areTooltipsShown()); } },
    };
    struct Row
    {
        int mode; // 0: no file there yet
        mode_t umask;
        int expected;
    };
    // Existing files keep their mode whatever the umask. New files get 0644 with the umask bits
    // removed: 0644 & ~022 = 0644, 0644 & ~027 = 0640 and 0644 & ~077 = 0600.
    const Row rows[] {
        { 0600, 022, 0600 }, { 0444, 022, 0444 }, { 0640, 022, 0640 },
        { 0600, 077, 0600 }, { 0444, 077, 0444 }, { 0640, 077, 0640 },
        { 0, 022, 0644 },    { 0, 027, 0640 },    { 0, 077, 0600 },
    };

    for (const auto& saved : saves)
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (saved.what) + ", " + (row.mode != 0 ? octal (row.mode) : "new") + ", umask "
                          + octal ((int) row.umask));
            // Prepare writes or removes the file first, and only then is the row's mode applied.
            saved.prepare (row.mode != 0);
            if (row.mode != 0)
            {
                ASSERT_EQ (::chmod (saved.file.getFullPathName().toRawUTF8(), (mode_t) row.mode), 0);
            }
            const auto before = saved.file.loadFileAsString();

            {
                // The umask applies only to this save and is put back when the scope ends.
                const ScopedUmask umask (row.umask);
                saved.save();
            }

            EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty());
            EXPECT_TRUE (toasts().isEmpty());
            // Shows that the save happened, even over a read-only 0444 file.
            EXPECT_NE (saved.file.loadFileAsString(), before) << "nothing was saved";
            // Compared as octal text, so a failure reads as a file mode.
            EXPECT_EQ (octal (permissionBits (saved.file)), octal (row.expected));
        }
    }
}

//==============================================================================
// A preset auditioned in the browser plays in place of the user's sound for
// a moment. Whatever saves or captures the sound meanwhile keeps the user's,
// and a save leaves it unmodified, also once the audition is over.
TEST_F (PresetActionsTest, SavesAndCapturesDuringAPreviewKeepTheUsersSound)
{
    const auto folder = EditorActions::userPresetFolder();
    const auto fileSound = [&] (const juce::String& name)
    {
        const auto document = ui::preset_files::readPresetFile (folder.getChildFile (name + ".xml"));
        EXPECT_NE (document, nullptr) << name;
        if (document == nullptr)
            return PresetSound {};
        // What createPresetXml gives any file.
        EXPECT_EQ (document->getIntAttribute ("velmoraStateVersion"), 3);
        EXPECT_EQ (document->getChildByName ("MIDILEARN"), nullptr);
        EXPECT_EQ (document->getChildByName ("UISTATE"), nullptr);
        return soundOf (*document);
    };
    // A compare slot holds no pattern: the one that plays must be the user's.
    const auto slotSound = [&] (bool a)
    {
        // The slot's state tree and macro assignments give the parameters and macros; the pattern
        // is taken from what plays.
        const auto& slot = editor->getActions().getSnapshot (a);
        PresetSound result = soundOf (*slot.state.createXml());
        result.macros = {};
        for (const auto& macro : slot.macroAssignments)
            result.macros << macroText (macro);
        result.pattern = playingSound().pattern;
        return result;
    };

    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<PresetSound()> kept;
        bool saves;
    };
    const Case cases[] {
        { "Save preset",
          [&] { editor->handlePresetActionsMenuResult (ui::menus::preset_items::save); },
          [&] { return fileSound ("Seq Furnace"); }, true },
        { "Save preset as...",
          [&]
          {
              editor->handlePresetActionsMenuResult (ui::menus::preset_items::saveAs);
              typeInNamePrompt ("Seq Furnace 2");
              answer ("Save");
          },
          [&] { return fileSound ("Seq Furnace 2"); }, true },
        { "the Save As of the unsaved-changes question",
          [&]
          {
              // Next with a dirty preset raises the unsaved-changes question. Its Save As and the
              // prompt's Save write "Seq Furnace", the name offered.
              editor->getHeader().onNext();
              answer ("Save As");
              answer ("Save");
          },
          [&] { return fileSound ("Seq Furnace"); }, true },
        { "Capture A",
          [&] { editor->handleCompareMenuResult (ui::menus::compare_items::captureA); },
          [&] { return slotSound (true); }, false },
        { "Capture B",
          [&] { editor->handleCompareMenuResult (ui::menus::compare_items::captureB); },
          [&] { return slotSound (false); }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts with no user presets and a fresh user sound.
        folder.deleteRecursively();
        const auto user = makeUserSound();
        startPreview ("init_sub.xml");
        // Confirms the audition replaced what plays, so a save that took the playing sound would
        // fail the comparison below.
        ASSERT_NE (units ("filterCutoff"), user.parameters.at ("filterCutoff")) << "the preview plays its own sound";
        ASSERT_NE (processor.getMacroName (1), "WOBBLE");

        c.act();
        EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty());
        EXPECT_TRUE (skelda::widgets::openNamePrompts().isEmpty());
        editor->closeOverlayPanel(); // whatever still previews ends
        ASSERT_FALSE (preview().isRunning());

        const auto kept = c.kept();
        // differences is empty only when every parameter matches exactly.
        EXPECT_EQ (differences (kept.parameters, user.parameters), "");
        EXPECT_EQ (kept.macros, user.macros);
        EXPECT_EQ (kept.pattern, user.pattern);
        // A save clears the dirty flag even though it ran during the audition; a capture leaves it
        // set.
        if (c.saves)
            EXPECT_FALSE (processor.presetDirty.load()) << "saved, also once the preview has ended";
        else
            EXPECT_TRUE (processor.presetDirty.load()) << "a capture saves nothing";
    }
}

// Recall, morph and randomise replace the sound the user hears: when they
// come during a preview, the preview's end takes none of them back, and the
// pattern and macro names they leave alone stay the user's.
TEST_F (PresetActionsTest, RecallMorphAndRandomiseDuringAPreviewStand)
{
    struct Case
    {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] {
        { "Recall A", [&] { editor->handleCompareMenuResult (ui::menus::compare_items::recallA); } },
        { "Morph A to B 50%", [&] { editor->handleCompareMenuResult (ui::menus::compare_items::morph50); } },
        { "Randomise full preset", [&] { editor->handlePresetActionsMenuResult (ui::menus::preset_items::randomiseFull); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A holds the user's sound at cutoff 432, B and the user's sound now at 3000.
        makeUserSound();
        // A holds the sound at cutoff 432. After the cutoff is raised, B and the playing sound
        // both hold 3000.
        editor->handleCompareMenuResult (ui::menus::compare_items::captureA);
        setUnits ("filterCutoff", 3000.0f);
        editor->handleCompareMenuResult (ui::menus::compare_items::captureB);
        const auto user = playingSound();

        startPreview ("init_sub.xml");
        c.act();
        const auto acted = sound();
        // The action must move what plays away from the user's sound.
        EXPECT_NE (differences (acted, user.parameters), "") << "the action changed the sound";

        editor->closeOverlayPanel();
        ASSERT_FALSE (preview().isRunning());
        // Closing the preview takes nothing back: the sound afterwards is exactly the one the
        // action left.
        EXPECT_EQ (differences (sound(), acted), "");
        EXPECT_EQ (playingSound().pattern, user.pattern);
        EXPECT_EQ (processor.getMacroName (1), "WOBBLE");
    }
}

// Undo and redo during a preview step through the user's history on the
// user's sound: the preview's end neither takes the step back nor leaves the
// history saying one thing while another plays.
TEST_F (PresetActionsTest, UndoAndRedoDuringAPreviewStand)
{
    makeUserSound();
    // Pending updates land before the history is cleared, so the only undo step is the cutoff
    // change to 3000.
    settle();
    processor.undoManager.clearUndoHistory();
    ui::setParameterFromUnits (processor.parameters, "filterCutoff", 3000.0f);
    settle();
    ASSERT_TRUE (processor.undoManager.canUndo());

    struct Case
    {
        const char* what;
        ui::menus::GlobalItem item;
        float cutoff;
    };
    // Undo goes back to 432, the cutoff makeUserSound set, and Redo forward to 3000. The cases run
    // in this order, so Redo redoes the step the Undo case took back.
    const Case cases[] {
        { "Undo", ui::menus::global_items::undo, 432.0f },
        { "Redo", ui::menus::global_items::redo, 3000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto userPattern = playingSound().pattern;
        startPreview ("init_sub.xml");
        editor->handleGlobalMenuResult (c.item);
        settle();
        EXPECT_FLOAT_EQ (units ("filterCutoff"), c.cutoff);

        editor->closeOverlayPanel();
        settle();
        ASSERT_FALSE (preview().isRunning());
        EXPECT_FLOAT_EQ (units ("filterCutoff"), c.cutoff) << "the step stands after the preview";
        EXPECT_EQ (playingSound().pattern, userPattern);
        EXPECT_EQ (processor.getMacroName (1), "WOBBLE");
    }
}

// "init clean" names only some parameters; whichever way it is loaded after
// another preset, it sounds as it does in a new instance.
TEST_F (PresetActionsTest, InitCleanAfterAnotherPresetIsTheSoundOfANewInstance)
{
    // A new processor gives the reference: every raw parameter value, plus its macros and pattern.
    VelmoraAudioProcessor fresh;
    const auto expected = rawParameterValues (fresh);
    const auto expectedPreset = soundOf (*fresh.createPresetXml());
    // A position above zero is required before the test loads cosmic bell.
    const auto cosmicBell = ui::positionOfFactoryFile (editor->getPresetCatalogue(), "bell_cosmic.xml");
    ASSERT_GT (cosmicBell, 0);

    struct Case
    {
        const char* what;
        std::function<void()> load;
    };
    const Case cases[] {
        { "the browser",
          [&]
          {
              auto& body = browserAt ("init_clean.xml");
              body.loadPresetAt (body.getSelectedResult());
          } },
        { "Load init preset",
          [&]
          {
              editor->handlePresetActionsMenuResult (ui::menus::preset_items::loadInit);
              answer ("Load Init");
          } },
        { "a host's program change", [&] { processor.setCurrentProgram (0); } },
        { "a preview", [&] { startPreview ("init_clean.xml"); } },
    };

    // With the pattern lock on, init keeps the old pattern (see the locked-pattern test below),
    // and the pattern comparison would not hold.
    ASSERT_FALSE (processor.patternLock);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        editor->loadPresetByIndex (cosmicBell);
        ASSERT_EQ (processor.getPresetSource(), "factory:bell_cosmic.xml");
        // delayEnable is on in cosmic bell, a parameter init clean does not name, and each load
        // path must reset it.
        ASSERT_EQ (units ("delayEnable"), 1.0f) << "a sound with more in it than init clean names";

        c.load();
        const auto loaded = playingSound();
        EXPECT_EQ (differences (sound(), expected), "");
        EXPECT_EQ (loaded.macros, expectedPreset.macros);
        EXPECT_EQ (loaded.pattern, expectedPreset.pattern);
        // Closes the browser overlay, which ends a running preview before the next case.
        editor->closeOverlayPanel();
    }
}

TEST_F (PresetActionsTest, TheInitPresetAsksOnceWhateverTheState)
{
    // The first load below picks any position other than init's own.
    const auto initPosition = ui::positionOfFactoryFile (editor->getPresetCatalogue(), "init_clean.xml");

    // Unmodified: its own question, then no second one.
    editor->loadPresetByIndex (initPosition == 1 ? 2 : 1);
    // Even a clean preset gets a question before init loads, and answering it loads init without a
    // second question.
    editor->confirmLoadInitPreset();
    ASSERT_EQ (skelda::widgets::openConfirmDialogs().size(), 1);
    answer ("Load Init");
    EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty());
    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
    EXPECT_EQ (editor->getPresetIndex(), initPosition);

    // Modified with the warning suppressed: loads with no question at all.
    home.writeSettings ({ { "suppressUnsavedChangesWarning", true } });
    // With the unsaved-changes warning suppressed, even a dirty preset loads init with no question
    // at all, and the result is clean.
    editor->loadPresetByIndex (initPosition == 1 ? 2 : 1);
    touchParameter();
    editor->confirmLoadInitPreset();
    EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty());
    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
    EXPECT_FALSE (processor.presetDirty.load());
}

TEST_F (PresetActionsTest, ALockedPatternSurvivesTheInitPreset)
{
    processor.patternLock = true;
    processor.setPresetNameAndSource ("Any", {});
    const auto before = processor.createPresetXml()->getChildByName ("PATTERN")->toString();
    // loadInitPreset asks nothing. With patternLock set, the PATTERN element serialises the same
    // before and after.
    editor->loadInitPreset();
    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
    EXPECT_EQ (processor.getPresetName(), editor->presetDisplayNameFor ("init_clean.xml"));
    EXPECT_EQ (processor.createPresetXml()->getChildByName ("PATTERN")->toString(), before);
}


//==============================================================================
// What users write about a preset is element text, which the parameter tree
// cannot hold: loaded through either path, edited and saved again, the
// preset keeps it, and the plug-in state never carries it.
TEST_F (PresetActionsTest, ASavedUserPresetKeepsTheTextsOfTheFileItCameFrom)
{
    // Escaped entities, a character reference for a line break and non-ASCII text must all read
    // back decoded after the round trip.
    const auto described = juce::String::fromUTF8 (
        "<description>Dark &amp; slow &lt;&quot;late&quot;&gt;&#10;for J\xc3\xbcrgen</description>"
        "<tags><tag>Bass</tag><tag name=\"Night\"/></tags><author>Me &amp; you</author>"
        "<pack>After Hours</pack><created>2024-03-01</created>");

    struct Row
    {
        const char* loadPath;
        const char* savedName;
        bool withTexts;
    };
    // The rows cover both load paths, saving under the same or a new name, and a file with no
    // texts, whose save must add none.
    const Row rows[] {
        { "file", "Night Drive", true },
        { "browser", "Night Drive", true },
        { "file", "Night Drive 2", true },
        { "browser", "Night Drive 2", true },
        { "browser", "Night Drive", false },
    };

    const auto folder = EditorActions::userPresetFolder();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.loadPath) + ", saved as " + row.savedName + (row.withTexts ? "" : ", no texts"));
        folder.deleteRecursively();
        folder.createDirectory();
        // Starts clean, so opening the file raises no question.
        editor->loadPresetByIndex (1);
        ASSERT_FALSE (processor.presetDirty.load());

        const auto file = folder.getChildFile ("Night Drive.xml");
        file.replaceWithText (presetText ("displayName=\"Night Drive\"", 432.0f)
                                  .replace ("<PARAM ", (row.withTexts ? described : juce::String()) + "\n<PARAM "));

        if (juce::String (row.loadPath) == "file")
        {
            editor->openPresetFile (file);
        }
        else
        {
            auto& browser = *editor->getBrowseView();
            browser.refresh();
            const auto& entries = browser.getBody().getResults().getEntries();
            const auto at = std::find_if (entries.begin(), entries.end(),
                                          [&] (const auto& e) { return e.xml == file.getFullPathName(); });
            ASSERT_NE (at, entries.end());
            browser.getBody().loadPresetAt ((int) std::distance (entries.begin(), at));
        }
        ASSERT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
        // The parameter tree never takes the element text.
        EXPECT_FALSE (holdsElementText (*processor.parameters.state.createXml()));

        auto* cutoff = processor.parameters.getParameter ("filterCutoff");
        cutoff->setValueNotifyingHost (cutoff->convertTo0to1 (555.0f));
        if (juce::String (row.savedName) != processor.getPresetName())
            editor->getHeader().getPresetNavigator().onRename (row.savedName);
        // A new name was given through the header just before, so the save writes under that name.
        // The texts must still come from the file the preset was loaded from.
        editor->saveCurrentPreset (false);

        // Read back through the preset-file guard, as the browser reads it.
        const auto saved = folder.getChildFile (juce::String (row.savedName) + ".xml");
        // A file the guard refuses gives nullptr.
        const auto document = ui::preset_files::readPresetFile (saved);
        ASSERT_NE (document, nullptr);
        // readUserPresetEntry and presetDetailFrom read the file the way the browser does, giving
        // the description, tags, author, pack and date.
        const auto entry = ui::views::readUserPresetEntry (saved);
        const auto detail = ui::views::presetDetailFrom (entry, document.get());
        EXPECT_EQ (entry.displayName, juce::String (row.savedName));
        EXPECT_NEAR ((float) document->getChildByAttribute ("id", "filterCutoff")->getDoubleAttribute ("value"), 555.0f, 0.5f);
        if (row.withTexts)
        {
            EXPECT_EQ (entry.description, juce::String::fromUTF8 ("Dark & slow <\"late\">\nfor J\xc3\xbcrgen"));
            // A tag given as a name attribute reads the same as one given as text.
            EXPECT_EQ (entry.tags.joinIntoString ("|"), juce::String ("Bass|Night"));
            EXPECT_EQ (detail.author, juce::String ("Me & you"));
            EXPECT_EQ (detail.pack, juce::String ("After Hours"));
            EXPECT_EQ (detail.date, juce::String ("2024-03-01"));
        }
        else
        {
            EXPECT_FALSE (holdsElementText (*document));
            for (const auto* name : { "description", "tags", "author", "pack", "created" })
                EXPECT_EQ (document->getChildByName (name), nullptr) << name;
        }

        // The project keeps the sound and the source, and no text: another
        // instance restores it, and its next save still finds the texts.
        juce::MemoryBlock state;
        // The project state carries the sound and source but no element text.
        processor.getStateInformation (state);
        const auto stateXml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (stateXml, nullptr);
        EXPECT_FALSE (holdsElementText (*stateXml));

        VelmoraAudioProcessor restored;
        restored.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_NEAR (restored.parameters.getRawParameterValue ("filterCutoff")->load(), 555.0f, 0.5f);
        EXPECT_EQ (restored.getPresetSource(), "user:" + saved.getFullPathName());

        // A restored instance with no editor saves under another name and still writes the texts.
        // Since the state held none, they must come from the file its source names.
        ASSERT_TRUE (EditorActions (restored).saveUserPreset ("Restored").wasOk());
        const auto again = ui::views::readUserPresetEntry (folder.getChildFile ("Restored.xml"));
        EXPECT_EQ (again.description, entry.description);
        EXPECT_EQ (again.tags, entry.tags);
    }
}

// What a host's program list is told: the program number a host shows.
class ProgramListener final : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // Counts only the changes flagged as program changes; parameter changes and other details are
    // ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged)
            ++told;
    }
    int told = 0;
};

// The host's program number of a factory file: its place among the
// available presets, which the catalogue's positions count with gaps.
int programOf (const juce::String& fileName)
{
    // The index among allFactoryPresets, or -1 when the file is not there.
    const auto presets = VelmoraAudioProcessor::allFactoryPresets();
    const auto at = std::find_if (presets.begin(), presets.end(), [&] (const auto& e) { return e.xml == fileName; });
    return at == presets.end() ? -1 : (int) std::distance (presets.begin(), at);
}

// Every way the editor loads a factory preset names it as the host's
// program and tells the host, so a program chosen in the host's list loads
// whenever it differs from the one that plays; a user preset leaves the
// number where the host last saw it.
TEST_F (PresetActionsTest, EveryFactoryLoadNamesTheHostsProgramAndTellsTheHost)
{
    const auto& catalogue = editor->getPresetCatalogue();
    ASSERT_EQ (programOf ("init_clean.xml"), 0);
    ASSERT_GT (programOf ("bell_cosmic.xml"), 0);

    // A: cosmic bell, captured before each case.
    editor->loadPresetByIndex (ui::positionOfFactoryFile (catalogue, "bell_cosmic.xml"));
    editor->handleCompareMenuResult (ui::menus::compare_items::captureA);

    struct Case
    {
        const char* what;
        std::function<void()> change;
        const char* plays; // the factory file the host's program names afterwards
    };
    // Next from init_shape loads init_reese, the following catalogue entry. The user preset case
    // leaves the program on init_shape.
    const Case cases[] {
        { "the browser",
          [&]
          {
              auto& body = browserAt ("bell_cosmic.xml");
              body.loadPresetAt (body.getSelectedResult());
              editor->closeOverlayPanel();
          },
          "bell_cosmic.xml" },
        { "the next arrow", [&] { editor->getHeader().onNext(); }, "init_reese.xml" },
        { "Load init preset",
          [&]
          {
              editor->handlePresetActionsMenuResult (ui::menus::preset_items::loadInit);
              answer ("Load Init");
          },
          "init_clean.xml" },
        { "a recall of A", [&] { editor->handleCompareMenuResult (ui::menus::compare_items::recallA); },
          "bell_cosmic.xml" },
        { "a user preset", [&] { editor->openPresetFile (writePreset ("Mine.xml", presetText ({}, 432.0f))); },
          "init_shape.xml" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        editor->loadPresetByIndex (ui::positionOfFactoryFile (catalogue, "init_shape.xml"));
        // The reset load before each case may stop at the unsaved-changes question.
        if (! skelda::widgets::openConfirmDialogs().isEmpty())
            answer ("Discard"); // the recall before left the sound modified
        ASSERT_EQ (processor.getCurrentProgram(), programOf ("init_shape.xml"));

        // The listener is attached only around the change, so the reset load above is not counted.
        ProgramListener host;
        processor.addListener (&host);
        c.change();
        processor.removeListener (&host);

        EXPECT_EQ (processor.getCurrentProgram(), programOf (c.plays));
        // Exactly one notification when the program differs from init_shape's, and none when it
        // stays the same, as with the user preset.
        EXPECT_EQ (host.told, programOf (c.plays) == programOf ("init_shape.xml") ? 0 : 1) << "the host is told once";
    }
}

// The header shows what the host sets, from whatever thread it sets it, and
// the arrows step on from there.
TEST_F (PresetActionsTest, TheNavigatorFollowsWhatTheHostSets)
{
    const auto& catalogue = editor->getPresetCatalogue();
    const auto presets = VelmoraAudioProcessor::allFactoryPresets();

    // A project saved on another program.
    VelmoraAudioProcessor other;
    // Another instance saves a project on cosmic bell, to be loaded as host state later.
    other.setCurrentProgram (programOf ("bell_cosmic.xml"));
    juce::MemoryBlock project;
    other.getStateInformation (project);

    struct Case
    {
        const char* what;
        bool onHostThread;
        std::function<void()> change;
        const char* shows;
    };
    const Case cases[] {
        { "a program change", false, [&] { processor.setCurrentProgram (programOf ("acid_diode_squelch.xml")); },
          "acid_diode_squelch.xml" },
        { "a program change on the host's thread", true,
          [&] { processor.setCurrentProgram (programOf ("init_reese.xml")); }, "init_reese.xml" },
        { "a state load", false, [&] { processor.setStateInformation (project.getData(), (int) project.getSize()); },
          "bell_cosmic.xml" },
        { "a state load on the host's thread", true,
          [&] { processor.setStateInformation (project.getData(), (int) project.getSize()); }, "bell_cosmic.xml" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        editor->loadPresetByIndex (ui::positionOfFactoryFile (catalogue, "init_shape.xml"));
        ASSERT_EQ (navigatorText(), "init shape");

        if (c.onHostThread)
        {
            // Joined before anything is checked, so the change is complete off the message thread
            // and the editor must pick it up itself.
            std::thread host (c.change);
            host.join();
        }
        else
        {
            c.change();
        }

        const auto position = ui::positionOfFactoryFile (catalogue, c.shows);
        const auto* entry = catalogue.findByXml (c.shows);
        ASSERT_NE (entry, nullptr);
        // pumpUntil gives the editor time to catch up with a change made on another thread.
        EXPECT_TRUE (pumpUntil ([&] { return navigatorPosition() == position && navigatorText() == entry->displayName; }))
            << "the navigator shows " << navigatorText() << " at " << navigatorPosition() << ", not "
            << entry->displayName << " at " << position;
        EXPECT_FALSE (navigatorMarked());

        editor->getHeader().onPrevious();
        // Positions count from one, so the previous neighbour of position p is allPresets()[p -
        // 2].
        const auto* neighbour = catalogue.allPresets()[(size_t) position - 2];
        EXPECT_EQ (processor.getPresetSource(), "factory:" + neighbour->xml) << "the previous arrow loads the neighbour";
    }
}

// A project saved while a user preset plays reopens with the header at the
// factory place the user preset was opened over, which the host's program
// still names: whether the editor is open during the load or opened after
// it, and whichever thread loads it. The arrows step on from there.
TEST_F (PresetActionsTest, AReopenedUserPresetKeepsItsFactoryPlace)
{
    // The test's own: the editor, and its catalogue, are built again.
    const presets::Catalogue catalogue;
    const auto presets = VelmoraAudioProcessor::allFactoryPresets();
    ASSERT_GT (presets.size(), 10u);
    // The position of the tenth factory preset; it must not be the last, so that an entry follows
    // it.
    const auto place = ui::positionOfFactoryFile (catalogue, presets[9].xml);
    ASSERT_LT (place, catalogueCount());
    // allPresets()[place] is the entry after position place, because positions count from one.
    const auto* following = catalogue.allPresets()[(size_t) place];
    // The following entry must be available for the next arrow to load it.
    ASSERT_TRUE (following->available);

    editor->loadPresetByIndex (place);
    // Opened over position place, the user preset keeps that position in the header.
    editor->openPresetFile (writePreset ("bright.xml", presetText ("displayName=\"my bright brass\"", 1234.0f)));
    ASSERT_EQ (navigatorText(), "my bright brass");
    ASSERT_EQ (navigatorPosition(), place);
    juce::MemoryBlock project;
    processor.getStateInformation (project);

    struct Case
    {
        const char* what;
        bool editorOpen;
        bool onHostThread;
    };
    const Case cases[] {
        { "the editor open, the message thread", true, false },
        { "the editor open, the host's thread", true, true },
        { "the editor opened after, the message thread", false, false },
        { "the editor opened after, the host's thread", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openEditor();
        editor->loadPresetByIndex (ui::positionOfFactoryFile (catalogue, "init_shape.xml"));
        ASSERT_EQ (navigatorText(), "init shape");
        if (! c.editorOpen)
            closeEditor();

        // Loads the project saved while the user preset played over that place.
        const auto reopen = [&] { processor.setStateInformation (project.getData(), (int) project.getSize()); };
        if (c.onHostThread)
        {
            std::thread host (reopen);
            host.join();
        }
        else
        {
            reopen();
        }
        // Opened only now in the two cases that closed it, so the new editor must find the place
        // from the state alone.
        if (! c.editorOpen)
            openEditor();

        EXPECT_TRUE (pumpUntil ([&] { return navigatorPosition() == place && navigatorText() == "my bright brass"; }))
            << "the navigator shows " << navigatorText() << " at " << navigatorPosition() << ", not my bright brass at "
            << place;

        // From the restored place, the next arrow loads the entry that follows it.
        editor->getHeader().onNext();
        EXPECT_EQ (processor.getPresetSource(), "factory:" + following->xml) << "the next arrow loads the following preset";
    }
}

} // namespace
} // namespace velmora::test
