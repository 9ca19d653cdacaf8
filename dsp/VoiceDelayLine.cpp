#include "dsp/VoiceDelayLine.h"

#include "dsp/CycleTrig.h"
#include "dsp/FloatLanes.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

namespace
{
// The peak follower loses 0.5 % per sample: from full scale it needs about
// 2300 samples of silence to reach the voice's 1e-5 threshold.
constexpr float levelDecay = 0.995f;

// The phaser's four stages sit at these multiples of its swept centre.
constexpr FloatLanes phaserStageRatios { 0.5f, 0.85f, 1.2f, 1.6f };

// std::clamp (x, low, high) on each lane, NaN passing through as it does there.
FloatLanes clampLanes (FloatLanes x, float low, float high) noexcept
{
    const __m128 raised = _mm_max_ps (_mm_set1_ps (low), (__m128) x);
    return (FloatLanes) _mm_min_ps (_mm_set1_ps (high), raised);
}
} // namespace

void VoiceDelayLine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // 40 ms and four samples of interpolation room, to the next power of two
    // so that indices wrap with a mask. The factor is the single-precision
    // value just above 0.04, so 44100 Hz needs 1765 + 4 samples.
    const int needed = (int) std::ceil (sampleRate * 0.0400000028) + 4;
    int size = 1;
    while (size < needed)
        size *= 2;
    buffer.assign ((size_t) size, 0.0f);
    mask = size - 1;

    toneCoefficient = (float) (1.0 - std::exp (-twoPi * 4000.0 / sampleRate));
    lfoIncrement = twoPi * rate / sampleRate;
    turnsPerHz = (float) (0.5 / sampleRate);
    reset();
}

void VoiceDelayLine::reset() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
    stageCoefficients.fill (0.0f);
    stageInputs.fill (0.0f);
    stageOutputs.fill (0.0f);
    phaserMemory = 0.0f;
    phaserCentre = -1.0f;
    lfoPhase = 0.0;
    tone = 0.0f;
    level = 0.0f;
}

float VoiceDelayLine::process (float x) noexcept
{
    if (! enabled || mix <= 0.0f)
    {
        level *= levelDecay;
        return x;
    }

    level = std::max (level * levelDecay, std::abs (x));

    const float s = sinCycles ((float) ((lfoPhase + phaseOffset) * (1.0 / twoPi)));
    lfoPhase += lfoIncrement;
    if (lfoPhase >= twoPi)
        lfoPhase -= twoPi;

    float wet = 0.0f;
    switch (mode)
    {
        case chorus:
        {
            const float delayMs = depth * 8.0f * s + 18.0f;
            wet = readDelayed (delayMs * 0.001f * (float) sampleRate);
            write (x);
            // Darkened and gently rounded, so the doubled voice sits behind the dry one.
            tone += (wet - tone) * toneCoefficient;
            wet = std::tanh (tone * 1.2f) * 0.85f;
            break;
        }
        case flanger:
        {
            const float delayMs = depth * 3.5f * s + 4.0f;
            wet = readDelayed (delayMs * 0.001f * (float) sampleRate);
            // The saturated feedback keeps the line within 1 + |x| at any setting.
            write (std::tanh (wet * feedback) + x);
            break;
        }
        case phaser:
            wet = processPhaser (x, s);
            break;
        default:
            break;
    }

    const float y = x + (wet - x) * mix;
    level = std::max (level, std::abs (y));
    return y;
}

float VoiceDelayLine::processPhaser (float x, float s) noexcept
{
    // About 867 Hz at the middle of the sweep, up to 3.5 times either way.
    const float centre = std::exp (depth * 1.245f * s + 6.765f);
    if (centre != phaserCentre)
    {
        phaserCentre = centre;
        const float top = (float) (0.45 * sampleRate);
        // (1 - tan w) / (1 + tan w) = (cos w - sin w) / (cos w + sin w), with w
        // below a quarter turn: two short polynomials instead of a tangent, for
        // the four stages at once.
        const FloatLanes turns = clampLanes (centre * phaserStageRatios, 20.0f, top) * turnsPerHz;
        const FloatLanes cosine = cycletrig::sinQuarterTurn (floatlanes::splat (0.25f) - turns);
        const FloatLanes sine = cycletrig::sinQuarterTurn (turns);
        _mm_store_ps (stageCoefficients.data(), (__m128) ((cosine - sine) / (cosine + sine)));
    }

    float u = feedback * phaserMemory + x;
    for (size_t i = 0; i < stageCoefficients.size(); ++i)
    {
        const float c = stageCoefficients[i];
        const float y = stageInputs[i] - c * u + c * stageOutputs[i];
        stageInputs[i] = u;
        stageOutputs[i] = y;
        u = y;
    }
    phaserMemory = u;
    return u + x;
}

float VoiceDelayLine::readDelayed (float delaySamples) const noexcept
{
    if (buffer.empty())
        return 0.0f;

    const int size = (int) buffer.size();
    const double d = clampOrLow (delaySamples, 0.0f, (float) (size - 1));
    const double position = writeIndex - d;
    const double whole = std::floor (position);
    const int i = (int) whole;
    const int index = (size + i % size) & mask;
    const float a = buffer[(size_t) index];
    const float b = buffer[(size_t) ((index + 1) & mask)];
    return a + (b - a) * (float) (position - whole);
}

} // namespace velmora::dsp
