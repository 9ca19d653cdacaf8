#pragma once

#include "processor/PluginProcessor.h"

namespace velmora::test
{
// Just enough processor to hold the real parameter layout in a parameter tree,
// without the engine, the timer or a preset changing any value.
class LayoutHost final : public juce::AudioProcessor
{
public:
    LayoutHost() : LayoutHost (VelmoraAudioProcessor::createParameterLayout()) {}
    // Any other layout, for code that must cope with parameters missing.
    explicit LayoutHost (juce::AudioProcessorValueTreeState::ParameterLayout layout)
        : tree (*this, nullptr, "PARAMS", std::move (layout))
    {
    }

    const juce::String getName() const override { return "LayoutHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};
} // namespace velmora::test
