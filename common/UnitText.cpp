#include "common/UnitText.h"

#include "common/ValueText.h"

#include <cmath>

namespace velmora
{
namespace
{
// The value as it shows with the decimals; a negative value that shows as
// zero loses its sign.
double shownValue (double value, int decimals)
{
    const auto scale = std::pow (10.0, decimals);
    const auto shown = std::round (value * scale) / scale;
    return shown == 0.0 ? 0.0 : shown;
}

bool showsBelow (double value, int decimals, double limit) { return std::abs (shownValue (value, decimals)) < limit; }
} // namespace

juce::String fixedText (double value, int decimals, bool plusForPositive)
{
    const auto shown = shownValue (value, decimals);
    const auto text = formatFixed (shown, decimals);
    return plusForPositive && shown > 0.0 ? "+" + text : text;
}

juce::String frequencyText (double hertz, bool plusForPositive)
{
    if (showsBelow (hertz, 2, 10.0))
        return fixedText (hertz, 2, plusForPositive) + " Hz";
    if (showsBelow (hertz, 1, 100.0))
        return fixedText (hertz, 1, plusForPositive) + " Hz";
    if (showsBelow (hertz, 0, 1000.0))
        return fixedText (hertz, 0, plusForPositive) + " Hz";
    return fixedText (hertz / 1000.0, 1, plusForPositive) + " kHz";
}

juce::String timeText (double seconds)
{
    const auto milliseconds = seconds * 1000.0;
    if (showsBelow (milliseconds, 1, 10.0))
        return fixedText (milliseconds, 1) + " ms";
    if (showsBelow (milliseconds, 0, 1000.0))
        return fixedText (milliseconds, 0) + " ms";
    return fixedText (seconds, 2) + " s";
}

juce::String decibelText (double decibels)
{
    return fixedText (decibels, showsBelow (decibels, 1, 10.0) ? 1 : 0) + " dB";
}

juce::String percentText (double fraction) { return fixedText (fraction * 100.0, 0) + "%"; }

juce::String semitoneText (double semitones, int decimals) { return fixedText (semitones, decimals, true) + " st"; }

juce::String bitsText (double bits) { return fixedText (bits, 0) + " bits"; }

} // namespace velmora
