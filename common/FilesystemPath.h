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

} // namespace velmora
