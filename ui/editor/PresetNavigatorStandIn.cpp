/*
 * Draws a preset bar with three buttons and a painted name and position. The buttons forward their
 * clicks to the public callbacks. The setters store values and repaint, and a popup-menu click
 * passes the component itself to the preset-actions handler.
 */
#include "ui/editor/PresetNavigatorStandIn.h"

#include "ui/editor/Palette.h"

namespace velmora::ui
{

PresetNavigatorStandIn::PresetNavigatorStandIn()
{
    // Each click looks up its callback when it happens, so callbacks can be set or cleared after
    // construction without wiring the buttons again.
    previousButton.onClick = [this] { if (onPrevious) onPrevious(); };
    nextButton.onClick = [this] { if (onNext) onNext(); };
    browseButton.onClick = [this] { if (onBrowse) onBrowse(); };
    for (auto* button : { &previousButton, &nextButton, &browseButton })
        addAndMakeVisible (button);
}

void PresetNavigatorStandIn::setPresetName (juce::String name)
{
    presetName = std::move (name);
    repaint();
}

void PresetNavigatorStandIn::setPosition (int newPosition, int newCount)
{
    // Both values are kept at 1 or above, so setPosition (0, 0) still draws "01 / 01"; position is
    // not checked against count.
    position = juce::jmax (1, newPosition);
    count = juce::jmax (1, newCount);
    repaint();
}

void PresetNavigatorStandIn::paint (juce::Graphics& g)
{
    // Keeps the text clear of the buttons: 40 px in from the left, past the 32 px previous button,
    // and 120 px in from the right, past the 104 px taken by next and browse.
    auto area = getLocalBounds().reduced (40, 0).withTrimmedRight (80);
    g.setColour (Palette::colour (PaletteToken::textPrimary).withAlpha (0.85f));
    g.setFont (14.0f);
    g.drawText (presetName.isEmpty() ? juce::String ("Untitled") : presetName, area, juce::Justification::centred);
    // Position 3 of 12 draws "03 / 12"; values of 100 or more simply print with more digits.
    g.drawText (juce::String::formatted ("%02d / %02d", position, count), area, juce::Justification::centredRight);
}

void PresetNavigatorStandIn::resized()
{
    auto area = getLocalBounds();
    previousButton.setBounds (area.removeFromLeft (32));
    // Browse is taken from the right edge first, so next sits immediately to its left.
    browseButton.setBounds (area.removeFromRight (72));
    nextButton.setBounds (area.removeFromRight (32));
}

void PresetNavigatorStandIn::mouseDown (const juce::MouseEvent& event)
{
    // Only popup-menu clicks reach the handler, and only when one is set; other clicks do nothing
    // here.
    if (event.mods.isPopupMenu() && presetActions)
        presetActions (*this);
}

} // namespace velmora::ui
