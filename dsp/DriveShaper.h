#pragma once

#include "dsp/Fades.h"
#include "dsp/LogCosh.h"
#include "dsp/RangeClamp.h"
#include "dsp/SectionFade.h"
#include "dsp/TanhLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <limits>

namespace velmora::dsp
{

// The drive shapers' short-step constants. Deliberately not const: GCC folds
// a constant vector back into a scalar load and a shuffle at each use, where
// an arithmetic instruction takes a variable from memory in itself. Never
// written.
struct ShortStepConstants
{
    __m128d magnitudeBits { std::bit_cast<double> (INT64_MAX), std::bit_cast<double> (INT64_MAX) };
    __m128d tinyStep { 0.001, 0.001 };
    __m128d half { 0.5, 0.5 };
    __m128d seriesMaxStep { tanhSeriesMaxStep, tanhSeriesMaxStep };
};
inline ShortStepConstants shortStepConstants;

// The drive waveshaper: "soft" (tanh), "diode" (an asymmetric diode pair
// solved with two Newton steps) and "fold" (a sine folder). "soft" and "fold"
// are anti-aliased by their first anti-derivative; a change of curve
// cross-fades over 5 ms. At 0 dB every curve passes its input straight, which
// the curves do not meet at a small amount: an amount that leaves or reaches
// 0 dB while the shaper runs cross-fades between the straight path and the
// curve over 5 ms. Runs at twice the host rate.
class DriveShaper
{
public:
    enum Mode { soft = 0, diode = 1, fold = 2 };

    static constexpr float maxAmountDb = 24.0f;

    void prepare (double sampleRate) noexcept
    {
        fadeLength = samplesFor (0.005, sampleRate > 0.0 ? sampleRate : 44100.0);
        curveFade.setLength (fadeLength);
        reset();
    }

    // Back to the current curve alone, with no fade, nothing pending and clear
    // memories: at rest, so that a new amount takes its curve or the straight
    // path at once until the shaper runs again.
    void reset() noexcept
    {
        fadingFrom = mode;
        fadeRemaining = 0;
        pending = false;
        previousInput = 0.0f;
        lastOutput = 0.0f;
        forgetMemos();
        atRest = true;
        snapCurve();
    }

    // Clamped to 0..24 dB; a move of less than 0.001 dB changes nothing, but
    // for one back to 0 dB: an amount that comes home in small steps would
    // otherwise stay just above it, on a curve that a tiny amount keeps away
    // from the straight path, while the knob reads 0 dB.
    void setAmountDb (float dB) noexcept
    {
        dB = clampToRange (dB, 0.0f, maxAmountDb);
        if (std::abs (dB - amountDb) < 0.001f && (dB != 0.0f || amountDb == 0.0f))
            return;
        amountDb = dB;
        gain = std::pow (10.0f, dB / 20.0f);
        inverseGain = 1.0f / gain;
        forgetMemos();
        followCurve();
    }

    // Takes the amount and its gain from a shaper that was given the same
    // amounts as this one, so that shapers driven alike share one power.
    void followAmount (const DriveShaper& leader) noexcept
    {
        if (leader.amountDb == amountDb)
            return;
        amountDb = leader.amountDb;
        gain = leader.gain;
        inverseGain = leader.inverseGain;
        forgetMemos();
        followCurve();
    }

    // The straight path or the curve, whichever the amount asks for, at once
    // (at a note from silence).
    void snapCurve() noexcept
    {
        curveFade.snap (curved());
        updateLaneGain();
    }

    // Fades to curve m over 5 ms. A request during a fade waits for its end; a
    // later one replaces it, and one back to the current curve drops it.
    void requestMode (int m) noexcept
    {
        if (m == mode)
        {
            pending = false;
            return;
        }
        if (fadeRemaining == 0)
        {
            fadingFrom = mode;
            mode = m;
            fadeRemaining = fadeLength;
            updateLaneGain();
            return;
        }
        pendingMode = m;
        pending = true;
    }

    // Takes curve m at once, dropping any fade (at a note start).
    void snapMode (int m) noexcept
    {
        mode = fadingFrom = m;
        fadeRemaining = 0;
        pending = false;
        updateLaneGain();
    }

    int getMode() const noexcept { return mode; }
    float getAmountDb() const noexcept { return amountDb; }
    bool isFading() const noexcept { return fadeRemaining > 0; }
    // Whether the output moves between the straight path and the curve.
    bool isCurveFading() const noexcept { return curveFade.isFading(); }

    float process (float x) noexcept
    {
        atRest = false;
        if (curveFade.isFading())
            return processCurveFade (x);

        float y = shape (mode, x);

        if (fadeRemaining > 0)
        {
            const float outgoing = shape (fadingFrom, x);
            const float m = 1.0f - (float) fadeRemaining / (float) fadeLength;
            y = stepModeFade (outgoing * (1.0f - m) + y * m);
        }

        previousInput = x;
        lastOutput = y;
        return y;
    }

    // process() on a left and a right shaper, side by side where both can be.
    // Speed path (P2: forced into the voice's 2x loop, which outgrew the compiler's own inlining): P2 −1.6 % in instructions.
    [[gnu::always_inline]] static void processPair (DriveShaper& left, DriveShaper& right, float& x0, float& x1) noexcept
    {
        // Speed path (P1: the initial sound): part of a step of P1 −33 %, P2 −6 % in wall-clock time.
        // At 0 dB with no fade both pass their input: the initial sound takes
        // this on every sample, with no lanes to set up and no call to process().
        if (left.passes && right.passes)
        {
            left.pass (x0);
            right.pass (x1);
            return;
        }
        DriveShaper* const shapers[] = { &left, &right };
        float x[] = { x0, x1 };
        processLanes<2> (shapers, x);
        x0 = x[0];
        x1 = x[1];
    }

    // Speed path (P2: the drive shapers): part of a P2 step of −21 % in instructions (14822 to 11652 a frame).
    // process() on count (up to four) shapers, x[i] through shapers[i]: those
    // on the "soft" curve with no fade and a short step run side by side in
    // float lanes, the others alone. Each gives the same bits as process() alone.
    // Forced inline: called out of line from processPair, its values would go
    // through memory on the voice's sample-to-sample path.
    template <int count>
    [[gnu::always_inline]] static void processLanes (DriveShaper* const* shapers, float* x) noexcept
    {
        static_assert (count >= 1 && count <= 4);
        const FloatLanes input = gather<count> ([x] (int i) { return x[i]; });
        const FloatLanes previous = gather<count> ([shapers] (int i) { return shapers[i]->previousInput; });
        takeLanes<count> (shapers, x, softLanes<count> (shapers, input, previous));
    }

    // The lanes of a pass of processLanes: y on the lanes marked in on (bit i
    // for lane i), where the shaper runs the series; the others are left to
    // process().
    struct Lanes
    {
        FloatLanes y;
        unsigned on;
    };

    // The series pass alone, from each lane's input and the input before it.
    // A shaper may take two lanes, two samples in a row: the later lane's
    // previous is the earlier one's input, and whether the shaper may run in
    // lanes cannot change in between (only the end of a fade changes it, and a
    // fading shaper runs alone). So passes can be made ahead of takeLanes.
    template <int count>
    [[gnu::always_inline]] static Lanes softLanes (DriveShaper* const* shapers, FloatLanes input, FloatLanes previous) noexcept
    {
        static_assert (count >= 1 && count <= 4);
        const FloatLanes gain = gather<count> ([shapers] (int i) { return shapers[i]->laneGain; });
        const auto lanes = shortSteps<count> (gain, input, previous);
        const auto onMask = (LaneMask) _mm_and_ps ((__m128) lanes.isShort, _mm_cmpgt_ps ((__m128) gain, _mm_setzero_ps()));
        const unsigned on = (unsigned) _mm_movemask_ps ((__m128) onMask);
        if (on == 0)
            return { FloatLanes {}, 0 };

        const FloatLanes inverse = gather<count> ([shapers] (int i) { return shapers[i]->inverseGain; });
        // Lanes off the series have their step zeroed, so no stray value runs
        // through it; their argument is left as it is, as the clamp inside
        // tanh takes any value, NaN included, to a finite one, and a mask
        // there would hold the series up for the step test.
        const FloatLanes step = (FloatLanes) ((LaneMask) lanes.step & onMask);
        return { softShortSteps (lanes.argument, step, inverse), on };
    }

    // Ends a pass: each shaper takes its lane's input and result, or runs
    // process() on x[i] where its lane is off; in lane order, so a shaper in
    // two lanes takes the earlier sample first. x[i] becomes the output.
    template <int count>
    [[gnu::always_inline]] static void takeLanes (DriveShaper* const* shapers, float* x, const Lanes& lanes) noexcept
    {
        float y[4];
        _mm_storeu_ps (y, (__m128) lanes.y);
        for (int i = 0; i < count; ++i)
        {
            DriveShaper& s = *shapers[i];
            if ((lanes.on & (1u << i)) == 0)
            {
                x[i] = s.process (x[i]);
                continue;
            }
            s.atRest = false;
            s.previousInput = x[i];
            x[i] = s.lastOutput = y[i];
        }
    }

    float getPreviousInput() const noexcept { return previousInput; }

    // A shaper that another block ran in lanes, without process() or takeLanes.
    void markRunning() noexcept { atRest = false; }

    // One curve's value for input x, anti-aliased against the previous input.
    // At 0 dB every curve passes the signal; an unknown curve always does.
    float shape (int curve, float x) noexcept
    {
        if (! curved())
            return x;
        return curveAlone (curve, x);
    }

private:
    bool curved() const noexcept { return gain > 1.000001f; }

    // The curve itself, at any amount, 0 dB included.
    float curveAlone (int curve, float x) noexcept
    {
        switch (curve)
        {
            case soft:  return softCurve (x);
            case diode: return diodeCurve (x);
            case fold:  return foldCurve (x);
            default:    return x;
        }
    }

    // The end of a sample of a curve fade: the blend held near the last
    // output, and the fade counted down (the next curve, if one waits, fades
    // in next).
    float stepModeFade (float y) noexcept
    {
        // Two curves a quarter cycle apart must not step the output.
        y = std::fmin (std::fmax (y, lastOutput - maxFadeStep), lastOutput + maxFadeStep);

        if (--fadeRemaining == 0)
        {
            if (pending && pendingMode != mode)
            {
                fadingFrom = mode;
                mode = pendingMode;
                fadeRemaining = fadeLength;
            }
            pending = false;
            updateLaneGain();
        }
        return y;
    }

    // process() while the output moves between the straight path and the
    // curve: the curves are worked out at the amount as it is, 0 dB
    // included, and blended with the input by the curve's share, which moves
    // one step of a 5 ms fade per sample.
    [[gnu::noinline, gnu::cold]] float processCurveFade (float x) noexcept
    {
        float y = curveAlone (mode, x);
        if (fadeRemaining > 0)
        {
            const float m = 1.0f - (float) fadeRemaining / (float) fadeLength;
            y = curveAlone (fadingFrom, x) * (1.0f - m) + y * m;
        }

        y = x + (y - x) * curveFade.next();
        if (fadeRemaining > 0)
            y = stepModeFade (y);

        if (! curveFade.isFading())
            updateLaneGain();
        previousInput = x;
        lastOutput = y;
        return y;
    }

    // After a new amount: a shaper at rest takes the straight path or the
    // curve at once; a running one fades to it (processCurveFade).
    void followCurve() noexcept
    {
        if (atRest)
        {
            snapCurve();
            return;
        }
        curveFade.request (curved());
        updateLaneGain();
    }
    static constexpr float maxFadeStep = 0.3f;
    // The diode curve's largest output: nearly 12 dB above the most any factory
    // sound drives it to (2.05). Without it a loop through the curve (the
    // voice's feedback at full drive and makeup) has a gain above 1 at any level.
    static constexpr float diodeCeiling = 8.0f;

    // tanh(a x) / a through its anti-derivative ln(cosh(a x)) / a^2.
    float softCurve (float x) noexcept
    {
        const double a = gain;
        const double u = a * x;
        const double v = a * previousInput;
        if (std::abs (u - v) < tanhSeriesMaxStep)
        {
            const auto lane = shortStepLane (u, v);
            return softShortSteps (FloatLanes { lane.argument }, FloatLanes { lane.step }, tanhlanes::splat (inverseGain))[0];
        }

        // The previous sample's value is this one's lower end.
        const double lowerEnd = v == softMemo.argument ? softMemo.value : logCosh (v);
        const double upperEnd = logCosh (u);
        softMemo = { u, upperEnd };
        return (float) ((upperEnd - lowerEnd) / (a * (u - v)));
    }

    // One lane's inputs for a step from v = a p to u = a x shorter than
    // tanhSeriesMaxStep: a longer one takes the mean over the step from the
    // midpoint series, a tiny one tanh at u itself (a step of 0 leaves the
    // series' correction out).
    struct ShortStep
    {
        float argument, step;
    };

    static ShortStep shortStepLane (double u, double v) noexcept
    {
        const bool tiny = std::abs (u - v) < 0.001;
        return { (float) (tiny ? u : 0.5 * (u + v)), tiny ? 0.0f : (float) (u - v) };
    }

    // Speed path (P2): part of a P2 step of −21 % in instructions (11552 to 9162 a frame).
    // shortStepLane for up to four lanes at once, in the same double
    // operations two lanes to a register, so each lane gets the same bits.
    // isShort marks the lanes whose step is below tanhSeriesMaxStep (a NaN
    // step is not).
    struct ShortSteps
    {
        FloatLanes argument, step;
        LaneMask isShort;
    };

    template <int count>
    [[gnu::always_inline]] static ShortSteps shortSteps (FloatLanes gain, FloatLanes input, FloatLanes previous) noexcept
    {
        // The series waits on the argument, so its path is kept short: the
        // midpoint 0.5 (u + v) is formed as a/2 x + a/2 p, the same double to
        // the bit (halving is exact), after one product instead of two; and
        // both candidates go to float at once, so that the choice between
        // them, the last to be known, comes after the conversion.
        struct Half
        {
            __m128 u, midpoint, step;
            __m128d tiny, isShort;
        };
        const auto half = [] (__m128 g, __m128 x, __m128 p) {
            const auto& c = shortStepConstants;
            const __m128d a = _mm_cvtps_pd (g);
            const __m128d halfA = _mm_mul_pd (c.half, a);
            const __m128d xd = _mm_cvtps_pd (x);
            const __m128d pd = _mm_cvtps_pd (p);
            const __m128d u = _mm_mul_pd (a, xd);
            const __m128d d = _mm_sub_pd (u, _mm_mul_pd (a, pd));
            const __m128d size = _mm_and_pd (d, c.magnitudeBits);
            const __m128d tiny = _mm_cmplt_pd (size, c.tinyStep);
            const __m128d midpoint = _mm_add_pd (_mm_mul_pd (halfA, xd), _mm_mul_pd (halfA, pd));
            return Half { _mm_cvtpd_ps (u), _mm_cvtpd_ps (midpoint), _mm_cvtpd_ps (_mm_andnot_pd (tiny, d)), tiny,
                          _mm_cmplt_pd (size, c.seriesMaxStep) };
        };
        // Both halves' double masks as one float mask, lanes in order.
        const auto narrow = [] (__m128d low, __m128d high) {
            return (LaneMask) _mm_shuffle_ps (_mm_castpd_ps (low), _mm_castpd_ps (high), _MM_SHUFFLE (2, 0, 2, 0));
        };
        const auto choose = [] (LaneMask tiny, __m128 u, __m128 midpoint) {
            return (FloatLanes) _mm_or_ps (_mm_and_ps ((__m128) tiny, u), _mm_andnot_ps ((__m128) tiny, midpoint));
        };

        const Half low = half ((__m128) gain, (__m128) input, (__m128) previous);
        if constexpr (count <= 2)
        {
            const LaneMask tiny = narrow (low.tiny, low.tiny);
            return { choose (tiny, low.u, low.midpoint), (FloatLanes) low.step, narrow (low.isShort, low.isShort) };
        }
        else
        {
            const Half high = half (_mm_movehl_ps ((__m128) gain, (__m128) gain), _mm_movehl_ps ((__m128) input, (__m128) input),
                                    _mm_movehl_ps ((__m128) previous, (__m128) previous));
            const LaneMask tiny = narrow (low.tiny, high.tiny);
            return { choose (tiny, _mm_movelh_ps (low.u, high.u), _mm_movelh_ps (low.midpoint, high.midpoint)),
                     (FloatLanes) _mm_movelh_ps (low.step, high.step), narrow (low.isShort, high.isShort) };
        }
    }

    // Lanes 0 .. count - 1 from lane(i), the others 0.
    template <int count, typename Lane>
    [[gnu::always_inline]] static FloatLanes gather (Lane lane) noexcept
    {
        const auto at = [&lane] (int i) { return i < count ? lane (i) : 0.0f; };
        return FloatLanes { at (0), at (1), at (2), at (3) };
    }

    // tanh(a x) / a over each lane's short step, from shortStepLane's inputs
    // and 1 / a. The series is well conditioned, so float holds it to a
    // float's rounding; only the anti-derivative difference needs double.
    [[gnu::always_inline]] static FloatLanes softShortSteps (FloatLanes argument, FloatLanes step, FloatLanes inverse) noexcept
    {
        using namespace tanhlanes;
        const MeanCorrectionWeights weights = meanCorrectionWeights (step);
        const FloatLanes magnitude = tanhOfMagnitude (absOf (argument));
        // The square needs no sign, so it starts while the sign is set.
        const FloatLanes t = withSignOf (magnitude, argument);
        return (t + meanCorrection (t, magnitude * magnitude, weights)) * inverse;
    }

    // A diode pair in series with a resistor: two Newton steps from s = z on
    // s - z + 0.1 (e^(s / 0.026) - 0.7 e^(-s / 0.026)) = 0. The exponent limit
    // keeps each step finite; a loud input is then only nudged toward zero, so
    // the curve passes it at 0.9 x, and its output is held within the ceiling.
    float diodeCurve (float x) const noexcept
    {
        const float z = gain * x * 0.5f;
        float s = z;
        for (int step = 0; step < 2; ++step)
        {
            const float c = std::exp (std::fmin (std::fmax (s * 38.461536f, -30.0f), 30.0f));
            const float d = 0.7f / c;
            s -= (0.1f * (c - d) + (s - z)) / (3.8461537f * (c + d) + 1.0f);
        }
        return std::min (std::max (2.0f / gain * s * 0.9f, -diodeCeiling), diodeCeiling);
    }

    // 0.7 sin(b x), b = 6 (a - 1) + 1, through its anti-derivative.
    float foldCurve (float x) noexcept
    {
        const double b = ((double) gain - 1.0) * 6.0 + 1.0;
        const double u = b * x;
        const double v = b * previousInput;
        if (std::abs (u - v) < 1.0e-4)
            return (float) (0.7 * std::sin (u));

        const double lowerEnd = v == foldMemo.argument ? foldMemo.value : std::cos (v);
        const double upperEnd = std::cos (u);
        foldMemo = { u, upperEnd };
        return (float) (0.7 * (lowerEnd - upperEnd) / (u - v));
    }

    // The last anti-derivative evaluated, reused as the next sample's lower end.
    struct Memo
    {
        double argument = std::numeric_limits<double>::quiet_NaN();
        double value = 0.0;
    };

    void forgetMemos() noexcept { softMemo = foldMemo = Memo {}; }

    // The gain when this shaper may run in lanes ("soft", no fade, above
    // 0 dB), else 0: one value for processLanes to test instead of three; and
    // whether it passes its input unchanged (0 dB, no fade).
    void updateLaneGain() noexcept
    {
        laneGain = mode == soft && fadeRemaining == 0 && ! curveFade.isFading() && curved() ? gain : 0.0f;
        passes = fadeRemaining == 0 && ! curveFade.isFading() && ! curved();
    }

    // process() where the shaper passes: shape() gives x, and no memo moves.
    void pass (float x) noexcept
    {
        atRest = false;
        previousInput = lastOutput = x;
    }

    int mode = soft;
    int fadingFrom = soft;
    float amountDb = 0.0f;
    float gain = 1.0f;
    float laneGain = 0.0f;
    float inverseGain = 1.0f;
    float previousInput = 0.0f;
    float lastOutput = 0.0f;
    int fadeLength = 1;
    int fadeRemaining = 0;
    int pendingMode = soft;
    bool pending = false;
    bool passes = true;
    SectionFade curveFade; // the curve's share against the straight path
    bool atRest = true; // nothing processed since the shaper was prepared or reset
    Memo softMemo, foldMemo;
};

} // namespace velmora::dsp
