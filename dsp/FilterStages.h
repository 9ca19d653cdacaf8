#pragma once

#include "dsp/FloatLanes.h"

#include <emmintrin.h>

#include <array>
#include <cmath>

namespace velmora::dsp
{

// Filter memories that decay below this are set to 0: far below anything
// audible, far above the subnormal range that would slow the processor down
// when flush-to-zero is off. The test also turns a NaN memory back into 0.
inline void snapToZero (float& memory) noexcept
{
    if (! (memory < -1.0e-15f || memory > 1.0e-15f))
        memory = 0.0f;
}

// The same on each of four lanes.
inline void snapToZero (FloatLanes& memory) noexcept
{
    const __m128 magnitude = _mm_and_ps ((__m128) memory, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
    memory = (FloatLanes) _mm_and_ps ((__m128) memory, _mm_cmpgt_ps (magnitude, _mm_set1_ps (1.0e-15f)));
}

// The coefficient of a trapezoidal one-pole low-pass with g = tan(pi fc / fs):
// G = g / (1 + g), and 1 / (1 + g), which weighs the memories in the estimate
// of a cascade's output.
struct OnePoleCoefficients
{
    float G = 0.5f;
    float inverseOnePlusG = 0.5f;

    static OnePoleCoefficients fromWarpedCutoff (float g) noexcept { return { g / (1.0f + g), 1.0f / (1.0f + g) }; }
};

// Four trapezoidal one-pole low-pass stages in a row. Each stage is exactly
// -3 dB at the cutoff and unity at DC, so the cascade is -12 dB at the cutoff
// and falls 24 dB per octave above it. Written for one cascade's floats and
// for lanes of cascades that run side by side, each lane to the float's bits.
template <typename Value>
struct FourPoleStages
{
    std::array<Value, 4> s {};

    // The cascade's output for a zero input: what the memories alone
    // contribute, the part of the output known before the input arrives.
    Value memoryEstimate (Value G, Value inverseOnePlusG) const noexcept
    {
        return (G * G * G * s[0] + G * G * s[1] + G * s[2] + s[3]) * inverseOnePlusG;
    }

    Value process (Value input, Value G) noexcept
    {
        Value x = input;
        for (auto& memory : s)
        {
            const Value v = (x - memory) * G;
            x = v + memory;
            memory = x + v;
            snapToZero (memory);
        }
        return x;
    }
};

struct FourPoleCascade : FourPoleStages<float>
{
    void reset() noexcept { s.fill (0.0f); }

    float memoryEstimate (const OnePoleCoefficients& c) const noexcept { return FourPoleStages::memoryEstimate (c.G, c.inverseOnePlusG); }
    float process (float input, const OnePoleCoefficients& c) noexcept { return FourPoleStages::process (input, c.G); }
};

} // namespace velmora::dsp
