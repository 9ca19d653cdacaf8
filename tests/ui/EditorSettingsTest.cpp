/*
 * Checks how the editor reads its settings when it opens, how it clamps and normalises what it
 * reads or is given, and how it writes the result back to the settings file in the fixture's home
 * folder. Each test opens an editor through the fixture and drives it through its settings panel
 * or its setters. It then waits with settleSettings or pumpUntil for pending writes to land, and
 * reads the file back with home.storedValue. Several tests close and reopen the editor between
 * rows, so each row reads the file as the step before it left it. The permission and link tests
 * change modes and links under the home folder and put the modes back after their checks.
 */
#include "support/EditorFixture.h"

#include "kit/support/PixelProbes.h"
#include "kit/support/RecordingContext.h"
#include "support/FileFaults.h"
#include "support/SymbolicLinks.h"
#include "ui/editor/BrowseBody.h"
#include "ui/editor/Typography.h"

#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace velmora::test
{
namespace
{
using ui::MainPage;

using EditorSettingsTest = EditorTest;

// A first start with no file takes every value from the defaults. The first settle writes the
// tooltips flag, and it writes the sound page as "0".
TEST_F (EditorSettingsTest, FirstStartUsesTheDefaultsAndWritesTooltipsAndPage)
{
    // Without this precondition, a file left in the home folder would be read in place of the
    // defaults this test checks.
    ASSERT_FALSE (home.settingsFile().exists());
    auto& editor = openEditor();
    // Lets the write from opening land before the file is read below.
    settleSettings();

    // 1368 x 904 is the size at display scale 1.0, and later tests derive their scaled sizes from
    // these two numbers.
    EXPECT_EQ (editor.getWidth(), 1368);
    EXPECT_EQ (editor.getHeight(), 904);
    EXPECT_TRUE (editor.areTooltipsShown());
    EXPECT_NE (editor.getTooltipLayer(), nullptr);
    EXPECT_EQ (editor.getThemeName(), "dark");
    EXPECT_EQ (editor.getAppearanceMode(), "dark");
    EXPECT_FLOAT_EQ (editor.getAppearanceBrightness(), 0.0f);
    EXPECT_FLOAT_EQ (editor.getAppearanceContrast(), 1.0f);
    EXPECT_EQ (editor.getActivePage(), MainPage::sound);
    EXPECT_FALSE (editor.isDebugGridVisible());

    auto xml = home.settingsXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    // Values are stored as text: booleans as "1" or "0", and a page as its index.
    EXPECT_EQ (home.storedValue ("showTooltips"), juce::String ("1"));
    EXPECT_EQ (home.storedValue ("activePage"), juce::String ("0"));

    // The panel is told what the editor holds.
    EXPECT_TRUE (editor.getSettingsPanel().getTooltipsShown());
    EXPECT_EQ (editor.getSettingsPanel().getThemeId(), "dark");
}

// Values read from the file are clamped to ranges. Scale runs from 0.75 to 1.5, brightness from
// -0.1 to 0.1 and contrast from 0.8 to 1.2. "3" reads as 1.5 and "-1" as -0.1. NaN falls back to
// the defaults 1.0, 0.0 and 1.0, while each infinity clamps to the bound of its sign.
TEST_F (EditorSettingsTest, StoredValuesAreClampedWhenRead)
{
    struct Row
    {
        const char* scale;
        const char* brightness;
        const char* contrast;
        float expectedScale, expectedBrightness, expectedContrast;
    };
    const Row rows[] {
        { "1.25", "0.05", "0.9", 1.25f, 0.05f, 0.9f },
        { "3", "0.5", "2", 1.5f, 0.1f, 1.2f },
        { "0.2", "-1", "0", 0.75f, -0.1f, 0.8f },
        { "nan", "nan", "nan", 1.0f, 0.0f, 1.0f }, // hand-edited files: defaults, never NaN
        { "inf", "-inf", "inf", 1.5f, -0.1f, 1.2f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.scale);
        // Each row closes the editor and rewrites the file, so the values go through the read path
        // when the editor opens.
        closeEditor();
        home.writeSettings ({ { "displayScale", row.scale },
                              { "appearanceBrightness", row.brightness },
                              { "appearanceContrast", row.contrast } });
        auto& editor = openEditor();
        EXPECT_NEAR (editor.getDisplayScale(), row.expectedScale, 1.0e-3f);
        // The width follows the clamped scale: the "3" row expects roundToInt (1368 * 1.5) = 2052.
        EXPECT_EQ (editor.getWidth(), juce::roundToInt (1368 * row.expectedScale));
        EXPECT_NEAR (editor.getAppearanceBrightness(), row.expectedBrightness, 1.0e-6f);
        EXPECT_NEAR (editor.getAppearanceContrast(), row.expectedContrast, 1.0e-6f);
        EXPECT_NEAR (editor.getSettingsPanel().getBrightness(), row.expectedBrightness, 1.0e-6f);
    }
}

// Switching tooltips off removes the tooltip layer rather than hiding it. Switching them on builds
// a layer parented to the editor. Both store the flag without a settle.
TEST_F (EditorSettingsTest, TooltipSwitchReplacesTheLayerAndStoresTheFlag)
{
    auto& editor = openEditor();
    editor.getSettingsPanel().onTooltipsChanged (false);
    EXPECT_EQ (editor.getTooltipLayer(), nullptr);
    EXPECT_EQ (home.storedValue ("showTooltips"), juce::String ("0"));
    EXPECT_FALSE (editor.getSettingsPanel().getTooltipsShown());

    editor.getSettingsPanel().onTooltipsChanged (true);
    ASSERT_NE (editor.getTooltipLayer(), nullptr);
    EXPECT_EQ (editor.getTooltipLayer()->getParentComponent(), &editor);
    EXPECT_EQ (home.storedValue ("showTooltips"), juce::String ("1"));

    closeEditor();
    // Written while no editor is open, so the reopened editor reads false and builds no layer.
    home.writeSettings ({ { "showTooltips", false } });
    EXPECT_EQ (openEditor().getTooltipLayer(), nullptr);
}

// Theme names from the list are kept, while "custom", unknown names and the empty name store
// "dark". Modes accept only lowercase light, dark and auto, so "LIGHT" becomes "auto".
TEST_F (EditorSettingsTest, ThemeAndAppearanceChoicesAreNormalisedAndStored)
{
    struct Row
    {
        const char* chosen;
        const char* stored;
    };
    const Row themes[] { { "candyShell", "candyShell" }, { "untitled", "untitled" }, { "quillfenBox", "quillfenBox" },
                         { "custom", "dark" }, { "nonsense", "dark" }, { "", "dark" } };
    const Row modes[] { { "light", "light" }, { "dark", "dark" }, { "auto", "auto" }, { "LIGHT", "auto" }, { "", "auto" } };

    auto& editor = openEditor();
    // The imported theme is written behind the open editor, to show that list choices do not clear
    // it.
    home.writeSettings ({ { "themeJson", "{\"kept\":true}" } });

    for (const auto& row : themes)
    {
        SCOPED_TRACE (row.chosen);
        editor.getSettingsPanel().onThemeChosen (row.chosen);
        EXPECT_EQ (editor.getThemeName(), row.stored);
        EXPECT_EQ (home.storedValue ("themeName"), juce::String (row.stored));
        EXPECT_EQ (editor.getSettingsPanel().getThemeId(), row.stored);
    }
    // A choice from the list leaves the imported theme in the file.
    EXPECT_EQ (home.storedValue ("themeJson"), juce::String ("{\"kept\":true}"));

    for (const auto& row : modes)
    {
        SCOPED_TRACE (row.chosen);
        editor.getSettingsPanel().onAppearanceModeChosen (row.chosen);
        EXPECT_EQ (editor.getAppearanceMode(), row.stored);
        EXPECT_EQ (home.storedValue ("appearanceMode"), juce::String (row.stored));
    }

    // Only a selection that carries JSON replaces the stored themeJson.
    editor.setThemeSelection ("custom", "{\"imported\":1}");
    EXPECT_EQ (home.storedValue ("themeJson"), juce::String ("{\"imported\":1}"));
}

// The setters clamp to the same bounds as reading: 0.4 becomes 0.1 and 0.5 becomes 0.8. A reset
// stores "0.0" and "1.0".
TEST_F (EditorSettingsTest, BrightnessAndContrastAreClampedStoredAndReset)
{
    auto& editor = openEditor();
    auto& panel = editor.getSettingsPanel();

    panel.onBrightnessChanged (0.4f);
    panel.onContrastChanged (0.5f);
    EXPECT_FLOAT_EQ (editor.getAppearanceBrightness(), 0.1f);
    EXPECT_FLOAT_EQ (editor.getAppearanceContrast(), 0.8f);
    // Brightness and contrast are written later than the change, so the file is read only after a
    // settle.
    settleSettings();
    // Compared as numbers, since the stored text of a float near 0.1 need not be exactly "0.1".
    EXPECT_NEAR (home.storedValue ("appearanceBrightness").value_or ("").getDoubleValue(), 0.1, 1.0e-6);
    EXPECT_NEAR (home.storedValue ("appearanceContrast").value_or ("").getDoubleValue(), 0.8, 1.0e-6);
    EXPECT_FLOAT_EQ (panel.getContrast(), 0.8f);

    panel.onResetAdjust();
    settleSettings();
    EXPECT_EQ (home.storedValue ("appearanceBrightness"), juce::String ("0.0"));
    EXPECT_EQ (home.storedValue ("appearanceContrast"), juce::String ("1.0"));
    EXPECT_FLOAT_EQ (panel.getBrightness(), 0.0f);

    // Checked without a settle: this reset is in the file at once.
    panel.onResetDialogWarnings();
    EXPECT_EQ (home.storedValue ("suppressUnsavedChangesWarning"), juce::String ("0"));
}

// A write merges into the file as it stands. A key from another instance stays, and so does the
// file's showTooltips "0", even though this editor still holds true.
TEST_F (EditorSettingsTest, WritesKeepKeysThatAnotherInstanceWroteMeanwhile)
{
    auto& editor = openEditor();
    home.writeSettings ({ { "fav_init_clean.xml", true }, { "showTooltips", false } });

    editor.setDisplayScale (1.25f);
    // The perform page is stored as index "1".
    editor.setActivePage (MainPage::perform);
    settleSettings();

    EXPECT_EQ (home.storedValue ("fav_init_clean.xml"), juce::String ("1"));
    EXPECT_EQ (home.storedValue ("showTooltips"), juce::String ("0"));
    EXPECT_EQ (home.storedValue ("displayScale"), juce::String ("1.25"));
    EXPECT_EQ (home.storedValue ("activePage"), juce::String ("1"));

    // Closing writes nothing stale back either.
    closeEditor();
    EXPECT_EQ (home.storedValue ("fav_init_clean.xml"), juce::String ("1"));
    EXPECT_EQ (home.storedValue ("showTooltips"), juce::String ("0"));
}

// Size and page changes are written only once they stop. Step 20 gives scale 1.2, so the size is
// 1642 x 1085. The last page set, at step 20, is matrix, stored as "4".
TEST_F (EditorSettingsTest, ResizeStepsAndPageChangesAreWrittenOnceTheySettle)
{
    auto& editor = openEditor();
    // Waits for the first write from opening, so `written` is a complete baseline.
    ASSERT_TRUE (pumpUntil ([this] { return home.storedValue ("activePage").has_value(); }));
    const auto written = home.settingsFile().loadFileAsString();

    // A host dragging the window's corner, and a few page changes meanwhile.
    for (int step = 1; step <= 20; ++step)
    {
        const auto scale = 1.0f + 0.01f * (float) step;
        // The size is set directly and the display scale is derived from it.
        editor.setSize (juce::roundToInt (1368.0f * scale), juce::roundToInt (904.0f * scale));
        if (step % 5 == 0)
            editor.setActivePage (step % 10 == 0 ? MainPage::matrix : MainPage::effects);
    }
    // No messages are pumped inside the loop, so any write made by now would have come from the
    // changes themselves.
    EXPECT_EQ (home.settingsFile().loadFileAsString(), written) << "nothing is written while the changes go on";

    EXPECT_TRUE (pumpUntil ([this] { return home.storedValue ("activePage") == juce::String ("4"); }));
    EXPECT_NEAR (home.storedValue ("displayScale").value_or ("").getDoubleValue(), editor.getDisplayScale(), 1.0e-6);
    // Rounding to whole pixels leaves the derived scale only near 1.2.
    EXPECT_NEAR (editor.getDisplayScale(), 1.2f, 1.0e-3f);
}

// No settle before closing: the pending write must happen while the editor closes, and the
// reopened editor reads it back.
TEST_F (EditorSettingsTest, AChangeStillPendingIsWrittenWhenTheEditorCloses)
{
    auto& editor = openEditor();
    editor.setDisplayScale (1.25f);
    editor.setActivePage (MainPage::perform);
    closeEditor();

    EXPECT_EQ (home.storedValue ("displayScale"), juce::String ("1.25"));
    EXPECT_EQ (home.storedValue ("activePage"), juce::String ("1"));
    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getActivePage(), MainPage::perform);
    EXPECT_FLOAT_EQ (reopened.getDisplayScale(), 1.25f);
}

// A settings file that cannot be written: the user's choice holds while the
// program runs, also after another setting is written, and the editor says
// once that the settings could not be saved.
TEST_F (EditorSettingsTest, AReadOnlySettingsFileKeepsTheChoiceAndSaysSoOnce)
{
    // Starred once and un-starred: the key stays in the file, false.
    home.writeSettings ({ { "fav_init_clean.xml", false } });
    // Opened while the file can still be written, so `before` holds the editor's own first write.
    openEditor();
    settleSettings();
    const auto file = home.settingsFile();
    ASSERT_TRUE (file.existsAsFile());
    const auto before = file.loadFileAsString();

    const auto folderPath = home.settingsFolder.getFullPathName().toStdString();
    const auto filePath = file.getFullPathName().toStdString();
    ::chmod (filePath.c_str(), 0444);
    ::chmod (folderPath.c_str(), 0555);
    {
        const ScopedPermissionChecks asAnyUser;
        // Under an account that writes regardless of mode bits the folder would still take files,
        // and the rest would test nothing.
        ASSERT_FALSE (folderTakesNewFiles (home.settingsFolder)) << "the folder is not read-only here";

        // Opens the browser overlay, selects init_clean.xml and returns the favourite button. It
        // goes through editor-> on each call, so it works on whichever editor the fixture holds.
        const auto star = [this]() -> juce::Button&
        {
            editor->showOverlayPanel (ui::OverlayPanel::browser);
            auto& body = editor->getBrowseView()->getBody();
            const auto& entries = body.getResults().getEntries();
            for (size_t i = 0; i < entries.size(); ++i)
                if (entries[i].xml == "init_clean.xml")
                    body.getResults().setSelectedIndex ((int) i);
            return body.getDetailPanel().getFavouriteButton();
        };
        // Refreshes the browse view first, so the count in rail category 1 reflects the settings
        // as they are read again.
        const auto favourites = [this]
        {
            editor->getBrowseView()->refresh();
            return editor->getBrowseView()->getBody().getRail().getCategories()[1].count;
        };

        // The write fails, and this first failure shows exactly one toast.
        star().onClick();
        EXPECT_TRUE (star().getToggleState());
        EXPECT_EQ (favourites(), 1);
        EXPECT_EQ (toasts(), juce::StringArray ("Settings could not be saved"));

        // Another setting's write reads the file again: the favourite stays.
        editor->setTooltipsEnabled (false);
        EXPECT_EQ (favourites(), 1);
        EXPECT_TRUE (star().getToggleState());
        EXPECT_EQ (toasts(), juce::StringArray ("Settings could not be saved"));

        // So it does in the next editor of the program, which says nothing more.
        openEditor();
        // The choice made in the previous editor holds in memory, even though no write succeeded.
        EXPECT_FALSE (editor->areTooltipsShown());
        EXPECT_EQ (favourites(), 1);
        editor->setActivePage (MainPage::perform);
        settleSettings();
        EXPECT_TRUE (toasts().isEmpty());
        // The file is unchanged byte for byte.
        EXPECT_EQ (file.loadFileAsString(), before);
    }
    ::chmod (folderPath.c_str(), 0755);
    ::chmod (filePath.c_str(), 0644);

    // Once the file can be written, the next write stores what was held.
    editor->setActivePage (MainPage::matrix);
    // The page write also stores the favourite and the tooltip flag held since the failed writes.
    // A success shows no toast.
    settleSettings();
    EXPECT_EQ (home.storedValue ("fav_init_clean.xml"), juce::String ("1"));
    EXPECT_EQ (home.storedValue ("showTooltips"), juce::String ("0"));
    EXPECT_EQ (home.storedValue ("activePage"), juce::String ("4"));
    EXPECT_TRUE (toasts().isEmpty());
}

// A settings file kept in another folder (a synced one) and linked into the
// settings folder: the editor writes the kept file, the link stays, and a
// write cut short beside the kept file is swept when the editor opens. A
// link into a folder that is gone makes no folder there: the choice holds
// in memory, as for any file that cannot be written.
TEST_F (EditorSettingsTest, ALinkedSettingsFileIsWrittenWhereTheLinkLeads)
{
    // `link` is the settings file's own path. Each case says where links go, which file they lead
    // to, and whether that file can be saved.
    const auto link = home.settingsFile();
    const auto synced = home.root.getChildFile ("Synced");
    for (const auto& row : linkedSettingsCases (link, synced))
    {
        SCOPED_TRACE (row.what);
        closeEditor();
        // Both folders are rebuilt for every row, so no link or leftover from the previous row
        // carries over.
        home.settingsFolder.deleteRecursively();
        synced.deleteRecursively();
        ASSERT_TRUE (home.settingsFolder.createDirectory().wasOk());
        ASSERT_TRUE (synced.getChildFile ("Deep").createDirectory().wasOk());
        for (const auto& [at, text] : row.links)
            ASSERT_EQ (makeSymbolicLink (at, text), juce::String());

        // A hidden sibling of the kept file, named like a temporary write, which the editor is
        // expected to remove when it opens.
        const auto cutShort = row.kept.getSiblingFile ("." + row.kept.getFileName() + ".0123456789abcdef.tmp");
        if (row.saves)
        {
            // Another instance's key, kept through the editor's writes.
            ASSERT_TRUE (
                row.kept.replaceWithText ("<PROPERTIES><VALUE name=\"fav_init_clean.xml\" val=\"1\"/></PROPERTIES>\n"));
            ASSERT_TRUE (cutShort.replaceWithText ("<PROPERTIES>"));
            // Backdated by five minutes, so the file is an old leftover and not a fresh one.
            const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5);
            ASSERT_TRUE (cutShort.setLastModificationTime (longAgo));
        }

        auto& editor = openEditor();
        editor.setTooltipsEnabled (false);
        settleSettings();

        for (const auto& [at, text] : row.links)
            EXPECT_EQ (symbolicLinkText (at), text) << at.getFullPathName() << " is no longer that link";
        // Only the link's own name sits in the settings folder: nothing is written beside the link
        // or in its place.
        EXPECT_EQ (namesIn (home.settingsFolder), juce::StringArray ("Velmora.settings"));
        EXPECT_FALSE (editor.areTooltipsShown());
        if (row.saves)
        {
            const auto kept = juce::parseXML (row.kept);
            ASSERT_NE (kept, nullptr);
            // Returns "(none)" for a missing key, so a failure prints something readable.
            const auto stored = [&] (const char* key)
            {
                const auto* value = kept->getChildByAttribute ("name", key);
                return value != nullptr ? value->getStringAttribute ("val") : juce::String ("(none)");
            };
            EXPECT_EQ (stored ("showTooltips"), "0");
            EXPECT_EQ (stored ("fav_init_clean.xml"), "1");
            EXPECT_FALSE (cutShort.exists()) << "the cut write beside the kept file stayed";
        }
        else
        {
            EXPECT_FALSE (row.kept.getParentDirectory().exists()) << "a folder was made at the link's far end";
            // SharedResourcePointer reaches the one SettingsStore that this test and the editor
            // share.
            EXPECT_TRUE (juce::SharedResourcePointer<ui::SettingsStore>()->hasUnsavedValues());
        }
    }
}

// No settings file can be made (a link into a synced folder not mounted
// yet, a read-only folder with no file in it), so the write the editor
// makes while it is built fails before its content has a size: the user is
// still told, once, inside the editor, and the later choices say nothing
// more. The link stays and no folder is made. The message is told once per
// process, so each case runs in a test of its own.
struct UnwritableSettingsCase
{
    // Used both as the test's name and as its printed form.
    const char* name;
    bool link; // else a read-only folder
};

// Lets GoogleTest print a case by its name instead of its bytes.
void PrintTo (const UnwritableSettingsCase& unwritable, std::ostream* out) { *out << unwritable.name; }

class UnwritableSettingsTest : public EditorTest, public ::testing::WithParamInterface<UnwritableSettingsCase>
{
};

TEST_P (UnwritableSettingsTest, TheFirstFailureIsToldOnceInsideTheEditor)
{
    const auto gone = home.root.getChildFile ("Gone");
    // Resolved from the settings folder, this leads into root/Gone, which does not exist.
    const auto linkText = juce::String ("../Gone/Velmora.settings");
    const auto folderPath = home.settingsFolder.getFullPathName().toStdString();
    ASSERT_TRUE (home.settingsFolder.createDirectory().wasOk());
    if (GetParam().link)
    {
        ASSERT_EQ (makeSymbolicLink (home.settingsFile(), linkText), juce::String());
    }
    else
    {
        ASSERT_FALSE (home.settingsFile().exists());
        ::chmod (folderPath.c_str(), 0555);
    }

    {
        const ScopedPermissionChecks asAnyUser;
        if (! GetParam().link)
        {
            ASSERT_FALSE (folderTakesNewFiles (home.settingsFolder)) << "the folder is not read-only here";
        }

        auto& editor = openEditor();
        auto& panel = editor.getSettingsPanel();
        // Two tooltip changes and a page change make several failing writes, yet only one toast
        // may come of them.
        panel.onTooltipsChanged (false);
        panel.onTooltipsChanged (true);
        editor.setActivePage (MainPage::perform);
        settleSettings();

        // Joined with " | " so that a second toast would show in the failure message.
        EXPECT_EQ (toasts().joinIntoString (" | "), "Settings could not be saved");
        EXPECT_TRUE (juce::SharedResourcePointer<ui::SettingsStore>()->hasUnsavedValues());
    }
    ::chmod (folderPath.c_str(), 0755);

    if (GetParam().link)
    {
        EXPECT_EQ (symbolicLinkText (home.settingsFile()), linkText) << "the link is no longer that link";
    }
    EXPECT_FALSE (gone.exists()) << "a folder was made at the link's far end";
    // The folder holds only the link in the link case, and nothing in the read-only case.
    EXPECT_EQ (namesIn (home.settingsFolder).joinIntoString (" | "), GetParam().link ? "Velmora.settings" : "");
}

const UnwritableSettingsCase unwritableSettingsCases[] {
    { "LinkIntoAMissingFolder", true },
    { "ReadOnlyFolderWithoutAFile", false },
};

// Names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P (Cases, UnwritableSettingsTest, ::testing::ValuesIn (unwritableSettingsCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Every glyph that paintOverChildren draws for the debug grid uses the font of text role 13.
TEST_F (EditorSettingsTest, DebugGridNumbersAreSetInTextRoleThirteen)
{
    auto& editor = openEditor();
    // Switches the grid on with the shortcut.
    ASSERT_TRUE (press ('G', ctrl (true), 'G'));

    skelda::widgets::test::RecordingContext context;
    {
        juce::Graphics g (context);
        // The Graphics object is destroyed at the end of this scope, before the glyphs are read.
        editor.paintOverChildren (g);
    }
    const auto glyphs = context.glyphs();
    // Guards against a loop below that would pass while checking nothing.
    ASSERT_FALSE (glyphs.empty());
    const auto role = ui::fontForTextRole (13);
    for (const auto& glyph : glyphs)
    {
        EXPECT_EQ (glyph.font.getTypefaceName(), role.getTypefaceName());
        EXPECT_EQ (glyph.font.getTypefaceStyle(), role.getTypefaceStyle());
        EXPECT_FLOAT_EQ (glyph.font.getHeight(), role.getHeight());
    }
}

// The environment variable is trimmed and its case ignored, so "1", "true", "yes" and "on" turn
// the grid on and anything else leaves it off. At run time the grid toggles only with Shift held,
// and it is never stored.
TEST_F (EditorSettingsTest, DebugGridFollowsTheEnvironmentAndCtrlShiftG)
{
    struct Row
    {
        const char* value;
        bool on;
    };
    const Row rows[] { { "1", true }, { " TRUE ", true }, { "Yes", true }, { "on", true },
                       { "0", false }, { "false", false }, { "enabled", false }, { "", false } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        closeEditor();
        home.environment.set ("VELMORA_DEBUG_GRID", row.value);
        EXPECT_EQ (openEditor().isDebugGridVisible(), row.on);
    }

    closeEditor();
    home.environment.unset ("VELMORA_DEBUG_GRID");
    auto& editor = openEditor();
    // Taken at scale 1.0 so that pixel positions match the layout numbers below.
    const auto plain = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

    EXPECT_TRUE (press ('G', ctrl (true), 'G'));
    EXPECT_TRUE (editor.isDebugGridVisible());
    const auto gridded = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // Without Shift the key is not handled.
    EXPECT_FALSE (press ('g', ctrl(), 'g')); // Shift is part of the shortcut

    using skelda::widgets::test::pixelAt;
    // Tile outlines of the first and last column and row, nothing outside the workspace.
    for (auto point : { juce::Point<int> (16, 64), juce::Point<int> (16 + 112 * 11, 64 + 112 * 6) })
        EXPECT_NE (pixelAt (plain, point.x, point.y), pixelAt (gridded, point.x, point.y));
    // The loop above probed (16, 64) and (1248, 736), with tiles 112 apart. These two points lie
    // outside the workspace and must not change.
    EXPECT_EQ (pixelAt (plain, 5, 5), pixelAt (gridded, 5, 5));
    EXPECT_EQ (pixelAt (plain, 700, 870), pixelAt (gridded, 700, 870));

    EXPECT_TRUE (press ('G', ctrl (true), 'G'));
    EXPECT_FALSE (editor.isDebugGridVisible());
    // Toggling the grid leaves no key in the settings file.
    EXPECT_FALSE (home.storedValue ("debugGrid").has_value());
}

} // namespace
} // namespace velmora::test
