#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>

namespace velmora
{

// The file as a standard library path. Windows reads a narrow path in the
// ANSI code page, which cannot hold every name a user folder may have: there
// the path is built from wide characters.
inline std::filesystem::path filesystemPath (const juce::File& file)
{
#if JUCE_WINDOWS
    return std::filesystem::path (file.getFullPathName().toWideCharPointer());
#else
    return std::filesystem::path (file.getFullPathName().toStdString());
#endif
}

// A standard library path as text, exactly as it stands: a juce::File made
// from it would drop each "../" with the part before it, which is not where
// the system goes when that part is a link.
inline juce::String pathText (const std::filesystem::path& path)
{
#if JUCE_WINDOWS
    return juce::String (path.wstring().c_str());
#else
    return juce::String::fromUTF8 (path.string().c_str());
#endif
}

} // namespace velmora
