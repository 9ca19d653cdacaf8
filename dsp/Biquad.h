#pragma once

namespace velmora::dsp
{

// Coefficients of one second-order section, normalised so that a0 is 1.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The memories of one direct-form-I second-order section. Kept in double: the
// crossovers and shelves sit far below the 2x rate, where poles crowd 1 and
// single-precision feedback would add audible noise and error.
struct BiquadState
{
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process (double x, const BiquadCoefficients& c) noexcept
    {
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void clear() noexcept { x1 = x2 = y1 = y2 = 0.0; }
};

} // namespace velmora::dsp
