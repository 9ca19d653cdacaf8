#include "dsp/PlateReverb.h"

#include "dsp/CycleTrig.h"
#include "dsp/Fades.h"
#include "dsp/FloatLanes.h"
#include "dsp/RangeClamp.h"
#include "dsp/StereoBlock.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <utility>

namespace velmora::dsp
{

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// The lengths below are in samples at the design rate.
struct DiffuserRow
{
    int length;
    float coefficient;
};

constexpr std::array<DiffuserRow, 4> kDiffusers { {
    { 142, 0.75f },
    { 107, 0.75f },
    { 379, 0.625f },
    { 277, 0.625f },
} };

struct TankRow
{
    int allpass1, delay1, allpass2, delay2;
};

constexpr TankRow kHalfA { 672, 4453, 1800, 3720 };
constexpr TankRow kHalfB { 908, 4217, 2656, 3163 };

enum class TankLine
{
    aDelay1,
    aAllpass2,
    aDelay2,
    bDelay1,
    bAllpass2,
    bDelay2
};

struct TapRow
{
    TankLine line;
    int length;
    float sign;
};

constexpr std::array<TapRow, 7> kLeftTaps { {
    { TankLine::bDelay1, 266, 1.0f },
    { TankLine::bDelay1, 2974, 1.0f },
    { TankLine::bAllpass2, 1913, -1.0f },
    { TankLine::bDelay2, 1996, 1.0f },
    { TankLine::aDelay1, 1990, -1.0f },
    { TankLine::aAllpass2, 187, -1.0f },
    { TankLine::aDelay2, 1066, -1.0f },
} };

constexpr std::array<TapRow, 7> kRightTaps { {
    { TankLine::aDelay1, 353, 1.0f },
    { TankLine::aDelay1, 3627, 1.0f },
    { TankLine::aAllpass2, 1228, -1.0f },
    { TankLine::aDelay2, 2673, 1.0f },
    { TankLine::bDelay1, 2111, -1.0f },
    { TankLine::bAllpass2, 335, -1.0f },
    { TankLine::bDelay2, 121, -1.0f },
} };

constexpr float tapGain = 0.6f;
constexpr float allpass1Coefficient = -0.7f;
constexpr float maximumPredelaySeconds = 0.2f;
constexpr float modulationSamplesAtDesignRate = 8.0f;
constexpr float modulationPhaseSpread = 2.094f; // about a third of a cycle between the halves
constexpr float turnsPerRadian = 0.159154943f;   // 1 / 2 pi, as sinRadians takes it
constexpr float settingThreshold = 1.0e-6f;
// How long switching on or off, the mix and the decay take to reach the sound.
constexpr double moveSeconds = 0.005;

// Extra room behind a modulated allpass, so that its swing never reads past
// the oldest sample.
constexpr int modulatedHeadroom = 32;
constexpr int lineHeadroom = 4;

// The line a tap reads, of the two halves.
template <typename Line, typename Half>
const Line& tankLine (const Half& a, const Half& b, TankLine line) noexcept
{
    switch (line)
    {
        case TankLine::aDelay1: return (a.delay1);
        case TankLine::aAllpass2: return (a.allpass2);
        case TankLine::aDelay2: return (a.delay2);
        case TankLine::bDelay1: return (b.delay1);
        case TankLine::bAllpass2: return (b.allpass2);
        case TankLine::bDelay2: return (b.delay2);
    }
    return (a.delay1);
}

// One all-pass step, for a sample or four side by side: v = x - g d goes into
// the line and v g + d comes out.
template <typename Value>
inline Value allpassStep (Value x, Value delayed, Value g, Value& intoLine) noexcept
{
    intoLine = x - delayed * g;
    return intoLine * g + delayed;
}

// A line as a chunk's loop walks it, copied into locals: the loop stores
// floats through the line, which the compiler would otherwise have to assume
// may change the coefficients kept beside it.
struct LineRun
{
    float* data;
    std::uint32_t mask;
    std::uint32_t delay;

    float at (std::uint32_t position) const noexcept { return data[position & mask]; }
    void put (std::uint32_t position, float x) const noexcept { data[position & mask] = x; }

    // As a plain delay: the read follows the write.
    float delayed (float x, std::uint32_t position) const noexcept
    {
        put (position, x);
        return at (position + 1u - delay);
    }
};

struct AllpassRun : LineRun
{
    float g;

    float process (float x, std::uint32_t position) const noexcept
    {
        return step (x, at (position - delay), position);
    }

    // Read between samples, `offset` samples further back than the delay.
    // The distance back is always positive (the swing is far shorter than
    // the line), so truncation is its floor.
    float processModulated (float x, float offset, std::uint32_t position) const noexcept
    {
        const float back = (float) delay + offset;
        const int wholeSamples = (int) back;
        const float whole = (float) wholeSamples;
        const std::uint32_t newer = position - (std::uint32_t) wholeSamples;
        const float atNewer = at (newer);
        const float atOlder = at (newer - 1u);
        return step (x, atNewer + (atOlder - atNewer) * (back - whole), position);
    }

    float step (float x, float delayedSample, std::uint32_t position) const noexcept
    {
        float v;
        const float y = allpassStep (x, delayedSample, g, v);
        put (position, v);
        return y;
    }
};
// Calls body (from, to, i, length) for each stretch of a chunk over which
// neither the read position `from` nor the write position `to` wraps round a
// line of mask + 1 samples, so that the stretch is plain memory.
template <typename Body>
[[gnu::always_inline]] inline void forEachStretch (std::uint32_t mask, std::uint32_t from, std::uint32_t to, int numSamples,
                                                   Body&& body) noexcept
{
    for (int i = 0; i < numSamples;)
    {
        const std::uint32_t readAt = (from + (std::uint32_t) i) & mask;
        const std::uint32_t writeAt = (to + (std::uint32_t) i) & mask;
        const int length = std::min ({ numSamples - i, (int) (mask - readAt) + 1, (int) (mask - writeAt) + 1 });
        body (readAt, writeAt, i, length);
        i += length;
    }
}

inline FloatLanes loadLanes (const float* p) noexcept { return (FloatLanes) _mm_loadu_ps (p); }
inline void storeLanes (float* p, FloatLanes x) noexcept { _mm_storeu_ps (p, (__m128) x); }

// Speed path (P2, P5: the reverb): part of a P2 step of −10 % in wall-clock time and instructions.
// An allpass over a chunk, in place: four samples at a time wherever its delay
// is long enough that the four reads come before the four writes. Each lane
// takes the scalar form's operations, so the result is the same to the bit.
inline void runAllpass (const AllpassRun& run, float* samples, std::uint32_t position, int numSamples) noexcept
{
    if (run.delay < 4)
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = run.process (samples[i], position + (std::uint32_t) i);
        return;
    }

    forEachStretch (run.mask, position - run.delay, position, numSamples,
                    [&run, samples] (std::uint32_t readAt, std::uint32_t writeAt, int first, int length) {
                        const float* delayedSamples = run.data + readAt;
                        float* written = run.data + writeAt;
                        float* x = samples + first;
                        const FloatLanes g = floatlanes::splat (run.g);
                        int i = 0;
                        for (; i + 4 <= length; i += 4)
                        {
                            FloatLanes v;
                            const FloatLanes y = allpassStep (loadLanes (x + i), loadLanes (delayedSamples + i), g, v);
                            storeLanes (written + i, v);
                            storeLanes (x + i, y);
                        }
                        for (; i < length; ++i)
                        {
                            x[i] = allpassStep (x[i], delayedSamples[i], run.g, written[i]);
                        }
                    });
}

// A plain delay over a chunk, in place. Four samples go in before four come
// out: the read follows the write, so none of the four reads a later write.
inline void runDelay (const LineRun& run, float* samples, std::uint32_t position, int numSamples) noexcept
{
    forEachStretch (run.mask, position + 1u - run.delay, position, numSamples,
                    [&run, samples] (std::uint32_t readAt, std::uint32_t writeAt, int first, int length) {
                        const float* delayed = run.data + readAt;
                        float* written = run.data + writeAt;
                        float* x = samples + first;
                        int i = 0;
                        for (; i + 4 <= length; i += 4)
                        {
                            storeLanes (written + i, loadLanes (x + i));
                            storeLanes (x + i, loadLanes (delayed + i));
                        }
                        for (; i < length; ++i)
                        {
                            written[i] = x[i];
                            x[i] = delayed[i];
                        }
                    });
}

// A tank half's input over a chunk: the diffused signal plus the decayed
// feedback, where the other half's output of sample i - 1 is its last line
// read as of sample i - 1 (the first from the previous chunk, `held`), taken
// from before the chunk's writes, four samples at a time.
inline void addFeedback (const LineRun& otherLast, float held, float decay, const float* diffused, float* input,
                         std::uint32_t position, int numSamples) noexcept
{
    input[0] = diffused[0] + decay * held;
    const std::uint32_t from = position + 1u - otherLast.delay;
    forEachStretch (otherLast.mask, from, from, numSamples - 1,
                    [&otherLast, decay, diffused, input] (std::uint32_t readAt, std::uint32_t, int first, int length) {
                        const float* outputs = otherLast.data + readAt;
                        const float* x = diffused + 1 + first;
                        float* y = input + 1 + first;
                        const FloatLanes d = floatlanes::splat (decay);
                        int i = 0;
                        for (; i + 4 <= length; i += 4)
                            storeLanes (y + i, loadLanes (x + i) + d * (loadLanes (outputs + i) * d));
                        for (; i < length; ++i)
                            y[i] = x[i] + decay * (outputs[i] * decay);
                    });
}

// wet[i] += sign * line[first + i - offset], four samples at a time.
template <int sign>
inline void addTap (const LineRun& line, std::uint32_t first, float* wet, int numSamples) noexcept
{
    forEachStretch (line.mask, first - line.delay, first - line.delay, numSamples,
                    [&line, wet] (std::uint32_t readAt, std::uint32_t, int start, int length) {
                        const float* taps = line.data + readAt;
                        float* sum = wet + start;
                        int i = 0;
                        for (; i + 4 <= length; i += 4)
                        {
                            if constexpr (sign > 0)
                                storeLanes (sum + i, loadLanes (sum + i) + loadLanes (taps + i));
                            else
                                storeLanes (sum + i, loadLanes (sum + i) - loadLanes (taps + i));
                        }
                        for (; i < length; ++i)
                            sum[i] = sign > 0 ? sum[i] + taps[i] : sum[i] - taps[i];
                    });
}

} // namespace

void PlateReverb::Line::allocate (int minimumLength, int delaySamples)
{
    const int length = juce::nextPowerOfTwo (std::max (1, minimumLength));
    storage.assign ((size_t) length, 0.0f);
    data = storage.data();
    mask = (std::uint32_t) length - 1u;
    delay = std::max (1, delaySamples);
}

void PlateReverb::Line::clear() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
}

PlateReverb::PlateReverb() noexcept
{
    for (size_t i = 0; i < diffusers.size(); ++i)
        diffusers[i].g = kDiffusers[i].coefficient;
    updateTankCoefficients();
}

int PlateReverb::scaled (int designLength) const noexcept
{
    return std::max (1, (int) std::lround ((double) designLength * scale));
}

void PlateReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    scale = sampleRate / designRate;

    predelay.allocate ((int) std::floor (maximumPredelaySeconds * sampleRate) + lineHeadroom, 1);

    for (size_t i = 0; i < diffusers.size(); ++i)
    {
        const int length = scaled (kDiffusers[i].length);
        diffusers[i].allocate (length + lineHeadroom, length);
        diffusers[i].g = kDiffusers[i].coefficient;
    }

    for (auto [half, row] : { std::pair { &halfA, kHalfA }, std::pair { &halfB, kHalfB } })
    {
        half->allpass1.allocate (scaled (row.allpass1) + lineHeadroom, scaled (row.allpass1));
        half->delay1.allocate (scaled (row.delay1) + lineHeadroom, scaled (row.delay1));
        half->allpass2.allocate (scaled (row.allpass2) + modulatedHeadroom, scaled (row.allpass2));
        half->delay2.allocate (scaled (row.delay2) + lineHeadroom, scaled (row.delay2));
    }

    const int moveSamples = samplesFor (moveSeconds, sampleRate);
    for (auto* ramp : { &presence, &mix, &decayTarget })
        ramp->setLength (moveSamples);

    phaseIncrement = (float) (juce::MathConstants<double>::twoPi / sampleRate);
    modulationDepth = (float) scale * modulationSamplesAtDesignRate;
    bandwidthCoefficient = bandwidth * 0.995f + 0.005f;
    dampingCoefficient = 1.0f - damping * 0.95f;
    collectTaps();
    prepared = true;
    reset();
}

void PlateReverb::collectTaps() noexcept
{
    // A chunk may not outrun the halves' last delays, whose older outputs feed
    // the other half, nor let a write land on a sample a tap has yet to read.
    chunkLimit = std::min ({ longestChunk, halfA.delay2.delay, halfB.delay2.delay });
    const auto limitByTap = [this] (const TapRow& row, int offset) {
        const Line& line = tankLine<Line> (halfA, halfB, row.line);
        chunkLimit = std::min (chunkLimit, (int) line.mask + 2 - offset);
    };
    for (size_t i = 0; i < kLeftTaps.size(); ++i)
    {
        leftTapOffsets[i] = scaled (kLeftTaps[i].length);
        rightTapOffsets[i] = scaled (kRightTaps[i].length);
        limitByTap (kLeftTaps[i], leftTapOffsets[i]);
        limitByTap (kRightTaps[i], rightTapOffsets[i]);
    }
}

void PlateReverb::reset() noexcept
{
    predelay.clear();
    for (auto& diffuser : diffusers)
        diffuser.clear();
    for (auto* half : { &halfA, &halfB })
    {
        half->allpass1.clear();
        half->delay1.clear();
        half->allpass2.clear();
        half->delay2.clear();
        half->damping = 0.0f;
    }
    writePosition = 0;
    bandwidthState = 0.0f;
    modulationPhase = 0.0f;
    feedbackIntoA = 0.0f;
    feedbackIntoB = 0.0f;
    dormant = true;
    for (auto* ramp : { &presence, &mix, &decayTarget })
        ramp->snapToNextTarget();
    takeDecay (decayTarget.getTarget());
}

void PlateReverb::setEnabled (bool shouldBeEnabled) noexcept
{
    presence.setTarget (shouldBeEnabled ? 1.0f : 0.0f);
}

bool PlateReverb::holdsNothing() const noexcept
{
    auto isZero = [] (float v) { return v == 0.0f; };
    auto isClear = [&isZero] (const Line& line) { return std::all_of (line.storage.begin(), line.storage.end(), isZero); };

    if (bandwidthState != 0.0f || feedbackIntoA != 0.0f || feedbackIntoB != 0.0f || ! isClear (predelay))
        return false;
    for (const auto& diffuser : diffusers)
        if (! isClear (diffuser))
            return false;
    for (const auto* half : { &halfA, &halfB })
        if (half->damping != 0.0f || ! isClear (half->allpass1) || ! isClear (half->delay1)
            || ! isClear (half->allpass2) || ! isClear (half->delay2))
            return false;
    return true;
}

void PlateReverb::setPredelayMs (float milliseconds) noexcept
{
    const double lineSeconds = (double) ((int) predelay.mask - 1) / sampleRate;
    const double longest = std::max (0.0, std::min ((double) maximumPredelaySeconds, lineSeconds));
    const double seconds = clampToRange ((double) milliseconds * 0.001, 0.0, longest);
    predelaySamples = (int) (sampleRate * seconds);
}

void PlateReverb::setBandwidth (float newBandwidth) noexcept
{
    const float clamped = clampToRange (newBandwidth, 0.0f, 1.0f);
    if (std::abs (clamped - bandwidth) < settingThreshold)
        return;
    bandwidth = clamped;
    bandwidthCoefficient = bandwidth * 0.995f + 0.005f;
}

void PlateReverb::setDecay (float newDecay) noexcept
{
    decayTarget.setTarget (clampToRange (newDecay, 0.0f, 0.95f), settingThreshold);
    if (! decayTarget.isMoving())
        takeDecay (decayTarget.getTarget());
}

void PlateReverb::takeDecay (float newDecay) noexcept
{
    if (newDecay == decay)
        return;
    decay = newDecay;
    updateTankCoefficients();
}

void PlateReverb::updateTankCoefficients() noexcept
{
    const float modulated = clampToRange (decay * 0.5f + 0.25f, 0.25f, 0.5f);
    for (auto* half : { &halfA, &halfB })
    {
        half->allpass1.g = allpass1Coefficient;
        half->allpass2.g = modulated;
    }
}

void PlateReverb::setDamping (float newDamping) noexcept
{
    const float clamped = clampToRange (newDamping, 0.0f, 1.0f);
    if (std::abs (clamped - damping) < settingThreshold)
        return;
    damping = clamped;
    dampingCoefficient = 1.0f - damping * 0.95f;
}

void PlateReverb::setMix (float newMix) noexcept
{
    mix.setTarget (clampToRange (newMix, 0.0f, 1.0f), settingThreshold);
}

void PlateReverb::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (! prepared)
        return;
    for (int start = 0; start < numSamples;)
    {
        // A decay on its way runs the tank one sample at a time, each at its
        // own decay: the tank's coefficients hold for a whole chunk.
        int length = std::min (chunkLimit, numSamples - start);
        if (decayTarget.isMoving())
        {
            takeDecay (decayTarget.next());
            length = 1;
        }
        processChunk (left + start, right + start, length);
        start += length;
    }
}

void PlateReverb::advanceModulation (int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        modulationPhase += phaseIncrement;
        if (modulationPhase >= twoPi)
            modulationPhase -= twoPi;
    }
}

void PlateReverb::processChunk (float* left, float* right, int numSamples) noexcept
{
    // While switching or the mix moves, each sample takes its own share.
    const bool audible = presence.isMoving() || presence.getCurrent() > 0.0f;
    const bool moving = isMoving();
    if (moving)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            heard[(size_t) i] = presence.next();
            wetShare[(size_t) i] = mix.next() * heard[(size_t) i];
        }
    }

    if (audible)
    {
        dormant = false;
    }
    else if (! dormant)
    {
        quietCheckCountdown -= numSamples;
        if (quietCheckCountdown <= 0)
        {
            quietCheckCountdown = quietCheckInterval;
            dormant = holdsNothing();
        }
    }
    if (dormant)
    {
        advanceModulation (numSamples);
        return;
    }

    const auto position = writePosition;

    // Predelay and bandwidth. A predelay of 0 hands a sample's input straight on.
    {
        const LineRun line { predelay.data, predelay.mask, (std::uint32_t) predelaySamples };
        const float coefficient = bandwidthCoefficient;
        float state = bandwidthState;
        for (int i = 0; i < numSamples; ++i)
        {
            const float input = ! audible ? 0.0f
                              : moving    ? (left[i] + right[i]) * 0.5f * heard[(size_t) i]
                                          : (left[i] + right[i]) * 0.5f;
            const auto at = position + (std::uint32_t) i;
            line.put (at, input);
            state += (line.at (at - line.delay) - state) * coefficient;
            diffused[(size_t) i] = state;
        }
        bandwidthState = state;
    }

    for (auto& diffuser : diffusers)
    {
        const AllpassRun run { { diffuser.data, diffuser.mask, (std::uint32_t) diffuser.delay }, diffuser.g };
        runAllpass (run, diffused.data(), position, numSamples);
    }

    // The phase steps one sample at a time; its sines then go four at a time
    // (the buffers hold whole lanes, so the last lanes may run past the chunk
    // over an earlier chunk's finite leftovers, which nothing reads).
    {
        float phase = modulationPhase;
        for (int i = 0; i < numSamples; ++i)
        {
            phase += phaseIncrement;
            if (phase >= twoPi)
                phase -= twoPi;
            modulationA[(size_t) i] = phase;
        }
        modulationPhase = phase;

        using floatlanes::splat;
        const FloatLanes depth = splat (modulationDepth);
        for (int i = 0; i < numSamples; i += 4)
        {
            const FloatLanes phases = loadLanes (modulationA.data() + i);
            storeLanes (modulationA.data() + i, sinCycles (phases * splat (turnsPerRadian)) * depth);
            storeLanes (modulationB.data() + i,
                        sinCycles ((phases + splat (modulationPhaseSpread)) * splat (turnsPerRadian)) * depth);
        }
    }

    // Both halves hear the other's output from the previous sample: a chunk is
    // no longer than their last delays, so those outputs are all older than
    // the chunk, but for the last one, which waits for the halves.
    {
        const LineRun lastA { halfA.delay2.data, halfA.delay2.mask, (std::uint32_t) halfA.delay2.delay };
        const LineRun lastB { halfB.delay2.data, halfB.delay2.mask, (std::uint32_t) halfB.delay2.delay };
        const float d = decay;
        addFeedback (lastB, feedbackIntoA, d, diffused.data(), inputA.data(), position, numSamples);
        addFeedback (lastA, feedbackIntoB, d, diffused.data(), inputB.data(), position, numSamples);
        runHalf (halfA, inputA.data(), modulationA.data(), numSamples);
        runHalf (halfB, inputB.data(), modulationB.data(), numSamples);
        const auto next = position + (std::uint32_t) numSamples;
        feedbackIntoA = lastB.at (next - lastB.delay) * d;
        feedbackIntoB = lastA.at (next - lastA.delay) * d;
    }
    writePosition = position + (std::uint32_t) numSamples;

    if (! audible)
        return;

    sumTaps<kLeftTaps> (leftTapOffsets, wetLeft.data(), numSamples);
    sumTaps<kRightTaps> (rightTapOffsets, wetRight.data(), numSamples);
    if (moving)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] += (tapGain * wetLeft[(size_t) i] - left[i]) * wetShare[(size_t) i];
            right[i] += (tapGain * wetRight[(size_t) i] - right[i]) * wetShare[(size_t) i];
        }
        return;
    }
    const float m = mix.getCurrent();
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] += (tapGain * wetLeft[(size_t) i] - left[i]) * m;
        right[i] += (tapGain * wetRight[(size_t) i] - right[i]) * m;
    }
}

// The two lines ahead of the damping run over the whole chunk first, in the
// input's place; the damping's recurrence then sets the pace of the rest.
void PlateReverb::runHalf (TankHalf& half, float* samples, const float* modulation, int numSamples) noexcept
{
    const auto position = writePosition;
    runAllpass ({ { half.allpass1.data, half.allpass1.mask, (std::uint32_t) half.allpass1.delay }, half.allpass1.g },
                samples, position, numSamples);
    runDelay ({ half.delay1.data, half.delay1.mask, (std::uint32_t) half.delay1.delay }, samples, position, numSamples);

    const AllpassRun allpass2 { { half.allpass2.data, half.allpass2.mask, (std::uint32_t) half.allpass2.delay }, half.allpass2.g };
    const LineRun delay2 { half.delay2.data, half.delay2.mask, (std::uint32_t) half.delay2.delay };
    const float coefficient = dampingCoefficient;
    const float d = decay;
    float damped = half.damping;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto at = position + (std::uint32_t) i;
        damped += (samples[i] - damped) * coefficient;
        delay2.put (at, allpass2.processModulated (damped * d, modulation[i], at));
    }
    half.damping = damped;
}

// Unrolled over the constant table, so that every tap reads its line directly
// and its sign becomes an add or a subtract; each sample's sum runs in table
// order. The taps count back from the position that follows each sample's
// writes. Mostly no tap's stretch wraps round its line within the chunk: the
// seven are then summed in a register, four samples at a time; otherwise
// each tap adds its stretches to the sums in turn.
template <const auto& rows>
void PlateReverb::sumTaps (const std::array<int, 7>& offsets, float* wet, int numSamples) const noexcept
{
    const auto first = writePosition - (std::uint32_t) numSamples + 1u;
    [&]<size_t... t> (std::index_sequence<t...>) {
        const auto run = [this, &offsets] (size_t tap) {
            const Line& line = tankLine<Line> (halfA, halfB, rows[tap].line);
            return LineRun { line.data, line.mask, (std::uint32_t) offsets[tap] };
        };
        const std::array<LineRun, sizeof...(t)> runs { run (t)... };
        const auto startOf = [&runs, first] (size_t tap) { return (first - runs[tap].delay) & runs[tap].mask; };
        if (((startOf (t) + (std::uint32_t) numSamples <= runs[t].mask + 1u) && ...))
        {
            const std::array<const float*, sizeof...(t)> taps { (runs[t].data + startOf (t))... };
            int i = 0;
            for (; i + 4 <= numSamples; i += 4)
            {
                FloatLanes sum = floatlanes::splat (0.0f);
                ((sum = rows[t].sign > 0.0f ? sum + loadLanes (taps[t] + i) : sum - loadLanes (taps[t] + i)), ...);
                storeLanes (wet + i, sum);
            }
            for (; i < numSamples; ++i)
            {
                float sum = 0.0f;
                ((sum = rows[t].sign > 0.0f ? sum + taps[t][i] : sum - taps[t][i]), ...);
                wet[i] = sum;
            }
            return;
        }
        std::fill (wet, wet + numSamples, 0.0f);
        (addTap<(rows[t].sign > 0.0f ? 1 : -1)> (runs[t], first, wet, numSamples), ...);
    }(std::make_index_sequence<rows.size()> {});
}

} // namespace velmora::dsp
