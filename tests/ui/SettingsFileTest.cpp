/*
 * Checks the settings-file helpers inside the fixture's PrivateHome. It covers how envFlagEnabled
 * reads an environment variable, which folder openSettingsFile picks from SKELDA_SETTINGS_HOME,
 * and how the shared SettingsStore behaves. Tests change the fixture's environment and then read
 * the file back from disk through the fixture, so values are checked as stored rather than as held
 * in memory.
 */
#include "support/EditorFixture.h"

#include "common/PropertiesFileWriter.h"
#include "ui/editor/SettingsFile.h"

namespace velmora::test
{
namespace
{
using ui::envFlagEnabled;
using ui::openSettingsFile;

class SettingsFileTest : public ::testing::Test
{
protected:
    PrivateHome home;

    // Where the framework would put the file for the same options.
    juce::File defaultLocation() const
    {
        // Uses the same application name and suffix that the tests pass to openSettingsFile. A
        // file at this path would mean the write ignored the settings folder.
        juce::PropertiesFile::Options options;
        options.applicationName = "Velmora";
        options.filenameSuffix = "settings";
        options.osxLibrarySubFolder = "Application Support";
        return options.getDefaultFile();
    }
};

TEST_F (SettingsFileTest, EnvironmentFlagTable)
{
    struct Row
    {
        const char* value; // null: not set
        bool expected;
    };
    // Only "1", "true" in any case, "yes" and "on" count as set, after surrounding whitespace is
    // trimmed. Empty, blank, "11", "y", "enabled" and an unset variable all read as off.
    const Row rows[] { { nullptr, false }, { "1", true },       { "true", true },   { "TRUE", true },
                       { " yes\t", true }, { "On", true },      { "0", false },     { "false", false },
                       { "off", false },   { "enabled", false }, { "", false },     { "  ", false },
                       { "11", false },    { "y", false } };

    for (const auto& row : rows)
    {
        // A null value cannot label the trace, so the unset row is shown as "(unset)".
        SCOPED_TRACE (row.value != nullptr ? row.value : "(unset)");
        if (row.value != nullptr)
            home.environment.set ("VELMORA_TEST_FLAG", row.value);
        else
            home.environment.unset ("VELMORA_TEST_FLAG");
        EXPECT_EQ (envFlagEnabled ("VELMORA_TEST_FLAG"), row.expected);
    }
    // A null variable name reads as off rather than being looked up.
    EXPECT_FALSE (envFlagEnabled (nullptr));
}

TEST_F (SettingsFileTest, SettingsHomeFolderHoldsTheFileAndTheDefaultStaysUntouched)
{
    auto file = openSettingsFile ("Velmora", "settings");
    // The file sits directly in the fixture's settings folder and is named application name, dot,
    // suffix.
    EXPECT_EQ (file->getFile(), home.settingsFolder.getChildFile ("Velmora.settings"));

    file->setValue ("showTooltips", true);
    file->setValue ("activePage", 3);
    ASSERT_TRUE (writePropertiesFile (*file).wasOk());

    EXPECT_TRUE (home.settingsFile().existsAsFile());
    // Nothing at the framework default path shows that the write went only to the settings folder.
    EXPECT_FALSE (defaultLocation().exists());

    // XML, with booleans as "1" and "0".
    auto xml = home.settingsXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    EXPECT_EQ (home.storedValue ("showTooltips"), juce::String ("1"));
    // Writing again after a change stores "0" and keeps the other key ("3"), so a rewrite replaces
    // the whole value set.
    file->setValue ("showTooltips", false);
    ASSERT_TRUE (writePropertiesFile (*file).wasOk());
    EXPECT_EQ (home.storedValue ("showTooltips"), juce::String ("0"));
    EXPECT_EQ (home.storedValue ("activePage"), juce::String ("3"));
}

TEST_F (SettingsFileTest, UnusableSettingsHomeFallsBackToTheDefaultLocation)
{
    // The private HOME makes the default location a temporary one too.
    ASSERT_TRUE (defaultLocation().isAChildOf (home.root));

    // Empty, blank and relative values, and ones starting with "~", are all rejected and fall back
    // to the default path; "~" is not expanded.
    for (const auto* value : { "", "   ", "relative/folder", "./here", "~not-expanded" })
    {
        SCOPED_TRACE (value);
        home.environment.set ("SKELDA_SETTINGS_HOME", value);
        EXPECT_EQ (openSettingsFile ("Velmora", "settings")->getFile(), defaultLocation());
    }

    // Whitespace around an absolute path is trimmed before the path is used.
    home.environment.set ("SKELDA_SETTINGS_HOME", "  " + home.settingsFolder.getFullPathName() + " ");
    EXPECT_EQ (openSettingsFile ("Velmora", "settings")->getFile(), home.settingsFile());
}

TEST_F (SettingsFileTest, SharedStoreRereadsBeforeWritingAndFollowsAMovedFolder)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::SharedResourcePointer<ui::SettingsStore> store;
    store->open();

    // fav_a is written to disk behind the store's back. It survives the store's own write, both on
    // disk and in file(), only because write rereads the file first.
    home.writeSettings ({ { "fav_a", true } });
    store->write ("displayScale", 1.5);
    EXPECT_EQ (home.storedValue ("fav_a"), juce::String ("1"));
    EXPECT_TRUE (store->file().getBoolValue ("fav_a"));

    // A second holder shares the same object.
    juce::SharedResourcePointer<ui::SettingsStore> other;
    // SharedResourcePointer hands every holder the same instance while any holder lives.
    EXPECT_EQ (&other->file(), &store->file());

    const auto moved = home.root.getChildFile ("moved");
    home.environment.set ("SKELDA_SETTINGS_HOME", moved.getFullPathName());
    // After SKELDA_SETTINGS_HOME changes, open() moves to the new folder. The next write creates
    // the file there, and keys from the old file are not carried over.
    store->open();
    store->write ("activePage", 2);
    EXPECT_TRUE (moved.getChildFile ("Velmora.settings").existsAsFile());
    EXPECT_FALSE (store->file().containsKey ("fav_a"));
}

} // namespace
} // namespace velmora::test
