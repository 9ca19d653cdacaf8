#pragma once

#include "ui/editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui
{

// How the not-yet-built parts of the interface show themselves: a plate with
// their title, so that layouts and snapshots can be checked before they exist.
inline void paintStandInPlate (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, float alpha = 0.08f)
{
    g.setColour (Palette::colour (PaletteToken::textPrimary).withAlpha (alpha));
    g.fillRoundedRectangle (area.toFloat(), 8.0f);
    g.setColour (Palette::colour (PaletteToken::textPrimary).withAlpha (0.25f));
    g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 8.0f, 1.0f);
    g.setColour (Palette::colour (PaletteToken::textPrimary).withAlpha (0.8f));
    g.setFont (18.0f);
    g.drawText (title, area.reduced (16), juce::Justification::centredTop);
}

} // namespace velmora::ui
