#pragma once

#include "dsp/FloatLanes.h"
#include "dsp/NoiseGenerator.h"

#include <cstdint>
#include <emmintrin.h>

namespace velmora::dsp
{

// The pair's filter constants. Deliberately not const: GCC folds a constant
// vector back into a scalar load and a shuffle at each use, where an
// arithmetic instruction takes a variable from memory in itself. Never written.
struct NoisePairConstants
{
    FloatLanes toUnit = floatlanes::splat (1.0f / 2147483648.0f);
    FloatLanes pole[6] { floatlanes::splat (0.99886f), floatlanes::splat (0.99332f), floatlanes::splat (0.969f),
                         floatlanes::splat (0.8665f), floatlanes::splat (0.55f), floatlanes::splat (-0.7616f) };
    FloatLanes gain[6] { floatlanes::splat (0.0555179f), floatlanes::splat (0.0750759f), floatlanes::splat (0.153852f),
                         floatlanes::splat (0.3104856f), floatlanes::splat (0.5329522f), floatlanes::splat (0.016898f) };
    FloatLanes direct = floatlanes::splat (0.5362f);
    FloatLanes output = floatlanes::splat (0.11f);
    FloatLanes held = floatlanes::splat (0.115926f);
};
inline NoisePairConstants noisePairConstants;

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
        const FloatLanes w = (FloatLanes) _mm_cvtepi32_ps (state) * noisePairConstants.toUnit;

        switch (colour)
        {
            case NoiseGenerator::white:
                return w;

            case NoiseGenerator::pink:
            {
                const auto& c = noisePairConstants;
                b0 = c.pole[0] * b0 + c.gain[0] * w;
                b1 = c.pole[1] * b1 + c.gain[1] * w;
                b2 = c.pole[2] * b2 + c.gain[2] * w;
                b3 = c.pole[3] * b3 + c.gain[3] * w;
                b4 = c.pole[4] * b4 + c.gain[4] * w;
                b5 = c.pole[5] * b5 - c.gain[5] * w;
                const FloatLanes out = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + c.direct * w) * c.output;
                b6 = c.held * w;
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
