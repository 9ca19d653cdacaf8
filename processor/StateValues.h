#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>

namespace velmora
{

// Typed reads of state and preset attributes. Everything read from a file is
// text, and the framework's conversions accept "nan" and "inf" and let a
// huge integer wrap around; these give the fallback for a missing or
// non-finite value instead, and keep integers in range.

// The property as a number, or the fallback when it is missing or not finite.
inline double readFiniteProperty (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    if (! tree.hasProperty (name))
        return fallback;
    const auto value = (double) tree.getProperty (name);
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
