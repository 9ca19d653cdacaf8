#pragma once

#include "dsp/FloatLanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <type_traits>

namespace velmora::dsp
{

// Four generator states in one register, one per lane.
using WordLanes = std::uint32_t __attribute__ ((vector_size (16)));

namespace noiselanes
{
// The parts of a step that differ between one value and lanes of values.
template <typename Value>
[[gnu::always_inline]] inline Value filledWith (float x) noexcept
{
    if constexpr (std::is_same_v<Value, float>)
        return x;
    else
        return floatlanes::splat (x);
}

[[gnu::always_inline]] inline float signedFraction (std::uint32_t state) noexcept { return (float) (std::int32_t) state; }
[[gnu::always_inline]] inline float clampToUnit (float x) noexcept { return std::clamp (x, -1.0f, 1.0f); }

[[gnu::always_inline]] inline FloatLanes signedFraction (WordLanes state) noexcept { return (FloatLanes) _mm_cvtepi32_ps ((__m128i) state); }
// std::clamp's order of comparisons, so NaN would pass as it does there.
[[gnu::always_inline]] inline FloatLanes clampToUnit (FloatLanes x) noexcept
{
    return (FloatLanes) _mm_min_ps (_mm_set1_ps (1.0f), _mm_max_ps (_mm_set1_ps (-1.0f), (__m128) x));
}

// The pink filter's constants. Deliberately not const: GCC folds a constant
// vector back into a scalar load and a shuffle at each use, where an
// arithmetic instruction takes a variable from memory in itself. Never written.
template <typename Value>
struct Constants
{
    Value toUnit = filledWith<Value> (1.0f / 2147483648.0f);
    Value pole[6] { filledWith<Value> (0.99886f), filledWith<Value> (0.99332f), filledWith<Value> (0.969f),
                    filledWith<Value> (0.8665f),  filledWith<Value> (0.55f),    filledWith<Value> (-0.7616f) };
    Value gain[6] { filledWith<Value> (0.0555179f), filledWith<Value> (0.0750759f), filledWith<Value> (0.153852f),
                    filledWith<Value> (0.3104856f), filledWith<Value> (0.5329522f), filledWith<Value> (0.016898f) };
    Value direct = filledWith<Value> (0.5362f);
    Value output = filledWith<Value> (0.11f);
    Value held = filledWith<Value> (0.115926f);
};
template <typename Value>
inline Constants<Value> constants;
} // namespace noiselanes

// White, pink or brown noise from a 32-bit xorshift generator: fixed seeds make
// every render repeatable. Value is float for one generator, or FloatLanes for
// generators side by side, one per lane (see NoiseGeneratorPair): each lane
// plays the sequence one generator with its seed plays.
template <typename Value>
class NoiseGeneratorOf
{
public:
    using State = std::conditional_t<std::is_same_v<Value, float>, std::uint32_t, WordLanes>;

    enum Colour { white = 0, pink = 1, brown = 2 };

    static constexpr std::uint32_t initialSeed = 0xC0FFEE13u;
    static constexpr std::uint32_t leftSeed = 0xA1B2C3D4u;
    static constexpr std::uint32_t rightSeed = 0xD4C3B2A1u;

    NoiseGeneratorOf() noexcept = default;
    explicit NoiseGeneratorOf (State seeds) noexcept : state (seeds) {}

    // Sets the brown-noise leak for the rate at which next() is called, clears
    // the colour filters and seeds the generator.
    void prepare (double sampleRate, State seeds) noexcept
    {
        // The brown leak pulls the walk back to 0 below about 16 Hz.
        brownCoefficient = (float) std::clamp (2.0 * 3.141592653589793 * 16.0 / std::max (sampleRate, 1.0), 0.0, 1.0);
        state = seeds;
        reset();
    }

    // Clears the colour filters; the generator runs on unseeded.
    void reset() noexcept { b0 = b1 = b2 = b3 = b4 = b5 = b6 = brownState = Value {}; }

    void setColour (int newColour) noexcept { colour = newColour; }
    int getColour() const noexcept { return colour; }
    float getBrownCoefficient() const noexcept { return brownCoefficient; }

    // Called three times per host sample, so kept inline.
    Value next() noexcept
    {
        using namespace noiselanes;
        const auto& c = constants<Value>;

        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const Value w = signedFraction (state) * c.toUnit;

        switch (colour)
        {
            case white:
                return w;

            case pink:
            {
                // Paul Kellet's pink filter: six leaky integrators at spread corners.
                b0 = c.pole[0] * b0 + c.gain[0] * w;
                b1 = c.pole[1] * b1 + c.gain[1] * w;
                b2 = c.pole[2] * b2 + c.gain[2] * w;
                b3 = c.pole[3] * b3 + c.gain[3] * w;
                b4 = c.pole[4] * b4 + c.gain[4] * w;
                b5 = c.pole[5] * b5 - c.gain[5] * w;
                const Value out = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + c.direct * w) * c.output;
                b6 = c.held * w;
                return out;
            }

            case brown:
                brownState = clampToUnit (brownState + (w - brownState) * filledWith<Value> (brownCoefficient) + filledWith<Value> (0.02f) * w);
                return brownState;

            default:
                return Value {};
        }
    }

private:
    State state = State {} + initialSeed;
    int colour = white;
    Value b0 {}, b1 {}, b2 {}, b3 {}, b4 {}, b5 {}, b6 {};
    Value brownState {};
    float brownCoefficient = 0.0f;
};

using NoiseGenerator = NoiseGeneratorOf<float>;

} // namespace velmora::dsp
