#include "dsp/BitCrusher.h"

#include "dsp/RangeClamp.h"
#include "dsp/RoundHalfAway.h"
#include "dsp/StereoBlock.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

void BitCrusher::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    reset();
}

void BitCrusher::reset() noexcept
{
    heldLeft = heldRight = 0.0f;
    holdPhase = 0.0f;
    previousDitherLeft = previousDitherRight = 0.0f;
    hasHeld = false;
    randomState = seed;
}

void BitCrusher::setEnabled (bool shouldBeEnabled) noexcept
{
    if (shouldBeEnabled != enabled)
        reset();
    enabled = shouldBeEnabled;
}

void BitCrusher::setBits (float newBits) noexcept
{
    const float clamped = clampToRange (newBits, 4.0f, 16.0f);
    if (clamped == bits)
        return;
    bits = clamped;
    levels = std::exp2 (bits - 1.0f);
    step = 1.0f / levels;
}

void BitCrusher::setRateHz (float hz) noexcept { rateHz = clampToRange (hz, 100.0f, 96000.0f); }
void BitCrusher::setJitter (float newJitter) noexcept { jitter = clampToRange (newJitter, 0.0f, 1.0f); }
void BitCrusher::setMix (float newMix) noexcept { mix = clampToRange (newMix, 0.0f, 1.0f); }

std::uint32_t BitCrusher::nextRandom() noexcept
{
    auto x = randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState = x;
    return x;
}

// Uniform in [0, 1) from the generator's low 24 bits.
float BitCrusher::nextUnit() noexcept
{
    return (float) (nextRandom() & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

inline float BitCrusher::quantise (float x, float& previousDither) noexcept
{
    if (levels < 1.0f)
        return 0.0f;

    if (dither)
    {
        // Triangular dither, minus the last one: its spectrum leans away from
        // the bass, where a bass synth has most of its energy.
        const float u1 = nextUnit();
        const float u2 = nextUnit();
        const float d = (u1 + u2 - 1.0f) * step * 0.5f;
        x = x + d - previousDither;
        previousDither = d;
    }

    return std::clamp (roundHalfAwayFromZero (x / step) * step, -1.0f, 1.0f);
}

void BitCrusher::process (float& left, float& right) noexcept
{
    if (! enabled || mix <= 0.0f)
        return;

    float clockFactor = 1.0f;
    if (jitter > 0.0f)
        clockFactor = (nextUnit() - 0.5f) * 1.5f * jitter + 1.0f;

    holdPhase += clockFactor * rateHz / (float) sampleRate;
    if (holdPhase >= 1.0f || ! hasHeld)
    {
        holdPhase -= std::floor (holdPhase);
        heldLeft = quantise (left, previousDitherLeft);
        heldRight = quantise (right, previousDitherRight);
        hasHeld = true;
    }

    left += (heldLeft - left) * mix;
    right += (heldRight - right) * mix;
}

void BitCrusher::processBlock (float* left, float* right, int numSamples) noexcept
{
    forEachStereoSample (left, right, numSamples, [this] (float& l, float& r) { process (l, r); });
}

} // namespace velmora::dsp
