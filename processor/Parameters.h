#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace velmora
{

// The three parameter kinds of the synthesizer. They add nothing to their
// framework bases but the program's own value texts and parsers.

// A switch: shows "on" / "off"; reads "on", "true" or any non-zero integer as on.
class B : public juce::AudioParameterBool
{
public:
    B (const juce::ParameterID& parameterId, const juce::String& name, bool defaultValue);
    ~B() override;
};

// A choice: shows the choice text; reads a choice text (any case) or an
// index, and on a list of numbers ("-2" to "+2") a number as its label.
class C : public juce::AudioParameterChoice
{
public:
    C (const juce::ParameterID& parameterId, const juce::String& name, const juce::StringArray& choices,
       int defaultIndex);
    ~C() override;
};

// A float whose unit, category and texts follow from its ID (floatAttrsFor).
class P : public juce::AudioParameterFloat
{
public:
    P (const juce::ParameterID& parameterId, const juce::String& name, juce::NormalisableRange<float> range,
       float defaultValue);
    ~P() override;
};

juce::AudioParameterFloatAttributes floatAttrsFor (const juce::String& parameterId, const juce::String& name,
                                                   const juce::NormalisableRange<float>& range, float defaultValue);

// What floatAttrsFor and the classes above are built from. All are pure.
juce::String unitLabelFor (const juce::String& parameterId, const juce::NormalisableRange<float>& range);
juce::String floatValueText (const juce::String& parameterId, const juce::String& name,
                             const juce::NormalisableRange<float>& range, float value, int maximumLength);
// Typed text in the parameter's own units; nothing when it holds no value.
// What the host's parser and the editor's typed entry read. A number
// without a unit is in the unit the value shows (milliseconds below a
// second for a time kept in seconds, also before a "k": "2.5k" is 2.5 s); a
// level reads "OFF" and "-inf dB" as its minimum.
std::optional<double> parseFloatValue (const juce::String& parameterId, const juce::String& name,
                                       const juce::NormalisableRange<float>& range, const juce::String& text);
// The host's parser: a text without a value that does not start with a
// number falls back to its digits; otherwise, or when it has none, the
// default.
float parseFloatText (const juce::String& parameterId, const juce::String& name,
                      const juce::NormalisableRange<float>& range, float defaultValue, const juce::String& text);
// The editor's typed entry for a float of this layout: parseFloatValue with
// its ID, name and range, so a field reads what the host reads.
std::function<std::optional<double> (const juce::String&)> typedTextParser (const juce::RangedAudioParameter& parameter);

juce::String switchValueText (bool value, int maximumLength);
bool parseSwitchText (const juce::String& text);

juce::String choiceValueText (const juce::StringArray& choices, int index, int maximumLength);
int parseChoiceText (const juce::StringArray& choices, const juce::String& text);

// The first maximumLength characters when 0 < maximumLength < length, else the whole text.
juce::String truncateText (const juce::String& text, int maximumLength);

} // namespace velmora
