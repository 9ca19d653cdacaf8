// The standalone application on a nearly full disk: quitting leaves its
// settings file (the audio set-up and the sound it reopens with) whole, and
// "Save current state..." writes the state whole or not at all. The
// application runs as a user runs it, in a process of its own on this
// binary's display, and quits as a window manager's close button asks it to.

#include "support/EditorFixture.h"
#include "support/FileFaults.h"
#include "support/XServerProbes.h"

#include "plugin/StandaloneWindow.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test
{
namespace
{

// The built application in a process of its own that ignores SIGXFSZ, as a
// file-size limit set on it later needs; killed however the test leaves.
class StandaloneProcess
{
public:
    StandaloneProcess()
    {
        pid = ::fork();
        if (pid == 0)
        {
            std::signal (SIGXFSZ, SIG_IGN);
            ::execl (VELMORA_STANDALONE_FILE, VELMORA_STANDALONE_FILE, static_cast<char*> (nullptr));
            ::_exit (127);
        }
    }

    ~StandaloneProcess()
    {
        if (isRunning())
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    StandaloneProcess (const StandaloneProcess&) = delete;
    StandaloneProcess& operator= (const StandaloneProcess&) = delete;

    bool isRunning()
    {
        if (pid <= 0 || status.has_value())
            return false;
        int childStatus = 0;
        if (::waitpid (pid, &childStatus, WNOHANG) != pid)
            return true;
        status = childStatus;
        return false;
    }

    // Its window, once the editor in it has painted; 0 when it does not
    // come within the time.
    unsigned long waitForPaintedWindow (int seconds)
    {
        // The editor draws hundreds of colours; a window nothing paints has one.
        constexpr int paintedColours = 64;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) seconds * 1000;
        while (isRunning() && juce::Time::getMillisecondCounter() < deadline)
        {
            if (const auto window = findTopLevelXWindow ("Velmora"); window != 0)
                if (countDistinctColours (captureXWindow (window)) >= paintedColours)
                    return window;
            juce::Thread::sleep (100);
        }
        return 0;
    }

    bool waitForExit (int seconds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) seconds * 1000;
        while (isRunning() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (50);
        return ! isRunning();
    }

    bool exitedNormally() const { return status.has_value() && WIFEXITED (*status) && WEXITSTATUS (*status) == 0; }

    // From now on no file of the application may grow past `bytes`.
    bool limitFileSize (juce::int64 bytes)
    {
        rlimit limit {};
        if (::prlimit (pid, RLIMIT_FSIZE, nullptr, &limit) != 0)
            return false;
        limit.rlim_cur = (rlim_t) bytes;
        return ::prlimit (pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
    }

private:
    pid_t pid = -1;
    std::optional<int> status;
};

// Starts the application, lets it paint, maybe limits its file size, and
// closes its window as a user does.
void runAndQuit (std::optional<juce::int64> fileSizeLimit)
{
    StandaloneProcess app;
    const auto window = app.waitForPaintedWindow (60);
    ASSERT_NE (window, 0u) << "the application did not show its window";
    if (fileSizeLimit)
    {
        ASSERT_TRUE (app.limitFileSize (*fileSizeLimit));
    }

    ASSERT_TRUE (closeXWindow (window));
    ASSERT_TRUE (app.waitForExit (60)) << "the application did not quit";
    EXPECT_TRUE (app.exitedNormally());
}

TEST (StandaloneSettings, QuittingOnANearlyFullDiskLeavesTheFileWhole)
{
    const PrivateHome home; // the application inherits it
    const auto config = home.root.getChildFile ("home").getChildFile (".config");
    const auto file = config.getChildFile ("Velmora.standalone.settings");

    runAndQuit (std::nullopt);
    ASSERT_TRUE (file.existsAsFile()) << "quitting wrote no settings";
    const auto quitSize = file.getSize();

    // A value the next quit writes again, so that it has to write the file.
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByAttribute ("name", "filterState"), nullptr) << "no sound in the settings";
    auto* muteInput = xml->getChildByAttribute ("name", "shouldMuteInput");
    ASSERT_NE (muteInput, nullptr);
    xml->removeChildElement (muteInput, true);
    ASSERT_TRUE (xml->writeTo (file));
    const auto before = file.loadFileAsString();
    const auto namesBefore = namesIn (config);

    // The quit writes as much as the first one did; the disk takes all but its end.
    runAndQuit (quitSize - 200);
    EXPECT_EQ (file.getSize(), (juce::int64) before.getNumBytesAsUTF8());
    EXPECT_TRUE (file.loadFileAsString() == before) << "the settings file changed";
    EXPECT_EQ (namesIn (config), namesBefore) << "a temporary was left behind";

    // With room on the disk, the next quit writes the file again.
    runAndQuit (std::nullopt);
    ASSERT_NE (juce::parseXML (file), nullptr);
    EXPECT_NE (juce::parseXML (file)->getChildByAttribute ("name", "shouldMuteInput"), nullptr);
}

//==============================================================================
class StandaloneStateFileTest : public EditorTest
{
protected:
    juce::PropertySet standaloneSettings;
};

// The options menu is the framework's; only its "Save current state..." writes
// through the program's own writer.
TEST_F (StandaloneStateFileTest, SaveCurrentStateWritesTheStateWholeOrNotAtAll)
{
    StandaloneWindow window ("Velmora", juce::Colours::black, &standaloneSettings, false);

    juce::StringArray items;
    const auto menu = StandaloneWindow::createOptionsMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().isSeparator ? "-" : juce::String (it.getItem().itemID) + " " + it.getItem().text);
    EXPECT_EQ (items, juce::StringArray ({ "1 Audio/MIDI Settings...", "-", "2 Save current state...",
                                           "3 Load a saved state...", "-", "4 Reset to default state" }));

    juce::MemoryBlock state;
    window.getAudioProcessor()->getStateInformation (state);
    const auto file = home.root.getChildFile ("my sound.state");
    const auto saved = window.saveStateTo (file);
    ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, state);

    juce::Result failed = juce::Result::ok();
    {
        const ScopedFileSizeLimit fullDisk ((juce::int64) state.getSize() - 100);
        failed = window.saveStateTo (file);
    }
    EXPECT_TRUE (failed.failed());
    EXPECT_TRUE (failed.getErrorMessage().contains ("File too large")) << failed.getErrorMessage();
    juce::MemoryBlock kept;
    ASSERT_TRUE (file.loadFileAsData (kept));
    EXPECT_EQ (kept, state);
}

} // namespace
} // namespace velmora::test
