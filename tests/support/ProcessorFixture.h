#pragma once

#include "processor/PluginProcessor.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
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

    void SetUp() override { processor = preparedProcessor(); }

    // A processor of the test's own, prepared as the fixture's is, or at
    // another rate and largest block.
    static std::unique_ptr<VelmoraAudioProcessor> preparedProcessor (double rate = sampleRate, int largestBlock = blockSize)
    {
        auto prepared = std::make_unique<VelmoraAudioProcessor>();
        prepared->setPlayConfigDetails (0, 2, rate, largestBlock);
        prepared->prepareToPlay (rate, largestBlock);
        return prepared;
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

    // A block's MIDI: one key pressed, or let go, at its first sample.
    static juce::MidiBuffer noteOn (int note, int velocity)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
        return midi;
    }

    static juce::MidiBuffer noteOff (int note)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        return midi;
    }

    void setParameter (const juce::String& id, float value) { setParameter (*processor, id, value); }

    static void setParameter (VelmoraAudioProcessor& target, const juce::String& id, float value)
    {
        auto* parameter = target.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Moves a parameter as a knob in the editor does: one change gesture,
    // which makes one undo step, then a flush of the tree.
    void editWithKnob (const juce::String& id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        juce::ParameterAttachment knob (*parameter, [] (float) {});
        knob.beginGesture();
        knob.setValueAsPartOfGesture (value);
        knob.endGesture();
        processor->parameters.copyState();
    }

    // Runs one block carrying the given MIDI messages at sample 0, in order.
    juce::AudioBuffer<float> processMidi (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        for (const auto& message : messages)
            midi.addEvent (message, 0);
        return process (blockSize, midi);
    }

    // The value that a state save holds for a parameter (NaN when it holds none).
    float savedParameterValue (const juce::String& id)
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        if (xml == nullptr)
            return std::numeric_limits<float>::quiet_NaN();
        for (const auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == id && child->hasAttribute ("value"))
                return (float) child->getDoubleAttribute ("value");
        return std::numeric_limits<float>::quiet_NaN();
    }

    float rawValue (const juce::String& id)
    {
        auto* raw = processor->parameters.getRawParameterValue (id);
        return raw != nullptr ? raw->load() : std::numeric_limits<float>::quiet_NaN();
    }

    const velmora::dsp::Voice& voice() const { return processor->getEngine().getVoice(); }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<VelmoraAudioProcessor> processor;
};
} // namespace velmora::test
