#include "ui/editor/SettingsFile.h"

#include "common/PropertiesFileWriter.h"
#include "common/WholeFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velmora::ui
{

namespace
{
juce::PropertiesFile::Options settingsOptions (const juce::String& applicationName, const juce::String& filenameSuffix)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = filenameSuffix;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The framework's own save can move a cut file over the old one.
    options.doNotSave = true;
    return options;
}

juce::File settingsFileFor (const juce::PropertiesFile::Options& options)
{
    if (auto folder = settingsFolderOverride())
        return folder->getChildFile (options.applicationName).withFileExtension (options.filenameSuffix);

    return options.getDefaultFile();
}

using Values = std::map<juce::String, juce::var>;

// The values whose write failed, per settings file, for the life of the
// process: editors come and go (a host closes and opens them), the user's
// choices stay.
Values& unsavedValuesFor (const juce::File& file)
{
    static std::map<juce::String, Values> unsaved;
    return unsaved[file.getFullPathName()];
}

// A failed write is told once in the process: the user knows after the first.
bool failureTold = false;
} // namespace

std::optional<juce::File> settingsFolderOverride()
{
    const auto* value = std::getenv ("SKELDA_SETTINGS_HOME");
    if (value == nullptr)
        return std::nullopt;

    const auto path = juce::String::fromUTF8 (value).trim();
    // "~" is no absolute path: the framework would expand it against some user's home.
    if (path.isEmpty() || path.startsWithChar ('~') || ! juce::File::isAbsolutePath (path))
        return std::nullopt;

    return juce::File (path);
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile (juce::String applicationName, juce::String filenameSuffix)
{
    const auto options = settingsOptions (applicationName, filenameSuffix);
    return std::make_unique<juce::PropertiesFile> (settingsFileFor (options), options);
}

bool envFlagEnabled (const char* name)
{
    const auto* value = name != nullptr ? std::getenv (name) : nullptr;
    if (value == nullptr)
        return false;

    const auto text = juce::String::fromUTF8 (value).trim();
    for (const auto* accepted : { "1", "true", "yes", "on" })
        if (text.equalsIgnoreCase (accepted))
            return true;

    return false;
}

//==============================================================================
SettingsStore::SettingsStore() : properties (openSettingsFile ("Velmora", "settings"))
{
    removeLeftovers();
    reread();
}

SettingsStore::~SettingsStore() { flush(); }

void SettingsStore::addFailureListener (FailureListener& listener)
{
    removeFailureListener (listener);
    failureListeners.push_back (&listener);
}

void SettingsStore::removeFailureListener (FailureListener& listener)
{
    failureListeners.erase (std::remove (failureListeners.begin(), failureListeners.end(), &listener),
                            failureListeners.end());
}

void SettingsStore::open()
{
    flush();
    if (settingsFileFor (settingsOptions ("Velmora", "settings")) != properties->getFile())
        properties = openSettingsFile ("Velmora", "settings");
    removeLeftovers();
    reread();
}

void SettingsStore::reread()
{
    properties->reload();
    for (const auto& [key, value] : unsavedValuesFor (properties->getFile()))
        properties->setValue (key, value);
}

void SettingsStore::removeLeftovers()
{
    removeStaleWriterTemporariesOf (properties->getFile());
}

bool SettingsStore::hasUnsavedValues() const { return ! unsavedValuesFor (properties->getFile()).empty(); }

void SettingsStore::write (const juce::String& key, const juce::var& value)
{
    save ({ { key, value } });
}

void SettingsStore::write (std::initializer_list<std::pair<juce::String, juce::var>> values)
{
    save (values);
}

void SettingsStore::writeWhenSettled (const juce::String& key, const juce::var& value)
{
    writeWhenSettled ({ { key, value } });
}

void SettingsStore::writeWhenSettled (std::initializer_list<std::pair<juce::String, juce::var>> values)
{
    // Kept apart from the file's values: a re-read before the write would
    // otherwise drop them.
    for (const auto& [key, value] : values)
        pending[key] = value;
    startTimer (settleMilliseconds);
}

void SettingsStore::flush()
{
    if (hasPendingWrites() || hasUnsavedValues())
        save ({});
}

void SettingsStore::timerCallback() { flush(); }

void SettingsStore::save (std::initializer_list<std::pair<juce::String, juce::var>> values)
{
    stopTimer();
    // Until the write has succeeded, the values count as unsaved: a re-read
    // puts them back over what the file holds.
    auto& unsaved = unsavedValuesFor (properties->getFile());
    for (const auto& [key, value] : pending)
        unsaved[key] = value;
    pending.clear();
    for (const auto& [key, value] : values)
        unsaved[key] = value;

    reread();
    if (! properties->needsToBeSaved() || writePropertiesFile (*properties).wasOk())
        unsaved.clear();
    else
        tellFailure();
}

void SettingsStore::tellFailure()
{
    if (! failureTold && ! failureListeners.empty())
        failureListeners.back()->settingsCouldNotBeSaved();
}

bool SettingsStore::claimFailureMessage() { return ! std::exchange (failureTold, true); }

} // namespace velmora::ui
