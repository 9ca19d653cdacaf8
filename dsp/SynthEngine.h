#pragma once

#include "dsp/MacroValues.h"
#include "dsp/MasterEffects.h"
#include "dsp/ScopeBuffer.h"
#include "dsp/Voice.h"
#include "dsp/VoiceParameterSource.h"

namespace velmora::dsp
{

// The whole sound engine as the processor sees it: the parameter source, the
// voice, the master effects, the scope ring and the output level.
class SynthEngine
{
public:
    static constexpr float levelFloorDb = -120.0f;
    static constexpr float fallDbPerSecond = 24.0f;

    // The voice reads the macro values from `macros`, which the owner fills
    // and which must outlive the engine.
    SynthEngine (juce::AudioProcessorValueTreeState& tree, const MacroValues& macros);

    void bindEffectParameters (juce::AudioProcessorValueTreeState& tree);
    void prepare (double sampleRate, int maximumBlockSize);
    void reset() noexcept;
    // The voice's oversampling latency in whole samples (the fraction
    // dropped): a constant of the filter design, the same from construction
    // on, before and after any prepare and at every sample rate.
    int getLatencySamples() const noexcept;

    void noteOn (int midiNote, float velocity, bool legato) noexcept { voice.noteOn (midiNote, velocity, legato); }
    void noteOff() noexcept { voice.noteOff(); }
    int currentNote() const noexcept { return voice.currentNote(); }

    void setPitchWheel (int position) noexcept;
    void setModWheel (float value) noexcept;
    void setPressure (float value) noexcept;
    void setBpm (float bpm) noexcept { voice.tempoBpm = bpm; }
    float getBpm() const noexcept { return voice.tempoBpm; }

    void render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
    {
        voice.render (buffer, startSample, numSamples);
    }

    float processMaster (juce::AudioBuffer<float>& buffer, double sampleRate) noexcept;

    float outputLevelDb() const noexcept { return outputLevel.load (std::memory_order_relaxed); }
    const Voice::ModulationSnapshot& getModulationSnapshot() const noexcept { return voice.modulationSnapshot(); }

    ScopeBuffer& scope() noexcept { return scopeRing; }
    const Voice& getVoice() const noexcept { return voice; }

    SynthEngine (const SynthEngine&) = delete;
    SynthEngine& operator= (const SynthEngine&) = delete;

private:
    ApvtsVoiceParameterSource parameterSource;
    Voice voice;
    MasterEffects masterEffects;
    ScopeBuffer scopeRing;
    std::atomic<float> outputLevel { levelFloorDb };
};

} // namespace velmora::dsp
