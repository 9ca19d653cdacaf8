#pragma once

#include <cmath>

namespace velmora::test
{
// The equal-tempered frequency of a MIDI note (A4 = 69 = 440 Hz); fractional
// notes lie between.
inline double noteHz (double note) { return 440.0 * std::exp2 ((note - 69.0) / 12.0); }
} // namespace velmora::test
