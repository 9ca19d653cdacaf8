#pragma once

#include <vector>

namespace velmora::test
{
// How much a change at sample `change` clicks: the largest step between
// neighbouring samples within `window` samples from the change, against the
// larger of the largest steps of the steady stretches of `steady` samples
// before the change and after the window. A change that only moves the
// sound reads about 1 (a change of pitch up to about 1.3); a click reads far
// more. The stretches are cut to the signal.
double clickRatio (const std::vector<float>& signal, int change, int window, int steady);
} // namespace velmora::test
