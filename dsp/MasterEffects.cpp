#include "dsp/MasterEffects.h"

#include "dsp/Fades.h"
#include "dsp/FiniteSamples.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

namespace
{
struct SettingRow
{
    const char* id;
    float fallback; // used while the parameter is missing
};

// In the order of MasterEffects::Setting.
constexpr std::array<SettingRow, 22> kSettings { {
    { "delayEnable", 0.0f },
    { "delayPingPong", 0.0f },
    { "delayTimeMs", 250.0f },
    { "delayFeedback", 0.4f },
    { "delayTone", 6000.0f },
    { "delayMix", 0.3f },
    { "reverbEnable", 0.0f },
    { "reverbPredelayMs", 10.0f },
    { "reverbBandwidth", 0.7f },
    { "reverbDecay", 0.6f },
    { "reverbDamping", 0.4f },
    { "reverbMix", 0.25f },
    { "crushEnable", 0.0f },
    { "crushBits", 12.0f },
    { "crushRateHz", 22050.0f },
    { "crushJitter", 0.0f },
    { "crushDither", 0.0f },
    { "crushMix", 0.5f },
    { "outputGain", -6.0f },
    { "limiterEnable", 1.0f },
    { "limiterCeilingDb", -0.3f },
    { "limiterReleaseMs", 80.0f },
} };

// Below this the output gain is silence.
constexpr float silenceDb = -90.0f;
// How long a change of the output gain takes to reach the sound.
constexpr double gainMoveSeconds = 0.005;

// One output channel carries the mean of the two: exactly the signal when both
// are equal, and never louder than the louder of them, so the limiter's ceiling
// still holds after the fold.
inline float foldToMono (float left, float right) noexcept
{
    return (left + right) * 0.5f;
}
} // namespace

void MasterEffects::bind (juce::AudioProcessorValueTreeState& tree)
{
    static_assert (kSettings.size() == settingCount);
    for (size_t i = 0; i < kSettings.size(); ++i)
        settings[i] = tree.getRawParameterValue (kSettings[i].id);
}

float MasterEffects::read (Setting setting) const noexcept
{
    const auto* value = settings[(size_t) setting];
    return value != nullptr ? value->load (std::memory_order_relaxed) : kSettings[(size_t) setting].fallback;
}

void MasterEffects::prepare (double sampleRate)
{
    delay.prepare (sampleRate);
    reverb.prepare (sampleRate);
    crusher.prepare (sampleRate);
    limiter.prepare (sampleRate);
    outputLevel.setLength (samplesFor (gainMoveSeconds, sampleRate > 0.0 ? sampleRate : 44100.0));
    outputLevel.snapToNextTarget();
    prepared = true;
}

void MasterEffects::reset() noexcept
{
    delay.reset();
    reverb.reset();
    crusher.reset();
    limiter.reset();
    outputLevel.snapToNextTarget();
}

void MasterEffects::update() noexcept
{
    delay.setEnabled (isOn (delayEnable));
    delay.setPingPong (isOn (delayPingPong));
    delay.setTimeMs (read (delayTimeMs));
    delay.setFeedback (read (delayFeedback));
    delay.setMix (read (delayMix));
    delay.setTone (read (delayTone));

    reverb.setEnabled (isOn (reverbEnable));
    reverb.setPredelayMs (read (reverbPredelayMs));
    reverb.setBandwidth (read (reverbBandwidth));
    reverb.setDecay (read (reverbDecay));
    reverb.setDamping (read (reverbDamping));
    reverb.setMix (read (reverbMix));

    crusher.setEnabled (isOn (crushEnable));
    crusher.setBits (read (crushBits));
    crusher.setRateHz (read (crushRateHz));
    crusher.setJitter (read (crushJitter));
    crusher.setDither (isOn (crushDither));
    crusher.setMix (read (crushMix));

    limiter.setEnabled (isOn (limiterEnable));
    limiter.setCeilingDb (read (limiterCeilingDb));
    limiter.setReleaseMs (read (limiterReleaseMs));
}

// Read at every sample so that the gain follows the parameter within a block;
// the power of ten is only taken again when the value moves, and the gain
// then moves there over a few milliseconds.
float MasterEffects::outputGainFactor() noexcept
{
    const float db = read (outputGain);
    if (db != gainDb)
    {
        gainDb = db;
        gainFactor = db > silenceDb ? std::pow (10.0f, db * 0.05f) : 0.0f;
    }
    return gainFactor;
}

void MasterEffects::processStereo (float* left, float* right, int numSamples) noexcept
{
    delay.processBlock (left, right, numSamples);
    reverb.processBlock (left, right, numSamples);
    crusher.processBlock (left, right, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        outputLevel.setTarget (outputGainFactor());
        const float gain = outputLevel.next();
        left[i] *= gain;
        right[i] *= gain;
    }

    // A sample that is not finite has left its value in a delay line, the
    // reverb's tank or the crusher's hold, where it would stay: the limiter
    // would silence it for good, and without the limiter it would reach the
    // host. The block is silenced and those states cleared instead.
    if (! allFinite (left, numSamples) || ! allFinite (right, numSamples))
    {
        std::fill_n (left, numSamples, 0.0f);
        std::fill_n (right, numSamples, 0.0f);
        delay.reset();
        reverb.reset();
        crusher.reset();
    }

    limiter.processBlock (left, right, numSamples);
}

void MasterEffects::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numChannels = buffer.getNumChannels();
    if (numChannels == 0 || ! prepared)
        return;

    // Taking write pointers also marks the buffer as holding a signal.
    float* left = buffer.getWritePointer (0);
    const int numSamples = buffer.getNumSamples();
    if (numChannels > 1)
    {
        processStereo (left, buffer.getWritePointer (1), numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += monoChunk)
    {
        const int count = std::min (monoChunk, numSamples - start);
        float* chunk = left + start;
        std::copy (chunk, chunk + count, monoRight.begin());
        processStereo (chunk, monoRight.data(), count);
        for (int i = 0; i < count; ++i)
            chunk[i] = foldToMono (chunk[i], monoRight[(size_t) i]);
    }
}

} // namespace velmora::dsp
