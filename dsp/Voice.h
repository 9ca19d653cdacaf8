#pragma once

#include "dsp/VoiceParameterSource.h"

#include <array>
#include <atomic>

class VelmoraAudioProcessor;

namespace velmora::dsp
{

// The single monophonic voice. This is the frame the engine drives; the
// render loop adds its sound into the processor's cleared buffer.
class Voice
{
public:
    static constexpr int modulationSnapshotSize = 26;

    Voice (const VoiceParameterSource* source, VelmoraAudioProcessor* processor);

    void prepare (double sampleRate, int maximumBlockSize);
    void reset() noexcept;

    void noteOn (int midiNote, float velocity, bool legato) noexcept;
    void noteOff() noexcept;
    int currentNote() const noexcept { return currentMidiNote; }

    void render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

    int getLatencyInSamples() const noexcept { return 0; }

    // Controller values, written by the engine on the audio thread.
    std::atomic<float> modWheel { 0.0f };
    std::atomic<float> pressure { 0.0f };
    float pitchBendSemitones = 0.0f;
    float tempoBpm = 0.0f;

    const float* modulationSnapshot() const noexcept { return snapshot.data(); }

private:
    const VoiceParameterSource* parameterSource;
    VelmoraAudioProcessor* owner;

    double sampleRate = 44100.0;
    int currentMidiNote = -1;

    std::array<float, modulationSnapshotSize> snapshot {};
};

} // namespace velmora::dsp
