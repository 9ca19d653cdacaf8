#pragma once

#include <cmath>

namespace velmora::dsp
{

// ln(cosh(z)), the anti-derivative of tanh. The anti-aliased shapers divide
// differences of it by small input steps, so its absolute error is what they
// hear: in single precision that error would be louder than the signal at
// small drive, so this and every difference quotient built on it stay in
// double. Near zero, where |z| + ln((1 + e^(-2|z|)) / 2) cancels to its last
// digits, its Taylor series is both exact to double precision and cheaper.
inline double logCosh (double z) noexcept
{
    constexpr double ln2 = 0.69314718055994530942;
    const double magnitude = std::abs (z);

    if (magnitude < 0.1)
    {
        // The next term, 5461 z^14 / 6081075, is below 1e-17 here.
        const double s = z * z;
        return s * (1.0 / 2.0 + s * (-1.0 / 12.0 + s * (1.0 / 45.0 + s * (-17.0 / 2520.0
                    + s * (31.0 / 14175.0 + s * (-691.0 / 935550.0))))));
    }

    // Beyond 19 the last term is below the rounding of the first two.
    if (magnitude > 19.0)
        return magnitude - ln2;

    // 1 + e^(-2|z|) lies in 1..2, where log rounds no worse than log1p and costs less.
    return magnitude + std::log (1.0 + std::exp (-2.0 * magnitude)) - ln2;
}

} // namespace velmora::dsp
