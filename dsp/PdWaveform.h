#pragma once

#include "dsp/CycleTrig.h"

#include <cmath>

namespace velmora::dsp
{

// Shapes, in the order of the oscillator wave choices: 0 saw, 1 square, 2 pulse,
// 3 sinepulse, 4 halfsine, 5 ressaw, 6 restriangle, 7 restrapezoid, 8 pwm,
// 9 respulse.
inline constexpr int pdShapeCount = 10;

namespace detail
{
inline constexpr float twoPi = 6.28318530717959f;

inline float frac (float x) noexcept { return x - std::floor (x); }

inline float minOf (float a, float b) noexcept { return b < a ? b : a; }

// Rises linearly 0 -> 0.5 over p = 0..w and 0.5 -> 1 over p = w..1, so a cosine
// read through it finishes its first half cycle at the knee w (w >= 0.01).
inline float bend (float p, float w) noexcept
{
    const float k = 0.5f - w;
    return p + minOf (k / (1.0f - w) * (1.0f - p), k / w * p);
}

// Knee of the saw and of the halfsine's return: 0.5 (no bend) down to 0.01.
inline float sawKnee (float d) noexcept
{
    const float w = 0.5f * (1.0f - d);
    return w < 0.01f ? 0.01f : w;
}

// NaN (from a NaN input) becomes 0 and the resonant windows, which grow past
// +-1 when a caller extrapolates the phase beyond 0..1, are held to the unit range.
inline float limitUnit (float v) noexcept
{
    if (std::isnan (v))
        return 0.0f;
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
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
    using namespace detail;

    const float p = phase;
    // Written so that a NaN depth reads as 0 rather than poisoning every shape.
    const float d = dcwAmount > 0.0f ? (dcwAmount < 1.0f ? dcwAmount : 1.0f) : 0.0f;

    float v = 0.0f;

    switch (shape)
    {
        case 0: // saw
        {
            v = cosCycles (bend (p, sawKnee (d)));
            break;
        }
        case 1: // square: a half cycle per half period, compressed toward its end
        {
            const float q = minOf (std::sqrt (std::sqrt (d)), 0.999f); // d^0.25
            const float t = frac (2.0f * p + 1.0f);
            const float u = t - minOf (q / (1.0f - q) * (1.0f - t), t);
            v = cosCycles (0.5f * (u + (p >= 0.5f ? 1.0f : 0.0f)));
            break;
        }
        case 2: // pulse: holds the start and runs the whole cycle in a burst at the end
        {
            const float q = minOf (d, 0.99f);
            v = cosCycles (p - minOf (q / (1.0f - q) * (1.0f - p), p));
            break;
        }
        case 3: // sinepulse: the saw's bend over two cycles
        {
            const float w = 0.5f - 0.49f * d;
            v = cosCycles (2.0f * bend (p, w < 0.01f ? 0.01f : w));
            break;
        }
        case 4: // halfsine: plain first half, compressed return
        {
            if (p < 0.5f)
            {
                v = cosCycles (p);
            }
            else
            {
                v = cosCycles (minOf ((p - 0.5f) * 0.5f / sawKnee (d) + 0.5f, 1.0f));
            }
            break;
        }
        case 5: // ressaw: resonance under a falling ramp
        case 6: // restriangle
        case 7: // restrapezoid
        case 9: // respulse: resonance under a V
        {
            // The resonant frequency rises from the fundamental to r times it with d.
            float multiple = 1.0f + (resonanceFactor - 1.0f) * d;
            if (! (multiple > 1.0f)) // also catches NaN
                multiple = 1.0f;
            // The resonance in cycles; the whole ones fall away in the cosine.
            const float k = multiple * p;

            if (shape == 5)
            {
                v = 1.0f - (0.5f - 0.5f * cosCycles (k)) * 2.0f * (1.0f - p);
            }
            else if (shape == 6)
            {
                const float window = p < 0.5f ? 2.0f * p : 2.0f - 2.0f * p;
                v = window * (0.5f + 0.5f * cosCycles (k)) * 2.0f - 1.0f;
            }
            else if (shape == 7)
            {
                v = sinCycles (k) * minOf (2.0f * (1.0f - p), 1.0f);
            }
            else
            {
                v = cosCycles (k) * (p < 0.5f ? 1.0f - 2.0f * p : 2.0f * (p - 0.5f));
            }
            break;
        }
        case 8: // pwm: a plain square; DCW and resonance do not apply
            return p < 0.5f ? 1.0f : -1.0f;
        default:
            return 0.0f;
    }

    return limitUnit (v);
}

// Ten gains, one per shape, that bring each shape at full DCW (resonance 16) to
// the loudness of the saw at full DCW. Built on the first call (thread-safe) and
// never changed; every caller gets the same table. The first call evaluates
// 40960 waveform samples, so call it once off the audio thread (e.g. from the
// voice's prepare) before rendering.
const float* shapeLoudnessGains() noexcept;

} // namespace velmora::dsp
