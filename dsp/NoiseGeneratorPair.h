#pragma once

#include "dsp/FloatLanes.h"
#include "dsp/NoiseGenerator.h"

#include <cstdint>
#include <emmintrin.h>

namespace velmora::dsp
{

// The left and right noise generators side by side: NoiseGenerator's
// generator and colour filters with each channel in a lane of one register,
// so one draw serves both channels. Each lane takes NoiseGenerator's
// operations in the same order, so it plays the same sequence as a
// NoiseGenerator with its seed. Lanes 2 and 3 run unseeded and stay silent.
class NoiseGeneratorPair
{
public:
    // Sets the brown-noise leak for the rate at which next() is called, clears
    // the colour filters and seeds the two generators.
    void prepare (double sampleRate, std::uint32_t leftSeed, std::uint32_t rightSeed) noexcept
    {
        NoiseGenerator reference;
        reference.prepare (sampleRate, leftSeed);
        brownCoefficient = reference.getBrownCoefficient();
        state = _mm_setr_epi32 ((int) leftSeed, (int) rightSeed, 0, 0);
        reset();
    }

    // Clears the colour filters; the generators run on unseeded.
    void reset() noexcept { b0 = b1 = b2 = b3 = b4 = b5 = b6 = brownState = FloatLanes {}; }

    void setColour (int newColour) noexcept { colour = newColour; }
    int getColour() const noexcept { return colour; }

    // The next sample of the left (lane 0) and right (lane 1) generator.
    FloatLanes next() noexcept
    {
        using floatlanes::splat;

        state = _mm_xor_si128 (state, _mm_slli_epi32 (state, 13));
        state = _mm_xor_si128 (state, _mm_srli_epi32 (state, 17));
        state = _mm_xor_si128 (state, _mm_slli_epi32 (state, 5));
        const FloatLanes w = (FloatLanes) _mm_cvtepi32_ps (state) * splat (1.0f / 2147483648.0f);

        switch (colour)
        {
            case NoiseGenerator::white:
                return w;

            case NoiseGenerator::pink:
            {
                b0 = splat (0.99886f) * b0 + splat (0.0555179f) * w;
                b1 = splat (0.99332f) * b1 + splat (0.0750759f) * w;
                b2 = splat (0.969f) * b2 + splat (0.153852f) * w;
                b3 = splat (0.8665f) * b3 + splat (0.3104856f) * w;
                b4 = splat (0.55f) * b4 + splat (0.5329522f) * w;
                b5 = splat (-0.7616f) * b5 - splat (0.016898f) * w;
                const FloatLanes out = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + splat (0.5362f) * w) * splat (0.11f);
                b6 = splat (0.115926f) * w;
                return out;
            }

            case NoiseGenerator::brown:
            {
                // std::clamp's order of comparisons, so NaN would pass as it does there.
                const FloatLanes walked = brownState + (w - brownState) * splat (brownCoefficient) + splat (0.02f) * w;
                brownState = (FloatLanes) _mm_min_ps (_mm_set1_ps (1.0f), _mm_max_ps (_mm_set1_ps (-1.0f), (__m128) walked));
                return brownState;
            }

            default:
                return FloatLanes {};
        }
    }

private:
    __m128i state = _mm_setr_epi32 ((int) NoiseGenerator::initialSeed, (int) NoiseGenerator::initialSeed, 0, 0);
    int colour = NoiseGenerator::white;
    FloatLanes b0 {}, b1 {}, b2 {}, b3 {}, b4 {}, b5 {}, b6 {};
    FloatLanes brownState {};
    float brownCoefficient = 0.0f;
};

} // namespace velmora::dsp
