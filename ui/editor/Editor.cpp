#include "ui/editor/Editor.h"

#include "processor/PluginProcessor.h"

namespace velmora::ui
{

Editor::Editor (VelmoraAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setResizable (true, true);
    setResizeLimits (designWidth * 3 / 4, designHeight * 3 / 4, designWidth * 3 / 2, designHeight * 3 / 2);
    if (auto* constrainer = getConstrainer())
        constrainer->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    setSize (designWidth, designHeight);
}

Editor::~Editor() = default;

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e2b27));
    g.setColour (juce::Colour (0xfff7f5dd));
    g.setFont (28.0f);
    g.drawText ("Velmora", getLocalBounds(), juce::Justification::centred);
}

} // namespace velmora::ui
