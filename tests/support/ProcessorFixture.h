#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test
{
// A play head that reports whatever the test sets.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

// One processor prepared like a host would, with the JUCE message manager up.
class ProcessorTest : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    void SetUp() override
    {
        processor = std::make_unique<VelmoraAudioProcessor>();
        processor->setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override { processor.reset(); }

    // Runs one block and returns it.
    juce::AudioBuffer<float> process (int numSamples = blockSize, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        processor->processBlock (buffer, midi);
        return buffer;
    }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<VelmoraAudioProcessor> processor;
};
} // namespace velmora::test
