#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora::ui
{

// The per-user properties file that the editor and the preset browser share,
// as XML. SKELDA_SETTINGS_HOME moves it to another folder, but only when its
// trimmed value is an absolute path: an empty or relative value would put the
// file at the file-system root or in the host's working directory. The
// object never writes the file itself: velmora::writePropertiesFile does,
// whole or not at all.
std::unique_ptr<juce::PropertiesFile> openSettingsFile (juce::String applicationName, juce::String filenameSuffix);

// The folder SKELDA_SETTINGS_HOME names, when it is usable.
std::optional<juce::File> settingsFolderOverride();

// "1", "true", "yes" or "on" in any case, white space around it ignored.
bool envFlagEnabled (const char* name);

// The one settings object of the process ("Velmora" / "settings"), held
// through juce::SharedResourcePointer by every editor and preset browser.
// Other instances of the program may write the same file at any time, so it
// is re-read whenever an owner opens it and before each write: no writer
// reverts keys another wrote. A write goes to the file at once; values that
// change in bursts (a window resized step by step, pages flipped through)
// wait until they settle and are then written together.
// A value whose write fails is kept, as a waiting value is, for as long as
// the process runs: every re-read puts it back and every write tries it
// again, so the program goes on with what the user chose.
class SettingsStore : private juce::Timer
{
public:
    SettingsStore();
    ~SettingsStore() override;

    // Told when a write fails, the newest listener only, until the user has
    // been told once in the process: a listener that can show the message
    // claims it (claimFailureMessage) and shows it; one that cannot yet (an
    // editor still being built) waits and claims it once it can, or is told
    // again at the next failure.
    struct FailureListener
    {
        virtual ~FailureListener() = default;
        virtual void settingsCouldNotBeSaved() = 0;
    };
    void addFailureListener (FailureListener& listener);
    void removeFailureListener (FailureListener& listener);
    // True once per process: the caller is the one to tell the user.
    bool claimFailureMessage();

    // How long a settling value waits for the next change.
    static constexpr int settleMilliseconds = 500;

    // Writes what is waiting, then re-reads the file; when
    // SKELDA_SETTINGS_HOME now names another folder (a test or tool moving
    // it), the object follows it.
    void open();

    juce::PropertiesFile& file() noexcept { return *properties; }

    // Written at once, together with any value still waiting.
    void write (const juce::String& key, const juce::var& value);
    void write (std::initializer_list<std::pair<juce::String, juce::var>> values);

    // Written once no change has come for settleMilliseconds, or at the next
    // write, open or flush, whichever is first.
    void writeWhenSettled (const juce::String& key, const juce::var& value);
    void writeWhenSettled (std::initializer_list<std::pair<juce::String, juce::var>> values);
    bool hasPendingWrites() const noexcept { return ! pending.empty(); }
    // Values kept in memory because their write failed.
    bool hasUnsavedValues() const;
    // Writes the values still waiting now (an editor closing), and tries the
    // unsaved ones again.
    void flush();

private:
    void timerCallback() override;
    void save (std::initializer_list<std::pair<juce::String, juce::var>> values);
    // Re-reads the file and puts the unsaved values back over it.
    void reread();
    // The temporaries of a write to the file that was cut short.
    void removeLeftovers();
    void tellFailure();

    std::unique_ptr<juce::PropertiesFile> properties;
    std::map<juce::String, juce::var> pending;
    std::vector<FailureListener*> failureListeners;
};

} // namespace velmora::ui
