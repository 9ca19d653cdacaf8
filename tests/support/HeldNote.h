#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora::test
{
// Prepares the processor at 48 kHz in 256-sample blocks and plays that many
// blocks with a note held from the first: the engine's output level, scope
// ring and modulation snapshot then show a sounding voice.
inline void playHeldNote (juce::AudioProcessor& processor, int note, int blocks)
{
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    for (int block = 0; block < blocks; ++block)
    {
        audio.clear();
        processor.processBlock (audio, midi);
        midi.clear();
    }
}
} // namespace velmora::test
