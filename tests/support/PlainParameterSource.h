#pragma once

#include "dsp/VoiceParameterSource.h"

#include <map>
#include <memory>

namespace velmora::test
{
// A voice parameter source over plain floats: every parameter of the real
// layout with its range, at its default value. Lets a voice run offline,
// without a processor or a parameter tree; set() moves a parameter at once.
class PlainParameterSource final : public velmora::dsp::VoiceParameterSource
{
public:
    PlainParameterSource();

    // Sets a raw (denormalised) value; an unknown ID fails the current test.
    void set (const juce::String& id, float rawValue);
    // Sets a value from its normalised position 0..1 in the parameter's range.
    void setNormalised (const juce::String& id, float normalisedValue);
    float get (const juce::String& id) const;

    // The parameter reads as absent from the next binding (the voice binds in prepare).
    void remove (const juce::String& id);

    std::atomic<float>* rawValue (const juce::String& id) const override;
    juce::NormalisableRange<float> normalisableRange (const juce::String& id,
                                                      juce::NormalisableRange<float> fallback) const override;

private:
    struct Entry
    {
        std::unique_ptr<std::atomic<float>> value;
        juce::NormalisableRange<float> range;
        bool present = true;
    };

    const Entry* find (const juce::String& id) const;

    std::map<juce::String, Entry> entries;
};
} // namespace velmora::test
