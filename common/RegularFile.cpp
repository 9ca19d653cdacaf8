#include "common/RegularFile.h"

#include <filesystem>
#include <system_error>

namespace velmora
{

bool isRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    // Windows reads a narrow path in the ANSI code page, which cannot hold
    // every name a user folder may have: the path is built from wide characters.
#if JUCE_WINDOWS
    const std::filesystem::path path (file.getFullPathName().toWideCharPointer());
#else
    const std::filesystem::path path (file.getFullPathName().toStdString());
#endif
    std::error_code error;
    return std::filesystem::is_regular_file (path, error) && ! error;
}

} // namespace velmora
