#pragma once

// STAND-IN: the processor's preset name, source and loading, and the factory
// preset catalogue, are not in the processor yet. The editor and the tools
// reach them only through these functions and the `PresetCatalogue` alias, so
// that pointing this file at the real operations (`getPresetName`,
// `getPresetSource`, `setPresetName`, `loadPresetXml`,
// `velmora::presets::Catalogue`) is the only change needed when they land.

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class VelmoraAudioProcessor;

namespace velmora::ui::preset_services
{

// Mirrors the catalogue's categories and entries, in manifest order.
struct StandInEntry
{
    juce::String xml; // the factory file name, such as "init_clean.xml"
    juce::String displayName;
};

struct StandInCategory
{
    juce::String id;
    juce::String name;
    std::vector<StandInEntry> entries;
};

struct StandInCatalogue
{
    std::vector<StandInCategory> categories;

    int totalPresetCount() const;
};

using PresetCatalogue = StandInCatalogue;

// The 1-based position of a factory file over all categories, 0 when absent.
int positionOfFactoryFile (const PresetCatalogue& catalogue, const juce::String& fileName);

juce::String presetName (const VelmoraAudioProcessor& processor);
// "factory:" + file name, "user:" + full path, or empty.
juce::String presetSource (const VelmoraAudioProcessor& processor);
void setPresetName (VelmoraAudioProcessor& processor, const juce::String& name);
bool isPresetModified (const VelmoraAudioProcessor& processor);
// A factory preset by its display name or file name; null when there is none.
std::unique_ptr<juce::XmlElement> factoryPresetXml (const juce::String& nameOrFile);
// Applies a preset document; does nothing for one that is not a parameter state.
void loadPresetXml (VelmoraAudioProcessor& processor, const juce::XmlElement& preset, bool keepPattern);

} // namespace velmora::ui::preset_services
