#include "ui/editor/PresetAudition.h"

#include "processor/PluginProcessor.h"
#include "processor/SafeXml.h"

namespace velmora::ui::views
{

namespace
{
// A loaded preset's macros start at 0, whatever values it stored.
void zeroMacroValues (juce::ValueTree& tree)
{
    for (int m = 1; m <= MacroBank::numMacros; ++m)
    {
        const auto id = "macro" + juce::String (m) + "Value";
        juce::ValueTree last;
        for (auto child : tree)
            if (child["id"].toString() == id)
                last = child;

        if (! last.isValid())
        {
            last = juce::ValueTree ("PARAM");
            last.setProperty ("id", id, nullptr);
            tree.appendChild (last, nullptr);
        }
        last.setProperty ("value", 0.0, nullptr);
    }
}
} // namespace

PresetAudition::PresetAudition (VelmoraAudioProcessor& p) : processor (p) {}

PresetAudition::~PresetAudition() { end(); }

void PresetAudition::begin (const juce::XmlElement& preset)
{
    // Text has no place in a value tree; descriptions and tags only describe.
    juce::XmlElement document (preset);
    removeTextElements (document);
    auto tree = processor.stateTreeFromXml (document);
    if (! tree.isValid())
        return;

    if (! isRunning())
    {
        savedParameters = processor.copyParameterState();
        savedSections = juce::ValueTree ("SAVED");
        writeMacros (savedSections, processor.getMacroBank());
        writePattern (savedSections, processor.getPattern());
        savedModified = processor.presetDirty.load();
    }

    zeroMacroValues (tree);
    processor.writeParameterValuesInPlace (tree);

    auto& macros = processor.getMacroBank();
    readMacros (tree, macros);
    macros.zeroValues();
    processor.macrosChangedBroadcaster.sendChangeMessage();

    readPattern (tree, processor.getPattern());
    processor.stateLoadedBroadcaster.sendChangeMessage();
}

void PresetAudition::end()
{
    if (! isRunning())
        return;

    processor.writeParameterValuesInPlace (savedParameters);

    auto& macros = processor.getMacroBank();
    readMacros (savedSections, macros);
    // The macros hold their parameters' values again at once, block or not.
    macros.takeLoadedValues();
    processor.macrosChangedBroadcaster.sendChangeMessage();

    readPattern (savedSections, processor.getPattern());
    processor.presetDirty.store (savedModified);
    processor.stateLoadedBroadcaster.sendChangeMessage();

    savedParameters = {};
    savedSections = {};
}

} // namespace velmora::ui::views
