#pragma once

#include "dsp/FloatLanes.h"
#include "dsp/PdWaveform.h"

#include <xmmintrin.h>

namespace velmora::dsp
{

// Speed path (P1, P2: the oscillator pairs): part of a P2 step of −21 % in instructions (14822 to 11652 a frame).
// pdWaveform on four phases at once (SSE2), for oscillator instances that share
// a shape: the same definition as the float's, taken by four lanes, so each
// lane's result is bit for bit the float one. The SIMD form changes the cost
// of a sample, never its value.
namespace lanes
{
using Floats = FloatLanes;
using Mask = LaneMask;
using floatlanes::absOf;
using floatlanes::lowHalfOf;
using floatlanes::select;
using floatlanes::splat;

inline constexpr const detail::Constants<Floats>& constants = detail::laneConstants;
} // namespace lanes

// pdWaveform (shapeLow, phase[i], dcwAmount[i], resonanceFactor) in lanes 0 and
// 1 and the same with shapeHigh in lanes 2 and 3: the two shapes of a morph
// for a left and a right instance share one trigonometric polynomial. Inlined:
// called per sample, with its arguments and the caller's values held across it
// in vector registers.
[[gnu::always_inline]] inline lanes::Floats pdWaveformLanes (int shapeLow, int shapeHigh, lanes::Floats phase, lanes::Floats dcwAmount,
                                                             float resonanceFactor) noexcept
{
    using namespace detail;
    using namespace cycletrig;
    using floatlanes::lowHalfOf;

    const FloatLanes p = phase;
    const FloatLanes d = unitDepth (dcwAmount);

    const FloatLanes r = fractionalTurn (lowHalfOf (shapeTurns (shapeLow, p, d, resonanceFactor), shapeTurns (shapeHigh, p, d, resonanceFactor)));
    FloatLanes x;
    if (shapeLow == 7 && shapeHigh == 7)
        x = sineArgument (r);
    else if (shapeLow == 7 || shapeHigh == 7)
        x = shapeLow == 7 ? lowHalfOf (sineArgument (r), cosineArgument (r)) : lowHalfOf (cosineArgument (r), sineArgument (r));
    else
        x = cosineArgument (r);
    const FloatLanes c = sinQuarterTurn (x);

    // Shapes 8 and beyond give +-1 and 0, which the limit leaves as they are.
    return limitUnit (lowHalfOf (shapeFromTrig (shapeLow, c, p), shapeFromTrig (shapeHigh, c, p)));
}

// pdWaveform (shape, phase[i], dcwAmount[i], resonanceFactor) in every lane i.
[[gnu::always_inline]] inline lanes::Floats pdWaveformLanes (int shape, lanes::Floats phase, lanes::Floats dcwAmount, float resonanceFactor) noexcept
{
    return detail::pdWaveformOf (shape, phase, dcwAmount, resonanceFactor);
}

} // namespace velmora::dsp
