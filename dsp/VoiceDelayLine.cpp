#include "dsp/VoiceDelayLine.h"

#include "dsp/CycleTrig.h"
#include "dsp/ExpPair.h"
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

    const float s = sinCycles (nextLfoTurns());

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

inline float VoiceDelayLine::nextLfoTurns() noexcept
{
    const auto turns = (float) ((lfoPhase + phaseOffset) * (1.0 / twoPi));
    lfoPhase += lfoIncrement;
    if (lfoPhase >= twoPi)
        lfoPhase -= twoPi;
    return turns;
}

// The four stages' coefficients for a sweep centre in Hz.
[[gnu::always_inline]] inline FloatLanes VoiceDelayLine::stageCoefficientsFor (float centre) const noexcept
{
    const float top = (float) (0.45 * sampleRate);
    // (1 - tan w) / (1 + tan w) = (cos w - sin w) / (cos w + sin w), with w
    // below a quarter turn: two short polynomials instead of a tangent, for
    // the four stages at once.
    const FloatLanes turns = clampLanes (centre * phaserStageRatios, 20.0f, top) * turnsPerHz;
    const FloatLanes cosine = cycletrig::sinQuarterTurn (floatlanes::splat (0.25f) - turns);
    const FloatLanes sine = cycletrig::sinQuarterTurn (turns);
    return (cosine - sine) / (cosine + sine);
}

float VoiceDelayLine::processPhaser (float x, float s) noexcept
{
    // About 867 Hz at the middle of the sweep, up to 3.5 times either way.
    const float centre = std::exp (depth * 1.245f * s + 6.765f);
    if (centre != phaserCentre)
    {
        phaserCentre = centre;
        _mm_store_ps (stageCoefficients.data(), (__m128) stageCoefficientsFor (centre));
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

bool VoiceDelayLine::canPairPhasers (const VoiceDelayLine& left, const VoiceDelayLine& right) noexcept
{
    return left.mode == phaser && right.mode == phaser && left.depth == right.depth && left.feedback == right.feedback
           && left.mix == right.mix && left.lfoIncrement == right.lfoIncrement && left.sampleRate == right.sampleRate;
}

void VoiceDelayLine::processPair (VoiceDelayLine& left, VoiceDelayLine& right, float* leftSamples, float* rightSamples,
                                  int numSamples) noexcept
{
    const bool running = left.enabled && right.enabled && left.mix > 0.0f && right.mix > 0.0f;
    if (running && canPairPhasers (left, right))
    {
        processPhaserPair (left, right, leftSamples, rightSamples, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        leftSamples[i] = left.process (leftSamples[i]);
        rightSamples[i] = right.process (rightSamples[i]);
    }
}

namespace
{
inline FloatLanes maxLanes (FloatLanes a, FloatLanes b) noexcept
{
    return (FloatLanes) _mm_max_ps ((__m128) a, (__m128) b);
}

// sinCycles on each lane, the same operations so the same bits, for turns
// within 2^22 of zero (where sinCycles needs no special case).
inline FloatLanes sinCyclesLanes (FloatLanes turns) noexcept
{
    using floatlanes::splat;
    const FloatLanes bias = splat (cycletrig::roundingBias);
    const FloatLanes r = turns - ((turns + bias) - bias);
    // The outer quarters fold inward: r above 1/4 becomes 1/2 - r, below -1/4 -1/2 - r.
    const LaneMask above = r > splat (0.25f);
    const LaneMask below = r < splat (-0.25f);
    const LaneMask folded = (above & (LaneMask) (splat (0.5f) - r)) | (below & (LaneMask) (splat (-0.5f) - r));
    return cycletrig::sinQuarterTurn ((FloatLanes) (folded | (~(above | below) & (LaneMask) r)));
}

// One first-order all-pass of the phaser on each lane, as processPhaser() runs it.
[[gnu::always_inline]] inline FloatLanes allPassStep (FloatLanes& input, FloatLanes& output, FloatLanes c, FloatLanes u) noexcept
{
    const FloatLanes y = input - c * u + c * output;
    input = u;
    output = y;
    return y;
}

inline bool bothWithinFoldRange (float a, float b) noexcept
{
    constexpr float limit = 4194304.0f;
    return std::abs (a) < limit && std::abs (b) < limit;
}
} // namespace

void VoiceDelayLine::processPhaserPair (VoiceDelayLine& left, VoiceDelayLine& right, float* leftSamples,
                                        float* rightSamples, int numSamples) noexcept
{
    using floatlanes::splat;
    // Per stage, the left unit's value in lane 0 and the right one's in lane 1;
    // lanes 2 and 3 carry zeros along. Named one by one, so that they stay in
    // registers through the loop.
    const auto pairOf = [] (float l, float r) { return FloatLanes { l, r, 0.0f, 0.0f }; };
    const auto stagePair = [&pairOf] (const std::array<float, 4>& l, const std::array<float, 4>& r, size_t n) {
        return pairOf (l[n], r[n]);
    };
    FloatLanes in0 = stagePair (left.stageInputs, right.stageInputs, 0), out0 = stagePair (left.stageOutputs, right.stageOutputs, 0);
    FloatLanes in1 = stagePair (left.stageInputs, right.stageInputs, 1), out1 = stagePair (left.stageOutputs, right.stageOutputs, 1);
    FloatLanes in2 = stagePair (left.stageInputs, right.stageInputs, 2), out2 = stagePair (left.stageOutputs, right.stageOutputs, 2);
    FloatLanes in3 = stagePair (left.stageInputs, right.stageInputs, 3), out3 = stagePair (left.stageOutputs, right.stageOutputs, 3);

    FloatLanes leftCoefficients = (FloatLanes) _mm_load_ps (left.stageCoefficients.data());
    FloatLanes rightCoefficients = (FloatLanes) _mm_load_ps (right.stageCoefficients.data());
    // l0 r0 l1 r1 and l2 r2 l3 r3: stages 0 and 2 in the low lanes, 1 and 3 in the high ones.
    FloatLanes c01 = (FloatLanes) _mm_unpacklo_ps ((__m128) leftCoefficients, (__m128) rightCoefficients);
    FloatLanes c23 = (FloatLanes) _mm_unpackhi_ps ((__m128) leftCoefficients, (__m128) rightCoefficients);
    const auto highHalf = [] (FloatLanes x) { return (FloatLanes) _mm_movehl_ps ((__m128) x, (__m128) x); };

    float leftCentre = left.phaserCentre, rightCentre = right.phaserCentre;
    FloatLanes memory = pairOf (left.phaserMemory, right.phaserMemory);
    FloatLanes level = pairOf (left.level, right.level);
    const FloatLanes sweep = splat (left.depth * 1.245f);
    const FloatLanes feedback = splat (left.feedback);
    const FloatLanes mix = splat (left.mix);

    for (int i = 0; i < numSamples; ++i)
    {
        const FloatLanes x = pairOf (leftSamples[i], rightSamples[i]);
        level = maxLanes (floatlanes::absOf (x), level * splat (levelDecay));

        // As processPhaser() sweeps, with both sines and both exponentials in one step.
        const float leftTurns = left.nextLfoTurns();
        const float rightTurns = right.nextLfoTurns();
        const FloatLanes s = bothWithinFoldRange (leftTurns, rightTurns) ? sinCyclesLanes (pairOf (leftTurns, rightTurns))
                                                                         : pairOf (sinCycles (leftTurns), sinCycles (rightTurns));
        const FloatLanes sweeps = sweep * s + splat (6.765f);
        const FloatLanes centres = (FloatLanes) expPair (sweeps[0], sweeps[1]);
        if (centres[0] != leftCentre || centres[1] != rightCentre)
        {
            leftCentre = centres[0];
            rightCentre = centres[1];
            leftCoefficients = left.stageCoefficientsFor (leftCentre);
            rightCoefficients = right.stageCoefficientsFor (rightCentre);
            c01 = (FloatLanes) _mm_unpacklo_ps ((__m128) leftCoefficients, (__m128) rightCoefficients);
            c23 = (FloatLanes) _mm_unpackhi_ps ((__m128) leftCoefficients, (__m128) rightCoefficients);
        }

        const FloatLanes u0 = feedback * memory + x;
        const FloatLanes u1 = allPassStep (in0, out0, c01, u0);
        const FloatLanes u2 = allPassStep (in1, out1, highHalf (c01), u1);
        const FloatLanes u3 = allPassStep (in2, out2, c23, u2);
        memory = allPassStep (in3, out3, highHalf (c23), u3);

        const FloatLanes wet = memory + x;
        const FloatLanes y = x + (wet - x) * mix;
        level = maxLanes (floatlanes::absOf (y), level);
        leftSamples[i] = y[0];
        rightSamples[i] = y[1];
    }

    _mm_store_ps (left.stageCoefficients.data(), (__m128) leftCoefficients);
    _mm_store_ps (right.stageCoefficients.data(), (__m128) rightCoefficients);
    left.phaserCentre = leftCentre;
    right.phaserCentre = rightCentre;
    const auto store = [&left, &right] (FloatLanes in, FloatLanes out, size_t n) {
        left.stageInputs[n] = in[0];
        right.stageInputs[n] = in[1];
        left.stageOutputs[n] = out[0];
        right.stageOutputs[n] = out[1];
    };
    store (in0, out0, 0);
    store (in1, out1, 1);
    store (in2, out2, 2);
    store (in3, out3, 3);
    left.phaserMemory = memory[0];
    right.phaserMemory = memory[1];
    left.level = level[0];
    right.level = level[1];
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
