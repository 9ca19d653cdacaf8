#include "processor/Parameters.h"

#include "common/UnitText.h"
#include "common/ValueText.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace velmora
{
namespace
{
using Words = std::initializer_list<const char*>;

// ID fragments that decide a float's unit; matched ignoring letter case.
const Words frequencyWords { "Hz", "Freq", "Cutoff", "Tone", "Cross", "Hpf", "Rate" };
const Words levelWords { "Db", "Gain", "Level" };
const Words amountWords { "Amount", "Tilt", "Ceiling" };
const Words envelopeWords { "attack", "decay", "release" }; // matched in the display name
const Words centWords { "Fine", "Detune" };

bool containsAny (const juce::String& text, Words words)
{
    return std::any_of (words.begin(), words.end(), [&text] (const char* w) { return text.containsIgnoreCase (w); });
}

// A float within 0..1 is a fraction, shown in per cent whatever its ID says:
// "feedbackAmount", "delayFeedback" (which holds "dB") and "phaseMix" name
// no unit of their own.
bool isUnitRange (const juce::NormalisableRange<float>& range) { return range.start >= 0.0f && range.end <= 1.0f; }

bool isMilliseconds (const juce::String& parameterId) { return parameterId.endsWithIgnoreCase ("ms"); }

// The filter envelope moves the cutoff in semitones.
bool isSemitones (const juce::String& parameterId)
{
    return parameterId.containsIgnoreCase ("Semitone") || parameterId == "filterEnvAmount";
}

bool isDecibels (const juce::String& parameterId)
{
    return containsAny (parameterId, levelWords) || parameterId == "drive" || containsAny (parameterId, amountWords);
}

bool isBits (const juce::String& parameterId) { return parameterId == "crushBits"; }

juce::String withoutWhiteSpace (const juce::String& text)
{
    juce::String result;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (! p.isWhitespace())
            result += *p;
    return result;
}

juce::String rawFloatValueText (const juce::String& id, const juce::String& name,
                                const juce::NormalisableRange<float>& range, float v)
{
    const double x = v;

    if (isUnitRange (range))
        return percentText (x);

    if (isSemitones (id))
        return semitoneText (x, range.interval >= 1.0f ? 0 : 1);

    if (containsAny (id, frequencyWords))
        return frequencyText (x);

    if (isMilliseconds (id))
        return timeText (x / 1000.0);

    if (containsAny (name, envelopeWords) || id == "glideTime")
        return timeText (x);

    if (isDecibels (id))
        return decibelText (x);

    if (id.containsIgnoreCase ("Phase"))
        return formatPlain (x) + " deg";

    if (id == "patternRoot" || id == "arpOctaves")
        return formatPlain (x);

    if (containsAny (id, centWords))
        return formatFixed (x, 1) + " ct";

    if (isBits (id))
        return bitsText (x);

    return formatFixed (x, 2);
}

// Typed text in seconds ("1.50 s", the text a millisecond parameter shows
// from a second up) on a millisecond parameter.
bool endsInSeconds (const juce::String& squeezedLowerCase)
{
    return ! squeezedLowerCase.endsWith ("ms")
           && (squeezedLowerCase.endsWith ("s") || squeezedLowerCase.endsWith ("sec")
               || squeezedLowerCase.endsWith ("secs"));
}
} // namespace

//==============================================================================
juce::String truncateText (const juce::String& text, int maximumLength)
{
    if (maximumLength > 0 && maximumLength < text.length())
        return text.substring (0, maximumLength);
    return text;
}

juce::String unitLabelFor (const juce::String& parameterId, const juce::NormalisableRange<float>& range)
{
    if (isUnitRange (range))
        return "%";
    if (isSemitones (parameterId) || parameterId == "patternRoot")
        return "st";
    if (containsAny (parameterId, frequencyWords))
        return "Hz";
    if (isDecibels (parameterId))
        return "dB";
    if (isMilliseconds (parameterId))
        return "ms";
    if (parameterId.containsIgnoreCase ("Phase"))
        return "deg";
    if (containsAny (parameterId, centWords))
        return "ct";
    if (isBits (parameterId))
        return "bits";
    return {};
}

juce::String floatValueText (const juce::String& parameterId, const juce::String& name,
                             const juce::NormalisableRange<float>& range, float value, int maximumLength)
{
    return truncateText (rawFloatValueText (parameterId, name, range, value), maximumLength);
}

std::optional<double> parseFloatValue (const juce::String& parameterId, const juce::NormalisableRange<float>& range,
                                       const juce::String& text)
{
    if (! isMilliseconds (parameterId))
        return parseValueText (text, range.start, range.end);

    // A millisecond parameter reads "250 ms" as 250, not as 0.25 seconds, and
    // "1.50 s" as 1500.
    const auto squeezed = withoutWhiteSpace (text.toLowerCase());
    if (squeezed.endsWith ("ms"))
        return parseValueText (squeezed.dropLastCharacters (2), range.start, range.end);
    if (endsInSeconds (squeezed))
    {
        // Unbounded, so that no number is taken for a percentage of a range within 0..1 s.
        constexpr auto unbounded = std::numeric_limits<double>::max();
        if (const auto seconds = parseValueText (squeezed, -unbounded, unbounded))
            return std::clamp (*seconds * 1000.0, (double) range.start, (double) range.end);
    }
    return parseValueText (text, range.start, range.end);
}

float parseFloatText (const juce::String& parameterId, const juce::NormalisableRange<float>& range,
                      const juce::String& text)
{
    if (const auto parsed = parseFloatValue (parameterId, range, text))
        return static_cast<float> (*parsed);

    // Last resort: the digits, points and minus signs of the text. readLeadingDecimal
    // is always finite; saturating at the float limits keeps it so after the cast.
    const auto number = readLeadingDecimal (text.retainCharacters ("0123456789.-").toStdString()).value_or (0.0);
    constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
    return static_cast<float> (std::clamp (number, -largest, largest));
}

juce::String switchValueText (bool value, int maximumLength)
{
    return truncateText (value ? "on" : "off", maximumLength);
}

bool parseSwitchText (const juce::String& text)
{
    if (text.equalsIgnoreCase ("on") || text.equalsIgnoreCase ("true"))
        return true;
    return readLeadingInteger (text) != 0;
}

juce::String choiceValueText (const juce::StringArray& choices, int index, int maximumLength)
{
    if (choices.isEmpty())
        return {};
    return truncateText (choices[juce::jlimit (0, choices.size() - 1, index)], maximumLength);
}

int parseChoiceText (const juce::StringArray& choices, const juce::String& text)
{
    const auto trimmed = text.trim();
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].equalsIgnoreCase (trimmed))
            return i;

    const auto lastIndex = static_cast<long long> (std::max (0, choices.size() - 1));
    return static_cast<int> (std::clamp (readLeadingInteger (text), 0LL, lastIndex));
}

juce::AudioParameterFloatAttributes floatAttrsFor (const juce::String& parameterId, const juce::String& name,
                                                   const juce::NormalisableRange<float>& range)
{
    using Category = juce::AudioProcessorParameter::Category;

    auto attributes =
        juce::AudioParameterFloatAttributes()
            .withCategory (parameterId == "outputGain" ? Category::outputGain : Category::genericParameter)
            .withMeta (parameterId.startsWith ("macro") && parameterId.endsWith ("Value"))
            .withAutomatable (true)
            .withInverted (false)
            .withStringFromValueFunction ([parameterId, name, range] (float value, int maximumLength)
                                          { return floatValueText (parameterId, name, range, value, maximumLength); })
            .withValueFromStringFunction ([parameterId, range] (const juce::String& text)
                                          { return parseFloatText (parameterId, range, text); });

    if (const auto label = unitLabelFor (parameterId, range); label.isNotEmpty())
        attributes = attributes.withLabel (label);
    return attributes;
}

//==============================================================================
B::B (const juce::ParameterID& parameterId, const juce::String& name, bool defaultValue)
    : juce::AudioParameterBool (parameterId, name, defaultValue,
                                juce::AudioParameterBoolAttributes()
                                    .withStringFromValueFunction (switchValueText)
                                    .withValueFromStringFunction (parseSwitchText))
{
}

B::~B() = default;

C::C (const juce::ParameterID& parameterId, const juce::String& name, const juce::StringArray& choices,
      int defaultIndex)
    : juce::AudioParameterChoice (
          parameterId, name, choices, defaultIndex,
          juce::AudioParameterChoiceAttributes()
              .withStringFromValueFunction ([choices] (int index, int maximumLength)
                                            { return choiceValueText (choices, index, maximumLength); })
              .withValueFromStringFunction ([choices] (const juce::String& text)
                                            { return parseChoiceText (choices, text); }))
{
}

C::~C() = default;

P::P (const juce::ParameterID& parameterId, const juce::String& name, juce::NormalisableRange<float> range,
      float defaultValue)
    : juce::AudioParameterFloat (parameterId, name, range, defaultValue,
                                 floatAttrsFor (parameterId.getParamID(), name, range))
{
}

P::~P() = default;

} // namespace velmora
