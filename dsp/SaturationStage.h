#pragma once

#include "dsp/LogCosh.h"
#include "dsp/RangeClamp.h"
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
        const float k = clampToRange (driveAmount, 0.0f, std::numeric_limits<float>::max());
        const float b = clampToRange (biasAmount, 0.0f, std::numeric_limits<float>::max());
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

    // Takes the curve of a stage given the same amounts, without working it out
    // again: the left and the right stage of a pair are always set alike.
    void follow (const SaturationStage& leader) noexcept
    {
        if (leader.drive == drive && leader.bias == bias)
            return;
        drive = leader.drive;
        bias = leader.bias;
        driveAsDouble = leader.driveAsDouble;
        biasAsDouble = leader.biasAsDouble;
        enabled = leader.enabled;
        offset = leader.offset;
        scale = leader.scale;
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

    // Speed path (P2): P2 −2 % in instructions (1489 M to 1459 M over the --short run).
    // process() on a left and a right stage set alike: where each takes the
    // held-input curve or the short-step series, they run side by side, to the
    // same results. Inline, as the voice's feedback loop runs through it: a
    // call would put the inputs and results through memory on that loop.
    [[gnu::always_inline]] static void processPair (SaturationStage& left, SaturationStage& right, float& x0, float& x1) noexcept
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

    // Speed path (P1, P2): part of a step of P1 −33 %, P2 −6 % in wall-clock time.
    // processPair on each of numSamples consecutive samples, in place. Where
    // the input arrives ahead of the output (no feedback through the stage),
    // two samples' curves are independent once their inputs are known, so they
    // run as two chains side by side: each sample's previous input is the one
    // before it in the run.
    [[gnu::always_inline]] static void processRun (SaturationStage& left, SaturationStage& right, float* x0, float* x1, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;
        if (! left.enabled && ! right.enabled)
        {
            left.previousInput = x0[numSamples - 1];
            right.previousInput = x1[numSamples - 1];
            return;
        }
        processRunOn (left, right, x0, x1, numSamples);
    }

private:
    [[gnu::noinline]] static void processRunOn (SaturationStage& left, SaturationStage& right, float* x0, float* x1, int numSamples) noexcept
    {
        int i = 0;
        for (; i + 1 < numSamples; i += 2)
            if (! (left.enabled && right.enabled && seriesPairTwice (left, right, x0 + i, x1 + i)))
                for (int j = i; j < i + 2; ++j)
                    processPairOn (left, right, x0[j], x1[j]);
        if (i < numSamples)
            processPairOn (left, right, x0[i], x1[i]);
    }

    [[gnu::noinline]] static void processPairOn (SaturationStage& left, SaturationStage& right, float& x0, float& x1) noexcept
    {
        if (! (left.enabled && right.enabled && seriesPair (left, right, x0, x1)))
            processEach (left, right, x0, x1);
    }

    // One sample's held or short-step curve on both lanes, up to its tanh: what
    // the paired paths below share.
    struct SeriesLanes
    {
        DoublePair step;
        DoublePair argument;
        __m128d held;
        // Both lanes take the held or short-step path.
        __m128d paired;
    };

    [[gnu::always_inline]] static SeriesLanes prepareSeries (DoublePair x, DoublePair p, DoublePair k, DoublePair b) noexcept
    {
        using namespace tanhpair;
        const DoublePair difference = x - p;
        const DoublePair step = difference * k;
        const __m128d held = _mm_cmplt_pd ((__m128d) abs (difference), (__m128d) stillStepPair);
        const auto midpoint = (DoublePair) _mm_or_pd (_mm_and_pd (held, (__m128d) x), _mm_andnot_pd (held, (__m128d) (pairConstants.half * (x + p))));
        const DoublePair argument = (b + midpoint) * k;
        const __m128d shortStep = _mm_cmplt_pd ((__m128d) abs (step), (__m128d) pairConstants.seriesMaxStep);
        return { step, argument, held, _mm_and_pd (_mm_or_pd (held, shortStep), onExponentialPath (argument)) };
    }

    [[gnu::always_inline]] static __m128 finishSeries (const SeriesLanes& lanes, DoublePair offset, DoublePair scale) noexcept
    {
        using namespace tanhpair;
        const DoublePair t = tanh (lanes.argument);
        // A held lane's correction is +0, which leaves its sum as it was.
        const auto correction = (DoublePair) _mm_andnot_pd (lanes.held, (__m128d) meanCorrection (t, lanes.step));
        return _mm_cvtpd_ps ((__m128d) ((t - offset + correction) * scale));
    }

    [[gnu::always_inline]] static DoublePair lanePair (const double& left, const double& right) noexcept
    {
        return (DoublePair) _mm_loadh_pd (_mm_load_sd (&left), &right);
    }

    // Speed path (P2: held-input lanes kept paired): part of a P2 step of −10 % in wall-clock time and instructions.
    // The held-input and short-step paths on both lanes, inline at every call
    // site since a signal takes them nearly always: a bass holds nearly still
    // around its peaks, often in one channel while the other moves, so each
    // lane picks its own. A held lane takes the curve at its input, which is
    // the series' midpoint with the previous input replaced by the input
    // itself and no mean correction. False, with nothing changed, where either
    // lane needs another path.
    [[gnu::always_inline]] static bool seriesPair (SaturationStage& left, SaturationStage& right, float& x0, float& x1) noexcept
    {
        const __m128 inputs = _mm_unpacklo_ps (_mm_load_ss (&x0), _mm_load_ss (&x1));
        const auto x = (DoublePair) _mm_cvtps_pd (inputs);
        const auto p = (DoublePair) _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (&left.previousInput), _mm_load_ss (&right.previousInput)));
        const SeriesLanes lanes = prepareSeries (x, p, lanePair (left.driveAsDouble, right.driveAsDouble), lanePair (left.biasAsDouble, right.biasAsDouble));
        if (! tanhpair::bothSet (lanes.paired))
            return false;

        const __m128 y = finishSeries (lanes, lanePair (left.offset, right.offset), lanePair (left.scale, right.scale));
        _mm_store_ss (&left.previousInput, inputs);
        _mm_store_ss (&right.previousInput, _mm_shuffle_ps (inputs, inputs, _MM_SHUFFLE (1, 1, 1, 1)));
        _mm_store_ss (&x0, y);
        _mm_store_ss (&x1, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
        return true;
    }

    // seriesPair on two consecutive samples at x0[0..1] and x1[0..1], the
    // second's previous inputs being the first's: two independent chains.
    // False, with nothing changed, where any of the four lanes needs another path.
    [[gnu::always_inline]] static bool seriesPairTwice (SaturationStage& left, SaturationStage& right, float* x0, float* x1) noexcept
    {
        // Lanes: left first, right first, left second, right second.
        const __m128 inputs = _mm_unpacklo_ps (_mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*) x0)),
                                               _mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*) x1)));
        const auto first = (DoublePair) _mm_cvtps_pd (inputs);
        const auto second = (DoublePair) _mm_cvtps_pd (_mm_movehl_ps (inputs, inputs));
        const auto previous = (DoublePair) _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (&left.previousInput), _mm_load_ss (&right.previousInput)));
        const DoublePair k = lanePair (left.driveAsDouble, right.driveAsDouble);
        const DoublePair b = lanePair (left.biasAsDouble, right.biasAsDouble);
        const SeriesLanes lanesFirst = prepareSeries (first, previous, k, b);
        const SeriesLanes lanesSecond = prepareSeries (second, first, k, b);
        if (! tanhpair::bothSet (_mm_and_pd (lanesFirst.paired, lanesSecond.paired)))
            return false;

        const DoublePair offset = lanePair (left.offset, right.offset);
        const DoublePair scale = lanePair (left.scale, right.scale);
        const __m128 y = _mm_movelh_ps (finishSeries (lanesFirst, offset, scale), finishSeries (lanesSecond, offset, scale));
        // Back to left first, left second, right first, right second.
        const __m128 out = _mm_shuffle_ps (y, y, _MM_SHUFFLE (3, 1, 2, 0));
        _mm_storel_pi ((__m64*) x0, out);
        _mm_storel_pi ((__m64*) x1, _mm_movehl_ps (out, out));
        _mm_store_ss (&left.previousInput, _mm_shuffle_ps (inputs, inputs, _MM_SHUFFLE (2, 2, 2, 2)));
        _mm_store_ss (&right.previousInput, _mm_shuffle_ps (inputs, inputs, _MM_SHUFFLE (3, 3, 3, 3)));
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
