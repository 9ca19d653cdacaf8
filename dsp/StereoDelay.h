#pragma once

#include "dsp/LinearRamp.h"

#include <cstdint>
#include <vector>

namespace velmora::dsp
{

// Stereo echo with a gliding delay time, a tone low-pass, a 120 Hz high-pass
// and tanh saturation in the feedback path, and a ping-pong mode in which the
// input's mid enters the left line only and the lines feed each other, so the
// echoes alternate sides. Switching on or off, the mode, the mix and the
// feedback move over 5 ms, sample by sample.
//
// Until prepare has sized the lines, process leaves the signal untouched.
class StereoDelay
{
public:
    static constexpr double longestSeconds = 1.5;

    // Sizes the lines for 1.5 s, computes the coefficients and resets; a rate
    // of 0 or less counts as 44100 Hz.
    void prepare (double sampleRate);

    // Clears the lines and the filter states. The next settings are taken at
    // once, instead of gliding or fading there from wherever they were.
    void reset() noexcept;

    // Settings, read once per block by the master chain. Switched on, the
    // delay fades in over 5 ms, its lines taking the input faded in too, so
    // the first echo starts without a click; switched off, it fades out while
    // its lines keep what they hold.
    void setEnabled (bool shouldBeEnabled) noexcept;
    void setPingPong (bool shouldCross) noexcept;
    void setTimeMs (float milliseconds) noexcept;
    void setFeedback (float newFeedback) noexcept;
    void setTone (float hz) noexcept;
    void setMix (float newMix) noexcept;

    double getCurrentDelaySamples() const noexcept { return currentDelay; }

    // While disabled the lines still run on their own feedback, so old echoes
    // die away unheard instead of coming back when the delay is switched on.
    void process (float& left, float& right) noexcept;

    // process over a block, in place: one call per block, so that the
    // per-sample work runs inline with its state at hand.
    void processBlock (float* left, float* right, int numSamples) noexcept;

private:
    struct FeedbackShaper
    {
        float toneState = 0.0f;
        float previousInput = 0.0f;
        float previousOutput = 0.0f;

        // The tone low-pass and the high-pass; the saturation follows for
        // both channels at once.
        float filter (float wet, float toneCoefficient, float highPassPole) noexcept;
    };

    static void saturatePair (float& left, float& right) noexcept;
    bool holdsNothing() const noexcept;
    // The samples over which a setting still moves, at most numSamples.
    int movingSamples (int numSamples) const noexcept;

    // Set while disabled with every line and filter state at exactly zero:
    // the disabled delay then only writes zeros and reads zeros, so a sample
    // costs its time glide and nothing else. Checked every quietCheckInterval
    // samples while disabled, set by reset, cleared as soon as it is enabled.
    static constexpr int quietCheckInterval = 8192;
    bool dormant = true;
    int quietCheckCountdown = 0;
    void updateCoefficients() noexcept;

    double sampleRate = 44100.0;
    std::vector<float> leftLine, rightLine;
    // Unsigned, so that it wraps modulo 2^32, which the mask divides.
    std::uint32_t writePosition = 0;
    std::uint32_t mask = 0;
    bool jumpToNextTime = true;
    // How much of the delay is heard and of the input enters the lines: 0 off, 1 on.
    LinearRamp presence { 0.0f };
    LinearRamp mix { 0.3f };
    LinearRamp feedback { 0.4f };
    // How far the lines' inputs are from stereo to ping-pong: 0 or 1 but while the mode changes.
    LinearRamp crossing { 0.0f };
    // In samples; both sides always share one time. The glide runs in double:
    // in float it stalls up to a few samples short of a long target (the
    // step falls below the resolution of the position) and stays there.
    double currentDelay = 0.0;
    float targetDelay = 0.0f;
    double timeSmoothing = 0.001;
    float tone = 6000.0f;
    float toneCoefficient = 0.5f;
    float highPassPole = 0.99f;
    FeedbackShaper leftShaper, rightShaper;
};

} // namespace velmora::dsp
