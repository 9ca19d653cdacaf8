// The preset browser over a fixture catalogue and a temporary user folder:
// categories, search, tag filter, keys, loading and the user folder scan.

#include "support/BrowserFixture.h"

#include "kit/support/RecordingContext.h"
#include "ui/editor/BrowserLists.h"
#include "ui/editor/PresetDetail.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace velmora::test
{
namespace
{
// The separator that resultsHeaderText() puts between the category label and its count. The cases
// below write headers with "|" and swap this in, so the expected strings stay readable.
const juce::String kDot = juce::String::fromUTF8 (" \xc2\xb7 ");

// With two user presets and five factory entries, ALL counts seven. Each favourite key is "fav_"
// followed by an id: a factory preset's xml name, or a user preset's full path. So one factory
// favourite and one user favourite give FAVOURITES a count of two.
TEST_F (BrowserTest, CategoryRowsCountFactoryUserAndFavouriteEntries)
{
    writeUserPreset ("Mine.xml", "displayName=\"Mine\"");
    writeUserPreset ("Other.xml", "displayName=\"Other\"");
    home.writeSettings ({ { "fav_init_sub.xml", true }, { "fav_" + userFolder.getChildFile ("Mine.xml").getFullPathName(), true } });
    openBrowser();

    // The three fixed lists come first, in this order, and then the catalogue categories. The loop
    // checks the order as well as the values.
    struct Row { const char* id; const char* label; int count; };
    const Row expected[] {
        { "__all__", "ALL", 7 },
        { "__favourites__", "FAVOURITES", 2 },
        { "__user__", "USER", 2 },
        { "bass", "BASS", 3 },
        { "leads", "LEADS", 2 },
    };
    const auto& rows = body().getRail().getCategories();
    // Fails before the loop, so a size mismatch can never index past the end of expected.
    ASSERT_EQ (rows.size(), std::size (expected));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].id, expected[i].id);
        EXPECT_EQ (rows[i].label, expected[i].label);
        // Streams the label so a wrong count names its row.
        EXPECT_EQ (rows[i].count, expected[i].count) << expected[i].label;
    }
}

// Works on a bare CategoryRail with no fixture. It paints into a recording context and measures
// where each count's text ends.
TEST (CategoryRailTest, CountsKeepClearOfTheSelectedRowsOutline)
{
    // Sets up the GUI subsystem that fonts and components need in a test with no application.
    juce::ScopedJuceInitialiser_GUI gui;
    ui::views::CategoryRail rail;
    rail.setBounds (0, 0, 280, 400);
    rail.setCategories ({ { "__all__", "ALL", 128 }, { "bass", "BASS", 12 } }, 0);

    skelda::widgets::test::RecordingContext context;
    {
        // The Graphics lives in its own block, so painting is finished before the recording is
        // read.
        juce::Graphics g (context);
        rail.paint (g);
    }

    // Each row's count is the last text drawn in it.
    const auto glyphs = context.glyphs();
    for (int row = 0; row < 2; ++row)
    {
        SCOPED_TRACE (row);
        const auto bounds = rail.rowBounds (row).toFloat();
        const skelda::widgets::test::RecordedOp* last = nullptr;
        // A glyph belongs to a row when its translation point lies inside the row bounds. The loop
        // keeps the last one found.
        for (const auto& glyph : glyphs)
            if (bounds.contains (glyph.transform.getTranslationX(), glyph.transform.getTranslationY()))
                last = &glyph;
        ASSERT_NE (last, nullptr);
        // The last glyph of "128" is "8", and the last glyph of "12" is "2". So that glyph's x
        // plus that character's width gives the right edge of the count text.
        const auto countRight = last->transform.getTranslationX() + last->font.getStringWidthFloat (row == 0 ? "8" : "2");
        // The gap from the count's right edge to the row's right edge must be at least 8 px.
        EXPECT_GE (bounds.getRight() - countRight, 8.0f) << "as far from the outline as the label is on the left";
    }
}

// The editor's own browser on the factory catalogue: the rail lists all
// fifteen rows (three lists, twelve categories) within its list at the
// editor's design size, so none hides below the fold.
class BrowserInEditorTest : public EditorTest
{
};

TEST_F (BrowserInEditorTest, EveryCategoryRowFitsTheRailAtTheDesignSize)
{
    auto& editor = openEditor();
    editor.showOverlayPanel (ui::overlay_panels::browser);
    auto& rail = editor.getBrowseView()->getBody().getRail();
    // Pins the rail height at the design size. If the height changes, the fit check below no
    // longer tests the same layout.
    ASSERT_EQ (rail.getHeight(), 776);

    const auto& rows = rail.getCategories();
    // Three fixed rows plus one row per catalogue category.
    ASSERT_EQ (rows.size(), 3 + editor.getPresetCatalogue().categories().size());
    EXPECT_EQ (rows.back().label, "PERFORMANCE");
    // Every row's bounds must lie wholly inside the list area. The failure message prints the
    // label and the bounds.
    const auto list = rail.listArea();
    for (int i = 0; i < (int) rows.size(); ++i)
        EXPECT_TRUE (list.contains (rail.rowBounds (i))) << rows[(size_t) i].label << " " << rail.rowBounds (i).toString();

    // A click on the last row reaches it without scrolling first.
    skelda::widgets::test::SyntheticMouse (rail).click (rail.rowBounds ((int) rows.size() - 1).getCentre().toFloat());
    // Selecting the last row with the scroll still at 0 shows the click needed no scrolling first.
    EXPECT_EQ (rail.getSelectedIndex(), (int) rows.size() - 1);
    EXPECT_EQ (rail.getScroll(), 0);
}

// The first column left of which the search field paints nothing but its
// background (inside its outline), or -1 when it paints nothing there at all.
int leftmostInk (ui::views::SearchEditor& field)
{
    // Snapshots at scale 1.0, so image columns are the field's own pixel columns.
    const auto image = field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f);
    const auto background = field.findColour (juce::TextEditor::backgroundColourId);
    // Skips a 2-pixel border so the outline is not counted. Columns are scanned left to right, and
    // each column top to bottom. Any pixel that differs even slightly from the background colour
    // counts as ink, antialiased edges included.
    for (int x = 2; x < image.getWidth() - 2; ++x)
        for (int y = 2; y < image.getHeight() - 2; ++y)
            if (image.getPixelAt (x, y) != background)
                return x;
    return -1;
}

// A search longer than the field scrolls within the part right of the
// magnifier, which is drawn over the field: neither text nor caret reaches
// under it, also after the browser is closed and opened again (opening
// styles the field anew). The placeholder keeps its place beside the icon.
TEST_F (BrowserInEditorTest, ALongSearchStaysRightOfTheMagnifier)
{
    auto& editor = openEditor();
    // Three repeats make the text far wider than the field, so the field must scroll it.
    const auto longSearch = juce::String::repeatedString ("reese bass with a slow filter sweep and a lot of drive ", 3);

    // The second pass reopens the browser without setting text. This checks that the restyling on
    // opening keeps the text inset.
    for (const bool reopened : { false, true })
    {
        SCOPED_TRACE (reopened ? "opened again" : "first opening");
        editor.showOverlayPanel (ui::overlay_panels::browser);
        auto& body = editor.getBrowseView()->getBody();
        auto& field = body.getSearchField();
        // Converts the icon's right edge into field coordinates. Ink and caret positions are
        // compared against this value.
        const int iconRight = body.getSearchIcon().getRight() - field.getX();
        ASSERT_EQ (iconRight, 32);

        if (! reopened)
        {
            // The placeholder's first ink must start between 40 and 44 px, beside the icon and not
            // under it.
            const auto placeholder = leftmostInk (field);
            EXPECT_GE (placeholder, 40) << "search presets";
            EXPECT_LT (placeholder, 44) << "search presets";
            field.setText (longSearch, true);
            settle();
        }
        // On the second pass this shows the text survived closing and reopening.
        ASSERT_EQ (field.getText(), longSearch);

        // Puts the caret at the end, the middle and the start, so the text is checked at several
        // scroll positions.
        for (const int caret : { longSearch.length(), longSearch.length() / 2, 0 })
        {
            field.setCaretPosition (caret);
            EXPECT_GE (field.getCaretRectangle().getX(), iconRight) << caret;
            const auto ink = leftmostInk (field);
            EXPECT_GE (ink, iconRight) << caret;
        }
        field.moveCaretToEnd();

        if (reopened)
        {
            // Once the long text is cleared, the placeholder must return to the same 40 to 44 px
            // place.
            field.setText ({}, true);
            settle();
            const auto placeholder = leftmostInk (field);
            EXPECT_GE (placeholder, 40) << "search presets";
            EXPECT_LT (placeholder, 44) << "search presets";
        }
        editor.closeOverlayPanel();
        // Closing may finish later. Events are pumped until the view is gone or hidden, and the
        // loop's next pass reopens it.
        ASSERT_TRUE (pumpUntil ([&] { return editor.getBrowseView() == nullptr || ! editor.getBrowseView()->isShowing(); }))
            << "the browser never closed";
    }
}

TEST_F (BrowserTest, ResultsHeaderCountsMatchesOfTheCategory)
{
    writeUserPreset ("Mine.xml", "displayName=\"Mine\"");
    openBrowser();

    struct Case { const char* category; const char* query; const char* header; };
    // With one user preset, ALL holds six entries. A search turns the header into "N MATCHES OF
    // total", where the total is the category's size.
    const Case cases[] {
        { "__all__", "", "ALL|6" },
        { "__all__", "acid", "ALL|1 MATCHES OF 6" },     // name, tag and file name all hold it; counted once
        { "__all__", "  ", "ALL|6" },                    // blank search is no search
        { "bass", "", "BASS|3" },
        { "bass", "DEEP", "BASS|1 MATCHES OF 3" },       // any case
        { "leads", "zzz", "LEADS|0 MATCHES OF 2" },
        { "__user__", "mine", "USER|1 MATCHES OF 1" },
    };
    for (const auto& c : cases)
    {
        // categoryIndexOf maps a row id to its index in the rail.
        body().selectCategory (categoryIndexOf (c.category));
        search (c.query);
        const auto expected = juce::String (c.header).replace ("|", kDot);
        EXPECT_EQ (body().resultsHeaderText(), expected) << c.category << " / " << c.query;
        // The empty-state view shows exactly when the list has no entries, whatever the category
        // or query.
        EXPECT_EQ (body().getResults().getEmptyState().isVisible(), body().getResults().getEntries().empty());
    }
}

TEST_F (BrowserTest, SearchFindsRoutesBlocksAndTryThisText)
{
    openBrowser();
    struct Case { const char* query; const char* names; };
    // The search covers try-this actions, signal-flow block names and modulation routes, as well
    // as names. "vel" matches the four readable presets. Ghost, whose file is missing, matches
    // only through its "unavailable" tag.
    const Case cases[] {
        { "open the filter", "Acid Lead" },                         // try-this action
        { "osc 2", "Wide Reese" },                                  // signal-flow block
        { "vel", "Wide Reese,Deep Sub,Acid Lead,init clean" },      // every readable preset routes velocity
        { "unavailable", "Ghost" },                                 // the tag a missing file gets
    };
    for (const auto& c : cases)
    {
        search (c.query);
        EXPECT_EQ (resultNames().joinIntoString (","), c.names) << c.query;
    }
}

TEST_F (BrowserTest, TagClickFiltersAcrossFactoryAndUserAndTypingClearsIt)
{
    // A user preset gets tags from a semicolon-separated attribute. Here "Bass" is one of them, so
    // the tag filter reaches user presets.
    writeUserPreset ("Dark.xml", "displayName=\"Dark One\" tags=\"Bass; Dark\"");
    openBrowser();
    body().getResults().setSelectedIndex (resultIndexOf ("Wide Reese"));

    // Clicking a tag sets an upper-case tag filter and writes the tag in lower case into the
    // search field. The filter matches across factory and user presets: three of the six.
    body().getDetailPanel().onTagClicked ("BASS");

    EXPECT_EQ (body().getTagFilter(), "BASS");
    EXPECT_EQ (body().getSearchField().getText(), "bass");
    EXPECT_EQ (resultNames().joinIntoString (","), "Wide Reese,Ghost,Dark One");
    EXPECT_EQ (body().resultsHeaderText(), "ALL" + kDot + "3 MATCHES OF 6");

    // Any typing clears the tag filter, even text that still partly matches the tag.
    search ("bas");
    EXPECT_TRUE (body().getTagFilter().isEmpty());
}

TEST_F (BrowserTest, RowsAnswerTheMouseWhereTheyArePaintedAfterScrolling)
{
    // Twelve user presets, named u00 to u11, plus five factory entries make seventeen rows. That
    // is enough to scroll.
    for (int i = 0; i < 12; ++i)
        writeUserPreset ("u" + juce::String (i).paddedLeft ('0', 2) + ".xml", "");
    openBrowser();
    auto& list = body().getResults();
    skelda::widgets::test::SyntheticMouse mouse (list);

    // 17 rows of 76 px in a list area 664 px high.
    mouse.wheel ({ 100.0f, 300.0f }, -100.0f);
    // A large wheel movement clamps at the maximum scroll: 17 × 76 − 664 = 628.
    EXPECT_EQ (list.getScroll(), 17 * 76 - 664);

    mouse.click ({ 100.0f, 100.0f });
    // Rows start 88 px down the list. A click at y = 100 with a scroll of 628 hits row (100 − 88 +
    // 628) / 76 = 640 / 76 = 8, by integer division.
    const auto under = (100 - 88 + list.getScroll()) / 76;
    EXPECT_EQ (body().getSelectedResult(), under);
    EXPECT_EQ (body().getDetailPanel().getEntry()->displayName, resultNames()[under]);

    // The side insets and the bottom margin are not rows.
    for (const auto point : { juce::Point<float> { 10.0f, 300.0f }, juce::Point<float> { 100.0f, 770.0f } })
    {
        mouse.click (point);
        EXPECT_EQ (body().getSelectedResult(), under);
    }

    mouse.doubleClick ({ 100.0f, 100.0f });
    // A double click asks for one load, counted by requests.
    EXPECT_EQ (requests, 1);

    skelda::widgets::test::SyntheticMouse railMouse (body().getRail());
    // Rail rows start at 88 px and are 44 px tall. Row 4 (ALL, FAVOURITES, USER, BASS, LEADS)
    // starts at 88 + 176 = 264, so y = 284 falls inside it.
    railMouse.click ({ 100.0f, 88.0f + 44.0f * 4.0f + 20.0f });
    EXPECT_EQ (body().getSelectedCategory(), categoryIndexOf ("leads"));
    EXPECT_EQ (body().resultsHeaderText(), "LEADS" + kDot + "2");
}

TEST_F (BrowserTest, KeysMoveWithinTheListAndLoadOnlyWhatCanLoad)
{
    auto& browser = openBrowser();
    const auto press = [&] (int key) { return browser.keyPressed (juce::KeyPress (key)); };

    // Arrow keys return true even when the selection cannot move. Both ends clamp: Up stays on row
    // 0, and Down stays on row 4 of five.
    EXPECT_TRUE (press (juce::KeyPress::upKey));
    EXPECT_EQ (body().getSelectedResult(), 0) << "Up on the first row stays";
    EXPECT_TRUE (press (juce::KeyPress::downKey));
    EXPECT_EQ (body().getSelectedResult(), 1);
    for (int i = 0; i < 10; ++i)
        press (juce::KeyPress::downKey);
    EXPECT_EQ (body().getSelectedResult(), 4) << "Down stops on the last row";
    // A key the browser does not handle returns false, so it can reach other components.
    EXPECT_FALSE (press ('x'));

    // The last row is the current preset: nothing asks, nothing closes.
    ASSERT_EQ (body().getResults().getEntries()[4].xml, body().currentPresetId());
    // Return on the current preset is consumed but raises no request.
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (requests, 0);

    // The missing file cannot load either.
    body().getResults().setSelectedIndex (resultIndexOf ("Ghost"));
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (requests, 0);

    search ("zzz");
    EXPECT_EQ (body().getSelectedResult(), -1);
    // With an empty result list the selection is −1. Return and Down are still consumed, and
    // nothing is requested or closed.
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_TRUE (press (juce::KeyPress::downKey)) << "consumed with an empty list";
    EXPECT_EQ (requests, 0);
    EXPECT_EQ (closes, 0);

    // Only Escape closes the browser here.
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_EQ (closes, 1);
}

TEST_F (BrowserTest, LoadingAsksFirstThenLoadsNamesAndCloses)
{
    const auto user = writeUserPreset ("Mine.xml", "displayName=\"Mine\"", "<PARAM id=\"filterCutoff\" value=\"321\"/>");
    openBrowser();

    body().getResults().setSelectedIndex (resultIndexOf ("Acid Lead"));
    // Loading first asks the guard, counted by requests. The preset loads only when pending() lets
    // the guard answer.
    body().getDetailPanel().getLoadButton().onClick();
    ASSERT_EQ (requests, 1);
    EXPECT_TRUE (loaded.isEmpty()) << "nothing happens before the guard answers";

    pending();
    // A factory preset is named by its xml id. It closes the browser and applies its parameters,
    // which set the cutoff to 900.
    EXPECT_EQ (loaded, juce::StringArray { "acid_lead_303.xml" });
    EXPECT_EQ (closes, 1);
    EXPECT_NEAR (units ("filterCutoff"), 900.0f, 0.5f);

    // A user preset is named by its full path.
    body().getResults().setSelectedIndex (resultIndexOf ("Mine"));
    body().loadPresetAt (body().getSelectedResult());
    pending();
    EXPECT_EQ (loaded[1], user.getFullPathName());
    EXPECT_NEAR (units ("filterCutoff"), 321.0f, 0.5f);

    // The guard may answer after the browser is gone.
    body().getResults().setSelectedIndex (resultIndexOf ("Deep Sub"));
    body().loadPresetAt (body().getSelectedResult());
    // The view is destroyed before the guard answers. The late answer loads nothing, so loaded
    // keeps its two names.
    view.reset();
    pending();
    EXPECT_EQ (loaded.size(), 2);
}

TEST_F (BrowserTest, AFileThatCannotBeReadShowsUnavailableAndLoadsNothing)
{
    // The XML is cut off before its closing tags, so parsing it fails.
    const auto broken = writeUserFile ("Broken.xml", "<PARAMS><PARAM id=\"filterCutoff\" value=\"100\"");
    openBrowser();
    // Records the cutoff before any load, so the final check can show it never changed.
    const auto cutoff = units ("filterCutoff");

    body().selectCategory (categoryIndexOf ("__user__"));
    // Unreadable files are still listed, named after their file. They are marked unavailable, and
    // their load button explains why.
    ASSERT_EQ (resultNames(), juce::StringArray { "Broken" }) << "named after its file";
    EXPECT_FALSE (body().getResults().getEntries()[0].available);
    EXPECT_EQ (body().getDetailPanel().getLoadButton().getTooltip(), "This preset file is unavailable.");
    body().loadPresetAt (0);
    EXPECT_EQ (requests, 0);

    // A file that breaks after the scan: the guard is passed, but nothing is
    // loaded and the editor is not told that it was.
    const auto good = writeUserPreset ("Good.xml", "displayName=\"Good\"");
    // refresh() rescans the folder so the new file is listed.
    view->refresh();
    body().getResults().setSelectedIndex (resultIndexOf ("Good"));
    body().loadPresetAt (body().getSelectedResult());
    ASSERT_EQ (requests, 1);
    // The file is broken between the request and the guard's answer. Loading then fails: nothing
    // is recorded, nothing closes, and no parameter changes.
    good.replaceWithText (broken.loadFileAsString());
    pending();

    EXPECT_TRUE (loaded.isEmpty());
    EXPECT_EQ (closes, 0);
    EXPECT_EQ (units ("filterCutoff"), cutoff);
}

// What users write about their presets is element text: it is listed,
// searched, shown in the detail and loaded like any other preset.
TEST_F (BrowserTest, ADescribedTaggedUserPresetIsListedDetailedAndLoaded)
{
    const auto file = writeUserPreset (
        "Night.xml", "displayName=\"Night Drive\"",
        juce::String::fromUTF8 ("\n  <description>Dark &amp; slow, for the last track</description>\n"
                                "  <tags><tag>Bass</tag><tag name=\"Night\"/></tags>\n"
                                "  <author>J\xc3\xbcrgen</author><created>2024-03-01</created><pack>After Hours</pack>\n"
                                "  <PARAM id=\"filterCutoff\" value=\"321\"/>\n"));
    openBrowser();

    ASSERT_EQ (body().getUserEntries().size(), 1u);
    const auto& entry = body().getUserEntries().front();
    EXPECT_TRUE (entry.available);
    EXPECT_EQ (entry.displayName, "Night Drive");
    EXPECT_EQ (entry.description, "Dark & slow, for the last track");
    // Entries keep tags as written. The detail panel shows them upper-cased.
    EXPECT_EQ (entry.tags.joinIntoString ("|"), "Bass|Night");

    search ("last track");
    ASSERT_EQ (resultNames(), juce::StringArray { "Night Drive" });
    const auto& detail = body().getDetailPanel().getDetail();
    EXPECT_EQ (detail.tags.joinIntoString ("|"), "BASS|NIGHT");
    EXPECT_EQ (detail.author, juce::String::fromUTF8 ("J\xc3\xbcrgen"));
    EXPECT_EQ (detail.date, "2024-03-01");
    EXPECT_EQ (detail.pack, "After Hours");
    // An available preset's load button carries this tooltip, not the unavailable one.
    EXPECT_EQ (body().getDetailPanel().getLoadButton().getTooltip(), "Commit the selected browser candidate.");

    body().loadPresetAt (0);
    ASSERT_EQ (requests, 1);
    pending();
    // A user preset loads under its full path.
    EXPECT_EQ (loaded, juce::StringArray { file.getFullPathName() });
    EXPECT_NEAR (units ("filterCutoff"), 321.0f, 0.5f);
}

TEST_F (BrowserTest, UserFolderScanNamesAndSortsNaturallyIgnoringCase)
{
    writeUserPreset ("b.xml", "displayName=\"preset 10\"");
    writeUserPreset ("c.xml", "displayName=\"Preset 9\"");
    // Without displayName the file name stands in, as "alpha". With displayName present but empty,
    // the name stays empty and sorts first. That empty name is the leading "|" in the expected
    // string.
    writeUserPreset ("alpha.xml", "");
    writeUserPreset ("empty.xml", "displayName=\"\"");
    // A .txt file, a directory named .xml and a file inside a subfolder are all left out. The scan
    // takes only .xml files directly in the folder.
    writeUserFile ("notes.txt", "<PARAMS/>");
    userFolder.getChildFile ("folder.xml").createDirectory();
    userFolder.getChildFile ("nested").getChildFile ("deep.xml").create();
    openBrowser();

    body().selectCategory (categoryIndexOf ("__user__"));
    // Case is ignored and numbers compare by value, so "Preset 9" comes before "preset 10".
    EXPECT_EQ (resultNames().joinIntoString ("|"), "|alpha|Preset 9|preset 10");
}

// What a save cut short (a crash, a power cut) left in the folder is never
// listed, and goes once it is stale; a save running now keeps its own.
TEST_F (BrowserTest, TheScanRemovesStaleTemporariesOfSavesAndListsNone)
{
    writeUserPreset ("Mine.xml", "displayName=\"Mine\"");
    // A temporary file's name starts with a dot and ends in ".tmp". The file aged ten minutes
    // below counts as stale. The one just written stands for a save that is still running.
    const auto stale = writeUserPreset (".Mine.xml.0123456789abcdef.tmp", "displayName=\"Stale\"");
    const auto running = writeUserPreset (".Other.xml.fedcba9876543210.tmp", "displayName=\"Running\"");
    ASSERT_TRUE (stale.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (10)));
    openBrowser();

    body().selectCategory (categoryIndexOf ("__user__"));
    EXPECT_EQ (resultNames(), juce::StringArray ("Mine"));
    EXPECT_FALSE (stale.exists());
    EXPECT_TRUE (running.exists());
    EXPECT_TRUE (userFolder.getChildFile ("Mine.xml").existsAsFile());
}

// Windows reads narrow paths in the ANSI code page; a user named Jürgen
// must still see every preset.
TEST_F (BrowserTest, AUserFolderUnderANonAsciiProfileIsScanned)
{
    const auto profile = home.root.getChildFile (juce::String::fromUTF8 ("J\xc3\xbcrgen"));
    ASSERT_TRUE (profile.createDirectory());
    // The user folder is derived from HOME. Pointing HOME at a profile with a non-ASCII name puts
    // that name in every path the scan reads.
    home.environment.set ("HOME", profile.getFullPathName());
    userFolder = ui::EditorActions::userPresetFolder();
    ASSERT_TRUE (userFolder.isAChildOf (profile));
    ASSERT_TRUE (userFolder.createDirectory());
    // With no displayName, the entry must be named after this non-ASCII file name, read back
    // unchanged.
    writeUserPreset (juce::String::fromUTF8 ("Ba\xc3\x9f.xml"), "", "<PARAM id=\"filterCutoff\" value=\"321\"/>");
    openBrowser();

    ASSERT_EQ (body().getUserEntries().size(), 1u);
    EXPECT_EQ (body().getUserEntries().front().displayName, juce::String::fromUTF8 ("Ba\xc3\x9f"));
    EXPECT_TRUE (body().getUserEntries().front().available);
}

TEST_F (BrowserTest, NoUserFolderLeavesTheUserCategoryEmptyAndIsNotCreated)
{
    userFolder.deleteRecursively();
    openBrowser();
    // Index 2 is the USER row.
    EXPECT_EQ (body().getRail().getCategories()[2].count, 0);
    // Scanning must not create a missing folder.
    EXPECT_FALSE (userFolder.exists());
}

#if ! JUCE_WINDOWS
TEST_F (BrowserTest, HostileUserFilesNeitherHangNorCrashTheScan)
{
    const auto good = writeUserPreset ("good.xml", "displayName=\"Good\" tags=\"bass\"");
    // A FIFO, a pair of symlinks that point at each other, and a symlink to a good preset. Opening
    // the FIFO for reading could block, and the link loop can never resolve.
    ASSERT_EQ (::mkfifo (userFolder.getChildFile ("pipe.xml").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("loop-b.xml", userFolder.getChildFile ("loop-a.xml").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("loop-a.xml", userFolder.getChildFile ("loop-b.xml").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (good.getFullPathName().toRawUTF8(), userFolder.getChildFile ("link.xml").getFullPathName().toRawUTF8()), 0);

    juce::String deep;
    // Forty levels of nested elements.
    for (int i = 0; i < 40; ++i)
        deep << "<PARAMS displayName=\"Deep\">";
    for (int i = 0; i < 40; ++i)
        deep << "</PARAMS>";
    writeUserFile ("deep.xml", deep);

    juce::String big ("<PARAMS displayName=\"Big\">");
    big << juce::String::repeatedString ("<PARAM id=\"x\" value=\"0\"/>", 120000) << "</PARAMS>";
    // 120000 copies of a 25-character element make 3,000,000 characters, above 2 MiB.
    ASSERT_GT (big.length(), 2 * 1024 * 1024);
    writeUserFile ("big.xml", big);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    openBrowser();
    body().selectCategory (categoryIndexOf ("__user__"));
    search ("bass");
    // Opening, scanning and searching must all finish within ten seconds.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 10000.0);

    search ("");
    // The pipe and the link loop are not preset files; refused files show their file names.
    EXPECT_EQ (resultNames().joinIntoString (","), "big,deep,Good,Good");
    for (const auto* name : { "big", "deep" })
    {
        body().getResults().setSelectedIndex (resultIndexOf (name));
        auto& panel = body().getDetailPanel();
        // A refused file gets the UNAVAILABLE tag, an unavailable preview and a disabled load
        // button.
        EXPECT_TRUE (panel.getDetail().tags.contains ("UNAVAILABLE")) << name;
        EXPECT_EQ (panel.getPreviewButton().getState(), ui::views::PreviewState::unavailable) << name;
        EXPECT_FALSE (panel.getLoadButton().isEnabled()) << name;
    }
}

TEST_F (BrowserTest, FactoryIdsNeverReadTheWorkingDirectory)
{
    const auto* entry = catalogue.findByXml ("init_sub.xml");
    ASSERT_NE (entry, nullptr);
    const auto embedded = ui::views::readPresetDetail (entry);

    const auto decoy = home.root.getChildFile ("decoy");
    decoy.createDirectory();
    // A file with the same id in the working directory, with different values and an author.
    decoy.getChildFile ("init_sub.xml").replaceWithText (
        "<PARAMS author=\"Decoy\"><PARAM id=\"filterCutoff\" value=\"55\"/><PARAM id=\"noiseLevel\" value=\"0\"/></PARAMS>");
    const auto previous = juce::File::getCurrentWorkingDirectory();
    decoy.setAsCurrentWorkingDirectory();

    const auto detail = ui::views::readPresetDetail (entry);
    openBrowser();
    body().getResults().setSelectedIndex (resultIndexOf ("Deep Sub"));
    body().loadPresetAt (body().getSelectedResult());
    pending();
    // The directory is restored before any check, so the checks cannot leave later tests running
    // in the decoy folder.
    previous.setAsCurrentWorkingDirectory();

    // The detail and the load both come from the embedded preset. The blocks match, the decoy's
    // author is absent, and the cutoff stays 20000 instead of the decoy's 55.
    EXPECT_EQ (detail.blocks, embedded.blocks);
    EXPECT_TRUE (detail.author.isEmpty());
    EXPECT_EQ (loaded, juce::StringArray { "init_sub.xml" });
    EXPECT_NEAR (units ("filterCutoff"), 20000.0f, 1.0f);
}
#endif

TEST_F (BrowserTest, FavouritesToggleThroughTheSharedSettingsAndUpdateAtOnce)
{
    openBrowser();
    body().getResults().setSelectedIndex (resultIndexOf ("Acid Lead"));
    auto& star = body().getDetailPanel().getFavouriteButton();
    EXPECT_EQ (star.getTooltip(), "Add to favourites");

    // The star writes "1" under the preset's fav_ key. The tooltip and the FAVOURITES count (rail
    // row 1) change straight away.
    star.onClick();
    EXPECT_EQ (home.storedValue ("fav_acid_lead_303.xml"), juce::String ("1"));
    EXPECT_TRUE (star.getToggleState());
    EXPECT_EQ (star.getTooltip(), "Remove from favourites");
    EXPECT_EQ (body().getRail().getCategories()[1].count, 1);

    body().selectCategory (categoryIndexOf ("__favourites__"));
    ASSERT_EQ (resultNames(), juce::StringArray { "Acid Lead" });

    // Un-favouriting inside FAVOURITES removes the row; the key stays, false.
    star.onClick();
    EXPECT_TRUE (resultNames().isEmpty());
    EXPECT_EQ (body().getRail().getCategories()[1].count, 0);
    EXPECT_EQ (home.storedValue ("fav_acid_lead_303.xml"), juce::String ("0"));
}

// A click on a row's star, as on the detail panel's, whatever row is selected.
TEST_F (BrowserTest, ARowsStarTogglesThatPresetsFavourite)
{
    openBrowser();
    auto& list = body().getResults();
    skelda::widgets::test::SyntheticMouse mouse (list);
    const auto starOf = [&list] (int row)
    {
        const auto bounds = list.rowBounds (row);
        // A row's star sits 17 px left of the row's right edge, at its vertical centre.
        return juce::Point<float> ((float) bounds.getRight() - 17.0f, (float) bounds.getCentreY());
    };

    list.setSelectedIndex (resultIndexOf ("Wide Reese"));
    const auto deepSub = resultIndexOf ("Deep Sub");
    // Deep Sub's star is clicked while Wide Reese is selected. The selection and the detail
    // panel's star stay with Wide Reese.
    mouse.click (starOf (deepSub));
    EXPECT_EQ (home.storedValue ("fav_init_sub.xml"), juce::String ("1"));
    EXPECT_TRUE (list.isFavourite (list.getEntries()[(size_t) deepSub]));
    EXPECT_EQ (body().getSelectedResult(), resultIndexOf ("Wide Reese")) << "the star does not select its row";
    EXPECT_FALSE (body().getDetailPanel().getFavouriteButton().getToggleState());
    EXPECT_EQ (body().getRail().getCategories()[1].count, 1);

    // On the selected row, the detail panel's star follows.
    list.setSelectedIndex (deepSub);
    // Deep Sub is now a favourite, so this click removes it and the next adds it back. The detail
    // panel's star follows both clicks because the row is selected.
    mouse.click (starOf (deepSub));
    EXPECT_EQ (home.storedValue ("fav_init_sub.xml"), juce::String ("0"));
    EXPECT_FALSE (body().getDetailPanel().getFavouriteButton().getToggleState());
    mouse.click (starOf (deepSub));
    EXPECT_TRUE (body().getDetailPanel().getFavouriteButton().getToggleState());
    EXPECT_EQ (body().getDetailPanel().getFavouriteButton().getTooltip(), "Remove from favourites");

    // Left of the star the row is only selected.
    mouse.click (starOf (0) - juce::Point<float> (60.0f, 0.0f));
    EXPECT_EQ (body().getSelectedResult(), 0);
    EXPECT_EQ (home.storedValue ("fav_init_reese.xml"), std::nullopt);

    // Inside FAVOURITES a row's star takes the row away.
    body().selectCategory (categoryIndexOf ("__favourites__"));
    ASSERT_EQ (resultNames(), juce::StringArray { "Deep Sub" });
    mouse.click (starOf (0));
    EXPECT_TRUE (resultNames().isEmpty());
    EXPECT_EQ (body().getRail().getCategories()[1].count, 0);
}

TEST_F (BrowserTest, AnEmptyFavouritesListSaysHowToAddOne)
{
    openBrowser();
    const auto& empty = body().getResults().getEmptyState();

    body().selectCategory (categoryIndexOf ("__favourites__"));
    EXPECT_TRUE (empty.isVisible());
    // With no favourites at all, the message points to the star and not to the search.
    EXPECT_EQ (empty.getTitleText(), "No favourites yet");
    EXPECT_TRUE (empty.getMessage().containsIgnoreCase ("star")) << empty.getMessage();
    EXPECT_FALSE (empty.getMessage().containsIgnoreCase ("search")) << empty.getMessage();

    // With favourites that the search hides, the search is what to change.
    home.writeSettings ({ { "fav_init_sub.xml", true } });
    // refresh() rereads the settings so the new favourite is counted.
    view->refresh();
    search ("zzz");
    EXPECT_TRUE (empty.isVisible());
    // Favourites exist but the search hides them. The title and message then point to the search,
    // and any category with no matches shows the same title.
    EXPECT_EQ (empty.getTitleText(), "No matching presets");
    EXPECT_EQ (empty.getMessage(), "Clear the search or choose another category.");

    body().selectCategory (categoryIndexOf ("leads"));
    EXPECT_EQ (empty.getTitleText(), "No matching presets");
}

TEST_F (BrowserTest, RefreshKeepsTheCategoryByIdAndFindsNewFiles)
{
    openBrowser();
    body().selectCategory (categoryIndexOf ("leads"));
    writeUserPreset ("New.xml", "displayName=\"New\"");
    // The rescan finds New.xml, and the USER count becomes 1. The selection is matched by category
    // id, so LEADS stays selected.
    view->refresh();
    EXPECT_EQ (body().getSelectedCategory(), categoryIndexOf ("leads"));
    EXPECT_EQ (body().getRail().getCategories()[2].count, 1);
    EXPECT_EQ (view->getRefreshCount(), 1);
}

} // namespace
} // namespace velmora::test
