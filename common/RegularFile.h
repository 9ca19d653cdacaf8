#pragma once

#include <juce_core/juce_core.h>

namespace velmora
{

// True for an existing regular file, links followed. Folders, pipes, devices,
// link loops and paths that cannot be examined are not: a pipe or a device
// would never finish reading. Every file that comes from outside (a user
// preset, a theme) is checked here before it is opened.
bool isRegularFile (const juce::File& file);

} // namespace velmora
