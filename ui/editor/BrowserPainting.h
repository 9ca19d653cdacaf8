#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora::ui::views
{

// A five-pointed star centred in the rectangle, first point straight up.
void paintFavouriteStar (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool filled);

// A status-chip body with its text centred, 8 px in from each side, in text role 5.
void paintStatusChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour textColour);

// A chip's width for its text: the kit's chip width, 48 at least and `maxWidth` at most.
int chipWidthFor (const juce::String& text, int maxWidth);

} // namespace velmora::ui::views
