#include "dsp/PlateReverb.h"

#include "dsp/RadianSine.h"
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
constexpr float settingThreshold = 1.0e-6f;

// Extra room behind a modulated allpass, so that its swing never reads past
// the oldest sample.
constexpr int modulatedHeadroom = 32;
constexpr int lineHeadroom = 4;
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
    for (size_t i = 0; i < kLeftTaps.size(); ++i)
    {
        leftTapOffsets[i] = scaled (kLeftTaps[i].length);
        rightTapOffsets[i] = scaled (kRightTaps[i].length);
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
    const float clamped = clampToRange (newDecay, 0.0f, 0.95f);
    if (std::abs (clamped - decay) < settingThreshold)
        return;
    decay = clamped;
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
    const float clamped = clampToRange (newMix, 0.0f, 1.0f);
    if (std::abs (clamped - mix) >= settingThreshold)
        mix = clamped;
}

// Inlined into both calls, so that each half's lines stay in registers.
[[gnu::always_inline]] inline float PlateReverb::runHalf (TankHalf& half, float input, float modulation) noexcept
{
    const auto position = writePosition;
    const float diffused = half.allpass1.process (input, position);
    const float delayed = half.delay1.process (diffused, position);
    half.damping += (delayed - half.damping) * dampingCoefficient;
    const float swept = half.allpass2.processModulated (half.damping * decay, modulation, position);
    return half.delay2.process (swept, position);
}

// Unrolled over the constant table, so that every tap reads its line directly
// and its sign becomes an add or a subtract; the sum runs in table order.
template <const auto& rows>
float PlateReverb::sumTaps (const std::array<int, 7>& offsets, std::uint32_t position) const noexcept
{
    const auto lineOf = [this] (TankLine line) -> const Line& {
        switch (line)
        {
            case TankLine::aDelay1: return halfA.delay1;
            case TankLine::aAllpass2: return halfA.allpass2;
            case TankLine::aDelay2: return halfA.delay2;
            case TankLine::bDelay1: return halfB.delay1;
            case TankLine::bAllpass2: return halfB.allpass2;
            case TankLine::bDelay2: return halfB.delay2;
        }
        return halfA.delay1;
    };

    return [&]<size_t... i> (std::index_sequence<i...>) {
        float sum = 0.0f;
        ((sum += rows[i].sign * lineOf (rows[i].line).at (position - (std::uint32_t) offsets[i])), ...);
        return sum;
    }(std::make_index_sequence<rows.size()> {});
}

void PlateReverb::process (float& left, float& right) noexcept
{
    if (! prepared)
        return;

    if (enabled)
    {
        dormant = false;
    }
    else if (! dormant && --quietCheckCountdown <= 0)
    {
        quietCheckCountdown = quietCheckInterval;
        dormant = holdsNothing();
    }
    if (dormant)
    {
        modulationPhase += phaseIncrement;
        if (modulationPhase >= twoPi)
            modulationPhase -= twoPi;
        return;
    }

    // A predelay of 0 hands this sample's input straight on.
    const float input = enabled ? (left + right) * 0.5f : 0.0f;
    const auto position = writePosition;
    predelay.put (position, input);
    const float delayedInput = predelay.at (position - (std::uint32_t) predelaySamples);

    bandwidthState += (delayedInput - bandwidthState) * bandwidthCoefficient;
    float v = bandwidthState;
    for (auto& diffuser : diffusers)
        v = diffuser.process (v, position);

    modulationPhase += phaseIncrement;
    if (modulationPhase >= twoPi)
        modulationPhase -= twoPi;
    const float modulationA = sinRadians (modulationPhase) * modulationDepth;
    const float modulationB = sinRadians (modulationPhase + modulationPhaseSpread) * modulationDepth;

    // Both halves hear the other's output from the previous sample.
    const float outA = runHalf (halfA, v + decay * feedbackIntoA, modulationA);
    const float outB = runHalf (halfB, v + decay * feedbackIntoB, modulationB);
    feedbackIntoA = outB * decay;
    feedbackIntoB = outA * decay;
    writePosition = position + 1u;

    if (! enabled)
        return;

    // The taps count back from the position that follows this sample's writes.
    const float wetLeft = tapGain * sumTaps<kLeftTaps> (leftTapOffsets, writePosition);
    const float wetRight = tapGain * sumTaps<kRightTaps> (rightTapOffsets, writePosition);
    left += (wetLeft - left) * mix;
    right += (wetRight - right) * mix;
}

void PlateReverb::processBlock (float* left, float* right, int numSamples) noexcept
{
    forEachStereoSample (left, right, numSamples, [this] (float& l, float& r) { process (l, r); });
}

} // namespace velmora::dsp
