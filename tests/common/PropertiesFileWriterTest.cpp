// The program's properties files (the editor's settings, the standalone's
// audio set-up and sound) are written by the program, whole, in exactly the
// framework's form, at the moments the framework would have written them.

#include "common/PropertiesFileWriter.h"
#include "support/FileFaults.h"
#include "support/MessageLoop.h"
#include "support/SymbolicLinks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace velmora::test
{
namespace
{

class PropertiesFileWriterTest : public ::testing::Test
{
protected:
    ~PropertiesFileWriterTest() override { root.deleteRecursively(); }

    static juce::PropertiesFile::Options options (bool doNotSave, int millisecondsBeforeSaving = 3000)
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "Velmora";
        o.filenameSuffix = "settings";
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        o.doNotSave = doNotSave;
        o.millisecondsBeforeSaving = millisecondsBeforeSaving;
        return o;
    }


    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("velmora-properties-test-" + juce::Uuid().toDashedString());
};

TEST_F (PropertiesFileWriterTest, WritesTheFrameworksOwnFormByteForByte)
{
    // What the standalone and the editor store: an audio set-up (XML, stored
    // as a child element), a state in base64, numbers, flags and free text.
    const std::pair<const char*, juce::var> values[] {
        { "audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\" audioDeviceRate=\"48000.0\"/>" },
        { "filterState", "VC2!ewQAAAAAAAB+QGVsbG9vbyBhbmQgPGdvb2RieWU+ICYgIm1vcmUi" },
        { "shouldMuteInput", true },
        { "windowX", -12 },
        { "displayScale", 1.25 },
        { "themeJson", juce::String::fromUTF8 ("{\n  \"name\": \"B\xc3\xa4ss & <Sub>\",\r\n  \"bg\": \"101010\"\n}") },
        { "empty", "" },
        { "notQuiteXml", "<open" },
        { "fav_/home/user/.config/Velmora/User/A \"quoted\" name.xml", false },
    };

    const auto theirs = root.getChildFile ("theirs").getChildFile ("Velmora.settings");
    const auto ours = root.getChildFile ("ours").getChildFile ("Velmora.settings");
    juce::PropertiesFile framework (theirs, options (false));
    juce::PropertiesFile program (ours, options (true));
    for (const auto& [key, value] : values)
    {
        framework.setValue (key, value);
        program.setValue (key, value);
    }

    ASSERT_TRUE (framework.save());
    EXPECT_FALSE (program.save()) << "the framework writes it too";
    EXPECT_FALSE (ours.exists());

    const auto written = writePropertiesFile (program);
    ASSERT_TRUE (written.wasOk()) << written.getErrorMessage();
    EXPECT_FALSE (program.needsToBeSaved());
    juce::MemoryBlock theirBytes, ourBytes;
    ASSERT_TRUE (theirs.loadFileAsData (theirBytes));
    ASSERT_TRUE (ours.loadFileAsData (ourBytes));
    EXPECT_EQ (ourBytes.toString(), theirBytes.toString());
    EXPECT_EQ (ourBytes, theirBytes);
    EXPECT_TRUE (ourBytes.toString().contains ("<VALUE name=\"audioSetup\">")) << "the set-up is no child element";
}

TEST_F (PropertiesFileWriterTest, SaverWritesAfterTheDelayWhenAskedAndWhenItGoes)
{
    const auto file = root.getChildFile ("Velmora.standalone.settings");
    juce::PropertiesFile properties (file, options (true, 50));
    const auto stored = [&file] (const juce::String& key)
    {
        return juce::PropertiesFile (file, options (true)).getValue (key);
    };

    {
        PropertiesFileSaver saver (properties, 50);
        properties.setValue ("windowX", 10);
        EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return stored ("windowX") == "10"; })) << "no save after the delay";

        properties.setValue ("windowX", 20);
        EXPECT_TRUE (saver.saveIfNeeded().wasOk());
        EXPECT_EQ (stored ("windowX"), "20");

        // Set as the application quits, with no message loop to turn.
        properties.setValue ("windowX", 30);
    }
    EXPECT_EQ (stored ("windowX"), "30");
}

// A save that fails on a full disk stays due: the old file stays whole
// meanwhile, and the next save writes the values.
TEST_F (PropertiesFileWriterTest, AFailedSaveLeavesTheOldFileAndStaysDue)
{
    const auto file = root.getChildFile ("Velmora.standalone.settings");
    juce::PropertiesFile properties (file, options (true, 0));
    properties.setValue ("filterState", juce::String::repeatedString ("QUJD", 2000));
    ASSERT_TRUE (writePropertiesFile (properties).wasOk());
    juce::MemoryBlock before;
    ASSERT_TRUE (file.loadFileAsData (before));

    PropertiesFileSaver saver (properties, 0);
    properties.setValue ("filterState", juce::String::repeatedString ("REVG", 2000));
    {
        const ScopedFileSizeLimit fullDisk ((juce::int64) before.getSize() - 100);
        const auto result = saver.saveIfNeeded();
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("File too large")) << result.getErrorMessage();
    }
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, before);
    EXPECT_EQ (namesIn (root), juce::StringArray ("Velmora.standalone.settings"));
    EXPECT_TRUE (properties.needsToBeSaved());

    EXPECT_TRUE (saver.saveIfNeeded().wasOk());
    EXPECT_TRUE (juce::PropertiesFile (file, options (true)).getValue ("filterState").startsWith ("REVG"));
}

// The standalone's settings file kept in another folder and linked into its
// own: the saver writes the kept file and the link stays; a link into a
// folder that is gone fails with the system's reason, makes no folder there
// and stays due.
TEST_F (PropertiesFileWriterTest, ALinkedFileIsSavedWhereTheLinkLeads)
{
    const auto folder = root.getChildFile ("config");
    const auto synced = root.getChildFile ("Synced");
    const auto link = folder.getChildFile ("Velmora.standalone.settings");
    for (const auto& row : linkedSettingsCases (link, synced))
    {
        SCOPED_TRACE (row.what);
        root.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (synced.getChildFile ("Deep").createDirectory().wasOk());
        for (const auto& [at, text] : row.links)
            ASSERT_EQ (makeSymbolicLink (at, text), juce::String());

        juce::PropertiesFile properties (link, options (true, 0));
        PropertiesFileSaver saver (properties, 0);
        properties.setValue ("windowX", 40);
        const auto result = saver.saveIfNeeded();

        for (const auto& [at, text] : row.links)
            EXPECT_EQ (symbolicLinkText (at), text) << at.getFullPathName() << " is no longer that link";
        EXPECT_EQ (namesIn (folder), juce::StringArray ("Velmora.standalone.settings"));
        if (row.saves)
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (juce::PropertiesFile (row.kept, options (true)).getValue ("windowX"), juce::String ("40"));
            EXPECT_FALSE (properties.needsToBeSaved());
        }
        else
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (juce::String (std::strerror (ENOENT))))
                << result.getErrorMessage();
            EXPECT_FALSE (row.kept.getParentDirectory().exists()) << "a folder was made at the link's far end";
            EXPECT_TRUE (properties.needsToBeSaved());
        }
    }
}

} // namespace
} // namespace velmora::test
