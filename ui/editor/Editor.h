#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VelmoraAudioProcessor;

namespace velmora::ui
{

// The plug-in window. Laid out at a fixed design size and scaled as a whole.
class Editor : public juce::AudioProcessorEditor,
               public juce::DragAndDropContainer,
               private juce::Timer
{
public:
    static constexpr int designWidth = 1368;
    static constexpr int designHeight = 904;

    explicit Editor (VelmoraAudioProcessor& processor);
    ~Editor() override;

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override {}

    VelmoraAudioProcessor& processor;
};

} // namespace velmora::ui
