#pragma once

#include "ui/editor/SettingsFile.h"

namespace velmora::ui
{

// Favourite presets, one bool key "fav_" + preset id in the shared settings
// file. A key is never removed: un-favouriting writes false.
class FavouritesStore
{
public:
    bool isFavourite (const juce::String& presetId) const;
    void setFavourite (const juce::String& presetId, bool favourite);
    // Re-reads the file, which other instances may have written.
    void reload();

private:
    juce::SharedResourcePointer<SettingsStore> settings;
};

} // namespace velmora::ui
