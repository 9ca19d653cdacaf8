/*
 * Keeps each preset's favourite flag as a bool key in the shared settings store; a preset never
 * written reads as not favourite.
 */
#include "ui/editor/FavouritesStore.h"

namespace velmora::ui
{

namespace
{
juce::String keyFor (const juce::String& presetId) { return "fav_" + presetId; }
} // namespace

bool FavouritesStore::isFavourite (const juce::String& presetId) const
{
    return settings->file().getBoolValue (keyFor (presetId), false);
}

void FavouritesStore::setFavourite (const juce::String& presetId, bool favourite)
{
    settings->write (keyFor (presetId), favourite);
}

void FavouritesStore::reload() { settings->open(); }

} // namespace velmora::ui
