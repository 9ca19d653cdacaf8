#include "ui/editor/Header.h"

#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

namespace velmora::ui
{

Header::Header (VelmoraAudioProcessor&)
{
    navigator.onBrowse = [this] { if (onBrowse) onBrowse(); };
    navigator.onPrevious = [this] { if (onPrevious) onPrevious(); };
    navigator.onNext = [this] { if (onNext) onNext(); };
    menuButton.onClick = [this] { if (onMenu) onMenu(); };
    addAndMakeVisible (navigator);
    addAndMakeVisible (menuButton);
}

void Header::paint (juce::Graphics& g)
{
    g.setColour (Palette::colour (PaletteToken::textPrimary).withAlpha (0.06f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    drawRoleText (g, 0, "VELMORA", getLocalBounds().withTrimmedLeft (12).toFloat(),
                  Palette::colour (PaletteToken::accentBrand), juce::Justification::centredLeft);
}

void Header::resized()
{
    auto area = getLocalBounds();
    menuButton.setBounds (area.removeFromRight (72));
    navigator.setBounds (area.withSizeKeepingCentre (420, area.getHeight()));
}

} // namespace velmora::ui
