/*
 * Reads and writes parameters in their own units, converting to and from the 0 to 1 range; an
 * unknown ID throws instead of yielding null.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>
#include <string>

namespace velmora::test
{

inline juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* p = tree.getParameter (id);
    if (p == nullptr)
        throw std::runtime_error (std::string ("missing parameter ") + id);
    return *p;
}

// Sets a value in the parameter's units, as host automation would.
inline void setRealValue (juce::AudioProcessorValueTreeState& tree, const char* id, float value)
{
    auto& p = parameterOf (tree, id);
    // setValueNotifyingHost takes the normalised value, so the units are converted first.
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

inline float realValue (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto& p = parameterOf (tree, id);
    return p.convertFrom0to1 (p.getValue());
}

} // namespace velmora::test
