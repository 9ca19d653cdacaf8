/*
 * An empty File and any error from std::filesystem both count as not a regular file.
 */
#include "common/RegularFile.h"

#include "common/FilesystemPath.h"

#include <system_error>

namespace velmora
{

bool isRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    std::error_code error;
    return std::filesystem::is_regular_file (filesystemPath (file), error) && ! error;
}

} // namespace velmora
