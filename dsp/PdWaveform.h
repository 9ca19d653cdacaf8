#pragma once

#include "dsp/CycleTrig.h"
#include "dsp/FloatLanes.h"

#include <xmmintrin.h>

#include <cmath>

namespace velmora::dsp
{

// Shapes, in the order of the oscillator wave choices: 0 saw, 1 square, 2 pulse,
// 3 sinepulse, 4 halfsine, 5 ressaw, 6 restriangle, 7 restrapezoid, 8 pwm,
// 9 respulse.
inline constexpr int pdShapeCount = 10;

namespace detail
{
// The waveforms' constants for one float and for four lanes.
template <typename Value>
struct Constants
{
    Value minusOne, zero, half, one, two;
    Value minimumKnee;             // 0.01, the sharpest knee
    Value kneeSlope;               // 0.49, the sinepulse knee's travel over the DCW
    Value pulseLimit, squareLimit; // 0.99 and 0.999
    Value wholeFloats;             // 2^23: from here on every float is whole
};

inline constexpr Constants<float> floatConstants { -1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 0.01f, 0.49f, 0.99f, 0.999f, 8388608.0f };

// The same as lanes, kept where the compiler cannot see their values: GCC
// builds a constant of four equal lanes from a scalar load and a shuffle at
// every use, where a vector read from memory costs the instruction that uses
// it nothing. Defined with the loudness table.
extern const Constants<FloatLanes> laneConstants;

inline const Constants<float>& constantsFor (float) noexcept { return floatConstants; }
inline const Constants<FloatLanes>& constantsFor (FloatLanes) noexcept { return laneConstants; }

// The steps whose best form differs between a float and four lanes, each giving
// the same value on both for every input the waveform can meet.

// b where b < a, else a (minps with its operands swapped, NaN and signed zeros included).
inline float minOf (float a, float b) noexcept { return b < a ? b : a; }
inline FloatLanes minOf (FloatLanes a, FloatLanes b) noexcept { return (FloatLanes) _mm_min_ps ((__m128) b, (__m128) a); }

inline float squareRoot (float x) noexcept { return std::sqrt (x); }
inline FloatLanes squareRoot (FloatLanes x) noexcept { return (FloatLanes) _mm_sqrt_ps ((__m128) x); }

// x - floor(x). On lanes the truncation is the floor for every float below 2^23
// once corrected on negatives; beyond that a float is whole (0), and infinities
// and NaN give NaN.
inline float frac (float x) noexcept { return x - std::floor (x); }
inline FloatLanes frac (FloatLanes x) noexcept
{
    const auto& c = laneConstants;
    FloatLanes whole = __builtin_convertvector (__builtin_convertvector (x, LaneMask), FloatLanes);
    whole = floatlanes::select (whole > x, whole - c.one, whole);
    return floatlanes::select (floatlanes::absOf (x) < c.wholeFloats, x - whole, x - x);
}

// At least the sharpest knee.
inline float atLeastKnee (float w) noexcept { return w < floatConstants.minimumKnee ? floatConstants.minimumKnee : w; }
inline FloatLanes atLeastKnee (FloatLanes w) noexcept { return (FloatLanes) _mm_max_ps ((__m128) w, (__m128) laneConstants.minimumKnee); }

// The DCW amount held to 0..1, written so that a NaN depth reads as 0 rather
// than poisoning every shape (maxps keeps its second operand).
inline float unitDepth (float d) noexcept { return d > 0.0f ? (d < 1.0f ? d : 1.0f) : 0.0f; }
inline FloatLanes unitDepth (FloatLanes d) noexcept
{
    const auto& c = laneConstants;
    return (FloatLanes) _mm_min_ps (_mm_max_ps ((__m128) d, (__m128) c.zero), (__m128) c.one);
}

// NaN (from a NaN input) becomes 0 and the resonant windows, which grow past
// +-1 when a caller extrapolates the phase beyond 0..1, are held to the unit range.
inline float limitUnit (float v) noexcept
{
    if (std::isnan (v))
        return 0.0f;
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}
inline FloatLanes limitUnit (FloatLanes v) noexcept
{
    const auto& c = laneConstants;
    v = (FloatLanes) ((LaneMask) v & (LaneMask) (v == v));
    return (FloatLanes) _mm_max_ps (_mm_min_ps ((__m128) v, (__m128) c.one), (__m128) c.minusOne);
}

using floatlanes::select;

// The waveform itself, written once for a float and four lanes.

// Rises linearly 0 -> 0.5 over p = 0..w and 0.5 -> 1 over p = w..1, so a cosine
// read through it finishes its first half cycle at the knee w (w >= 0.01).
template <typename Value>
inline Value bend (Value p, Value w) noexcept
{
    const auto& c = constantsFor (p);
    const Value k = c.half - w;
    return p + minOf (k / (c.one - w) * (c.one - p), k / w * p);
}

// Knee of the saw and of the halfsine's return: 0.5 (no bend) down to 0.01.
template <typename Value>
inline Value sawKnee (Value d) noexcept
{
    const auto& c = constantsFor (d);
    return atLeastKnee (c.half * (c.one - d));
}

// A shape read in two stages around one trigonometric polynomial: the turns
// whose cosine (or, for shape 7, sine) it takes, then the value made of that.
// `d` is the depth from unitDepth. Shapes 8 and beyond take none.
template <typename Value>
[[gnu::always_inline]] inline Value shapeTurns (int shape, Value p, Value d, float resonanceFactor) noexcept
{
    const auto& c = constantsFor (p);
    switch (shape)
    {
        case 0: // saw
            return bend (p, sawKnee (d));
        case 1: // square: a half cycle per half period, compressed toward its end
        {
            const Value q = minOf (squareRoot (squareRoot (d)), c.squareLimit); // d^0.25
            const Value t = frac (c.two * p + c.one);
            const Value u = t - minOf (q / (c.one - q) * (c.one - t), t);
            return c.half * (u + select (p >= c.half, c.one, c.zero));
        }
        case 2: // pulse: holds the start and runs the whole cycle in a burst at the end
        {
            const Value q = minOf (d, c.pulseLimit);
            return p - minOf (q / (c.one - q) * (c.one - p), p);
        }
        case 3: // sinepulse: the saw's bend over two cycles
            return c.two * bend (p, atLeastKnee (c.half - c.kneeSlope * d));
        case 4: // halfsine: plain first half, compressed return
            return select (p < c.half, p, minOf ((p - c.half) * c.half / sawKnee (d) + c.half, c.one));
        case 5: // ressaw: resonance under a falling ramp
        case 6: // restriangle
        case 7: // restrapezoid
        case 9: // respulse: resonance under a V
        {
            // The resonant frequency rises from the fundamental to r times it with d;
            // the whole cycles of the product fall away in the trigonometry.
            Value multiple = c.one + (resonanceFactor - 1.0f) * d;
            multiple = select (multiple > c.one, multiple, c.one); // also catches NaN
            return multiple * p;
        }
        default:
            return p;
    }
}

// `trig` is the cosine (the sine for shape 7) of shapeTurns' turns.
template <typename Value>
[[gnu::always_inline]] inline Value shapeFromTrig (int shape, Value trig, Value p) noexcept
{
    const auto& c = constantsFor (p);
    switch (shape)
    {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            return trig;
        case 5:
            return c.one - (c.half - c.half * trig) * c.two * (c.one - p);
        case 6:
        {
            const Value window = select (p < c.half, c.two * p, c.two - c.two * p);
            return window * (c.half + c.half * trig) * c.two - c.one;
        }
        case 7:
            return trig * minOf (c.two * (c.one - p), c.one);
        case 9:
            return trig * select (p < c.half, c.one - c.two * p, c.two * (p - c.half));
        case 8: // pwm: a plain square; DCW and resonance do not apply
            return select (p < c.half, c.one, c.minusOne);
        default:
            return c.zero;
    }
}

// pdWaveform on one float or on four lanes.
template <typename Value>
[[gnu::always_inline]] inline Value pdWaveformOf (int shape, Value phase, Value dcwAmount, float resonanceFactor) noexcept
{
    // Shapes 8 and beyond give +-1 and 0, which need neither trigonometry nor limit.
    if (shape == 8 || shape < 0 || shape >= pdShapeCount)
        return shapeFromTrig (shape, phase, phase);

    const Value d = unitDepth (dcwAmount);
    const Value r = cycletrig::fractionalTurn (shapeTurns (shape, phase, d, resonanceFactor));
    const Value x = shape == 7 ? cycletrig::sineArgument (r) : cycletrig::cosineArgument (r);
    return limitUnit (shapeFromTrig (shape, cycletrig::sinQuarterTurn (x), phase));
}
} // namespace detail

// Phase-distortion waveform: the value of `shape` at `phase` (one cycle over
// 0..1, already wrapped by the caller), bent by `dcwAmount` (clamped to 0..1).
// `resonanceFactor` is the frequency multiple the resonant shapes (5, 6, 7, 9)
// reach at full DCW; below 1 it acts as 1. Returns -1..1, and 0 for a shape
// outside 0..9. Pure and allocation-free: the oscillators call it per sample at
// twice the host rate, so it lives here to be inlined into their loops.
[[gnu::always_inline]] inline float pdWaveform (int shape, float phase, float dcwAmount, float resonanceFactor) noexcept
{
    // Speed path (P1: a body compiled per shape for the oscillator's float read): P1 −0.5 % in instructions (2196 to 2184 a frame).
    switch (shape)
    {
        case 0: return detail::pdWaveformOf (0, phase, dcwAmount, resonanceFactor);
        case 1: return detail::pdWaveformOf (1, phase, dcwAmount, resonanceFactor);
        case 2: return detail::pdWaveformOf (2, phase, dcwAmount, resonanceFactor);
        case 3: return detail::pdWaveformOf (3, phase, dcwAmount, resonanceFactor);
        case 4: return detail::pdWaveformOf (4, phase, dcwAmount, resonanceFactor);
        case 5: return detail::pdWaveformOf (5, phase, dcwAmount, resonanceFactor);
        case 6: return detail::pdWaveformOf (6, phase, dcwAmount, resonanceFactor);
        case 7: return detail::pdWaveformOf (7, phase, dcwAmount, resonanceFactor);
        case 8: return detail::pdWaveformOf (8, phase, dcwAmount, resonanceFactor);
        case 9: return detail::pdWaveformOf (9, phase, dcwAmount, resonanceFactor);
        default: return 0.0f;
    }
}

// Ten gains, one per shape, that bring each shape at full DCW (resonance 16) to
// the loudness of the saw at full DCW. Built on the first call (thread-safe) and
// never changed; every caller gets the same table. The first call evaluates
// 40960 waveform samples, so call it once off the audio thread (e.g. from the
// voice's prepare) before rendering.
const float* shapeLoudnessGains() noexcept;

} // namespace velmora::dsp
