#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skelda::widgets
{

// The least contrast at which small text reads (WCAG 2, body text).
inline constexpr float readableTextContrast = 4.5f;

// The WCAG 2 contrast ratio of two colours, 1..21; alpha is ignored.
float contrastRatio (juce::Colour a, juce::Colour b);

// The colour moved towards black or white, whichever lies further from the
// background, just far enough to reach the contrast on it; the colour itself
// when it already does. Accent colours are made for marks, not small text.
juce::Colour readableOn (juce::Colour colour, juce::Colour background, float minimum = readableTextContrast);

} // namespace skelda::widgets
