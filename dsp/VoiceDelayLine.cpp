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

// One first-order all-pass stage of the phaser, for one unit's float or a
// pair's lanes: the output u gives the next stage. The previous memories'
// share comes first: it is ready before u, which then waits for one product
// and one difference per stage only.
template <typename Value>
[[gnu::always_inline]] inline Value allPassStep (Value& input, Value& output, Value c, Value u) noexcept
{
    const Value y = (input + c * output) - c * u;
    input = u;
    output = y;
    return y;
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
    highestStageHz = (float) (0.45 * sampleRate);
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

inline float VoiceDelayLine::lfoTurnsThenStep (double& phase, double increment, double offset) noexcept
{
    const auto turns = (float) ((phase + offset) * (1.0 / twoPi));
    phase += increment;
    if (phase >= twoPi)
        phase -= twoPi;
    return turns;
}

inline float VoiceDelayLine::nextLfoTurns() noexcept
{
    return lfoTurnsThenStep (lfoPhase, lfoIncrement, phaseOffset);
}

// The four stages' coefficients for a sweep centre in Hz.
[[gnu::always_inline]] inline FloatLanes VoiceDelayLine::stageCoefficientsFor (float centre) const noexcept
{
    const float top = highestStageHz;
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
        u = allPassStep (stageInputs[i], stageOutputs[i], stageCoefficients[i], u);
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
} // namespace

void VoiceDelayLine::processPhaserPair (VoiceDelayLine& left, VoiceDelayLine& right, float* leftSamples,
                                        float* rightSamples, int numSamples) noexcept
{
    // The sweep hangs on the LFO alone, so it is worked out a run of samples
    // ahead, two samples of both units per step, and the all-pass loop then
    // only reads its coefficients.
    alignas (16) SweptCoefficients swept[sweepRun];
    for (int start = 0; start < numSamples; start += sweepRun)
    {
        const int count = std::min (sweepRun, numSamples - start);
        sweepPair (left, right, swept, count);
        runAllPassPair (left, right, swept, leftSamples + start, rightSamples + start, count);
    }
}

void VoiceDelayLine::sweepPair (VoiceDelayLine& left, VoiceDelayLine& right, SweptCoefficients* swept, int count) noexcept
{
    using floatlanes::splat;
    // Per sample: the left and right turns, then centres, side by side; a
    // lone last sample fills the spare lanes with a quiet angle.
    alignas (16) float turns[2 * sweepRun + 2];
    alignas (16) float centres[2 * sweepRun + 2];
    // The phases in locals: the two units could be one object as far as the
    // compiler knows, which would keep each step waiting on the other's store.
    double leftPhase = left.lfoPhase, rightPhase = right.lfoPhase;
    const double leftOffset = left.phaseOffset, rightOffset = right.phaseOffset;
    const double increment = left.lfoIncrement;
    for (int i = 0; i < count; ++i)
    {
        turns[2 * i] = lfoTurnsThenStep (leftPhase, increment, leftOffset);
        turns[2 * i + 1] = lfoTurnsThenStep (rightPhase, increment, rightOffset);
    }
    left.lfoPhase = leftPhase;
    right.lfoPhase = rightPhase;
    if ((count & 1) != 0)
        turns[2 * count] = turns[2 * count + 1] = 0.0f;

    // As processPhaser() sweeps, with two samples' sines and exponentials in one step.
    const FloatLanes sweep = splat (left.depth * 1.245f);
    for (int i = 0; i < count; i += 2)
    {
        const FloatLanes t = (FloatLanes) _mm_load_ps (turns + 2 * i);
        _mm_store_ps (centres + 2 * i, expFour ((__m128) (sweep * sinCycles (t) + splat (6.765f))));
    }

    float leftCentre = left.phaserCentre, rightCentre = right.phaserCentre;
    FloatLanes leftCoefficients = (FloatLanes) _mm_load_ps (left.stageCoefficients.data());
    FloatLanes rightCoefficients = (FloatLanes) _mm_load_ps (right.stageCoefficients.data());
    for (int i = 0; i < count; ++i)
    {
        if (centres[2 * i] != leftCentre || centres[2 * i + 1] != rightCentre)
        {
            leftCentre = centres[2 * i];
            rightCentre = centres[2 * i + 1];
            leftCoefficients = left.stageCoefficientsFor (leftCentre);
            rightCoefficients = right.stageCoefficientsFor (rightCentre);
        }
        // l0 r0 l1 r1 and l2 r2 l3 r3: stages 0 and 2 in the low lanes, 1 and 3 in the high ones.
        swept[i].first = (FloatLanes) _mm_unpacklo_ps ((__m128) leftCoefficients, (__m128) rightCoefficients);
        swept[i].second = (FloatLanes) _mm_unpackhi_ps ((__m128) leftCoefficients, (__m128) rightCoefficients);
    }
    _mm_store_ps (left.stageCoefficients.data(), (__m128) leftCoefficients);
    _mm_store_ps (right.stageCoefficients.data(), (__m128) rightCoefficients);
    left.phaserCentre = leftCentre;
    right.phaserCentre = rightCentre;
}

void VoiceDelayLine::runAllPassPair (VoiceDelayLine& left, VoiceDelayLine& right, const SweptCoefficients* swept,
                                     float* leftSamples, float* rightSamples, int count) noexcept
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
    const auto highHalf = [] (FloatLanes x) { return (FloatLanes) _mm_movehl_ps ((__m128) x, (__m128) x); };

    FloatLanes memory = pairOf (left.phaserMemory, right.phaserMemory);
    FloatLanes level = pairOf (left.level, right.level);
    const FloatLanes feedback = splat (left.feedback);
    const FloatLanes mix = splat (left.mix);

    for (int i = 0; i < count; ++i)
    {
        const FloatLanes x = pairOf (leftSamples[i], rightSamples[i]);
        level = maxLanes (floatlanes::absOf (x), level * splat (levelDecay));

        const FloatLanes c01 = swept[i].first;
        const FloatLanes c23 = swept[i].second;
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
    const double d = clampToRange (delaySamples, 0.0f, (float) (size - 1));
    const double position = writeIndex - d;
    const double whole = std::floor (position);
    const int i = (int) whole;
    const int index = (size + i % size) & mask;
    const float a = buffer[(size_t) index];
    const float b = buffer[(size_t) ((index + 1) & mask)];
    return a + (b - a) * (float) (position - whole);
}

} // namespace velmora::dsp
