#include "dsp/PeakLimiter.h"

#include "dsp/RangeClamp.h"
#include "dsp/StereoBlock.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

void PeakLimiter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    updateReleaseCoefficient();
    gain = 1.0f;
}

void PeakLimiter::setCeilingDb (float decibels) noexcept
{
    ceilingDb = std::isfinite (decibels) ? clampToRange (decibels, -12.0f, 0.0f) : defaultCeilingDb;
    ceilingGain = std::pow (10.0f, ceilingDb / 20.0f);
}

void PeakLimiter::setReleaseMs (float milliseconds) noexcept
{
    releaseMs = std::isfinite (milliseconds) ? clampToRange (milliseconds, 10.0f, 500.0f) : defaultReleaseMs;
    updateReleaseCoefficient();
}

void PeakLimiter::updateReleaseCoefficient() noexcept
{
    releaseCoefficient = (float) (1.0 - std::exp (-1.0 / std::max (1.0, sampleRate * releaseMs * 0.001)));
}

void PeakLimiter::process (float& left, float& right) noexcept
{
    if (! enabled)
        return;

    if (! std::isfinite (left))
        left = 0.0f;
    if (! std::isfinite (right))
        right = 0.0f;

    const float peak = std::max (std::abs (left), std::abs (right));
    const float target = peak > ceilingGain && peak > 0.0f ? ceilingGain / peak : 1.0f;
    if (gain > target)
        gain = target;
    else
        gain += (target - gain) * releaseCoefficient;

    left = std::clamp (left * gain, -ceilingGain, ceilingGain);
    right = std::clamp (right * gain, -ceilingGain, ceilingGain);
}

void PeakLimiter::processBlock (float* left, float* right, int numSamples) noexcept
{
    forEachStereoSample (left, right, numSamples, [this] (float& l, float& r) { process (l, r); });
}

} // namespace velmora::dsp
