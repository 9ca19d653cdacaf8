#include "processor/Parameters.h"

#include "common/NumberedChoice.h"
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

// A level: "OFF" names its minimum, which silences a source; the master
// output's minimum, -60 dB, still plays.
bool isLevel (const juce::String& parameterId)
{
    return parameterId.containsIgnoreCase ("Level") || parameterId == "outputGain";
}

// How a float's value shows; typed text is read by the same decision.
enum class Shown
{
    percent,
    semitones,
    frequency,
    milliseconds,
    seconds, // kept in seconds, shown in milliseconds below a second
    decibels,
    degrees,
    plain,
    cents,
    bits,
    twoDecimals,
};

Shown shownAs (const juce::String& id, const juce::String& name, const juce::NormalisableRange<float>& range)
{
    if (isUnitRange (range))
        return Shown::percent;
    if (isSemitones (id))
        return Shown::semitones;
    if (containsAny (id, frequencyWords))
        return Shown::frequency;
    if (isMilliseconds (id))
        return Shown::milliseconds;
    if (containsAny (name, envelopeWords) || id == "glideTime")
        return Shown::seconds;
    if (isDecibels (id))
        return Shown::decibels;
    if (id.containsIgnoreCase ("Phase"))
        return Shown::degrees;
    if (id == "patternRoot" || id == "arpOctaves")
        return Shown::plain;
    if (containsAny (id, centWords))
        return Shown::cents;
    if (isBits (id))
        return Shown::bits;
    return Shown::twoDecimals;
}

juce::String rawFloatValueText (const juce::String& id, const juce::String& name,
                                const juce::NormalisableRange<float>& range, float v)
{
    const double x = v;
    switch (shownAs (id, name, range))
    {
        case Shown::percent:      return percentText (x);
        case Shown::semitones:    return semitoneText (x, range.interval >= 1.0f ? 0 : 1);
        case Shown::frequency:    return frequencyText (x);
        case Shown::milliseconds: return timeText (x / 1000.0);
        case Shown::seconds:      return timeText (x);
        case Shown::decibels:     return decibelText (x);
        case Shown::degrees:      return formatPlain (x) + " deg";
        case Shown::plain:        return formatPlain (x);
        case Shown::cents:        return formatFixed (x, 1) + " ct";
        case Shown::bits:         return bitsText (x);
        case Shown::twoDecimals:  break;
    }
    return formatFixed (x, 2);
}

// "OFF" as a level shows its minimum, and minus infinity in decibels.
bool meansSilence (const juce::String& text)
{
    auto t = squeezeValueText (text);
    if (t.endsWith ("db"))
        t = t.dropLastCharacters (2);
    return t == "off" || t == "-inf" || t == "-" + juce::String::charToString (0x221e);
}

enum class TimeUnit
{
    bare, // no time unit typed: milliseconds, the unit every time shows below a second
    milliseconds,
    seconds,
};

TimeUnit timeUnitNamed (const juce::String& word)
{
    for (auto* ms : { "ms", "msec", "msecs", "millisecond", "milliseconds" })
        if (word == ms)
            return TimeUnit::milliseconds;
    for (auto* s : { "s", "sec", "secs", "second", "seconds" })
        if (word == s)
            return TimeUnit::seconds;
    return TimeUnit::bare;
}

// What can stand in a typed number; everything behind the last of these is
// the word that follows it.
bool isNumberCharacter (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isDigit (c) || c == '.' || c == ',' || c == '+' || c == '-' || c == '/';
}

struct TypedTime
{
    juce::String number; // with its "k", if any: "2.5k" is 2500 of the unit
    TimeUnit unit;
};

// Splits typed text into its number and the time unit the word behind it
// names. A word that names no time ("deg", "Hz", "%") is dropped rather than
// read as a unit of its own kind: on a time, "250 Hz" means what "250" does.
TypedTime splitTypedTime (const juce::String& text)
{
    const auto t = squeezeValueText (text);
    auto wordStart = t.length();
    while (wordStart > 0 && ! isNumberCharacter (t[wordStart - 1]))
        --wordStart;

    const auto word = t.substring (wordStart);
    if (const auto unit = timeUnitNamed (word); unit != TimeUnit::bare)
        return { t.substring (0, wordStart), unit };
    if (word.startsWithChar ('k')) // "1kms", "3ks": thousands of the unit
    {
        if (const auto unit = timeUnitNamed (word.substring (1)); unit != TimeUnit::bare)
            return { t.substring (0, wordStart + 1), unit };
        if (word.length() == 1)
            return { t, TimeUnit::bare };
    }
    return { t.substring (0, wordStart), TimeUnit::bare };
}

// A time typed in milliseconds or seconds, or as a bare number (milliseconds,
// as every time shows below a second: "250" on an attack is 250 ms, not 250 s),
// in the parameter's own unit, which is `storedUnit` seconds.
std::optional<double> parseTime (const juce::NormalisableRange<float>& range, double storedUnit, const juce::String& text)
{
    const auto typed = splitTypedTime (text);

    // Unbounded, so that no number is taken for a percentage of a range
    // within 0..1; the range holds the result once it is in the stored unit.
    constexpr auto unbounded = std::numeric_limits<double>::max();
    const auto number = parseValueText (typed.number, -unbounded, unbounded);
    if (! number)
        return std::nullopt;

    const auto typedUnit = typed.unit == TimeUnit::seconds ? 1.0 : 0.001;
    return std::clamp (*number * typedUnit / storedUnit, (double) range.start, (double) range.end);
}

// "1/8" and "-2x3" start with a number; "bpm=96" does not.
bool startsWithNumber (const juce::String& text)
{
    const auto t = squeezeValueText (text).replaceCharacter (',', '.');
    return readLeadingDecimal (t.toStdString()).has_value();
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

std::optional<double> parseFloatValue (const juce::String& parameterId, const juce::String& name,
                                       const juce::NormalisableRange<float>& range, const juce::String& text)
{
    if (isLevel (parameterId) && meansSilence (text))
        return range.start;

    switch (shownAs (parameterId, name, range))
    {
        case Shown::milliseconds: return parseTime (range, 0.001, text);
        case Shown::seconds:      return parseTime (range, 1.0, text);
        default:                  break;
    }
    return parseValueText (text, range.start, range.end);
}

float parseFloatText (const juce::String& parameterId, const juce::String& name,
                      const juce::NormalisableRange<float>& range, float defaultValue, const juce::String& text)
{
    if (const auto parsed = parseFloatValue (parameterId, name, range, text))
        return static_cast<float> (*parsed);

    // Last resort for text that does not start with a number: its digits,
    // points and minus signs ("bpm=96"), read as typed. Text the parser
    // refused after a number ("1/8") and text without one give the default,
    // never a value it does not say: the digits of "1/8" would read 18.
    if (startsWithNumber (text))
        return defaultValue;
    if (const auto digits = parseFloatValue (parameterId, name, range, text.retainCharacters ("0123456789.-")))
        return static_cast<float> (*digits);
    return defaultValue;
}

std::function<std::optional<double> (const juce::String&)> typedTextParser (const juce::RangedAudioParameter& parameter)
{
    return [id = parameter.paramID, name = parameter.name, range = parameter.getNormalisableRange()] (
               const juce::String& text) { return parseFloatValue (id, name, range, text); };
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

    // On a list of numbers a number names its label, not a position; text
    // without one reads as 0, as on any list.
    if (const auto numbered = NumberedChoice::of (choices))
        return numbered->indexOf (text).value_or (numbered->indexOf (0.0));

    const auto lastIndex = static_cast<long long> (std::max (0, choices.size() - 1));
    return static_cast<int> (std::clamp (readLeadingInteger (text), 0LL, lastIndex));
}

juce::AudioParameterFloatAttributes floatAttrsFor (const juce::String& parameterId, const juce::String& name,
                                                   const juce::NormalisableRange<float>& range, float defaultValue)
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
            .withValueFromStringFunction ([parameterId, name, range, defaultValue] (const juce::String& text)
                                          { return parseFloatText (parameterId, name, range, defaultValue, text); });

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
                                 floatAttrsFor (parameterId.getParamID(), name, range, defaultValue))
{
}

P::~P() = default;

} // namespace velmora
