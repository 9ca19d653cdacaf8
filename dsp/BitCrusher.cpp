#include "dsp/BitCrusher.h"

#include "dsp/FloatLanes.h"
#include "dsp/RangeClamp.h"
#include "dsp/RoundHalfAway.h"
#include "dsp/StereoBlock.h"

#include <emmintrin.h>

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

namespace
{
// std::floor for a phase that is never negative: below 2^23 its whole part
// is what truncation gives, from there on (and for NaN) the value itself.
float wholePartOfNonNegative (float x) noexcept
{
    return x < 8388608.0f ? (float) (int) x : x;
}
} // namespace

void BitCrusher::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (! enabled || mix <= 0.0f)
        return;

    // Dither draws from the random sequence only when a value is renewed: that
    // path keeps the per-sample branch.
    if (dither || levels < 1.0f)
    {
        forEachStereoSample (left, right, numSamples, [this] (float& l, float& r) { process (l, r); });
        return;
    }

    // Speed path (P2, P5: the crusher without dither): part of steps of P2 −7 % and −10 % in instructions.
    // Without dither both channels of two samples are quantised at once, in
    // one register, and the renewals only pick the new or the held values:
    // the hold clock's irregular pattern then costs no mispredicted branch.
    float phase = holdPhase;
    bool renewedBefore = hasHeld;
    FloatLanes heldPair { heldLeft, heldRight, heldLeft, heldRight };
    const auto rate = (float) sampleRate;
    const float steadyIncrement = rateHz / rate;
    const FloatLanes stepLanes = floatlanes::splat (step);
    const FloatLanes mixLanes = floatlanes::splat (mix);

    // One step of the hold clock: whether this sample renews the held values.
    const auto clockRenews = [&]() {
        float increment = steadyIncrement;
        if (jitter > 0.0f)
            increment = ((nextUnit() - 0.5f) * 1.5f * jitter + 1.0f) * rateHz / rate;

        phase += increment;
        const bool renew = phase >= 1.0f || ! renewedBefore;
        phase -= wholePartOfNonNegative (phase);
        renewedBefore = true;
        return renew;
    };
    const auto crushed = [&stepLanes] (FloatLanes x) {
        const FloatLanes quantised = roundHalfAwayFromZero (x / stepLanes) * stepLanes;
        return (FloatLanes) _mm_min_ps (_mm_set1_ps (1.0f), _mm_max_ps (_mm_set1_ps (-1.0f), (__m128) quantised));
    };
    // The new values where the clock renewed, the held ones elsewhere.
    const auto pick = [] (bool renew, FloatLanes fresh, FloatLanes held) {
        const __m128 take = _mm_castsi128_ps (_mm_set1_epi32 (renew ? -1 : 0));
        return (FloatLanes) _mm_or_ps (_mm_and_ps (take, (__m128) fresh), _mm_andnot_ps (take, (__m128) held));
    };

    int i = 0;
    for (; i + 1 < numSamples; i += 2)
    {
        const bool renewFirst = clockRenews();
        const bool renewSecond = clockRenews();

        const FloatLanes x { left[i], right[i], left[i + 1], right[i + 1] };
        const FloatLanes fresh = crushed (x);
        // The first sample's pair in both halves, then the second's renewal on the upper one.
        const FloatLanes first = pick (renewFirst, (FloatLanes) _mm_movelh_ps ((__m128) fresh, (__m128) fresh), heldPair);
        const FloatLanes both = pick (renewSecond, fresh, first);
        heldPair = (FloatLanes) _mm_movehl_ps ((__m128) both, (__m128) both);

        const FloatLanes y = x + (floatlanes::lowHalfOf (first, both) - x) * mixLanes;
        left[i] = y[0];
        right[i] = y[1];
        left[i + 1] = y[2];
        right[i + 1] = y[3];
    }
    if (i < numSamples)
    {
        const bool renew = clockRenews();
        const FloatLanes x { left[i], right[i], 0.0f, 0.0f };
        heldPair = pick (renew, crushed (x), heldPair);
        const FloatLanes y = x + (heldPair - x) * mixLanes;
        left[i] = y[0];
        right[i] = y[1];
    }

    holdPhase = phase;
    hasHeld = renewedBefore;
    heldLeft = heldPair[0];
    heldRight = heldPair[1];
}

} // namespace velmora::dsp
