#pragma once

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

    float next() noexcept;

private:
    std::uint32_t state = initialSeed;
    int colour = white;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, b3 = 0.0f, b4 = 0.0f, b5 = 0.0f, b6 = 0.0f;
    float brownState = 0.0f;
    float brownCoefficient = 0.0f;
};

} // namespace velmora::dsp
