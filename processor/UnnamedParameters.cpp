#include "processor/UnnamedParameters.h"

#include "processor/StateMigration.h"

#include <map>

namespace velmora
{

void keepUnnamedParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idProperty { "id" };
    static const juce::Identifier valueProperty { "value" };

    // One pass over the children: a tree from outside may hold very many.
    std::map<juce::String, bool> givesValue;
    for (const auto& child : tree)
        if (child.hasProperty (idProperty))
            givesValue[child.getProperty (idProperty).toString()] = child.hasProperty (valueProperty);

    for (auto* parameter : parameters.processor.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto& id = ranged->getParameterID();
        const auto* raw = parameters.getRawParameterValue (id);
        if (raw == nullptr)
            continue;

        if (const auto found = givesValue.find (id); found == givesValue.end() || ! found->second)
            addParamChild (tree, id, raw->load());
    }
}

} // namespace velmora
