#pragma once

#include "processor/PluginProcessor.h"
#include "support/InertProcessor.h"

namespace velmora::test
{
// Just enough processor to hold the real parameter layout in a parameter tree,
// without the engine, the timer or a preset changing any value.
class LayoutHost final : public InertProcessor
{
public:
    LayoutHost() : LayoutHost (VelmoraAudioProcessor::createParameterLayout()) {}
    // Any other layout, for code that must cope with parameters missing.
    explicit LayoutHost (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : tree (*this, nullptr, "PARAMS", std::move (layout))
    {
    }

    const juce::String getName() const override { return "LayoutHost"; }

    juce::AudioProcessorValueTreeState tree;
};
} // namespace velmora::test
