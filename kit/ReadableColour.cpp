#include "kit/ReadableColour.h"

#include "kit/ThemeFile.h"

#include <algorithm>

namespace skelda::widgets
{

float contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto la = relativeLuminance (a), lb = relativeLuminance (b);
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

juce::Colour readableOn (juce::Colour colour, juce::Colour background, float minimum)
{
    const auto far = relativeLuminance (background) > 0.18f ? juce::Colours::black : juce::Colours::white;
    for (int step = 0; step <= 20; ++step)
    {
        const auto candidate = colour.interpolatedWith (far, static_cast<float> (step) / 20.0f);
        if (contrastRatio (candidate, background) >= minimum)
            return candidate;
    }
    return far;
}

} // namespace skelda::widgets
