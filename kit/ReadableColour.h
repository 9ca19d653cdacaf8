#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace skelda::widgets
{

// The least contrast at which small text reads (WCAG 2, body text).
inline constexpr float readableTextContrast = 4.5f;

// The WCAG 2 contrast ratio of two colours, 1..21; alpha is ignored.
float contrastRatio (juce::Colour a, juce::Colour b);

// A colour as it shows once painted over an opaque backdrop: each 8-bit
// channel blended by the colour's alpha. An opaque colour shows as it is.
juce::Colour paintedOver (juce::Colour colour, juce::Colour backdrop);

// A foreground and the background it is painted on, as they show. What lies
// behind a translucent background is not known here, so it is shown over
// black and over white, and a check keeps the weaker of the two readings;
// opaque colours give the same pair twice.
struct PaintedPair
{
    juce::Colour foreground;
    juce::Colour background;
};
std::array<PaintedPair, 2> asPainted (juce::Colour foreground, juce::Colour background);

// The contrast a foreground shows painted on a background: the weaker
// reading of asPainted; contrastRatio for opaque colours.
float paintedContrastRatio (juce::Colour foreground, juce::Colour background);

// The colour moved towards black or white, whichever lies further from the
// background, just far enough to reach the contrast on it; the colour itself
// when it already does. Accent colours are made for marks, not small text.
juce::Colour readableOn (juce::Colour colour, juce::Colour background, float minimum = readableTextContrast);

} // namespace skelda::widgets
