#pragma once

#include "processor/PresetCatalogue.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

namespace velmora::ui::matrix
{

// Upper-case labels of the 59 modulation destinations, by destination index.
extern const std::array<const char*, 59> kTargetLabels;

} // namespace velmora::ui::matrix

namespace velmora::ui::views
{

struct PresetRouteSummary
{
    juce::String source;
    juce::String destination;
    float depth = 0.0f;
};

struct PresetMacroSummary
{
    juce::String name;
    juce::String assignment { "UNASSIGNED" };
    float depth = 0.0f;
    float value = 0.0f; // 0..1
    bool assigned = false;
};

// What the browser shows of a preset before it is loaded.
struct PresetDetail
{
    static constexpr int maxRoutes = 5;

    juce::StringArray tags;   // upper case, trimmed, unique
    juce::StringArray blocks; // signal-flow blocks in flow order
    std::vector<PresetRouteSummary> routes;
    std::array<PresetMacroSummary, 4> macros { { { "GROW" }, { "MOTION" }, { "WEIGHT" }, { "AIR" } } };
    juce::String author;
    juce::String date;
    juce::String pack;
};

// The preset document behind an entry: a user file when the id is an
// absolute path of an existing file, else the embedded factory preset of that
// file name. A factory name never reads from the working directory. User
// files pass the preset-file guard (size, file type, nesting).
std::unique_ptr<juce::XmlElement> readPresetDocument (const presets::PresetEntry& entry);

// The detail of an entry; the defaults without one. Reads the document; no
// other side effect.
PresetDetail readPresetDetail (const presets::PresetEntry* entry);

// The detail from an already parsed document (null: the preset is unreadable).
PresetDetail presetDetailFrom (const presets::PresetEntry& entry, const juce::XmlElement* document);

// A user preset entry for a file: named after the file and unavailable when
// it cannot be read as a preset.
presets::PresetEntry readUserPresetEntry (const juce::File& file);

// The same from the file's already parsed document (null: the file cannot be
// read as a preset).
presets::PresetEntry userPresetEntryFrom (const juce::File& file, const juce::XmlElement* document);

// The description, tags and preview source a user document carries.
void readUserPresetFields (presets::PresetEntry& entry, const juce::XmlElement& document);

// What the browser's search looks through, lower case: the entry's name,
// description, id, signature and try-this actions, and the detail's tags,
// signal-flow blocks and listed routes.
juce::String presetSearchText (const presets::PresetEntry& entry, const PresetDetail& detail);

} // namespace velmora::ui::views
