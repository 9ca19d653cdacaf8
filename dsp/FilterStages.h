#pragma once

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
// and falls 24 dB per octave above it.
struct FourPoleCascade
{
    std::array<float, 4> s {};

    void reset() noexcept { s.fill (0.0f); }

    // The cascade's output for a zero input: what the memories alone
    // contribute, the part of the output known before the input arrives.
    float memoryEstimate (const OnePoleCoefficients& c) const noexcept
    {
        const float G = c.G;
        return (G * G * G * s[0] + G * G * s[1] + G * s[2] + s[3]) * c.inverseOnePlusG;
    }

    float process (float input, const OnePoleCoefficients& c) noexcept
    {
        float x = input;
        for (auto& memory : s)
        {
            const float v = (x - memory) * c.G;
            x = v + memory;
            memory = x + v;
            snapToZero (memory);
        }
        return x;
    }
};

} // namespace velmora::dsp
