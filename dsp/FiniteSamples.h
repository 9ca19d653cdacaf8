#pragma once

#include <bit>
#include <cstdint>

namespace velmora::dsp
{

// Whether every sample of a run is finite. Integer work only, which the
// compiler runs several samples at a time: cheap enough to look over a whole
// block or chunk once.
inline bool allFinite (const float* samples, int count) noexcept
{
    // An exponent of all ones (infinity or NaN) carries into the top bit when
    // one more exponent step is added; no finite value does.
    std::uint32_t carried = 0;
    for (int i = 0; i < count; ++i)
        carried |= (std::bit_cast<std::uint32_t> (samples[i]) & 0x7f800000u) + 0x00800000u;
    return (carried & 0x80000000u) == 0;
}

} // namespace velmora::dsp
