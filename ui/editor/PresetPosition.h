#pragma once

#include "processor/PresetCatalogue.h"

namespace velmora::ui
{

// The 1-based position of a factory file over all categories, 0 when absent.
int positionOfFactoryFile (const presets::Catalogue& catalogue, const juce::String& fileName);

// The first entry whose display name or file name is `nameOrFile`, or null.
const presets::PresetEntry* findFactoryEntry (const presets::Catalogue& catalogue, const juce::String& nameOrFile);

} // namespace velmora::ui
