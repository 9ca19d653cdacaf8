/*
 * Runs one voice through the master effects, feeds the scope ring and keeps a falling peak meter
 * in dB that the audio thread writes and other threads read through a relaxed atomic. prepare and
 * reset both clear the scope and drop the meter to the floor.
 */
#include "dsp/SynthEngine.h"

#include <cmath>

namespace velmora::dsp
{

SynthEngine::SynthEngine (juce::AudioProcessorValueTreeState& tree, const MacroValues& macros)
    : parameterSource (tree), voice (&parameterSource, &macros)
{
}

void SynthEngine::bindEffectParameters (juce::AudioProcessorValueTreeState& tree)
{
    masterEffects.bind (tree);
}

void SynthEngine::prepare (double sampleRate, int maximumBlockSize)
{
    voice.prepare (sampleRate, maximumBlockSize);
    masterEffects.prepare (sampleRate);
    scopeRing.reset();
    outputLevel.store (levelFloorDb);
}

void SynthEngine::reset() noexcept
{
    voice.reset();
    masterEffects.reset();
    scopeRing.reset();
    outputLevel.store (levelFloorDb);
}

int SynthEngine::getLatencySamples() const noexcept
{
    return (int) voice.getLatencyInSamples(); // truncated toward zero
}

void SynthEngine::setPitchWheel (int position) noexcept
{
    const int clamped = juce::jlimit (0, 16383, position);
    // The 14-bit wheel maps to ±2 semitones: 0 gives -2, 8192 gives 0, and 16383 gives about
    // +1.9998.
    voice.pitchBendSemitones = (float) (clamped - 8192) / 8192.0f * 2.0f;
}

void SynthEngine::setModWheel (float value) noexcept
{
    voice.modWheel.exchange (juce::jlimit (0.0f, 1.0f, value));
}

void SynthEngine::setPressure (float value) noexcept
{
    voice.pressure.exchange (juce::jlimit (0.0f, 1.0f, value));
}

float SynthEngine::processMaster (juce::AudioBuffer<float>& buffer, double sampleRate) noexcept
{
    masterEffects.update();
    masterEffects.process (buffer);
    scopeRing.push (buffer);

    const int numSamples = buffer.getNumSamples();
    float peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = std::max (peak, buffer.getMagnitude (channel, 0, numSamples));

    // The block's peak across all channels is converted to dB with a floor of -120: for example, a
    // peak of 0.5 gives about -6.02 dB.
    const float blockDb = peak > 0.0f ? std::max (levelFloorDb, 20.0f * std::log10 (peak)) : levelFloorDb;
    // The fall scales with the block's length: for example, 512 samples at 48000 Hz drop the meter
    // by 512 × 24 / 48000 = 0.256 dB. Without a valid rate, the meter falls 1 dB per block.
    const float fall = sampleRate > 0.0 ? (float) (numSamples * fallDbPerSecond / sampleRate) : 1.0f;
    // The meter jumps up at once to a louder block but only sinks at the fall rate, and never goes
    // below the floor.
    const float level = std::max ({ outputLevel.load (std::memory_order_relaxed) - fall, blockDb, levelFloorDb });
    outputLevel.store (level, std::memory_order_relaxed);
    return level;
}

} // namespace velmora::dsp
