#include "ui/editor/CoachOverlay.h"

namespace velmora::ui
{

Editor::CoachOverlay::CoachOverlay()
{
    setInterceptsMouseClicks (false, true);
    cancelButton.onClick = [this] { if (onCancel) onCancel(); };
    addAndMakeVisible (cancelButton);
}

void Editor::CoachOverlay::setTutorial (const juce::String& id)
{
    tutorial = id;
    repaint();
}

void Editor::CoachOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (14.0f);
    g.drawText ("Tutorial: " + tutorial, cancelButton.getBounds().translated (-320, 0).withWidth (310),
                juce::Justification::centredRight);
}

void Editor::CoachOverlay::resized() { cancelButton.setBounds (getWidth() - 176, getHeight() - 96, 160, 28); }

} // namespace velmora::ui
