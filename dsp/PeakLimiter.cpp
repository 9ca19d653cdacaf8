/*
 * Holds the limiter's settings and its per-sample gain law. The setters clamp their input and work
 * out the values the gain law needs, a linear ceiling and a release coefficient. process and
 * processBlock both run the same inline limit step, so a block gives the same bits as repeated
 * process calls.
 */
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
    // The ceiling in dB becomes a linear gain: -0.3 dB gives 10^(-0.015), about 0.966.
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
    // A one-pole step per sample. At 80 ms and 44100 Hz there are 3528 samples, so the coefficient
    // is 1 - e^(-1/3528), about 0.000283. The max keeps the time constant at one sample or more.
    releaseCoefficient = (float) (1.0 - std::exp (-1.0 / std::max (1.0, sampleRate * releaseMs * 0.001)));
}

namespace
{
// One sample through the limiter, its gain carried by the caller.
[[gnu::always_inline]] inline void limit (float& left, float& right, float& gain, float ceiling, float release) noexcept
{
    // Non-finite samples become silence, so a NaN never reaches the peak or the gain.
    if (! std::isfinite (left))
        left = 0.0f;
    if (! std::isfinite (right))
        right = 0.0f;

    const float peak = std::max (std::abs (left), std::abs (right));
    // With a peak of 2 and a ceiling of 0.966, the target is 0.483. The gain falls to it at once,
    // then recovers by the release fraction of the gap each sample.
    const float target = peak > ceiling && peak > 0.0f ? ceiling / peak : 1.0f;
    if (gain > target)
        gain = target;
    else
        gain += (target - gain) * release;

    left = std::clamp (left * gain, -ceiling, ceiling);
    right = std::clamp (right * gain, -ceiling, ceiling);
}
} // namespace

void PeakLimiter::process (float& left, float& right) noexcept
{
    if (enabled)
        limit (left, right, gain, ceilingGain, releaseCoefficient);
}

// The gain and settings in locals for the block: the stores to the buffer
// could change them as far as the compiler can tell.
void PeakLimiter::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (! enabled)
        return;
    float running = gain;
    const float ceiling = ceilingGain, release = releaseCoefficient;
    forEachStereoSample (left, right, numSamples,
                         [&running, ceiling, release] (float& l, float& r) { limit (l, r, running, ceiling, release); });
    // The gain is written back so that the next block starts where this one ended.
    gain = running;
}

} // namespace velmora::dsp
