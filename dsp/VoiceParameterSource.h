#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora::dsp
{

// How the voice finds its parameters: a pointer to the live raw value (null
// when the parameter does not exist) and the parameter's range. Keeping the
// voice behind this interface lets it run over plain floats in tests.
class VoiceParameterSource
{
public:
    virtual ~VoiceParameterSource() = default;
    virtual std::atomic<float>* rawValue (const juce::String& parameterId) const = 0;
    virtual juce::NormalisableRange<float> normalisableRange (const juce::String& parameterId,
                                                              juce::NormalisableRange<float> fallback) const = 0;
};

class ApvtsVoiceParameterSource final : public VoiceParameterSource
{
public:
    explicit ApvtsVoiceParameterSource (juce::AudioProcessorValueTreeState& tree) : state (tree) {}

    std::atomic<float>* rawValue (const juce::String& parameterId) const override
    {
        return state.getRawParameterValue (parameterId);
    }

    juce::NormalisableRange<float> normalisableRange (const juce::String& parameterId,
                                                      juce::NormalisableRange<float> fallback) const override
    {
        if (auto* parameter = state.getParameter (parameterId))
            return parameter->getNormalisableRange();
        return fallback;
    }

private:
    juce::AudioProcessorValueTreeState& state;
};

} // namespace velmora::dsp
