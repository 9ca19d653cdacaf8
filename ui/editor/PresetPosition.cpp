/*
 * Finds factory presets by scanning the catalogue's flat list of all presets, matching on file
 * name or on display name.
 */
#include "ui/editor/PresetPosition.h"

namespace velmora::ui
{

int positionOfFactoryFile (const presets::Catalogue& catalogue, const juce::String& fileName)
{
    const auto all = catalogue.allPresets();
    // The index plus one is returned, so the first preset is 1 and 0 can mean absent.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->xml == fileName)
            return (int) i + 1;
    return 0;
}

const presets::PresetEntry* findFactoryEntry (const presets::Catalogue& catalogue, const juce::String& nameOrFile)
{
    // A display name is checked before the file name of the same entry, and earlier entries win.
    for (const auto* entry : catalogue.allPresets())
        if (entry->displayName == nameOrFile || entry->xml == nameOrFile)
            return entry;
    return nullptr;
}

} // namespace velmora::ui
