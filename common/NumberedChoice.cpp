/*
 * Reads each label of a choice list as a signed whole number and maps a number or typed text to
 * the index of the label nearest to it. of rejects an empty list and any label that is not such a
 * number, so every NumberedChoice holds at least one number, which indexOf dereferences without a
 * check.
 */
#include "common/NumberedChoice.h"

#include "common/ValueText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora
{
namespace
{
// Nine digits at most, so every label number fits an int.
constexpr int kMaxDigits = 9;

std::optional<int> wholeNumber (const juce::String& label)
{
    const auto text = label.trim();
    const bool hasSign = text.startsWithChar ('+') || text.startsWithChar ('-');
    const auto digits = hasSign ? text.substring (1) : text;
    // Nine digits keep the value under 10^9, so the int cast of readLeadingInteger's long long
    // cannot overflow; an inner space or a decimal point fails here.
    if (digits.isEmpty() || digits.length() > kMaxDigits || ! digits.containsOnly ("0123456789"))
        return std::nullopt;
    return static_cast<int> (readLeadingInteger (text));
}
} // namespace

NumberedChoice::NumberedChoice (std::vector<int> labelNumbers) : numbers (std::move (labelNumbers)) {}

std::optional<NumberedChoice> NumberedChoice::of (const juce::StringArray& labels)
{
    if (labels.isEmpty())
        return std::nullopt;

    std::vector<int> numbers;
    numbers.reserve (static_cast<size_t> (labels.size()));
    for (const auto& label : labels)
    {
        const auto number = wholeNumber (label);
        if (! number)
            return std::nullopt;
        numbers.push_back (*number);
    }
    return NumberedChoice (std::move (numbers));
}

int NumberedChoice::indexOf (double number) const
{
    const auto [lowest, highest] = std::minmax_element (numbers.begin(), numbers.end());
    // NaN counts as 0; the clamp keeps roundToInt within the labels' range.
    const auto held = std::clamp (std::isnan (number) ? 0.0 : number, (double) *lowest, (double) *highest);
    const auto whole = static_cast<long long> (juce::roundToInt (held));

    // Ties keep the first in list order: with labels 0, 2, 4 and number 3, label 2 wins.
    const auto distance = [whole] (int n) { return std::llabs (n - whole); };
    const auto nearest = std::min_element (numbers.begin(), numbers.end(),
                                           [&] (int a, int b) { return distance (a) < distance (b); });
    return static_cast<int> (nearest - numbers.begin());
}

std::optional<int> NumberedChoice::indexOf (const juce::String& typed) const
{
    // Unbounded, so that no number is taken for a percentage of a range
    // within 0..1: "5" on the labels "0" and "1" is held to "1", not 5 %.
    constexpr auto unbounded = std::numeric_limits<double>::max();
    if (const auto number = parseValueText (typed, -unbounded, unbounded))
        return indexOf (*number);
    return std::nullopt;
}

} // namespace velmora
