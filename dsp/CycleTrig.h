#pragma once

#include "dsp/FloatLanes.h"

#include <cmath>

namespace velmora::dsp
{

// Sine and cosine of an angle given in cycles (1 = a full turn), for the
// per-sample paths that read waveforms and sweep filters. The whole turns are
// removed exactly, so the polynomial only ever sees a quarter turn either side
// of zero, where its series to the 11th power is within 6e-8 of the true
// sine: as close as the library's float functions come, at a fraction of
// their cost and with no call. NaN and infinities give NaN, as the library's do.
namespace cycletrig
{
// 1.5 * 2^23: adding and subtracting it rounds a float below 2^22 to the nearest integer.
inline constexpr float roundingBias = 12582912.0f;

// sin(2 pi x) for |x| <= 0.25.
inline float sinQuarterTurn (float x) noexcept
{
    const float s = x * x;
    return x * (6.28318531f + s * (-41.3417022f + s * (81.6052493f + s * (-76.7058598f
                + s * (42.0586939f + s * -15.0946426f)))));
}

// sin(2 pi x) on each lane, |x| <= 0.25: the same operations in the same order
// as the scalar form, so each lane gets the same bits.
// Deliberately not const: GCC folds a constant vector back into a scalar load
// and a shuffle at each use, where an arithmetic instruction takes a variable
// from memory in itself. Never written.
inline FloatLanes quarterTurnSeries[6] { floatlanes::splat (6.28318531f), floatlanes::splat (-41.3417022f),
                                         floatlanes::splat (81.6052493f), floatlanes::splat (-76.7058598f),
                                         floatlanes::splat (42.0586939f), floatlanes::splat (-15.0946426f) };

inline FloatLanes sinQuarterTurn (FloatLanes x) noexcept
{
    const FloatLanes* c = quarterTurnSeries;
    const FloatLanes s = x * x;
    return x * (c[0] + s * (c[1] + s * (c[2] + s * (c[3] + s * (c[4] + s * c[5])))));
}

// x less its nearest integer, in -0.5..0.5 (whole turns removed exactly).
inline float fractionalTurn (float x) noexcept
{
    // Beyond 2^22 a float holds no quarter turns worth keeping.
    if (! (std::abs (x) < 4194304.0f))
        return std::isfinite (x) ? 0.0f : x - x;
    return x - ((x + roundingBias) - roundingBias);
}
} // namespace cycletrig

// cos(2 pi turns).
inline float cosCycles (float turns) noexcept
{
    // cos(2 pi r) = sin(2 pi (1/4 - |r|)), and 1/4 - |r| lies in -1/4..1/4.
    const float r = cycletrig::fractionalTurn (turns);
    return cycletrig::sinQuarterTurn (0.25f - std::abs (r));
}

// sin(2 pi turns).
inline float sinCycles (float turns) noexcept
{
    // sin(2 pi r) = sin(2 pi (+-1/2 - r)) folds the outer quarters inward.
    float r = cycletrig::fractionalTurn (turns);
    if (r > 0.25f)
        r = 0.5f - r;
    else if (r < -0.25f)
        r = -0.5f - r;
    return cycletrig::sinQuarterTurn (r);
}

// sinCycles on each lane, the same operations so the same bits, for turns
// within 2^22 of zero (where sinCycles needs no special case).
inline FloatLanes sinCyclesLanes (FloatLanes turns) noexcept
{
    using floatlanes::splat;
    const FloatLanes bias = splat (cycletrig::roundingBias);
    const FloatLanes r = turns - ((turns + bias) - bias);
    // The outer quarters fold inward: r above 1/4 becomes 1/2 - r, below -1/4 -1/2 - r.
    const LaneMask above = r > splat (0.25f);
    const LaneMask below = r < splat (-0.25f);
    const LaneMask folded = (above & (LaneMask) (splat (0.5f) - r)) | (below & (LaneMask) (splat (-0.5f) - r));
    return cycletrig::sinQuarterTurn ((FloatLanes) (folded | (~(above | below) & (LaneMask) r)));
}

} // namespace velmora::dsp
