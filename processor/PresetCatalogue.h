#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

namespace velmora::presets
{

// One factory preset as the embedded manifest describes it.
struct PresetEntry
{
    juce::String xml;         // the preset's file name, e.g. "init_clean.xml"
    juce::String displayName;
    bool flagship = false;
    juce::String description;
    juce::StringArray tryThis;
    juce::StringArray tags;   // unique, in order of first appearance
    std::vector<std::pair<juce::String, juce::String>> signature; // (label, value)
    juce::String previewSource;
    bool available = true;    // the file is embedded

    bool operator== (const PresetEntry&) const = default;
};

struct Category
{
    juce::String id;
    juce::String name;
    int displayCount = 0;
    std::vector<PresetEntry> presets;
};

// The resource name under which a file is embedded: every '.' becomes '_'.
juce::String resourceNameFor (const juce::String& fileName);

// The bytes of an embedded named resource; null and 0 when there is none.
struct ResourceBytes
{
    const char* data = nullptr;
    int size = 0;
};
ResourceBytes findNamedResource (const juce::String& resourceName);

// The factory presets in manifest order, read from the embedded manifest
// ("manifest_xml"). Each user builds its own; nothing is cached. Problems
// with the manifest are written to juce::Logger and leave an empty or
// partial catalogue, never an error.
class Catalogue
{
public:
    Catalogue();
    // Reads the given manifest bytes instead of the embedded manifest (null
    // or empty reads as a manifest that is not embedded). Entries are still
    // marked available only when their files are embedded.
    Catalogue (const char* manifestData, int manifestSize);

    const std::vector<Category>& categories() const noexcept { return categoryList; }

    // Every entry, category by category, unavailable ones included. The
    // pointers live as long as the catalogue.
    std::vector<const PresetEntry*> allPresets() const;
    // The first entry whose file name equals `xml` exactly, or null.
    const PresetEntry* findByXml (const juce::String& xml) const;
    int totalPresetCount() const;

private:
    void read (const char* manifestData, int manifestSize);

    std::vector<Category> categoryList;
};

// The parsed XML of an embedded factory preset, or null when the name is
// empty, no file is embedded under it or the file does not parse.
std::unique_ptr<juce::XmlElement> loadFactoryPresetXml (const juce::String& fileName);

} // namespace velmora::presets
