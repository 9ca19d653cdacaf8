#include "processor/PluginProcessor.h"

juce::AudioProcessorValueTreeState::ParameterLayout VelmoraAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "lfoSyncBpm", 1 }, "sync bpm",
                                                             juce::NormalisableRange<float> (40.0f, 240.0f), 120.0f));
    return layout;
}
