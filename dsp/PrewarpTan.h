#pragma once

namespace velmora::dsp
{

// tan(x) for 0 <= x < pi/2: the prewarped cutoff g = tan(pi fc / fs) of the
// trapezoidal filters, which the voice filter works out again whenever its
// cutoff moves, often every sample. Up to pi/4 it is the [9/8] Pade
// approximant x P(x^2) / Q(x^2) (truncation error below 1e-18 there); above,
// tan(x) = 1 / tan(pi/2 - x), where pi/2 - x is exact. Within a few units in
// the last place of the library's double tan, at a fraction of its cost, so
// a value rounded to float comes out the same.
inline double prewarpTan (double x) noexcept
{
    constexpr double quarterPi = 0.78539816339744830962;
    constexpr double halfPi = 1.57079632679489661923;
    const bool folded = x > quarterPi;
    const double r = folded ? halfPi - x : x;
    const double z = r * r;
    const double p = r * (1.0 + z * (-7.0 / 51.0 + z * (1.0 / 255.0 + z * (-2.0 / 69615.0 + z * (1.0 / 34459425.0)))));
    const double q = 1.0 + z * (-8.0 / 17.0 + z * (7.0 / 255.0 + z * (-4.0 / 9945.0 + z * (1.0 / 765765.0))));
    return folded ? q / p : p / q;
}

} // namespace velmora::dsp
