#include "ui/editor/SettingsPanel.h"

#include "ui/editor/StubPainting.h"

namespace velmora::ui::widgets
{

SettingsPanel::SettingsPanel()
{
    setWantsKeyboardFocus (true);
    closeButton.onClick = [this] { if (onClose) onClose(); };
    addAndMakeVisible (closeButton);
}

void SettingsPanel::setScale (float newScale)
{
    scale = newScale;
    repaint();
}

void SettingsPanel::setAdjust (float newBrightness, float newContrast)
{
    brightness = newBrightness;
    contrast = newContrast;
    repaint();
}

void SettingsPanel::paint (juce::Graphics& g)
{
    paintStandInPlate (g, getLocalBounds(), juce::String::fromUTF8 ("Settings\xe2\x80\xa6"), 0.14f);
    g.setFont (14.0f);
    g.drawText ("Scale " + juce::String (scale, 2) + ", theme " + themeId + ", " + appearanceMode,
                getLocalBounds().reduced (16).withTrimmedTop (40), juce::Justification::centredTop);
}

void SettingsPanel::resized() { closeButton.setBounds (getWidth() - 72, 8, 64, 24); }

} // namespace velmora::ui::widgets
