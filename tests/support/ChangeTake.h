#pragma once

#include "support/AudioMeasures.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velmora::test
{
// A processor's output, recorded block after block, to measure what a change
// made between two blocks (a note, a parameter set as a host's automation
// sets it) does to the sound.
class ChangeTake
{
public:
    ChangeTake (juce::AudioProcessor& processorToPlay, double rate, int blockSize)
        : processor (processorToPlay), sampleRate (rate), block (blockSize)
    {
    }

    // Plays whole blocks for at least `seconds`; `midi` goes into the first.
    void play (double seconds, juce::MidiBuffer midi = {})
    {
        playBlocks (std::max (1, (int) std::ceil (seconds * sampleRate / block)), std::move (midi));
    }

    void playBlocks (int blocks, juce::MidiBuffer midi = {})
    {
        for (int b = 0; b < blocks; ++b)
        {
            playBlockOf (block, midi);
            midi.clear();
        }
    }

    // One block of `samples` (at most the take's block size): a host's
    // shorter block, which moves where the next change falls.
    void playBlockOf (int samples, const juce::MidiBuffer& midi = {})
    {
        juce::AudioBuffer<float> buffer (2, samples);
        buffer.clear();
        auto events = midi;
        processor.processBlock (buffer, events);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + samples);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + samples);
    }

    // Where a change made now takes effect: the next block's first sample.
    int now() const noexcept { return (int) left.size(); }

    // clickRatio on the worse channel for a change at sample `change`.
    double clickAt (int change, double windowMs, double steadyMs = 40.0) const
    {
        const double window = windowMs * 0.001, steady = steadyMs * 0.001;
        return std::max (clickRatio (left, change, sampleRate, window, steady),
                         clickRatio (right, change, sampleRate, window, steady));
    }

    void clear()
    {
        left.clear();
        right.clear();
    }

    std::vector<float> left, right;

private:
    juce::AudioProcessor& processor;
    const double sampleRate;
    const int block;
};
} // namespace velmora::test
