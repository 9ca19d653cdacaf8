#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora::test
{

// Counts the latency changes a processor announces to its listeners (what a
// plug-in wrapper turns into a host restart).
struct LatencyChanges final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        count += details.latencyChanged ? 1 : 0;
    }

    int count = 0;
};

} // namespace velmora::test
