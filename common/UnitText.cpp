/*
 * Formats values with units, choosing decimals from the value as it will show: each step rounds at
 * its precision and, only if that rounded value stays below the step's limit, is used; otherwise
 * the next, coarser step is tried. So 9.996 Hz, which rounds to 10.00, reads "10.0 Hz".
 */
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
    // -0.004 at two decimals rounds to -0.0, which equals 0.0, so it becomes +0.0 and gets no '+'
    // in number.
    return shown == 0.0 ? 0.0 : shown;
}

juce::String number (double value, int decimals, bool plusForPositive = false)
{
    const auto shown = shownValue (value, decimals);
    const auto text = formatFixed (shown, decimals);
    return plusForPositive && shown > 0.0 ? "+" + text : text;
}

bool showsBelow (double value, int decimals, double limit) { return std::abs (shownValue (value, decimals)) < limit; }
} // namespace

juce::String frequencyText (double hertz, bool plusForPositive)
{
    if (showsBelow (hertz, 2, 10.0))
        return number (hertz, 2, plusForPositive) + " Hz";
    if (showsBelow (hertz, 1, 100.0))
        return number (hertz, 1, plusForPositive) + " Hz";
    if (showsBelow (hertz, 0, 1000.0))
        return number (hertz, 0, plusForPositive) + " Hz";
    return number (hertz / 1000.0, 1, plusForPositive) + " kHz";
}

juce::String timeText (double seconds)
{
    const auto milliseconds = seconds * 1000.0;
    if (showsBelow (milliseconds, 1, 10.0))
        return number (milliseconds, 1) + " ms";
    if (showsBelow (milliseconds, 0, 1000.0))
        return number (milliseconds, 0) + " ms";
    // 0.9996 s is 999.6 ms, which shows as 1000 at zero decimals, so it reads "1.00 s".
    return number (seconds, 2) + " s";
}

juce::String decibelText (double decibels)
{
    // The test uses the magnitude, so -9.96 dB shows as -10.0, fails the limit and reads "-10 dB".
    return number (decibels, showsBelow (decibels, 1, 10.0) ? 1 : 0) + " dB";
}

juce::String percentText (double fraction) { return number (fraction * 100.0, 0) + "%"; }

juce::String semitoneText (double semitones, int decimals) { return number (semitones, decimals, true) + " st"; }

juce::String bitsText (double bits) { return number (bits, 0) + " bits"; }

} // namespace velmora
