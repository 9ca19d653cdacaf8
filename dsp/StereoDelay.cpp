#include "dsp/StereoDelay.h"

#include "dsp/Fades.h"
#include "dsp/RangeClamp.h"
#include "dsp/StereoBlock.h"
#include "dsp/Tanh.h"
#include "dsp/TanhLanes.h"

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
// How long switching on or off, a mix and a feedback take to reach the sound.
constexpr double moveSeconds = 0.005;

// One step of the time glide.
[[gnu::always_inline]] inline double glide (double current, float target, double smoothing) noexcept
{
    const double distance = (double) target - current;
    return std::abs (distance) > arrivedSamples ? current + distance * smoothing : (double) target;
}

// A line read `delay` samples behind the write position, between samples.
// Whole and fractional parts are taken from the delay rather than from the
// read position, so that a whole-sample delay reads its sample exactly. The
// delay is never negative, so truncation is its floor.
struct DelayRead
{
    std::uint32_t newer, older;
    float fraction;

    DelayRead (double delay, std::uint32_t writePosition, std::uint32_t mask) noexcept
    {
        const int wholeSamples = (int) delay;
        fraction = (float) (delay - (double) wholeSamples);
        newer = (writePosition - (std::uint32_t) wholeSamples) & mask;
        older = (newer - 1u) & mask;
    }

    float from (const float* line) const noexcept { return line[newer] + (line[older] - line[newer]) * fraction; }
};

// What the two lines take in: each line's own repeat (toned, saturated, times
// the feedback) and the input. In ping-pong the repeats cross sides and only
// the left line takes the input, as its mid: a centred note's echoes then
// sound left, right, left, ...
struct LineInputs
{
    float left, right;

    [[gnu::always_inline]] LineInputs (float shapedLeft, float shapedRight, float inLeft, float inRight, float feedback,
                                       bool cross) noexcept
        : left (cross ? feedback * shapedRight + (inLeft + inRight) * 0.5f : feedback * shapedLeft + inLeft),
          right (cross ? feedback * shapedLeft : feedback * shapedRight + inRight)
    {
    }

    // `crossShare` of the way from stereo to ping-pong, 0 or 1 but while the
    // mode changes: from the ping-pong inputs, blended with the stereo ones.
    LineInputs (float shapedLeft, float shapedRight, float inLeft, float inRight, float feedback, float crossShare) noexcept
        : LineInputs (shapedLeft, shapedRight, inLeft, inRight, feedback, crossShare > 0.0f)
    {
        if (crossShare == 0.0f || crossShare == 1.0f)
            return;
        const LineInputs stereo (shapedLeft, shapedRight, inLeft, inRight, feedback, false);
        left = stereo.left + (left - stereo.left) * crossShare;
        right = stereo.right + (right - stereo.right) * crossShare;
    }
};
} // namespace

void StereoDelay::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const int length = juce::nextPowerOfTwo ((int) std::ceil (sampleRate * longestSeconds) + lineHeadroom);
    leftLine.assign ((size_t) length, 0.0f);
    rightLine.assign ((size_t) length, 0.0f);
    mask = (std::uint32_t) length - 1u;
    writePosition = 0;
    const int moveSamples = samplesFor (moveSeconds, sampleRate);
    for (auto* ramp : { &presence, &mix, &feedback, &crossing })
        ramp->setLength (moveSamples);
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
    for (auto* ramp : { &presence, &mix, &feedback, &crossing })
        ramp->snapToNextTarget();
}

void StereoDelay::setEnabled (bool shouldBeEnabled) noexcept
{
    presence.setTarget (shouldBeEnabled ? 1.0f : 0.0f);
}

// The lines' inputs move from one mode's to the other's: a note's repeats
// would otherwise change sides in one step, a click one delay time later.
void StereoDelay::setPingPong (bool shouldCross) noexcept
{
    crossing.setTarget (shouldCross ? 1.0f : 0.0f);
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
    feedback.setTarget (clampToRange (newFeedback, 0.0f, 0.95f), settingThreshold);
}

void StereoDelay::setMix (float newMix) noexcept
{
    mix.setTarget (clampToRange (newMix, 0.0f, 1.0f), settingThreshold);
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

// tanh of both channels in one register, to a float's rounding (only a
// float is kept of it). NaN keeps the exact form, which passes it on.
// Inlined, since a call would pass the pair through memory.
[[gnu::always_inline]] inline void StereoDelay::saturatePair (float& left, float& right) noexcept
{
    if (std::isnan (left) || std::isnan (right))
    {
        left = tanhExact (left);
        right = tanhExact (right);
        return;
    }
    const FloatLanes t = tanhlanes::tanhOf (FloatLanes { left, right, 0.0f, 0.0f });
    left = t[0];
    right = t[1];
}

int StereoDelay::movingSamples (int numSamples) const noexcept
{
    return std::min (numSamples, std::max ({ presence.samplesToGo(), mix.samplesToGo(), feedback.samplesToGo(),
                                             crossing.samplesToGo() }));
}

void StereoDelay::process (float& left, float& right) noexcept
{
    if (leftLine.empty())
        return;

    currentDelay = glide (currentDelay, targetDelay, timeSmoothing);
    const float heard = presence.next();
    const float repeatGain = feedback.next();
    const float wetShare = mix.next() * heard;
    const float crossShare = crossing.next();

    if (heard > 0.0f)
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

    const DelayRead read (currentDelay, writePosition, mask);
    float* const leftData = leftLine.data();
    float* const rightData = rightLine.data();
    const float wetLeft = read.from (leftData);
    const float wetRight = read.from (rightData);

    float shapedLeft = leftShaper.filter (wetLeft, toneCoefficient, highPassPole);
    float shapedRight = rightShaper.filter (wetRight, toneCoefficient, highPassPole);
    saturatePair (shapedLeft, shapedRight);

    const float inLeft = heard > 0.0f ? left * heard : 0.0f;
    const float inRight = heard > 0.0f ? right * heard : 0.0f;
    const std::uint32_t write = writePosition & mask;
    const LineInputs written (shapedLeft, shapedRight, inLeft, inRight, repeatGain, crossShare);
    leftData[write] = written.left;
    rightData[write] = written.right;
    ++writePosition;

    // The wet signal is the plain read: tone and saturation shape only the repeats.
    if (heard > 0.0f)
    {
        left += (wetLeft - left) * wetShare;
        right += (wetRight - right) * wetShare;
    }
}

void StereoDelay::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (leftLine.empty())
        return;

    // A setting that moves takes a new value at every sample, for the few
    // milliseconds after its change; then, switched off, the lines run on
    // unheard, and switched on, the loop below runs the steady delay.
    const auto perSample = [this] (float& l, float& r) { process (l, r); };
    const int moving = movingSamples (numSamples);
    forEachStereoSample (left, right, moving, perSample);
    left += moving;
    right += moving;
    numSamples -= moving;
    if (presence.getCurrent() == 0.0f)
    {
        forEachStereoSample (left, right, numSamples, perSample);
        return;
    }

    // process while enabled, with its state in locals for the block: the
    // lines' stores could change any float member as far as the compiler can
    // tell, which would reload every setting and state at every sample.
    dormant = false;
    float* const leftData = leftLine.data();
    float* const rightData = rightLine.data();
    const std::uint32_t lineMask = mask;
    const float target = targetDelay, toneLowPass = toneCoefficient, pole = highPassPole;
    const float gain = feedback.getCurrent(), wetMix = mix.getCurrent();
    const double smoothing = timeSmoothing;
    const bool cross = crossing.getCurrent() == 1.0f;
    double delaySamples = currentDelay;
    std::uint32_t position = writePosition;
    FeedbackShaper leftState = leftShaper, rightState = rightShaper;

    for (int i = 0; i < numSamples; ++i)
    {
        delaySamples = glide (delaySamples, target, smoothing);
        const DelayRead read (delaySamples, position, lineMask);
        const float wetLeft = read.from (leftData);
        const float wetRight = read.from (rightData);

        float shapedLeft = leftState.filter (wetLeft, toneLowPass, pole);
        float shapedRight = rightState.filter (wetRight, toneLowPass, pole);
        saturatePair (shapedLeft, shapedRight);

        const float inLeft = left[i];
        const float inRight = right[i];
        const std::uint32_t write = position & lineMask;
        const LineInputs written (shapedLeft, shapedRight, inLeft, inRight, gain, cross);
        leftData[write] = written.left;
        rightData[write] = written.right;
        ++position;

        left[i] = inLeft + (wetLeft - inLeft) * wetMix;
        right[i] = inRight + (wetRight - inRight) * wetMix;
    }

    currentDelay = delaySamples;
    writePosition = position;
    leftShaper = leftState;
    rightShaper = rightState;
}

} // namespace velmora::dsp
