#include "processor/UnnamedParameters.h"

#include "processor/StateMigration.h"

#include <map>

namespace velmora
{

std::map<juce::String, juce::var> boundParameterValues (const juce::ValueTree& tree)
{
    static const juce::Identifier idProperty { "id" };
    static const juce::Identifier valueProperty { "value" };

    // One pass over the children: a tree from outside may hold very many.
    std::map<juce::String, juce::var> values;
    for (const auto& child : tree)
    {
        if (! child.hasProperty (idProperty))
            continue;
        if (child.hasProperty (valueProperty))
            values[child.getProperty (idProperty).toString()] = child.getProperty (valueProperty);
        else
            values.erase (child.getProperty (idProperty).toString());
    }
    return values;
}

std::map<juce::String, juce::ValueTree> boundParameterChildren (const juce::ValueTree& tree)
{
    std::map<juce::String, juce::ValueTree> children;
    for (const auto& child : tree)
        if (child.hasProperty ("id"))
            children[child["id"].toString()] = child;
    return children;
}

void keepUnnamedParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    const auto givesValue = boundParameterValues (tree);

    for (auto* parameter : parameters.processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto& id = ranged->getParameterID();
        const auto* raw = parameters.getRawParameterValue (id);
        if (raw == nullptr)
            continue;

        if (! givesValue.contains (id))
            addParamChild (tree, id, raw->load());
    }
}

} // namespace velmora
