#include "ui/editor/SettingsFile.h"

#include <cstdlib>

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
    return options;
}

juce::File settingsFileFor (const juce::PropertiesFile::Options& options)
{
    if (auto folder = settingsFolderOverride())
        return folder->getChildFile (options.applicationName).withFileExtension (options.filenameSuffix);

    return options.getDefaultFile();
}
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
SettingsStore::SettingsStore() : properties (openSettingsFile ("Velmora", "settings")) {}

SettingsStore::~SettingsStore() { flush(); }

void SettingsStore::open()
{
    flush();
    if (settingsFileFor (settingsOptions ("Velmora", "settings")) != properties->getFile())
        properties = openSettingsFile ("Velmora", "settings");
    else
        properties->reload();
}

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
    if (hasPendingWrites())
        save ({});
}

void SettingsStore::timerCallback() { flush(); }

void SettingsStore::save (std::initializer_list<std::pair<juce::String, juce::var>> values)
{
    stopTimer();
    properties->reload();
    for (const auto& [key, value] : pending)
        properties->setValue (key, value);
    pending.clear();
    for (const auto& [key, value] : values)
        properties->setValue (key, value);
    properties->saveIfNeeded();
}

} // namespace velmora::ui
