// What the preset browser read of the user folder: each file parsed once,
// shared by every editor of the process, and parsed again only when its
// bytes change, however the change hides its size and time.

#include "support/BrowserFixture.h"
#include "support/FileFaults.h"

#include "ui/editor/PresetDetail.h"

#include <unistd.h>

namespace velmora::test
{
namespace
{
// The text of an embedded factory preset.
juce::String factoryText (const juce::String& xml)
{
    const auto bytes = presets::findNamedResource (presets::resourceNameFor (xml));
    return juce::String::fromUTF8 (bytes.data, bytes.size);
}

// A factory preset's text with these root attributes and child elements added.
juce::String factoryPresetWith (const juce::String& xml, const juce::String& rootAttributes,
                                const juce::String& children = {})
{
    return factoryText (xml)
        .replaceFirstOccurrenceOf ("<PARAMS", "<PARAMS " + rootAttributes)
        .replaceFirstOccurrenceOf ("<PARAM ", children + "<PARAM ");
}

void link (const juce::File& linkFile, const juce::String& target)
{
    ASSERT_EQ (::symlink (target.toRawUTF8(), linkFile.getFullPathName().toRawUTF8()), 0) << linkFile.getFullPathName();
}

// Writes the text and gives the file a set time, so that two versions of a
// file can share size and time and differ only in their bytes.
void writeWithTime (const juce::File& file, const juce::String& text, juce::Time time)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (text));
    ASSERT_TRUE (file.setLastModificationTime (time));
}

// Two presets of one size: the second differs in name, tag and a level that
// adds a signal-flow block, so both its entry and its detail change.
juce::String presetBefore (const char* name) { return "<PARAMS displayName=\"" + juce::String (name) + " one\" tags=\"bass\"><PARAM id=\"osc2Level\" value=\"-90\"/></PARAMS>"; }
juce::String presetAfter (const char* name) { return "<PARAMS displayName=\"" + juce::String (name) + " two\" tags=\"lead\"><PARAM id=\"osc2Level\" value=\"-10\"/></PARAMS>"; }

const juce::Time kFileTime (2024, 2, 14, 12, 30, 0, 0, false);

//==============================================================================
// Every kind of file a user folder holds: copies of factory presets, plain
// and renamed, described and tagged ones, previews, files that do not read
// as presets, and links to presets inside and outside the folder.
TEST_F (BrowserTest, AMixedLibraryIsShownAsEachFileHoldsAndParsedOnce)
{
    const presets::Catalogue factory;
    const auto all = factory.allPresets();
    ASSERT_GE (all.size(), 25u);
    const auto xmlAt = [&all] (size_t i) { return all[i]->xml; };

    for (size_t i = 0; i < 10; ++i)
        writeUserFile ("copy of " + xmlAt (i), factoryText (xmlAt (i)));
    for (size_t i = 10; i < 16; ++i)
        writeUserFile ("r" + juce::String ((int) i) + ".xml", factoryPresetWith (xmlAt (i), "displayName=\"Renamed " + juce::String ((int) i) + "\""));
    for (size_t i = 16; i < 21; ++i)
        writeUserFile ("tagged " + juce::String ((int) i) + ".xml",
                       factoryPresetWith (xmlAt (i), "displayName=\"Tagged " + juce::String ((int) i) + "\" tags=\"Bass; Dark\"",
                                          "<description>Late &amp; low</description><tags><tag>Night</tag><tag name=\"Club\"/></tags>"
                                          "<author>Me</author><pack>Pack " + juce::String ((int) i) + "</pack>"));
    writeUserFile ("listed tags.xml", factoryPresetWith (xmlAt (21), "", "<tags>warm, round; soft</tags>"));
    writeUserFile ("listed tags 2.xml", factoryPresetWith (xmlAt (22), "displayName=\"\"", "<tags>warm</tags>"));
    writeUserFile ("preview a.xml", factoryPresetWith (xmlAt (23), "", "<preview src=\"previews/a.png\"/>"));
    writeUserFile ("preview b.xml", factoryPresetWith (xmlAt (24), "displayName=\"With Preview\"", "<preview src=\"b.png\"/>"));
    writeUserFile ("broken.xml", "<PARAMS><PARAM id=\"filterCutoff\" value=\"100\"");
    writeUserFile ("other root.xml", "<STATE displayName=\"Not a preset\"/>");
    writeUserFile ("empty.xml", {});
    writeUserFile ("deep.xml", juce::String::repeatedString ("<PARAMS>", 40) + juce::String::repeatedString ("</PARAMS>", 40));
    const auto kept = home.root.getChildFile ("kept").getChildFile ("Kept.xml");
    ASSERT_TRUE (kept.getParentDirectory().createDirectory());
    ASSERT_TRUE (kept.replaceWithText (factoryPresetWith (xmlAt (0), "displayName=\"Kept Elsewhere\"")));
    link (userFolder.getChildFile ("outside link.xml"), kept.getFullPathName());
    link (userFolder.getChildFile ("inside link.xml"), "r10.xml");
    // Not presets of the folder: another extension, a folder, a link to nothing.
    writeUserFile ("notes.txt", factoryText (xmlAt (0)));
    ASSERT_TRUE (userFolder.getChildFile ("folder.xml").createDirectory());
    link (userFolder.getChildFile ("gone.xml"), "nowhere.xml");
    constexpr int listedFiles = 31;

    const auto before = presetParses();
    openBrowser();
    // Each user file once, links by their own path, and the four embedded factory files of the fixture.
    EXPECT_EQ (presetParses() - before, listedFiles + 4);
    ASSERT_EQ ((int) body().getUserEntries().size(), listedFiles);
    expectBrowserShowsTheFilesAsTheyAre (*view);

    const auto opened = presetParses();
    view->refresh();
    EXPECT_EQ (presetParses(), opened) << "nothing changed, nothing parsed";
    expectBrowserShowsTheFilesAsTheyAre (*view);
}

//==============================================================================
// Changes that keep every file's size and time (the framework keeps times in
// whole seconds here, so a rewrite within a second keeps it too) are seen at
// the next refresh, and only the changed files are parsed again. The user
// folder is a link to a folder kept elsewhere, as a synced one may be.
class SameSizeChangeTest : public BrowserTest
{
protected:
    SameSizeChangeTest()
    {
        userFolder.deleteRecursively();
        writeLibrary (libraryA, presetBefore, kept.getChildFile ("a.xml"));
        link (userFolder, libraryA.getFullPathName());
        writeWithTime (kept.getChildFile ("a.xml"), presetBefore ("Linked"), kFileTime);
        writeWithTime (kept.getChildFile ("b.xml"), presetAfter ("Linked"), kFileTime);
    }

    // One plain file, one that stays the same, and a link to a kept file.
    void writeLibrary (const juce::File& folder, juce::String (*text) (const char*), const juce::File& linkTarget)
    {
        writeWithTime (folder.getChildFile ("one.xml"), text ("First"), kFileTime);
        writeWithTime (folder.getChildFile ("same.xml"), presetBefore ("Same"), kFileTime);
        link (folder.getChildFile ("linked.xml"), linkTarget.getFullPathName());
    }

    juce::File libraryA = home.root.getChildFile ("library-a");
    juce::File libraryB = home.root.getChildFile ("library-b");
    juce::File kept = home.root.getChildFile ("kept");
};

TEST_F (SameSizeChangeTest, ChangesOfContentAloneAreSeen)
{
    struct Case
    {
        const char* change;
        std::function<void()> apply;
        int parses; // files whose bytes changed
        const char* names;
    };
    const Case cases[] {
        { "a file rewritten with the same size, its time restored",
          [this] { writeWithTime (libraryA.getChildFile ("one.xml"), presetAfter ("First"), kFileTime); },
          1, "First two,Linked one,Same one" },
        { "a link pointed at another file of the same size and time",
          [this]
          {
              ASSERT_TRUE (libraryA.getChildFile ("linked.xml").deleteFile());
              link (libraryA.getChildFile ("linked.xml"), kept.getChildFile ("b.xml").getFullPathName());
          },
          1, "First one,Linked two,Same one" },
        { "the folder's link swapped to a copy with other content and the same times",
          [this]
          {
              writeLibrary (libraryB, presetAfter, kept.getChildFile ("b.xml"));
              ASSERT_TRUE (userFolder.deleteFile());
              link (userFolder, libraryB.getFullPathName());
          },
          2, "First two,Linked two,Same one" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        openBrowser();
        const auto sizes = [this]
        {
            juce::StringArray found;
            for (const auto& entry : body().getUserEntries())
            {
                const juce::File file (entry.xml);
                found.add (file.getFileName() + " " + juce::String (file.getSize()) + " "
                           + juce::String (file.getLastModificationTime().toMilliseconds()));
            }
            return found;
        };
        const auto before = sizes();
        ASSERT_EQ (before.size(), 3);
        const auto parses = presetParses();

        c.apply();
        view->refresh();

        ASSERT_EQ (sizes(), before) << "every file keeps its name, size and time";
        EXPECT_EQ (presetParses() - parses, c.parses);
        expectBrowserShowsTheFilesAsTheyAre (*view);
        juce::StringArray names;
        for (const auto& entry : body().getUserEntries())
            names.add (entry.displayName);
        EXPECT_EQ (names.joinIntoString (","), c.names);

        // Back to the first library for the next case.
        view.reset();
        libraryB.deleteRecursively();
        userFolder.deleteFile();
        libraryA.deleteRecursively();
        writeLibrary (libraryA, presetBefore, kept.getChildFile ("a.xml"));
        link (userFolder, libraryA.getFullPathName());
    }
}

// A file made unreadable reads as unavailable at the next refresh, and as
// itself again once it can be read.
TEST_F (BrowserTest, AFileMadeUnreadableIsUnavailableUntilItReadsAgain)
{
    const auto file = writeUserPreset ("Mine.xml", "displayName=\"Mine\" tags=\"bass\"");
    writeUserPreset ("Other.xml", "displayName=\"Other\"");
    openBrowser();
    const auto path = file.getFullPathName().toStdString();

    ASSERT_EQ (::chmod (path.c_str(), 0), 0);
    {
        const ScopedPermissionChecks asAnyUser;
        ASSERT_FALSE (juce::FileInputStream (file).openedOk()) << "the file can still be read here";
        const auto parses = presetParses();
        view->refresh();
        EXPECT_EQ (presetParses(), parses) << "nothing to parse";
        expectBrowserShowsTheFilesAsTheyAre (*view);

        body().selectCategory (categoryIndexOf ("__user__"));
        ASSERT_EQ (resultNames().joinIntoString (","), "Mine,Other") << "named after its file";
        body().selectResult (0);
        EXPECT_FALSE (body().getResults().getEntries()[0].available);
        EXPECT_EQ (body().getDetailPanel().getDetail().tags.joinIntoString (","), "UNAVAILABLE");
    }

    ASSERT_EQ (::chmod (path.c_str(), 0644), 0);
    const auto parses = presetParses();
    view->refresh();
    EXPECT_EQ (presetParses() - parses, 1);
    expectBrowserShowsTheFilesAsTheyAre (*view);
    body().selectResult (0);
    EXPECT_TRUE (body().getResults().getEntries()[0].available);
    EXPECT_EQ (body().getDetailPanel().getDetail().tags.joinIntoString (","), "BASS");
}

// A removed file leaves the list and what was read of it goes with it: the
// same bytes back at that path are parsed again.
TEST_F (BrowserTest, AFileRemovedAndOneAddedAreSeenAndTheRemovedOneIsForgotten)
{
    const auto gone = writeUserPreset ("Gone.xml", "displayName=\"Gone\"");
    writeUserPreset ("Stays.xml", "displayName=\"Stays\"");
    openBrowser();
    const auto goneText = gone.loadFileAsString();

    ASSERT_TRUE (gone.deleteFile());
    writeUserPreset ("New.xml", "displayName=\"New\" tags=\"fresh\"");
    auto parses = presetParses();
    view->refresh();
    EXPECT_EQ (presetParses() - parses, 1);
    body().selectCategory (categoryIndexOf ("__user__"));
    EXPECT_EQ (resultNames().joinIntoString (","), "New,Stays");
    expectBrowserShowsTheFilesAsTheyAre (*view);

    ASSERT_TRUE (gone.replaceWithText (goneText));
    parses = presetParses();
    view->refresh();
    EXPECT_EQ (presetParses() - parses, 1);
    EXPECT_EQ (resultNames().joinIntoString (","), "Gone,New,Stays");
}

TEST_F (BrowserTest, KeystrokesParseNothingAndARefreshOnlyWhatChanged)
{
    const auto mine = writeUserPreset ("Mine.xml", "displayName=\"Mine\" tags=\"stale\"");
    writeUserPreset ("Yours.xml", "displayName=\"Yours\"");
    const auto time = mine.getLastModificationTime();
    openBrowser();
    const auto opened = presetParses();

    for (const auto* text : { "a", "ac", "aci", "acid", "" })
        search (text);
    body().selectCategory (categoryIndexOf ("__user__"));
    for (int row = 0; row < 2; ++row)
        body().selectResult (row);
    EXPECT_EQ (presetParses(), opened);

    writeUserPreset ("Mine.xml", "displayName=\"Mine\" tags=\"fresh\"");
    ASSERT_TRUE (mine.setLastModificationTime (time));
    view->refresh();
    EXPECT_EQ (presetParses() - opened, 1);
    search ("fresh");
    EXPECT_EQ (resultNames(), juce::StringArray { "Mine" });
}

//==============================================================================
class EditorLibraryTest : public EditorTest
{
protected:
    juce::File userFolder = ui::EditorActions::userPresetFolder();

    void set (const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    ui::views::BrowseView& browser() { return *editor->getBrowseView(); }
};

// Several instances in a host, a window closed and opened again: each
// editor finds what the first read, and parses nothing that did not change.
TEST_F (EditorLibraryTest, EveryEditorOfTheProcessSharesWhatWasRead)
{
    ASSERT_TRUE (userFolder.createDirectory());
    for (int i = 0; i < 6; ++i)
        writeWithTime (userFolder.getChildFile ("u" + juce::String (i) + ".xml"), presetBefore ("Preset"), kFileTime);

    const auto before = presetParses();
    openEditor();
    int embedded = 0;
    for (const auto* entry : editor->getPresetCatalogue().allPresets())
        embedded += entry->available ? 1 : 0;
    EXPECT_EQ (presetParses() - before, 6 + embedded) << "each file once";

    const auto first = presetParses();
    editor->showOverlayPanel (ui::overlay_panels::browser);
    EXPECT_EQ (presetParses(), first) << "opening the browser";

    VelmoraAudioProcessor otherInstance;
    std::unique_ptr<juce::AudioProcessorEditor> other (otherInstance.createEditorIfNeeded());
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (presetParses(), first) << "another instance's editor";

    other.reset();
    closeEditor();
    openEditor();
    EXPECT_EQ (presetParses(), first) << "the window opened again";

    writeWithTime (userFolder.getChildFile ("u3.xml"), presetAfter ("Preset"), kFileTime);
    editor->showOverlayPanel (ui::overlay_panels::browser);
    EXPECT_EQ (presetParses() - first, 1) << "the changed file alone";
    expectBrowserShowsTheFilesAsTheyAre (browser());
}

// A save through the editor that keeps the file's size, and a time put back
// as it was: the browser shows what was saved.
TEST_F (EditorLibraryTest, ASaveOfTheSameSizeIsSeenWhateverTheFilesTime)
{
    openEditor();
    set ("mod1Source", 0.0f);
    set ("mod1Target1Dest", 1.0f);
    set ("mod1Target1Depth", 0.5f);
    editor->getHeader().getPresetNavigator().onRename ("Same Size");
    editor->saveCurrentPreset (false);
    const auto file = userFolder.getChildFile ("Same Size.xml");
    ASSERT_TRUE (file.existsAsFile());
    const auto size = file.getSize();
    const auto time = file.getLastModificationTime();

    set ("mod1Source", 5.0f); // LFO 1: the route now shows
    editor->saveCurrentPreset (false);
    ASSERT_EQ (file.getSize(), size);
    ASSERT_TRUE (file.setLastModificationTime (time));
    browser().refresh();

    expectBrowserShowsTheFilesAsTheyAre (browser());
    const auto entry = ui::views::readUserPresetEntry (file);
    ASSERT_EQ (ui::views::readPresetDetail (&entry).routes.size(), 1u) << "the save changed what the browser shows";
}

// Two links to one kept file, saved through one: both show what was saved.
TEST_F (EditorLibraryTest, TwoLinksToOneFileShowASaveThroughEither)
{
    const auto kept = home.root.getChildFile ("kept").getChildFile ("Shared.xml");
    writeWithTime (kept, presetBefore ("Shared").replace ("Shared one", "Shared"), kFileTime);
    ASSERT_TRUE (userFolder.createDirectory());
    link (userFolder.getChildFile ("First.xml"), kept.getFullPathName());
    link (userFolder.getChildFile ("Second.xml"), kept.getFullPathName());
    openEditor();

    editor->openPresetFile (userFolder.getChildFile ("First.xml"));
    ASSERT_EQ (processor.getPresetName(), "Shared");
    set ("osc2Level", -10.0f);
    editor->saveCurrentPreset (false);
    ASSERT_TRUE (userFolder.getChildFile ("Second.xml").isSymbolicLink()) << "saved through the link";

    expectBrowserShowsTheFilesAsTheyAre (browser());
    for (const auto* name : { "First.xml", "Second.xml" })
    {
        const auto entry = ui::views::readUserPresetEntry (userFolder.getChildFile (name));
        EXPECT_TRUE (ui::views::readPresetDetail (&entry).blocks.contains ("OSC 2")) << name;
    }
}

} // namespace
} // namespace velmora::test
