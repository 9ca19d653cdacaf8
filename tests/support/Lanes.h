#pragma once

#include "dsp/FloatLanes.h"

namespace velmora::test
{
// One lane of a packed value (an SSE register is the same type).
inline float lane (velmora::dsp::FloatLanes x, int index) { return x[index]; }
} // namespace velmora::test
