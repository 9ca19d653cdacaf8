/*
 * Gives the editor a preset name, source, modified flag and loading for each processor through
 * free functions. Names live in a map keyed by processor address. The source and the factory
 * lookup return nothing, and loading replaces the parameter state.
 */
#include "ui/editor/PresetServices.h"

#include "processor/PluginProcessor.h"

#include <map>

namespace velmora::ui::preset_services
{

namespace
{
// The stand-in keeps renamed presets per processor until the processor holds the name itself.
std::map<const VelmoraAudioProcessor*, juce::String>& standInNames()
{
    // A function-local static, created on first use and shared by every processor in the process.
    static std::map<const VelmoraAudioProcessor*, juce::String> names;
    return names;
}
} // namespace

int StandInCatalogue::totalPresetCount() const
{
    int count = 0;
    // Counts entries across all categories; an empty catalogue gives 0.
    for (const auto& category : categories)
        count += (int) category.entries.size();
    return count;
}

int positionOfFactoryFile (const PresetCatalogue& catalogue, const juce::String& fileName)
{
    // Counts entries across categories in order: with categories of 3 and 2 entries, the second
    // entry of the second category is position 5.
    int position = 0;
    for (const auto& category : catalogue.categories)
    {
        for (const auto& entry : category.entries)
        {
            ++position;
            if (entry.xml == fileName)
                return position;
        }
    }
    return 0;
}

juce::String presetName (const VelmoraAudioProcessor& processor)
{
    const auto& names = standInNames();
    const auto found = names.find (&processor);
    // A processor that was never named gets an empty string.
    return found != names.end() ? found->second : juce::String();
}

juce::String presetSource (const VelmoraAudioProcessor&) { return {}; }

void setPresetName (VelmoraAudioProcessor& processor, const juce::String& name) { standInNames()[&processor] = name; }

bool isPresetModified (const VelmoraAudioProcessor& processor)
{
    return processor.presetDirty.load (std::memory_order_relaxed);
}

std::unique_ptr<juce::XmlElement> factoryPresetXml (const juce::String&) { return nullptr; }

void loadPresetXml (VelmoraAudioProcessor& processor, const juce::XmlElement& preset, bool)
{
    auto tree = juce::ValueTree::fromXml (preset);
    // A document that is not a valid tree, or whose root type differs from the parameter state's,
    // is ignored; the state, modified flag and undo history stay untouched.
    if (! tree.isValid() || ! tree.hasType (processor.parameters.state.getType()))
        return;

    processor.parameters.replaceState (tree);
    // After the replacement, the loaded preset counts as unmodified and undo cannot step back into
    // the earlier state.
    processor.presetDirty.store (false, std::memory_order_relaxed);
    processor.undoManager.clearUndoHistory();
}

} // namespace velmora::ui::preset_services
