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

} // namespace velmora::dsp
