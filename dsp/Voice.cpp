#include "dsp/Voice.h"

namespace velmora::dsp
{

Voice::Voice (const VoiceParameterSource* source, VelmoraAudioProcessor* processor)
    : parameterSource (source), owner (processor)
{
}

void Voice::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
}

void Voice::reset() noexcept
{
    currentMidiNote = -1;
    snapshot.fill (0.0f);
}

void Voice::noteOn (int midiNote, float, bool) noexcept
{
    currentMidiNote = midiNote;
}

void Voice::noteOff() noexcept
{
    currentMidiNote = -1;
}

void Voice::render (juce::AudioBuffer<float>&, int, int) noexcept
{
}

} // namespace velmora::dsp
