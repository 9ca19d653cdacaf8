#pragma once

#include "dsp/TanhPair.h"

#include <emmintrin.h>

namespace velmora::dsp
{

// tanh of the floats in lanes 0 and 1 of a register, rounded to float, for a
// feedback loop that waits on it every sample. An odd rational function,
// x P(x^2) / Q(x^2) with both of degree 6, evaluated in double: within 4e-14
// of tanh relative up to |x| = 9.1, where tanh already rounds to 1 in float.
// So after the rounding it is the float nearest tanh but for values within a
// hair of a rounding boundary: never more than one unit in the last place
// from tanhExact. Against tanhExact it saves the exponential's dependent steps
// (reduction, series, table) and needs no branch for the lanes near 0 or
// beyond the range: clamping to +-9.1 gives +-1 for the infinities, and the
// clamp lets NaN through as NaN. Lanes 2 and 3 come out as 0.
namespace rationaltanh
{
// Not const, for the reason given at tanhpair::PairConstants.
struct Constants
{
    DoublePair limit = tanhpair::splat (9.1);
    DoublePair minusLimit = tanhpair::splat (-9.1);
    DoublePair p0 = tanhpair::splat (0.99999999999996095579);
    DoublePair p1 = tanhpair::splat (0.14552636192967801205);
    DoublePair p2 = tanhpair::splat (0.0050556521790864055127);
    DoublePair p3 = tanhpair::splat (0.000061075589974609789785);
    DoublePair p4 = tanhpair::splat (2.7117773836898013594e-7);
    DoublePair p5 = tanhpair::splat (3.6929713264132268259e-10);
    DoublePair p6 = tanhpair::splat (6.8392704572090373889e-14);
    DoublePair one = tanhpair::splat (1.0);
    DoublePair q1 = tanhpair::splat (0.47885969526248580342);
    DoublePair q2 = tanhpair::splat (0.031342217267745333693);
    DoublePair q3 = tanhpair::splat (0.00062877594471128687656);
    DoublePair q4 = tanhpair::splat (4.6339705238977352574e-6);
    DoublePair q5 = tanhpair::splat (1.188857491004785785e-8);
    DoublePair q6 = tanhpair::splat (7.2719762881695545037e-12);
};
inline Constants constants;

[[gnu::always_inline]] inline __m128 tanhPair (__m128 x) noexcept
{
    const Constants& c = constants;
    // max and min return their second operand when either is NaN.
    const auto clamped = (DoublePair) _mm_min_pd ((__m128d) c.limit, _mm_max_pd ((__m128d) c.minusLimit, _mm_cvtps_pd (x)));
    // Estrin's form: the powers of z and the short pairs form side by side.
    const DoublePair z = clamped * clamped;
    const DoublePair z2 = z * z;
    const DoublePair z4 = z2 * z2;
    const DoublePair p = ((c.p0 + c.p1 * z) + z2 * (c.p2 + c.p3 * z)) + z4 * ((c.p4 + c.p5 * z) + c.p6 * z2);
    const DoublePair q = ((c.one + c.q1 * z) + z2 * (c.q2 + c.q3 * z)) + z4 * ((c.q4 + c.q5 * z) + c.q6 * z2);
    return _mm_cvtpd_ps ((__m128d) ((clamped * p) / q));
}

// The same for one float, bit for bit lane 0 of the pair.
inline float tanh (float x) noexcept { return _mm_cvtss_f32 (tanhPair (_mm_set_ss (x))); }
} // namespace rationaltanh

} // namespace velmora::dsp
