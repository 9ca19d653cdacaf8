#pragma once

namespace velmora::dsp
{

// Runs a per-sample stereo step over a block, in place. The samples pass
// through locals, so that the stores to the buffer cannot alias the state the
// step keeps, which can then stay in registers across the loop.
template <typename Step>
[[gnu::always_inline]] inline void forEachStereoSample (float* left, float* right, int numSamples, Step&& step) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        float l = left[i];
        float r = right[i];
        step (l, r);
        left[i] = l;
        right[i] = r;
    }
}

} // namespace velmora::dsp
