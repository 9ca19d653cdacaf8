#pragma once

#include "processor/PresetCatalogue.h"
#include "ui/editor/PresetDetail.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <unordered_map>
#include <vector>

namespace velmora::ui::views
{

// What the preset browser has read of preset documents: the entry, detail
// and search text of each user file, keyed by the file's full path and its
// bytes, and those of the factory presets, which never change while the
// process lives. One instance is shared through juce::SharedResourcePointer
// by every editor of the process (several instances in a host) and by their
// processors, so a window closed and opened again finds it; it goes when the
// last of them does.
//
// A user file's bytes are read at every look (cheap) and parsed only when
// they differ from what was last parsed for that path, so no change goes
// unseen, whatever its size or time: an outside rewrite, a link pointed
// elsewhere, a folder link swapped, a file made unreadable. Modification
// times would not do: the framework keeps them in whole seconds here.
//
// Only values are kept: no document and no open file. Used with the message
// manager locked: on Linux a host builds a VST3's editor on its own thread,
// holding the MessageManagerLock.
class PresetReadCache
{
public:
    struct Reading
    {
        presets::PresetEntry entry;
        PresetDetail detail;
        juce::String searchText; // presetSearchText of the two
    };

    // A user preset file as it reads now.
    const Reading& readUserFile (const juce::File& file);

    // Forgets every user file but these full paths: those the latest scan listed.
    void keepOnlyUserFiles (const std::vector<juce::String>& paths);

    // What an entry reads as now: a factory entry from its embedded document,
    // a user entry (its id a full path) from its file as readUserFile reads it.
    const Reading& read (const presets::PresetEntry& entry);

    // As read, but a user file already read is taken as it was then, without
    // reading it again: for the browser's looks between two scans.
    const Reading& lastRead (const presets::PresetEntry& entry);

    // How many preset documents the caches of this process have parsed, user
    // and factory, since it started.
    static int getParseCount() noexcept { return parses.load(); }

private:
    // What a file held when it was read: its bytes' count and hash (the bytes
    // themselves would keep the library in memory a second time), or none at
    // all when they could not be read.
    struct Content
    {
        bool readable = false;
        size_t size = 0;
        size_t hash = 0;

        bool operator== (const Content&) const = default;
    };

    struct UserFile
    {
        Content content;
        Reading reading;
    };

    const Reading& readFactoryPreset (const presets::PresetEntry& entry);

    std::unordered_map<juce::String, UserFile> userFiles;
    std::unordered_map<juce::String, Reading> factoryPresets;
    static inline std::atomic<int> parses { 0 };
};

} // namespace velmora::ui::views
