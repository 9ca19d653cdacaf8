#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace velmora::bench
{
// Drives the plug-in the way a host does: created through the plug-in entry,
// parameters set through the parameter objects, prepared, then fed blocks of
// audio and MIDI on one thread.
class Host
{
public:
    Host();
    ~Host();

    juce::AudioProcessor& processor() noexcept { return *plugin; }

    // Sets a parameter in its own units (choices by index, switches 0 or 1),
    // as host automation does. Returns false for an unknown ID.
    bool set (const juce::String& id, float value);
    juce::RangedAudioParameter* find (const juce::String& id) const;

    void prepare (double sampleRate, int blockSize);
    // From now on the host plays its transport from position 0 at this tempo,
    // as a DAW does while its song runs: the position moves with each block.
    void playTransport (double bpm);
    double sampleRate() const noexcept { return rate; }
    int blockSize() const noexcept { return block; }

    // One block of `numSamples` (at most the prepared size) with the given
    // MIDI. The output stays in `output()` until the next call.
    void process (juce::MidiBuffer& midi, int numSamples);
    const juce::AudioBuffer<float>& output() const noexcept { return buffer; }

private:
    class Transport final : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;

        double bpm = 120.0;
        double sampleRate = 48000.0;
        juce::int64 samplesPlayed = 0;
    };

    std::unique_ptr<juce::AudioProcessor> plugin;
    std::unique_ptr<Transport> transport;
    juce::AudioBuffer<float> buffer;
    double rate = 48000.0;
    int block = 512;
};

// CPU time consumed by the calling thread, in seconds.
double threadCpuSeconds() noexcept;
// CPU time consumed by the whole process, all threads, user and system, in seconds.
double processCpuSeconds() noexcept;
} // namespace velmora::bench
