/*
 * Checks equalWithinRounding over a table of float pairs. Each pair is tried in both argument
 * orders, so the expected tolerance must be symmetric. The tolerance is relative to the larger
 * magnitude, with the smallest normal float as an absolute floor near zero. Infinities equal only
 * themselves, and NaN equals nothing, not even itself.
 */
#include "kit/Numeric.h"

#include <gtest/gtest.h>

#include <limits>

namespace skelda::widgets::test
{

TEST (EqualWithinRounding, RelativeToTheLargerMagnitudeWithAnAbsoluteFloor)
{
    constexpr auto eps = std::numeric_limits<float>::epsilon();
    constexpr auto tiny = std::numeric_limits<float>::min();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float a, b;
        bool equal;
    };
    // At 1.0e6 one float step is 0.0625, so the neighbouring value passes while a whole unit,
    // sixteen steps away, fails.
    const Case cases[] = {
        { 1.0f, 1.0f + eps, true },
        { 1.0f, 1.0f + 4 * eps, false },
        { -1.0f, -1.0f - eps, true },          // negative values compare like positive ones
        { -1.0f, -1.0f - 4 * eps, false },
        { 1.0e6f, 1.0e6f + 0.0625f, true },    // one step at this magnitude
        { 1.0e6f, 1.0e6f + 1.0f, false },
        { 0.0f, tiny, true },                  // within the smallest normal value
        { 0.0f, 4 * tiny, false },
        { 0.0f, -0.0f, true },
        { 1.0f, -1.0f, false },
        { inf, inf, true },
        { inf, -inf, false },
        { inf, std::numeric_limits<float>::max(), false },
        { nan, nan, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (equalWithinRounding (c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ (equalWithinRounding (c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }

    // The double overload absorbs the rounding in 0.1 + 0.2, yet it still tells 0.3000001 apart
    // from 0.3.
    EXPECT_TRUE (equalWithinRounding (0.1 + 0.2, 0.3));
    EXPECT_FALSE (equalWithinRounding (0.1 + 0.2, 0.3000001));
}

} // namespace skelda::widgets::test
