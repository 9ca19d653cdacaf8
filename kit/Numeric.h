#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace skelda::widgets
{

// Equal but for rounding: within the smallest normal value, or within the
// type's epsilon relative to the larger magnitude; infinities and NaN compare
// exactly. Named apart from juce::approximatelyEqual, whose rule differs (no
// tolerance for large values, wrong for negative ones).
template <typename T>
bool equalWithinRounding (T a, T b) noexcept
{
    static_assert (std::is_floating_point_v<T>);

    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<T>::min()
        || difference <= std::numeric_limits<T>::epsilon() * std::max (std::abs (a), std::abs (b));
}

} // namespace skelda::widgets
