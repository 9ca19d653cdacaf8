#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace skelda::widgets
{

// Equal within the smallest normal value, or within the type's epsilon
// relative to the larger magnitude; infinities and NaN compare exactly.
// JUCE 7's own approximatelyEqual has no tolerance for large values and is
// wrong for negative ones.
template <typename T>
bool approximatelyEqual (T a, T b) noexcept
{
    static_assert (std::is_floating_point_v<T>);

    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<T>::min()
        || difference <= std::numeric_limits<T>::epsilon() * std::max (std::abs (a), std::abs (b));
}

} // namespace skelda::widgets
