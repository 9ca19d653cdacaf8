/*
 * Runs one voice offline for the tests. The constructor prepares the voice at once, `render`
 * splits a request into calls of at most one block onto a single cleared buffer, and
 * `traceSnapshot` steps the voice one sample at a time to read one element of its modulation
 * snapshot after each step.
 */
#include "support/VoiceRig.h"

namespace velmora::test
{
VoiceRig::VoiceRig (double rate, int maximumBlock) : sampleRate (rate), maximumBlockSize (maximumBlock)
{
    prepare();
}

void VoiceRig::prepare()
{
    voice.prepare (sampleRate, maximumBlockSize);
    voice.reset();
}

juce::AudioBuffer<float> VoiceRig::render (int numSamples, int blockSize, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    // A blockSize of 0 or less uses the prepared maximum. For example, 1000 samples at 512 makes
    // two calls, 512 and then 488, with the min trimming the last one.
    const int step = blockSize > 0 ? blockSize : maximumBlockSize;
    for (int start = 0; start < numSamples; start += step)
        voice.render (buffer, start, std::min (step, numSamples - start));
    return buffer;
}

std::vector<float> VoiceRig::traceSnapshot (int element, int numSamples)
{
    std::vector<float> trace;
    trace.reserve ((size_t) numSamples);
    // The scratch buffer is one sample long and is cleared each pass, so each render call moves
    // the voice on by exactly one sample before the snapshot is read.
    juce::AudioBuffer<float> scratch (2, 1);
    for (int i = 0; i < numSamples; ++i)
    {
        scratch.clear();
        voice.render (scratch, 0, 1);
        trace.push_back (voice.modulationSnapshot()[element]);
    }
    return trace;
}

std::vector<float> channelSamples (const juce::AudioBuffer<float>& buffer, int channel)
{
    const float* p = buffer.getReadPointer (channel);
    return std::vector<float> (p, p + buffer.getNumSamples());
}
} // namespace velmora::test
