#pragma once

namespace velmora::dsp
{

// Coefficients of one second-order section, normalised so that a0 is 1.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The memories of one direct-form-I second-order section, for one value or
// for lanes of values that run in step. Kept in double: the crossovers and
// shelves sit far below the 2x rate, where poles crowd 1 and single-precision
// feedback would add audible noise and error.
template <typename Value, typename Coefficients>
struct BiquadMemories
{
    Value x1 {}, x2 {}, y1 {}, y2 {};

    Value process (Value x, const Coefficients& c) noexcept
    {
        const Value y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void clear() noexcept { x1 = x2 = y1 = y2 = Value {}; }
};

using BiquadState = BiquadMemories<double, BiquadCoefficients>;

// Two doubles in one SSE register: two second-order sections that run in
// step (a crossover's low- and high-pass side) computed side by side. Each
// lane takes BiquadState's operations in the same order, so to the same bits.
using BiquadLanes = double __attribute__ ((vector_size (16)));

struct BiquadLaneCoefficients
{
    BiquadLanes b0 { 1.0, 1.0 }, b1 {}, b2 {}, a1 {}, a2 {};
};

using BiquadLaneState = BiquadMemories<BiquadLanes, BiquadLaneCoefficients>;

} // namespace velmora::dsp
