/*
 * Works out whether coloured text reads on its background. contrastRatio compares two relative
 * luminances. paintedOver flattens a translucent colour onto an opaque backdrop. asPainted and
 * paintedContrastRatio flatten the pair over both black and white and keep the weaker ratio.
 * readableOn steps a colour towards black or white until contrastRatio reaches the minimum.
 */
#include "kit/ReadableColour.h"

#include "kit/ThemeFile.h"

#include <algorithm>

namespace skelda::widgets
{

float contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    // The 0.05 added to each side keeps the ratio finite when the darker luminance is 0:
    // luminances 1 and 0 give 1.05 / 0.05 = 21, and equal luminances give 1.
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

juce::Colour paintedOver (juce::Colour colour, juce::Colour backdrop)
{
    const auto alpha = colour.getFloatAlpha();
    // Per channel, the colour's alpha weighs it against the backdrop: a channel of 200 at alpha
    // 0.5 over 0 gives roundToInt (100) = 100. The built colour is opaque.
    const auto blend = [alpha] (juce::uint8 top, juce::uint8 below)
    { return static_cast<juce::uint8> (juce::roundToInt (top * alpha + below * (1.0f - alpha))); };
    return juce::Colour (blend (colour.getRed(), backdrop.getRed()), blend (colour.getGreen(), backdrop.getGreen()),
                         blend (colour.getBlue(), backdrop.getBlue()));
}

std::array<PaintedPair, 2> asPainted (juce::Colour foreground, juce::Colour background)
{
    std::array<PaintedPair, 2> pairs;
    const std::array backdrops { juce::Colours::black, juce::Colours::white };
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        // The background is flattened first, and the foreground is then painted over that result,
        // so a translucent foreground is judged against what the background really shows.
        const auto below = paintedOver (background, backdrops[i]);
        pairs[i] = { paintedOver (foreground, below), below };
    }
    return pairs;
}

float paintedContrastRatio (juce::Colour foreground, juce::Colour background)
{
    const auto pairs = asPainted (foreground, background);
    return std::min (contrastRatio (pairs[0].foreground, pairs[0].background),
                     contrastRatio (pairs[1].foreground, pairs[1].background));
}

juce::Colour readableOn (juce::Colour colour, juce::Colour background, float minimum)
{
    // Backgrounds with luminance above 0.18 move the colour towards black; darker ones move it
    // towards white.
    const auto far = relativeLuminance (background) > 0.18f ? juce::Colours::black : juce::Colours::white;
    // Twenty-one steps of 5%. Step 0 tests the colour unchanged, so a colour that already reads is
    // returned as it is. When no step reaches the minimum, the far colour itself is returned.
    for (int step = 0; step <= 20; ++step)
    {
        const auto candidate = colour.interpolatedWith (far, static_cast<float> (step) / 20.0f);
        if (contrastRatio (candidate, background) >= minimum)
            return candidate;
    }
    return far;
}

} // namespace skelda::widgets
