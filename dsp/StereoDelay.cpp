#include "dsp/StereoDelay.h"

#include "dsp/RangeClamp.h"
#include "dsp/StereoBlock.h"
#include "dsp/Tanh.h"
#include "dsp/TanhPair.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

namespace
{
constexpr double timeConstantSeconds = 0.03;
constexpr double highPassHz = 120.0;
constexpr double shortestSeconds = 0.001;
// Closer than this the glide lands, so that a whole-sample time reads whole samples.
constexpr double arrivedSamples = 1.0e-6;
constexpr int lineHeadroom = 4;
constexpr float settingThreshold = 1.0e-6f;
constexpr float toneThresholdHz = 0.001f;
} // namespace

void StereoDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const int length = juce::nextPowerOfTwo ((int) std::ceil (sampleRate * longestSeconds) + lineHeadroom);
    leftLine.assign ((size_t) length, 0.0f);
    rightLine.assign ((size_t) length, 0.0f);
    mask = (std::uint32_t) length - 1u;
    writePosition = 0;
    updateCoefficients();
    reset();
}

void StereoDelay::updateCoefficients() noexcept
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;
    timeSmoothing = 1.0 - std::exp (-1.0 / (sampleRate * timeConstantSeconds));
    highPassPole = (float) std::exp (-twoPi * highPassHz / sampleRate);
    toneCoefficient = (float) (1.0 - std::exp (-twoPi * tone / sampleRate));
}

void StereoDelay::reset() noexcept
{
    std::fill (leftLine.begin(), leftLine.end(), 0.0f);
    std::fill (rightLine.begin(), rightLine.end(), 0.0f);
    writePosition = 0;
    currentDelay = targetDelay;
    leftShaper = {};
    rightShaper = {};
    dormant = true;
    // A time read before the first block would otherwise glide up from the old
    // one (from 0 after prepare), sweeping the echo through the whole line.
    jumpToNextTime = true;
}

void StereoDelay::setTimeMs (float milliseconds) noexcept
{
    const double lineSeconds = leftLine.empty() ? longestSeconds : (double) ((int) mask - 1) / sampleRate;
    const double seconds = clampToRange ((double) milliseconds * 0.001, shortestSeconds,
                                         std::min (longestSeconds, lineSeconds));
    const float target = (float) (sampleRate * seconds);
    if (std::abs (target - targetDelay) >= settingThreshold)
        targetDelay = target;

    if (jumpToNextTime)
    {
        currentDelay = targetDelay;
        jumpToNextTime = false;
    }
}

void StereoDelay::setFeedback (float newFeedback) noexcept
{
    const float clamped = clampToRange (newFeedback, 0.0f, 0.95f);
    if (std::abs (clamped - feedback) >= settingThreshold)
        feedback = clamped;
}

void StereoDelay::setMix (float newMix) noexcept
{
    const float clamped = clampToRange (newMix, 0.0f, 1.0f);
    if (std::abs (clamped - mix) >= settingThreshold)
        mix = clamped;
}

void StereoDelay::setTone (float hz) noexcept
{
    const float clamped = clampToRange (hz, 200.0f, 20000.0f);
    if (std::abs (clamped - tone) < toneThresholdHz)
        return;
    tone = clamped;
    updateCoefficients();
}

bool StereoDelay::holdsNothing() const noexcept
{
    auto isClear = [] (const FeedbackShaper& s) {
        return s.toneState == 0.0f && s.previousInput == 0.0f && s.previousOutput == 0.0f;
    };
    auto isZero = [] (float v) { return v == 0.0f; };
    return isClear (leftShaper) && isClear (rightShaper) && std::all_of (leftLine.begin(), leftLine.end(), isZero)
           && std::all_of (rightLine.begin(), rightLine.end(), isZero);
}

float StereoDelay::FeedbackShaper::filter (float wet, float toneLowPass, float pole) noexcept
{
    toneState += (wet - toneState) * toneLowPass;
    const float highPassed = (toneState + previousOutput - previousInput) * pole;
    previousInput = toneState;
    previousOutput = highPassed;
    return highPassed;
}

// tanhExact of both channels, in one register where both take its
// exponential path (bit for bit the scalar result), one at a time otherwise.
void StereoDelay::saturatePair (float& left, float& right) noexcept
{
    const DoublePair x = tanhpair::make ((double) left, (double) right);
    if (tanhpair::bothOnExponentialPath (x))
    {
        const DoublePair t = tanhpair::tanh (x);
        left = (float) t[0];
        right = (float) t[1];
        return;
    }
    left = tanhExact (left);
    right = tanhExact (right);
}

void StereoDelay::process (float& left, float& right) noexcept
{
    if (leftLine.empty())
        return;

    const double distance = (double) targetDelay - currentDelay;
    currentDelay = std::abs (distance) > arrivedSamples ? currentDelay + distance * timeSmoothing
                                                        : (double) targetDelay;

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
        // All zero: the write position only marks where the next zeros would go.
        ++writePosition;
        return;
    }

    // Whole and fractional parts taken from the delay rather than from the
    // read position, so that a whole-sample delay reads its sample exactly.
    // The delay is never negative, so truncation is its floor.
    const int wholeSamples = (int) currentDelay;
    const auto fraction = (float) (currentDelay - (double) wholeSamples);
    const std::uint32_t newer = (writePosition - (std::uint32_t) wholeSamples) & mask;
    const std::uint32_t older = (newer - 1u) & mask;
    float* const leftData = leftLine.data();
    float* const rightData = rightLine.data();
    const float wetLeft = leftData[newer] + (leftData[older] - leftData[newer]) * fraction;
    const float wetRight = rightData[newer] + (rightData[older] - rightData[newer]) * fraction;

    float shapedLeft = leftShaper.filter (wetLeft, toneCoefficient, highPassPole);
    float shapedRight = rightShaper.filter (wetRight, toneCoefficient, highPassPole);
    saturatePair (shapedLeft, shapedRight);

    const float inLeft = enabled ? left : 0.0f;
    const float inRight = enabled ? right : 0.0f;
    const std::uint32_t write = writePosition & mask;
    if (pingPong)
    {
        leftData[write] = feedback * shapedRight + inRight;
        rightData[write] = feedback * shapedLeft + inLeft;
    }
    else
    {
        leftData[write] = feedback * shapedLeft + inLeft;
        rightData[write] = feedback * shapedRight + inRight;
    }
    ++writePosition;

    // The wet signal is the plain read: tone and saturation shape only the repeats.
    if (enabled)
    {
        left += (wetLeft - left) * mix;
        right += (wetRight - right) * mix;
    }
}

void StereoDelay::processBlock (float* left, float* right, int numSamples) noexcept
{
    forEachStereoSample (left, right, numSamples, [this] (float& l, float& r) { process (l, r); });
}

} // namespace velmora::dsp
