#pragma once

#include "dsp/FloatLanes.h"

namespace velmora::dsp
{

// Sine and cosine of an angle given in cycles (1 = a full turn), for the
// per-sample paths that read waveforms and sweep filters. The whole turns are
// removed exactly, so the polynomial only ever sees a quarter turn either side
// of zero, where its series to the 11th power is within 6e-8 of the true
// sine: as close as the library's float functions come, at a fraction of
// their cost and with no call. NaN and infinities give NaN, as the library's do.
// Each function takes one float or four lanes (FloatLanes) through the same
// operations in the same order, so each lane has the bits of the float.
namespace cycletrig
{
template <typename Value>
struct Constants
{
    Value roundingBias; // 1.5 * 2^23: adding and subtracting it rounds a float below 2^22 to the nearest integer
    Value wholeTurns;   // 2^22: beyond it a float holds no quarter turns worth keeping
    Value quarter, half, minusQuarter, minusHalf;
    Value series[6]; // sin(2 pi x) for |x| <= 1/4, in odd powers of x
};

inline constexpr Constants<float> floatConstants {
    12582912.0f, 4194304.0f, 0.25f, 0.5f, -0.25f, -0.5f,
    { 6.28318531f, -41.3417022f, 81.6052493f, -76.7058598f, 42.0586939f, -15.0946426f },
};

// The same as lanes. Deliberately not const: GCC folds a constant vector back
// into a scalar load and a shuffle at each use, where an arithmetic
// instruction takes a variable from memory in itself. Never written.
inline constinit Constants<FloatLanes> laneConstants = [] {
    const auto& f = floatConstants;
    using floatlanes::splat;
    return Constants<FloatLanes> {
        splat (f.roundingBias), splat (f.wholeTurns), splat (f.quarter), splat (f.half), splat (f.minusQuarter), splat (f.minusHalf),
        { splat (f.series[0]), splat (f.series[1]), splat (f.series[2]), splat (f.series[3]), splat (f.series[4]), splat (f.series[5]) },
    };
}();

inline const Constants<float>& constantsFor (float) noexcept { return floatConstants; }
inline const Constants<FloatLanes>& constantsFor (FloatLanes) noexcept { return laneConstants; }

using floatlanes::absOf;
using floatlanes::select;

// sin(2 pi x) for |x| <= 0.25.
template <typename Value>
inline Value sinQuarterTurn (Value x) noexcept
{
    const Value* c = constantsFor (x).series;
    const Value s = x * x;
    return x * (c[0] + s * (c[1] + s * (c[2] + s * (c[3] + s * (c[4] + s * c[5])))));
}

// x less its nearest integer, in -0.5..0.5 (whole turns removed exactly).
// Beyond 2^22 only whole turns are left: 0, and NaN from infinities and NaN.
template <typename Value>
inline Value fractionalTurn (Value x) noexcept
{
    const auto& c = constantsFor (x);
    return select (absOf (x) < c.wholeTurns, x - ((x + c.roundingBias) - c.roundingBias), x - x);
}

// The quarter-turn arguments of the cosine and the sine for a reduced turn r:
// cos(2 pi r) = sin(2 pi (1/4 - |r|)), and sin(2 pi r) = sin(2 pi (+-1/2 - r))
// folds the outer quarters inward.
template <typename Value>
inline Value cosineArgument (Value r) noexcept
{
    return constantsFor (r).quarter - absOf (r);
}

template <typename Value>
inline Value sineArgument (Value r) noexcept
{
    const auto& c = constantsFor (r);
    return select (r > c.quarter, c.half - r, select (r < c.minusQuarter, c.minusHalf - r, r));
}
} // namespace cycletrig

// cos(2 pi turns).
template <typename Value>
inline Value cosCycles (Value turns) noexcept
{
    using namespace cycletrig;
    return sinQuarterTurn (cosineArgument (fractionalTurn (turns)));
}

// sin(2 pi turns).
template <typename Value>
inline Value sinCycles (Value turns) noexcept
{
    using namespace cycletrig;
    return sinQuarterTurn (sineArgument (fractionalTurn (turns)));
}

} // namespace velmora::dsp
