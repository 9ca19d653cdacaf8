#pragma once

// Matrix indices the routing tests aim at, written out by hand so that a
// reordered source or destination table shows.

namespace velmora::test
{

inline constexpr int kLfo1 = 5;   // source "lfo 1"
inline constexpr int kCutoff = 1; // destination "cutoff"
inline constexpr int kDrive = 2;  // destination "drive"

} // namespace velmora::test
