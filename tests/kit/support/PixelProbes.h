#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets::test
{

using PixelTest = std::function<bool (juce::Colour)>;

// Paints into a fresh ARGB image of the given size, cleared to a background.
juce::Image paintToImage (int width, int height, const std::function<void (juce::Graphics&)>& painter,
                          juce::Colour background = juce::Colours::transparentBlack);

// What the component and its children look like, at a scale.
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

juce::Colour pixelAt (const juce::Image& image, int x, int y);

// Every channel, alpha included, within the tolerance.
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 2);
PixelTest isNear (juce::Colour colour, int tolerance = 2);
PixelTest hasAlphaAtLeast (float alpha); // alpha >= the given value
PixelTest differsFrom (juce::Colour colour, int tolerance = 2);

// Pixels in the area (whole image when empty) that pass the test.
int countPixels (const juce::Image& image, const PixelTest& test, juce::Rectangle<int> area = {});

// The smallest rectangle holding every pixel that passes; empty when none does.
juce::Rectangle<int> boundsOfPixels (const juce::Image& image, const PixelTest& test);

// Same size and every pixel within the tolerance.
bool sameImage (const juce::Image& a, const juce::Image& b, int tolerance = 0);

// The mean colour over an area, for soft comparisons (gradients, veils).
juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area);

} // namespace skelda::widgets::test
