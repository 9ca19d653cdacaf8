#pragma once

#include "dsp/LogCosh.h"
#include "dsp/SafeClamp.h"
#include "dsp/Tanh.h"
#include "dsp/TanhPair.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>

namespace velmora::dsp
{

// The "character" saturation: a biased tanh, shifted and scaled so that it
// passes through 0 with slope 1 and bends asymmetrically, anti-aliased by its
// first anti-derivative. With a drive of 1e-4 or less it passes the signal.
class SaturationStage
{
public:
    void set (float driveAmount, float biasAmount) noexcept
    {
        const float k = clampOrLow (driveAmount, 0.0f, std::numeric_limits<float>::max());
        const float b = clampOrLow (biasAmount, 0.0f, std::numeric_limits<float>::max());
        if (k == drive && b == bias)
            return;

        drive = k;
        bias = b;
        driveAsDouble = k;
        biasAsDouble = b;
        enabled = k > 1.0e-4f;
        if (enabled)
        {
            const double bk = (double) b * k;
            const double coshBk = std::cosh (bk);
            // The same tanh as in process, so that an input of 0 gives exactly 0.
            offset = tanhExact (bk);
            scale = coshBk * coshBk / k;
        }
        memo = Memo {};
    }

    void reset() noexcept
    {
        previousInput = 0.0f;
        memo = Memo {};
    }

    float getDrive() const noexcept { return drive; }
    float getBias() const noexcept { return bias; }
    bool isEnabled() const noexcept { return enabled; }

    float process (float x) noexcept
    {
        const double p = previousInput;
        previousInput = x;
        if (! enabled)
            return x;

        const double k = drive;
        const double b = bias;
        if (std::abs (x - p) < stillStep)
            return (float) ((tanhExact ((b + x) * k) - offset) * scale);

        // A short step takes the mean of the curve from its midpoint series.
        const double step = ((double) x - p) * k;
        if (std::abs (step) < tanhSeriesMaxStep)
        {
            const double t = tanhExact ((b + 0.5 * ((double) x + p)) * k);
            return (float) ((t - offset + tanhMeanCorrection (t, step)) * scale);
        }

        const double lowerEnd = p == memo.argument ? memo.value : antiDerivative (p);
        const double upperEnd = antiDerivative (x);
        memo = { (double) x, upperEnd };
        return (float) ((upperEnd - lowerEnd) / (x - p));
    }

    // process() on a left and a right stage set alike: where each takes the
    // held-input curve or the short-step series, they run side by side, to the
    // same results.
    static void processPair (SaturationStage& left, SaturationStage& right, float& x0, float& x1) noexcept
    {
        // Both off, the common case of a plain patch, stays a pass without a call.
        if (! left.enabled && ! right.enabled)
        {
            left.previousInput = x0;
            right.previousInput = x1;
            return;
        }
        if (! (left.enabled && right.enabled && seriesPair (left, right, x0, x1)))
            processEach (left, right, x0, x1);
    }

private:
    // The held-input and short-step paths on both lanes, inline at every call
    // site since a signal takes them nearly always: a bass holds nearly still
    // around its peaks, often in one channel while the other moves, so each
    // lane picks its own. A held lane takes the curve at its input, which is
    // the series' midpoint with the previous input replaced by the input
    // itself and no mean correction. False, with nothing changed, where either
    // lane needs another path.
    [[gnu::always_inline]] static bool seriesPair (SaturationStage& left, SaturationStage& right, float& x0, float& x1) noexcept
    {
        using namespace tanhpair;
        const __m128 inputs = _mm_unpacklo_ps (_mm_load_ss (&x0), _mm_load_ss (&x1));
        const auto x = (DoublePair) _mm_cvtps_pd (inputs);
        const auto p = (DoublePair) _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (&left.previousInput), _mm_load_ss (&right.previousInput)));
        const auto k = (DoublePair) _mm_loadh_pd (_mm_load_sd (&left.driveAsDouble), &right.driveAsDouble);
        const auto b = (DoublePair) _mm_loadh_pd (_mm_load_sd (&left.biasAsDouble), &right.biasAsDouble);
        const DoublePair difference = x - p;
        const DoublePair step = difference * k;
        const __m128d held = _mm_cmplt_pd ((__m128d) abs (difference), (__m128d) stillStepPair);
        const auto midpoint = (DoublePair) _mm_or_pd (_mm_and_pd (held, (__m128d) x), _mm_andnot_pd (held, (__m128d) (pairConstants.half * (x + p))));
        const DoublePair argument = (b + midpoint) * k;
        const __m128d shortStep = _mm_cmplt_pd ((__m128d) abs (step), (__m128d) pairConstants.seriesMaxStep);
        if (! bothSet (_mm_and_pd (_mm_or_pd (held, shortStep), onExponentialPath (argument))))
            return false;

        const DoublePair t = tanh (argument);
        const DoublePair offset = (DoublePair) _mm_loadh_pd (_mm_load_sd (&left.offset), &right.offset);
        const DoublePair scale = (DoublePair) _mm_loadh_pd (_mm_load_sd (&left.scale), &right.scale);
        // A held lane's correction is +0, which leaves its sum as it was.
        const auto correction = (DoublePair) _mm_andnot_pd (held, (__m128d) meanCorrection (t, step));
        const __m128 y = _mm_cvtpd_ps ((__m128d) ((t - offset + correction) * scale));
        _mm_store_ss (&left.previousInput, inputs);
        _mm_store_ss (&right.previousInput, _mm_shuffle_ps (inputs, inputs, _MM_SHUFFLE (1, 1, 1, 1)));
        _mm_store_ss (&x0, y);
        _mm_store_ss (&x1, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
        return true;
    }

    // Rare enough (long steps, a curve near its centre, one stage off) to stay out of line.
    [[gnu::noinline]] static void processEach (SaturationStage& left, SaturationStage& right, float& x0, float& x1) noexcept
    {
        x0 = left.process (x0);
        x1 = right.process (x1);
    }

    double antiDerivative (double z) const noexcept
    {
        const double k = drive;
        return (logCosh ((bias + z) * k) / k - offset * z) * scale;
    }

    // Below this step the input counts as held: the curve itself, no mean.
    static constexpr double stillStep = 0.001;
    // Not const, for the reason given at tanhpair::PairConstants.
    static inline DoublePair stillStepPair = tanhpair::splat (stillStep);

    // The last anti-derivative evaluated, reused as the next sample's lower end.
    struct Memo
    {
        double argument = std::numeric_limits<double>::quiet_NaN();
        double value = 0.0;
    };

    float drive = 0.0f;
    float bias = 0.0f;
    // The same, widened once here rather than per sample in the paired path.
    double driveAsDouble = 0.0;
    double biasAsDouble = 0.0;
    bool enabled = false;
    double offset = 0.0;
    double scale = 1.0;
    float previousInput = 0.0f;
    Memo memo;
};

} // namespace velmora::dsp
