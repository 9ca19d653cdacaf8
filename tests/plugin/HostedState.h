#pragma once

#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velmora::test
{
// The hosted plug-in's state, saved on a thread of the host's own, as a
// Linux host saves it: the hosting side's state calls wait for the message
// loop, which this thread turns meanwhile.
inline juce::MemoryBlock saveOnHostThread (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    std::atomic<bool> done { false };
    std::thread host ([&] { instance.getStateInformation (state); done = true; });
    EXPECT_TRUE (pumpMessagesUntil ([&done] { return done.load(); })) << "the host thread never saved the state";
    host.join();
    return state;
}

// The preset the plug-in's component state says plays (the host wraps that
// state in a document of its own).
inline juce::String playingPreset (juce::AudioPluginInstance& instance)
{
    const auto saved = saveOnHostThread (instance);
    const auto hostDocument = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    const auto* component = hostDocument != nullptr ? hostDocument->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock state;
    if (component == nullptr || ! state.fromBase64Encoding (component->getAllSubText()))
        return {};
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    const auto* ui = xml != nullptr ? xml->getChildByName ("UISTATE") : nullptr;
    return ui != nullptr ? ui->getStringAttribute ("presetName") : juce::String();
}
} // namespace velmora::test
