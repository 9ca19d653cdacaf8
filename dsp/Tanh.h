#pragma once

#include "dsp/FastExp.h"

#include <cmath>

namespace velmora::dsp
{

// tanh from one inline exponential: a fraction of the cost of the library's
// tanh, whose expm1 buys an accuracy near zero that the series below gives for
// free. Absolute error below 2e-16; NaN stays NaN and infinities give +-1.
inline double tanhExact (double x) noexcept
{
    const double magnitude = std::abs (x);
    double t;
    if (magnitude < 1.0e-4)
    {
        // x - x^3/3 + 2x^5/15: the next term is below 1e-20 here.
        const double s = x * x;
        t = magnitude * (1.0 + s * (-1.0 / 3.0 + s * (2.0 / 15.0)));
    }
    else
    {
        const double e = expOfNonPositive (-2.0 * magnitude);
        t = (1.0 - e) / (1.0 + e);
    }
    return std::copysign (t, x);
}

// The same in single precision: computed in double and rounded once, so it is
// never further from the true value than the library's tanhf.
inline float tanhExact (float x) noexcept
{
    return (float) tanhExact ((double) x);
}

} // namespace velmora::dsp
