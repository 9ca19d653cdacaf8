#include "dsp/MasterEffects.h"

namespace velmora::dsp
{

void MasterEffects::bindParameters (juce::AudioProcessorValueTreeState&) {}

void MasterEffects::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
}

void MasterEffects::reset() noexcept {}

void MasterEffects::updateParameters() noexcept {}

void MasterEffects::process (juce::AudioBuffer<float>&) noexcept {}

} // namespace velmora::dsp
