#pragma once

#include "processor/PluginProcessor.h"

#include <map>

namespace velmora::test
{
// What plays: the raw value of every parameter, by its ID.
inline std::map<juce::String, float> rawParameterValues (VelmoraAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = processor.parameters.getRawParameterValue (ranged->getParameterID())->load();
    return values;
}
} // namespace velmora::test
