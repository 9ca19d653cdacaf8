/*
 * Finds the processor's ranged parameters for which a state tree gives no value and adds a child
 * for each, either with the live raw value or with the default. boundParameterValues maps each ID
 * to its value, and unnamedParameters compares every ranged parameter's ID against that map.
 * keepUnnamedParameters and defaultUnnamedParameters both append the children through
 * addParamChild; the latter also returns what it wrote.
 */
#include "processor/UnnamedParameters.h"

#include "processor/StateMigration.h"

#include <map>
#include <vector>

namespace velmora
{

// Later children override earlier ones with the same ID, and a later child with an ID but no value
// erases it: children a=1 then a without a value leave a absent.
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
    // The last child with a given ID wins, whether or not it has a value.
    for (const auto& child : tree)
        if (child.hasProperty ("id"))
            children[child["id"].toString()] = child;
    return children;
}

namespace
{
// The parameters of the tree's processor whose value the tree does not give.
std::vector<const juce::RangedAudioParameter*> unnamedParameters (const juce::ValueTree& tree,
                                                                  const juce::AudioProcessorValueTreeState& parameters)
{
    const auto givesValue = boundParameterValues (tree);

    std::vector<const juce::RangedAudioParameter*> unnamed;
    // Parameters that are not ranged are skipped by the cast and never filled in.
    for (const auto* parameter : parameters.processor.getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            if (! givesValue.contains (ranged->getParameterID()))
                unnamed.push_back (ranged);
    return unnamed;
}
} // namespace

void keepUnnamedParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    // A parameter without a raw value in the tree state gets no child.
    for (const auto* parameter : unnamedParameters (tree, parameters))
        if (const auto* raw = parameters.getRawParameterValue (parameter->getParameterID()))
            addParamChild (tree, parameter->getParameterID(), raw->load());
}

std::map<juce::String, juce::var> defaultUnnamedParameters (juce::ValueTree& tree,
                                                            const juce::AudioProcessorValueTreeState& parameters)
{
    std::map<juce::String, juce::var> defaults;
    for (const auto* parameter : unnamedParameters (tree, parameters))
    {
        // What the parameter tree starts a new instance's raw value at.
        const auto value = parameter->convertFrom0to1 (parameter->getDefaultValue());
        addParamChild (tree, parameter->getParameterID(), value);
        // The returned map tells the caller exactly which IDs were filled with defaults, and with
        // what.
        defaults[parameter->getParameterID()] = value;
    }
    return defaults;
}

} // namespace velmora
