#pragma once

#include <bit>
#include <cstdint>

namespace velmora::test
{
// A float's bit pattern and back: equality of patterns tells -0 from 0 and
// one NaN from another, where == would not.
inline std::uint32_t bitsOf (float x) { return std::bit_cast<std::uint32_t> (x); }
inline float fromBits (std::uint32_t bits) { return std::bit_cast<float> (bits); }
inline bool sameBits (float a, float b) { return bitsOf (a) == bitsOf (b); }
} // namespace velmora::test
