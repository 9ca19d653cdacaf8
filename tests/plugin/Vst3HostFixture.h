#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace velmora::test
{
// The built VST3 bundle, loaded through the framework's own VST3 hosting.
class Vst3HostFixture : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, VELMORA_VST3_BUNDLE);
        if (found.isEmpty())
            return nullptr;
        description = *found.getFirst();

        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    // Loaded and prepared as a host activates it: stereo out at 48 kHz.
    std::unique_ptr<juce::AudioPluginInstance> loadPrepared (int blockSize)
    {
        auto instance = load();
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->setPlayConfigDetails (0, 2, 48000.0, blockSize);
            instance->prepareToPlay (48000.0, blockSize);
        }
        return instance;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};
} // namespace velmora::test
