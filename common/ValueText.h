#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

namespace velmora
{

// Reads a typed value ("2.5k", "-50 %", "10 ms", "0.5 s") for a control whose
// range is [minimum, maximum]. Unit endings scale the number (kHz, ms), a
// percentage is scaled into a range that lies within -1..1, and a bare number
// above 1 on a 0..1 range is taken as percent. A comma is the decimal point
// ("0,5") unless it groups thousands ("2,500": three digits follow) or the
// text already has a point. The result is clamped into the range; text
// without a number gives nothing, and so does text with a fraction or a
// second number behind the first ("1/8", "2x3"), which the first number
// alone would misread.
std::optional<double> parseValueText (const juce::String& text, double minimum, double maximum);

// Typed text as parseValueText reads it before the number: lower case,
// without white space, the minus sign U+2212 as '-'.
juce::String squeezeValueText (const juce::String& text);

// Number forms of the parameter texts. Both ignore the C locale, so a host
// running under a locale with a decimal comma still shows "0.50".
juce::String formatFixed (double value, int decimals); // exactly `decimals` digits after the point, never "-0.00"
juce::String formatPlain (double value);               // as "%g": 6 significant digits, no trailing zeros

// The decimal number at the start of the text: optional sign, digits with an
// optional point, optional exponent. Nothing when the text does not start with
// one. Always finite: magnitudes beyond double saturate, tiny ones become 0.
std::optional<double> readLeadingDecimal (std::string_view text);

// The integer at the start of the text after leading white space (optional
// sign, digits), 0 when there is none; saturates instead of overflowing.
long long readLeadingInteger (const juce::String& text);

} // namespace velmora
