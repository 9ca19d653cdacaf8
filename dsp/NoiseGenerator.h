#pragma once

#include <algorithm>
#include <cstdint>

namespace velmora::dsp
{

// White, pink or brown noise from a 32-bit xorshift generator: fixed seeds make
// every render repeatable.
class NoiseGenerator
{
public:
    enum Colour { white = 0, pink = 1, brown = 2 };

    static constexpr std::uint32_t initialSeed = 0xC0FFEE13u;
    static constexpr std::uint32_t leftSeed = 0xA1B2C3D4u;
    static constexpr std::uint32_t rightSeed = 0xD4C3B2A1u;

    // Sets the brown-noise leak for the rate at which next() is called, clears
    // the colour filters and seeds the generator.
    void prepare (double sampleRate, std::uint32_t seed) noexcept;

    // Clears the colour filters; the generator runs on unseeded.
    void reset() noexcept;

    void setColour (int newColour) noexcept { colour = newColour; }
    int getColour() const noexcept { return colour; }
    float getBrownCoefficient() const noexcept { return brownCoefficient; }

    float next() noexcept;

private:
    std::uint32_t state = initialSeed;
    int colour = white;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f, b4 = 0.0f, b5 = 0.0f, b6 = 0.0f;
    float brownState = 0.0f;
    float brownCoefficient = 0.0f;
};

// Called three times per host sample and channel, so kept inline.
inline float NoiseGenerator::next() noexcept
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const float w = (float) (std::int32_t) state * (1.0f / 2147483648.0f);

    switch (colour)
    {
        case white:
            return w;

        case pink:
        {
            // Paul Kellet's pink filter: six leaky integrators at spread corners.
            b0 = 0.99886f * b0 + 0.0555179f * w;
            b1 = 0.99332f * b1 + 0.0750759f * w;
            b2 = 0.969f * b2 + 0.153852f * w;
            b3 = 0.8665f * b3 + 0.3104856f * w;
            b4 = 0.55f * b4 + 0.5329522f * w;
            b5 = -0.7616f * b5 - 0.016898f * w;
            const float out = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362f * w) * 0.11f;
            b6 = 0.115926f * w;
            return out;
        }

        case brown:
            brownState = std::clamp (brownState + (w - brownState) * brownCoefficient + 0.02f * w, -1.0f, 1.0f);
            return brownState;

        default:
            return 0.0f;
    }
}

} // namespace velmora::dsp
