#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora::dsp
{

// Delay, reverb, bit crusher, output gain and limiter over the whole block.
class MasterEffects
{
public:
    void bindParameters (juce::AudioProcessorValueTreeState& tree);
    void prepare (double sampleRate);
    void reset() noexcept;

    void updateParameters() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    double sampleRate = 44100.0;
};

} // namespace velmora::dsp
