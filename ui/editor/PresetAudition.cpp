#include "ui/editor/PresetAudition.h"

#include "processor/PluginProcessor.h"
#include "processor/SafeXml.h"
#include "processor/UnnamedParameters.h"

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

    // Whole, so that a save on a host's thread sees the user's sound or the
    // snapshot of it, never the audition half-written.
    const juce::ScopedLock lock (processor.getStateLock());
    processor.holdAuditionSnapshot();
    begun = true;

    zeroMacroValues (tree);
    // As a load has it: what the preset leaves out plays at its default.
    processor.writeParameterValuesInPlace (tree, defaultUnnamedParameters (tree, processor.parameters));

    auto& macros = processor.getMacroBank();
    readMacros (tree, macros);
    macros.zeroValues();
    processor.macrosChangedBroadcaster.sendChangeMessage();

    readPattern (tree, processor.getPattern());
    processor.stateLoadedBroadcaster.sendChangeMessage();
}

void PresetAudition::end()
{
    if (! begun)
        return;
    begun = false;

    const juce::ScopedLock lock (processor.getStateLock());
    // Gone when a state or preset load came meanwhile: that state stands.
    const auto snapshot = processor.getAuditionSnapshot();
    if (! snapshot.has_value())
        return;

    processor.writeParameterValuesInPlace (snapshot->state, boundParameterValues (snapshot->state));

    auto& macros = processor.getMacroBank();
    readMacros (snapshot->state, macros);
    // The macros hold their parameters' values again at once, block or not.
    macros.takeLoadedValues();
    processor.macrosChangedBroadcaster.sendChangeMessage();

    readPattern (snapshot->state, processor.getPattern());
    processor.presetDirty.store (snapshot->presetDirty);
    processor.dropAuditionSnapshot();
    processor.stateLoadedBroadcaster.sendChangeMessage();
}

bool PresetAudition::isRunning() const
{
    return begun && processor.getAuditionSnapshot().has_value();
}

} // namespace velmora::ui::views
