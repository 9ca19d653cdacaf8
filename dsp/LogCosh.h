#pragma once

#include "dsp/FastExp.h"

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
    return magnitude + std::log (1.0 + expOfNonPositive (-2.0 * magnitude)) - ln2;
}

// The anti-derivative quotient (lc(m + h/2) - lc(m - h/2)) / h is the mean of
// tanh over that step. For a short step the Taylor series about the midpoint
// gives the same mean with one tanh instead of two logarithms: tanh(m) plus
// h^2/24 times its second derivative, h^4/1920 times its fourth and h^6/322560
// times its sixth. Below this step the first omitted term (h^8 / 92897280
// times a derivative of at most ~700) stays under 1e-9, far below a float's
// rounding.
inline constexpr double tanhSeriesMaxStep = 0.25;

// The part of that mean beyond tanh(m), from t = tanh(m) and the step h: the
// three derivatives share the factor t (1 - t^2), and what remains is gathered
// by powers of t^2, with coefficients from the step alone. Those are ready
// while tanh(m) is still being computed, so a feedback loop through a shaper
// waits for four multiply-adds after tanh instead of a dozen.
template <typename Value>
struct TanhMeanWeights
{
    Value minusTwelfth, hundredTwentieth, seventeenOver20160, minusOver80, over336, minusOver448, one;
};

inline constexpr TanhMeanWeights<double> tanhMeanWeights { -1.0 / 12.0, 1.0 / 120.0, 17.0 / 20160.0, -1.0 / 80.0,
                                                           1.0 / 336.0, -1.0 / 448.0, 1.0 };

// One definition for one double and for a pair of stages side by side, so
// each lane gets the bits of the double.
template <typename Value>
[[gnu::always_inline]] inline Value tanhMeanCorrection (Value t, Value h, const TanhMeanWeights<Value>& c) noexcept
{
    const Value h2 = h * h;
    const Value c0 = c.minusTwelfth + h2 * (c.hundredTwentieth - h2 * c.seventeenOver20160);
    const Value c1 = h2 * (c.minusOver80 + h2 * c.over336);
    const Value c2 = h2 * h2 * c.minusOver448;
    const Value t2 = t * t;
    return (t * h2) * (c.one - t2) * (c0 + t2 * (c1 + t2 * c2));
}

inline double tanhMeanCorrection (double t, double h) noexcept { return tanhMeanCorrection (t, h, tanhMeanWeights); }

} // namespace velmora::dsp
