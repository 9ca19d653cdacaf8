#pragma once

#include "dsp/BitCrusher.h"
#include "dsp/LinearRamp.h"
#include "dsp/PeakLimiter.h"
#include "dsp/PlateReverb.h"
#include "dsp/StereoDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace velmora::dsp
{

// The master chain over the finished voice, once per block and in place:
// delay, plate reverb, bit crusher, output gain, limiter, and for a one-channel
// output the fold of the two processed channels into one. The delay's and the
// reverb's switches and mixes, the delay's feedback, the reverb's decay and the
// output gain reach the sound over 5 ms, sample by sample, so that a host that
// moves one in a single step makes no click.
class MasterEffects
{
public:
    // Takes the raw-value pointers of the chain's parameters; until then (and
    // for any parameter the tree lacks) every setting keeps its default.
    void bind (juce::AudioProcessorValueTreeState& tree);

    // Sizes every line; a rate of 0 or less counts as 44100 Hz. Until the first
    // prepare, process leaves the signal untouched.
    void prepare (double sampleRate);
    void reset() noexcept;

    // Reads every setting once per block, right before process.
    void update() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    enum Setting
    {
        delayEnable,
        delayPingPong,
        delayTimeMs,
        delayFeedback,
        delayTone,
        delayMix,
        reverbEnable,
        reverbPredelayMs,
        reverbBandwidth,
        reverbDecay,
        reverbDamping,
        reverbMix,
        crushEnable,
        crushBits,
        crushRateHz,
        crushJitter,
        crushDither,
        crushMix,
        outputGain,
        limiterEnable,
        limiterCeilingDb,
        limiterReleaseMs,
        settingCount
    };

    float read (Setting setting) const noexcept;
    bool isOn (Setting setting) const noexcept { return read (setting) > 0.5f; }
    float outputGainFactor() noexcept;
    // The chain over a stereo block, one effect after the other: each works
    // sample by sample on its own state, so this is the per-sample order's result.
    void processStereo (float* left, float* right, int numSamples) noexcept;

    bool prepared = false;
    StereoDelay delay;
    PlateReverb reverb;
    BitCrusher crusher;
    PeakLimiter limiter;
    float gainDb = -6.0f;
    float gainFactor = 0.5011872f;
    LinearRamp outputLevel { gainFactor };
    std::array<const std::atomic<float>*, settingCount> settings {};
    // The second channel of a one-channel output: its copy, run through the chain.
    static constexpr int monoChunk = 256;
    std::array<float, monoChunk> monoRight {};
};

} // namespace velmora::dsp
