/*
 * Serves preset readings (entry, detail and search text) from two maps. User files are keyed by
 * full path and checked against a size-and-hash fingerprint of their current bytes on every read.
 * Factory presets are keyed by file name and rebuilt only when their catalogue entry differs. read
 * chooses the map by whether the id is an absolute path, and lastRead reuses a user file already
 * known. A shared static counter records each parse.
 */
#include "ui/editor/PresetReadCache.h"

#include "ui/editor/PresetActions.h"

#include <juce_events/juce_events.h>

#include <string_view>
#include <unordered_set>

namespace velmora::ui::views
{

namespace
{
// A factory id is a bare file name; a user entry's id is its file's full path.
bool isUserFileId (const juce::String& id) { return juce::File::isAbsolutePath (id); }

PresetReadCache::Reading makeReading (presets::PresetEntry entry, const juce::XmlElement* document)
{
    // The detail is built from the entry and the document, then the search text from both; the
    // document may be null when a file could not be read or parsed.
    auto detail = presetDetailFrom (entry, document);
    auto searchText = presetSearchText (entry, detail);
    return { std::move (entry), std::move (detail), std::move (searchText) };
}
} // namespace

const PresetReadCache::Reading& PresetReadCache::readUserFile (const juce::File& file)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    const auto bytes = preset_files::readPresetFileBytes (file);
    // An unreadable file keeps the default Content (unreadable, size 0, hash 0), so it equals an
    // earlier failed read and is not rebuilt each time.
    Content content;
    if (bytes.has_value())
    {
        const std::string_view text (static_cast<const char*> (bytes->getData()), bytes->getSize());
        // The size is kept beside the hash, so files of different lengths never compare equal even
        // if their hashes collide.
        content = { true, text.size(), std::hash<std::string_view> {} (text) };
    }

    // try_emplace adds an empty record only for a new path, and isNew then forces the first build.
    auto [known, isNew] = userFiles.try_emplace (file.getFullPathName());
    if (isNew || known->second.content != content)
    {
        std::unique_ptr<juce::XmlElement> document;
        if (bytes.has_value())
        {
            // Only actual parse attempts are counted; an unreadable file is given a reading with
            // no document.
            ++parses;
            document = preset_files::parsePresetFileBytes (*bytes);
        }
        // The entry is derived from the file and from whatever document was parsed, which may be
        // none.
        known->second = { content, makeReading (userPresetEntryFrom (file, document.get()), document.get()) };
    }
    return known->second.reading;
}

void PresetReadCache::keepOnlyUserFiles (const std::vector<juce::String>& paths)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    const std::unordered_set<juce::String> listed (paths.begin(), paths.end());
    for (auto file = userFiles.begin(); file != userFiles.end();)
        file = listed.count (file->first) != 0 ? std::next (file) : userFiles.erase (file);
}

const PresetReadCache::Reading& PresetReadCache::readFactoryPreset (const presets::PresetEntry& entry)
{
    // The embedded document never changes; what is read from the entry (its
    // tags, its search text) is read again should another catalogue describe
    // the same file otherwise.
    auto [known, isNew] = factoryPresets.try_emplace (entry.xml);
    // A different entry for the same file name rebuilds the reading, but the document is parsed
    // again too.
    if (isNew || known->second.entry != entry)
    {
        std::unique_ptr<juce::XmlElement> document;
        // The document is loaded only when the named resource exists; otherwise the reading is
        // built without one and no parse is counted.
        if (presets::findNamedResource (presets::resourceNameFor (entry.xml)).data != nullptr)
        {
            ++parses;
            document = presets::loadFactoryPresetXml (entry.xml);
        }
        known->second = makeReading (entry, document.get());
    }
    return known->second;
}

const PresetReadCache::Reading& PresetReadCache::read (const presets::PresetEntry& entry)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (isUserFileId (entry.xml))
        return readUserFile (juce::File (entry.xml));
    return readFactoryPreset (entry);
}

const PresetReadCache::Reading& PresetReadCache::lastRead (const presets::PresetEntry& entry)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (isUserFileId (entry.xml))
    {
        // A user file not yet known falls through to a full read.
        const auto known = userFiles.find (entry.xml);
        if (known != userFiles.end())
            return known->second.reading;
    }
    // Factory entries always go through read, which reuses the cached reading when the entry is
    // unchanged.
    return read (entry);
}

} // namespace velmora::ui::views
