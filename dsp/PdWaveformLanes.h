#pragma once

#include "dsp/FloatLanes.h"
#include "dsp/PdWaveform.h"

#include <xmmintrin.h>

namespace velmora::dsp
{

// Speed path (P1, P2: the oscillator pairs): part of a P2 step of −21 % in instructions (14822 to 11652 a frame).
// pdWaveform on four phases at once (SSE2), for oscillator instances that share
// a shape. Every lane takes the scalar function's operations in the same order,
// so each lane's result is bit for bit the scalar one: the SIMD form changes
// the cost of a sample, never its value.
namespace lanes
{
using Floats = FloatLanes;
using Mask = LaneMask;
using floatlanes::absOf;
using floatlanes::lowHalfOf;
using floatlanes::select;
using floatlanes::splat;

// The waveforms' constants, kept where the compiler cannot see their values:
// GCC builds a constant of four equal lanes from a scalar load and a shuffle at
// every use, where a vector read from memory costs the instruction that uses it
// nothing. Defined with the scalar waveform.
struct Constants
{
    Floats minusOne, half, one, two;
    Floats minimumKnee;               // 0.01, the sharpest knee
    Floats kneeSlope;                 // 0.49, the sinepulse knee's travel over the DCW
    Floats pulseLimit, squareLimit;   // 0.99 and 0.999
    Floats wholeFloats;               // 2^23
};
extern const Constants constants;

// As detail::minOf, b where b < a, else a: exactly what minps gives with its
// operands swapped, NaN and signed zeros included.
inline Floats minOf (Floats a, Floats b) noexcept { return (Floats) _mm_min_ps ((__m128) b, (__m128) a); }

// x - floor(x), exactly as the scalar form: the truncation is the floor for
// every float below 2^23 once corrected on negatives; beyond that a float is
// whole (0), and infinities and NaN give NaN.
inline Floats frac (Floats x) noexcept
{
    Floats whole = __builtin_convertvector (__builtin_convertvector (x, Mask), Floats);
    whole = select (whole > x, whole - constants.one, whole);
    return select (absOf (x) < constants.wholeFloats, x - whole, x - x);
}

using cycletrig::cosineArgument;
using cycletrig::fractionalTurn;
using cycletrig::sineArgument;
using cycletrig::sinQuarterTurn;

inline Floats bend (Floats p, Floats w) noexcept
{
    const Floats one = constants.one;
    const Floats k = constants.half - w;
    return p + minOf (k / (one - w) * (one - p), k / w * p);
}

inline Floats atLeastKnee (Floats w) noexcept { return (Floats) _mm_max_ps ((__m128) w, (__m128) constants.minimumKnee); }

inline Floats sawKnee (Floats d) noexcept { return atLeastKnee (constants.half * (constants.one - d)); }

inline Floats limitUnit (Floats v) noexcept
{
    v = (Floats) ((Mask) v & (Mask) (v == v)); // NaN becomes 0
    return (Floats) _mm_max_ps (_mm_min_ps ((__m128) v, (__m128) constants.one), (__m128) constants.minusOne);
}

// A shape read in two stages around one shared trigonometric polynomial: the
// turns whose cosine (or, for shape 7, sine) it takes, then the value made of
// that. Shapes 8 and beyond take none.
[[gnu::always_inline]] inline Floats shapeTurns (int shape, Floats p, Floats d, float resonanceFactor) noexcept
{
    const Floats one = constants.one, half = constants.half;
    switch (shape)
    {
        case 0:
            return bend (p, sawKnee (d));
        case 1:
        {
            const Floats q = minOf ((Floats) _mm_sqrt_ps (_mm_sqrt_ps ((__m128) d)), constants.squareLimit);
            const Floats t = frac (constants.two * p + one);
            const Floats u = t - minOf (q / (one - q) * (one - t), t);
            return half * (u + select (p >= half, one, splat (0.0f)));
        }
        case 2:
        {
            const Floats q = minOf (d, constants.pulseLimit);
            return p - minOf (q / (one - q) * (one - p), p);
        }
        case 3:
            return constants.two * bend (p, atLeastKnee (half - constants.kneeSlope * d));
        case 4:
            // The plain first half or the compressed return.
            return select (p < half, p, minOf ((p - half) * half / sawKnee (d) + half, one));
        case 5:
        case 6:
        case 7:
        case 9:
        {
            // The resonant frequency rises from the fundamental to r times it with d.
            Floats multiple = one + splat (resonanceFactor - 1.0f) * d;
            multiple = select (multiple > one, multiple, one); // also catches NaN
            return multiple * p;
        }
        default:
            return p;
    }
}

[[gnu::always_inline]] inline Floats shapeFromTrig (int shape, Floats c, Floats p) noexcept
{
    const Floats one = constants.one, half = constants.half, two = constants.two;
    switch (shape)
    {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            return c;
        case 5:
            return one - (half - half * c) * two * (one - p);
        case 6:
        {
            const Floats window = select (p < half, two * p, two - two * p);
            return window * (half + half * c) * two - one;
        }
        case 7:
            return c * minOf (two * (one - p), one);
        case 9:
            return c * select (p < half, one - two * p, two * (p - half));
        case 8:
            return select (p < half, one, constants.minusOne);
        default:
            return splat (0.0f);
    }
}
} // namespace lanes

// pdWaveform (shapeLow, phase[i], dcwAmount[i], resonanceFactor) in lanes 0 and
// 1 and the same with shapeHigh in lanes 2 and 3: the two shapes of a morph
// for a left and a right instance share one trigonometric polynomial. Inlined:
// called per sample, with its arguments and the caller's values held across it
// in vector registers.
[[gnu::always_inline]] inline lanes::Floats pdWaveformLanes (int shapeLow, int shapeHigh, lanes::Floats phase, lanes::Floats dcwAmount,
                                      float resonanceFactor) noexcept
{
    using namespace lanes;

    const Floats p = phase;
    // Written so that a NaN depth reads as 0 (maxps keeps its second operand).
    const Floats d = (Floats) _mm_min_ps (_mm_max_ps ((__m128) dcwAmount, (__m128) splat (0.0f)), (__m128) constants.one);

    const Floats r = fractionalTurn (lowHalfOf (shapeTurns (shapeLow, p, d, resonanceFactor),
                                                shapeTurns (shapeHigh, p, d, resonanceFactor)));
    Floats x;
    if (shapeLow == 7 && shapeHigh == 7)
        x = sineArgument (r);
    else if (shapeLow == 7 || shapeHigh == 7)
        x = shapeLow == 7 ? lowHalfOf (sineArgument (r), cosineArgument (r)) : lowHalfOf (cosineArgument (r), sineArgument (r));
    else
        x = cosineArgument (r);
    const Floats c = sinQuarterTurn (x);

    // Shapes 8 and beyond give +-1 and 0, which the limit leaves as they are.
    return limitUnit (lowHalfOf (shapeFromTrig (shapeLow, c, p), shapeFromTrig (shapeHigh, c, p)));
}

// pdWaveform (shape, phase[i], dcwAmount[i], resonanceFactor) in every lane i.
inline lanes::Floats pdWaveformLanes (int shape, lanes::Floats phase, lanes::Floats dcwAmount, float resonanceFactor) noexcept
{
    return pdWaveformLanes (shape, shape, phase, dcwAmount, resonanceFactor);
}

} // namespace velmora::dsp
