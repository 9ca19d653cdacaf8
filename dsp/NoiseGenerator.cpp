#include "dsp/NoiseGenerator.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

void NoiseGenerator::prepare (double sampleRate, std::uint32_t seed) noexcept
{
    // The brown leak pulls the walk back to 0 below about 16 Hz.
    brownCoefficient = (float) std::clamp (2.0 * 3.141592653589793 * 16.0 / std::max (sampleRate, 1.0), 0.0, 1.0);
    state = seed;
    reset();
}

void NoiseGenerator::reset() noexcept
{
    b0 = b1 = b2 = b3 = b4 = b5 = b6 = 0.0f;
    brownState = 0.0f;
}

float NoiseGenerator::next() noexcept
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
