#pragma once

#include "dsp/FastExp.h"
#include "dsp/LogCosh.h"

#include <cstdint>
#include <cstring>

namespace velmora::dsp
{

// Two doubles in one register: the left and right shapers of a stereo pair
// run their common path side by side, one packed operation for two.
using DoublePair = double __attribute__ ((vector_size (16)));
using BitsPair = std::int64_t __attribute__ ((vector_size (16)));

namespace tanhpair
{
[[gnu::always_inline]] inline DoublePair make (double a, double b) noexcept { return DoublePair { a, b }; }

[[gnu::always_inline]] inline DoublePair abs (DoublePair x) noexcept
{
    BitsPair bits;
    std::memcpy (&bits, &x, sizeof bits);
    bits &= BitsPair { INT64_MAX, INT64_MAX };
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// |magnitude| with the sign of x, as std::copysign for a non-negative magnitude.
[[gnu::always_inline]] inline DoublePair withSignOf (DoublePair magnitude, DoublePair x) noexcept
{
    BitsPair m, s;
    std::memcpy (&m, &magnitude, sizeof m);
    std::memcpy (&s, &x, sizeof s);
    m |= s & BitsPair { INT64_MIN, INT64_MIN };
    std::memcpy (&magnitude, &m, sizeof magnitude);
    return magnitude;
}

// expOfNonPositive on both lanes, for lanes known to lie in -708..0: every
// operation is the scalar one's, so each lane is bit for bit the same.
[[gnu::always_inline]] inline DoublePair expOfNonPositive (DoublePair y) noexcept
{
    using namespace fastexp;
    const DoublePair kd = (y * toIndex + roundingBias) - roundingBias;
    const DoublePair r = (y - kd * stepHigh) - kd * stepLow;
    const DoublePair p = 1.0 + r * (1.0 + r * (0.5 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0)))));

    DoublePair scaled;
    for (int lane = 0; lane < 2; ++lane)
    {
        const auto k = (std::int64_t) kd[lane];
        const std::uint64_t bits = (std::uint64_t) ((k >> tableBits) + 1023) << 52;
        double scale;
        std::memcpy (&scale, &bits, sizeof scale);
        scaled[lane] = powersOfTwo[(size_t) (k & (tableSize - 1))] * scale;
    }
    return scaled * p;
}

// True when tanhExact takes its exponential path for both lanes: neither is
// near zero, beyond the exponential's range or NaN.
inline bool bothOnExponentialPath (DoublePair x) noexcept
{
    const DoublePair m = abs (x);
    return m[0] >= 1.0e-4 && m[1] >= 1.0e-4 && m[0] <= 354.0 && m[1] <= 354.0;
}

// tanhExact on both lanes; only for lanes on its exponential path (see above).
[[gnu::always_inline]] inline DoublePair tanh (DoublePair x) noexcept
{
    const DoublePair e = expOfNonPositive (-2.0 * abs (x));
    return withSignOf ((1.0 - e) / (1.0 + e), x);
}

// tanhMeanCorrection on both lanes, term for term.
[[gnu::always_inline]] inline DoublePair meanCorrection (DoublePair t, DoublePair h) noexcept
{
    const DoublePair t2 = t * t;
    const DoublePair slope = 1.0 - t2;
    const DoublePair h2 = h * h;
    const DoublePair second = -2.0 * t * slope;
    const DoublePair fourth = t * (16.0 - 24.0 * t2) * slope;
    const DoublePair sixth = t * (-272.0 + t2 * (960.0 - 720.0 * t2)) * slope;
    return h2 * (second * (1.0 / 24.0) + h2 * (fourth * (1.0 / 1920.0) + h2 * sixth * (1.0 / 322560.0)));
}
} // namespace tanhpair

} // namespace velmora::dsp
