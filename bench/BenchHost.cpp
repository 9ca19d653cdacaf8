/*
 * Drives one plug-in instance as a host would: parameters are set in their own units, prepare
 * fixes a stereo output with no inputs, and each process call renders one block into a reused
 * buffer, then advances the optional transport. Two helpers read CPU clocks.
 */
#include "bench/BenchHost.h"

#include <ctime>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace velmora::bench
{
Host::Host() : plugin (createPluginFilter())
{
}

Host::~Host()
{
    // Members are destroyed in reverse order, so the transport goes before the plug-in; clearing
    // the play head first keeps the plug-in from holding a dangling pointer while it is destroyed.
    plugin->setPlayHead (nullptr);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> Host::Transport::getPosition() const
{
    PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (bpm);
    info.setTimeInSamples (samplesPlayed);
    info.setTimeInSeconds ((double) samplesPlayed / sampleRate);
    // Quarter notes elapsed: 48000 samples at 48 kHz and 120 bpm give 1 s and a position of 2.0.
    info.setPpqPosition ((double) samplesPlayed / sampleRate * bpm / 60.0);
    return info;
}

void Host::playTransport (double bpm)
{
    transport = std::make_unique<Transport>();
    transport->bpm = bpm;
    // Takes the rate set by prepare, so call this after prepare.
    transport->sampleRate = rate;
    plugin->setPlayHead (transport.get());
}

juce::RangedAudioParameter* Host::find (const juce::String& id) const
{
    for (auto* parameter : plugin->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return ranged;
    return nullptr;
}

bool Host::set (const juce::String& id, float value)
{
    auto* parameter = find (id);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}

void Host::prepare (double sampleRate, int blockSize)
{
    rate = sampleRate;
    block = blockSize;
    plugin->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    buffer.setSize (2, blockSize);
}

void Host::process (juce::MidiBuffer& midi, int numSamples)
{
    // Avoids reallocating when numSamples shrinks, and clearing hands the plug-in silence to
    // render into.
    buffer.setSize (2, numSamples, false, false, true);
    buffer.clear();
    plugin->processBlock (buffer, midi);
    if (transport != nullptr)
        transport->samplesPlayed += numSamples;
}

double threadCpuSeconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

double processCpuSeconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}
} // namespace velmora::bench
