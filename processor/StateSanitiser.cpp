#include "processor/StateSanitiser.h"

#include "processor/StateMigration.h"
#include "processor/StateValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora
{

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

// Equal within float precision: the smallest normal float absolutely, one
// float epsilon relatively.
bool nearlyEqual (double a, double b) noexcept
{
    const double tolerance = std::max ((double) std::numeric_limits<float>::min(),
                                       (double) std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b)));
    return std::abs (a - b) <= tolerance;
}
} // namespace

void sanitiseParameterValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        if (! child.hasProperty (idProperty) || ! child.hasProperty (valueProperty))
            continue;

        const auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        if (parameter == nullptr)
            continue;

        // Read as a double, so that a huge number clamps to the range's end
        // instead of overflowing a float into infinity.
        const auto value = readStateNumber (child.getProperty (valueProperty));
        const auto& range = parameter->getNormalisableRange();

        if (! std::isfinite (value))
        {
            child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
            continue;
        }

        const auto clamped = (float) juce::jlimit ((double) range.start, (double) range.end, value);
        const auto legal = range.snapToLegalValue (clamped);
        if (! nearlyEqual (legal, value))
            child.setProperty (valueProperty, legal, nullptr);
    }
}

void sanitiseStateTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    migrateState (tree);
    sanitiseParameterValues (tree, parameters);
}

} // namespace velmora
