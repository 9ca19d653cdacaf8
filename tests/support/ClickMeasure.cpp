/*
 * Reads a click as the largest sample-to-sample step just after a change, divided by the largest
 * step in the steady stretches around it.
 */
#include "support/ClickMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::test
{
namespace
{
// The largest |x[i] - x[i - 1]| for i in [begin, end), within the signal.
double largestStepIn (const std::vector<float>& signal, int begin, int end)
{
    // Starting at 1 keeps i - 1 in range; a stretch cut to nothing gives 0.
    begin = std::max (begin, 1);
    end = std::min (end, (int) signal.size());
    double step = 0.0;
    for (int i = begin; i < end; ++i)
        step = std::max (step, (double) std::abs (signal[(size_t) i] - signal[(size_t) (i - 1)]));
    return step;
}
} // namespace

double clickRatio (const std::vector<float>& signal, int change, int window, int steady)
{
    const double before = largestStepIn (signal, change - steady, change);
    const double during = largestStepIn (signal, change, change + window);
    const double after = largestStepIn (signal, change + window, change + window + steady);
    // The float-min floor avoids dividing by zero when both stretches are flat.
    return during / std::max ({ before, after, (double) std::numeric_limits<float>::min() });
}
} // namespace velmora::test
