/*
 * Loads a preset into a processor for the renderer, either from an XML file on disk or from the
 * built-in factory catalogue, and reports failure as text. A file is screened for existence, size
 * and nesting depth before it is parsed, then handed over through setStateInformation. A factory
 * preset is matched in the catalogue and loaded through the Velmora processor's own preset call.
 * Both functions return an empty string on success.
 */
#include "tools/renderer/PresetInput.h"

#include "processor/PluginProcessor.h"
#include "processor/PresetCatalogue.h"

namespace velmora::tools
{
namespace
{
// 4 MiB, that is 4,194,304 bytes; a larger file is refused before it is read into memory.
constexpr juce::int64 maximumPresetBytes = 4 * 1024 * 1024;
constexpr int maximumNesting = 64;

// The framework's XML parser recurses once per level: a file nested deeply
// enough would overflow the stack, so the depth is measured before parsing.
bool nestingWithin (const juce::String& text, int limit)
{
    int depth = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto next = *(p + 1);
        // Depth counts opening tags minus closing ones: for "<a><b/></a>" it goes 1, 2, back to 1
        // at "/>", then 0 at "</". Declarations and comments starting "<?" or "<!" are not
        // counted.
        if (*p == '/' && next == '>') // an empty element closes itself
            --depth;
        if (*p != '<')
            continue;
        if (next == '/')
            --depth;
        else if (next != '?' && next != '!' && ++depth > limit)
            return false;
    }
    return true;
}
} // namespace

juce::String applyPresetFile (juce::AudioProcessor& processor, const juce::File& file)
{
    if (! file.existsAsFile())
        return "no such file: " + file.getFullPathName();
    if (file.getSize() > maximumPresetBytes)
        return "preset file is larger than 4 MB: " + file.getFullPathName();

    const auto text = file.loadFileAsString();
    if (! nestingWithin (text, maximumNesting))
        return "preset file is nested too deeply: " + file.getFullPathName();

    const auto xml = juce::parseXML (text);
    if (xml == nullptr)
        return "not an XML file: " + file.getFullPathName();

    juce::MemoryBlock state;
    // copyXmlToBinary wraps the XML in the binary form that setStateInformation reads; that call
    // returns nothing, so what the processor makes of the state is not checked here.
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    return {};
}

juce::String applyFactoryPreset (juce::AudioProcessor& processor, const juce::String& name)
{
    auto* velmora = dynamic_cast<VelmoraAudioProcessor*> (&processor);
    if (velmora == nullptr)
        return "not a Velmora processor";

    // Either the file name ("acid_seq_303.xml", the extension optional) or the
    // display name ("acid sequence 303") picks the preset.
    const velmora::presets::Catalogue catalogue;
    const velmora::presets::PresetEntry* found = nullptr;
    // The first available entry in catalogue order wins. The file name must match case for case,
    // while the display name ignores case, so "acid_seq_303" matches through the added ".xml".
    for (const auto* entry : catalogue.allPresets())
        if (entry->available
            && (entry->xml == name || entry->xml == name + ".xml" || entry->displayName.equalsIgnoreCase (name)))
        {
            found = entry;
            break;
        }
    if (found == nullptr)
        return "no factory preset named \"" + name + "\"";

    const auto xml = velmora::presets::loadFactoryPresetXml (found->xml);
    if (xml == nullptr)
        return "the factory preset " + found->xml + " does not parse";

    // The name and source are set after the XML is loaded; the source is "factory:" plus the file
    // name.
    velmora->loadPresetXml (*xml, false);
    velmora->setPresetNameAndSource (found->displayName, "factory:" + found->xml);
    return {};
}
} // namespace velmora::tools
