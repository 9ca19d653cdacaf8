#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <limits>

namespace velmora
{

// Typed reads of state and preset attributes. Everything read from a file is
// text, and the framework's conversions accept "nan" and "inf" and let a
// huge integer wrap around; these give the fallback for a missing or
// non-finite value instead, and keep integers in range.

namespace detail
{
// The digits of the exponent of a number's text, leading zeros aside, read
// as the framework's number reader reads it: space, a sign, the digits with
// one decimal point, then `e` or `E`, a sign and the exponent's digits.
inline int exponentDigits (juce::String::CharPointerType text)
{
    text = text.findEndOfWhitespace();
    if (*text == '-' || *text == '+')
        ++text;
    for (bool point = false; text.isDigit() || (! point && *text == '.'); ++text)
        point = point || *text == '.';
    if (*text != 'e' && *text != 'E')
        return 0;
    ++text;
    if (*text == '-' || *text == '+')
        ++text;
    while (*text == '0')
        ++text;
    int digits = 0;
    for (; text.isDigit(); ++text)
        ++digits;
    return digits;
}
} // namespace detail

// A value read from a state or preset as a number. A finite double never
// needs more than three exponent digits and the framework never writes more,
// so text with more than four is damage and reads as not finite, before the
// framework's reader sums those digits into an int that overflows. Values
// that are already numbers are read as they are.
inline double readStateNumber (const juce::var& value)
{
    if (value.isString() && detail::exponentDigits (value.toString().getCharPointer()) > 4)
        return std::numeric_limits<double>::quiet_NaN();
    return (double) value;
}

// The property as a number, or the fallback when it is missing or not finite.
inline double readFiniteProperty (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    if (! tree.hasProperty (name))
        return fallback;
    const auto value = readStateNumber (tree.getProperty (name));
    return std::isfinite (value) ? value : fallback;
}

// The property as an integer (fractions cut off), limited to +-1e9 so that a
// huge number stays huge; the fallback when it is missing or not finite.
inline int readIntProperty (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    constexpr double limit = 1.0e9;
    const double value = readFiniteProperty (tree, name, (double) fallback);
    return (int) std::trunc (juce::jlimit (-limit, limit, value));
}

inline bool readBoolProperty (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    return tree.hasProperty (name) ? (bool) tree.getProperty (name) : fallback;
}

inline juce::String readStringProperty (const juce::ValueTree& tree, const juce::Identifier& name,
                                        const juce::String& fallback)
{
    return tree.hasProperty (name) ? tree.getProperty (name).toString() : fallback;
}

} // namespace velmora
