#pragma once

// Real symbolic links for the tests of saving through them, made and read as
// the system makes and reads them (`ln -s`, `readlink`).

#include "common/FilesystemPath.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace velmora::test
{

// Makes `link` a symbolic link holding `text` as it is: a relative text is
// read from the link's own folder. Empty when made, else the system's reason.
inline juce::String makeSymbolicLink (const juce::File& link, const juce::String& text)
{
    std::error_code error;
    std::filesystem::create_symlink (std::filesystem::path (text.toStdString()), filesystemPath (link), error);
    return error ? link.getFullPathName() + ": " + juce::String (error.message()) : juce::String();
}

// The text a symbolic link holds, or nothing when the path is no link (a
// file that replaced it, or nothing at all).
inline std::optional<juce::String> symbolicLinkText (const juce::File& link)
{
    std::error_code error;
    const auto text = std::filesystem::read_symlink (filesystemPath (link), error);
    if (error)
        return std::nullopt;
    return juce::String (text.string());
}

// A settings file kept in another folder (a synced one) and linked into its
// own, one way of several.
struct LinkedSettingsCase
{
    const char* what;
    std::vector<std::pair<juce::File, juce::String>> links; // the first is the settings file itself
    juce::File kept;                                        // where its values are written
    bool saves;                                             // false: the kept file's folder is gone
};

// The ways `file` can lead into `synced`, a sibling of its folder whose
// "Deep" folder the test makes: an absolute link, a relative one, a chain of
// two, and a link into a folder beside them that does not exist.
inline std::vector<LinkedSettingsCase> linkedSettingsCases (const juce::File& file, const juce::File& synced)
{
    const auto relative = "../" + synced.getFileName() + "/";
    const auto keptDeep = synced.getChildFile ("Deep/Kept.settings");
    return {
        { "an absolute link", { { file, synced.getChildFile ("Velmora.settings").getFullPathName() } },
          synced.getChildFile ("Velmora.settings"), true },
        { "a relative link", { { file, relative + "Velmora.settings" } }, synced.getChildFile ("Velmora.settings"),
          true },
        { "a chain of two links, the second relative",
          { { file, relative + "hop.settings" }, { synced.getChildFile ("hop.settings"), "Deep/Kept.settings" } },
          keptDeep, true },
        { "a chain of two links, the second absolute",
          { { file, relative + "hop.settings" }, { synced.getChildFile ("hop.settings"), keptDeep.getFullPathName() } },
          keptDeep, true },
        { "a link into a folder that is gone", { { file, "../Gone/Velmora.settings" } },
          synced.getSiblingFile ("Gone").getChildFile ("Velmora.settings"), false },
    };
}

} // namespace velmora::test
