#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora::ui
{

// A colour in the OKLab perceptual space: lightness 0..1 and two opponent axes.
struct OkLab
{
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// From the 8-bit sRGB channels (alpha ignored).
OkLab toOkLab (juce::Colour colour);
// Back to sRGB, each channel clamped and rounded; always opaque.
juce::Colour fromOkLab (const OkLab& lab);

// The WCAG 2 contrast ratio of two colours, 1..21 (alpha ignored).
double contrastRatio (juce::Colour first, juce::Colour second);
// The contrast of a foreground as painted on a background, translucent
// colours blended as the kit's asPainted shows them; for opaque colours,
// contrastRatio.
double paintedContrastRatio (juce::Colour foreground, juce::Colour background);

// The colour with its OKLab lightness moved by `amount` (clamped to 0..1);
// unchanged when the amount is negligible.
juce::Colour shiftLightness (juce::Colour colour, double amount);
// The colour's lightness put at `factor` times its distance from the
// reference's lightness, its hue kept; unchanged when the factor is 1.
juce::Colour mixLightness (juce::Colour colour, juce::Colour reference, double factor);

// The factor by which texts are pushed from the surface for a contrast
// setting: the setting itself up to 1; above, the largest factor (found by
// bisection) at which the primary text still reads at 4.5:1 on the surface.
double textContrastFactor (juce::Colour textPrimary, juce::Colour surface, double contrast);

// Brightness shifts the surfaces and control bodies; contrast pushes the texts
// away from (or toward) the surface. Neutral values leave the palette alone.
void adjustPalette (float brightness, float contrast);

} // namespace velmora::ui
