#pragma once

#include "dsp/Fades.h"

namespace velmora::dsp
{

// wrapUnit (phase + increment), without the floor (a library call on SSE2)
// while the sum stays inside 0..1, as it does on nearly every sample. Adding 0
// turns -0 into +0, as the floor's subtraction does.
inline float advanceWrapped (float phase, float increment) noexcept
{
    const float next = phase + increment;
    return next >= 0.0f && next < 1.0f ? next + 0.0f : wrapUnit (next);
}

} // namespace velmora::dsp
