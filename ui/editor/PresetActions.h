#pragma once

#include "processor/PresetCatalogue.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace velmora::ui::preset_files
{

// A preset file is read whole into memory; nothing the program writes comes
// near this size.
inline constexpr juce::int64 maxPresetFileBytes = 2 * 1024 * 1024;

// The preset document of a user's file: null unless the file is a regular
// file of at most maxPresetFileBytes whose text passes the XML guard and
// whose root is "PARAMS". The file is only ever parsed from that text, so
// nothing in it can make the parser read other files.
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

// readPresetFile in its two steps, for a reader that looks at the bytes
// before it parses them: the bytes (none when the file is not a regular file,
// cannot be opened or holds more than maxPresetFileBytes), and the document
// in them.
std::optional<juce::MemoryBlock> readPresetFileBytes (const juce::File& file);
std::unique_ptr<juce::XmlElement> parsePresetFileBytes (const juce::MemoryBlock& bytes);

// The name a user preset document shows: its "displayName" when present
// (even empty), else the file name without its extension.
juce::String displayNameOf (const juce::XmlElement& document, const juce::File& file);

// True when a preset id names a user preset: an absolute path of an existing
// file. A factory file name never does, whatever the working directory holds.
bool isUserPresetId (const juce::String& id);

// The file a save of the current preset under `name` goes back into, given
// the preset's source: the user preset file it was loaded from, when that
// file (or the link to it) lies in `userFolder` (either reached through
// links), still reads as a preset and holds `name`, whatever the file is
// called. None otherwise.
juce::File ownUserPresetFile (const juce::String& source, const juce::String& name, const juce::File& userFolder);

// What the header's preset navigator shows: the plain name, which a rename
// starts from, and whether the navigator marks it modified. A preset without
// a name shows the name of the factory entry at the current position, never
// marked.
struct NavigatorName
{
    juce::String name;
    bool marked = false;
};

NavigatorName navigatorName (const juce::String& presetName, const presets::PresetEntry* entryAtPosition,
                             bool modified);

// The entry at a 1-based position over all categories, or null.
const presets::PresetEntry* entryAtPosition (const presets::Catalogue& catalogue, int position);

} // namespace velmora::ui::preset_files
