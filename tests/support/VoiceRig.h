#pragma once

#include "dsp/Voice.h"
#include "support/PlainParameterSource.h"

#include <vector>

namespace velmora::test
{
// One voice over plain parameters, prepared as the engine prepares it, with
// helpers that render it offline.
class VoiceRig
{
public:
    explicit VoiceRig (double rate = 48000.0, int maximumBlockSize = 512);

    // prepare followed by reset, as the engine does at every playback start.
    void prepare();

    // Renders numSamples into a fresh cleared buffer, in calls of at most
    // blockSize samples (the prepared maximum when 0 or less).
    juce::AudioBuffer<float> render (int numSamples, int blockSize = 0, int numChannels = 2);

    // Renders one sample at a time and records one element of the modulation
    // snapshot after each.
    std::vector<float> traceSnapshot (int element, int numSamples);

    PlainParameterSource parameters;
    velmora::dsp::MacroValues macros;
    velmora::dsp::Voice voice { &parameters, &macros };
    const double sampleRate;
    const int maximumBlockSize;

    VoiceRig (const VoiceRig&) = delete;
    VoiceRig& operator= (const VoiceRig&) = delete;
};

std::vector<float> channelSamples (const juce::AudioBuffer<float>& buffer, int channel);
} // namespace velmora::test
