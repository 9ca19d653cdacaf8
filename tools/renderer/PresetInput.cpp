#include "tools/renderer/PresetInput.h"

namespace velmora::tools
{
namespace
{
constexpr juce::int64 maximumPresetBytes = 4 * 1024 * 1024;
constexpr int maximumNesting = 64;

// The framework's XML parser recurses once per level: a file nested deeply
// enough would overflow the stack, so the depth is measured before parsing.
bool nestingWithin (const juce::String& text, int limit)
{
    int depth = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != '<')
            continue;
        const auto next = *(p + 1);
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
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    return {};
}

juce::String applyFactoryPreset (juce::AudioProcessor&, const juce::String& name)
{
    return "factory presets are not available in this build (asked for \"" + name + "\")";
}
} // namespace velmora::tools
