#pragma once

// Real symbolic links for the tests of saving through them, made and read as
// the system makes and reads them (`ln -s`, `readlink`).

#include "common/FilesystemPath.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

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

} // namespace velmora::test
