/*
 * Free drawing helpers for the browser views: a favourite star built as a ten-vertex path, a
 * status chip drawn with the kit's chip surface and role-5 text, and the width such a chip is
 * given.
 */
#include "ui/editor/BrowserPainting.h"

#include "kit/SurfaceState.h"
#include "kit/TextFitting.h"
#include "ui/editor/Typography.h"

namespace velmora::ui::views
{

void paintFavouriteStar (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool filled)
{
    // The outer points reach 0.24 of the shorter side, and the inner corners sit at 0.42 of that;
    // a 20 x 24 area gives radii 4.8 and about 2.02.
    const auto outer = 0.24f * juce::jmin (area.getWidth(), area.getHeight());
    const auto inner = 0.42f * outer;
    const auto centre = area.getCentre();

    juce::Path star;
    for (int i = 0; i < 10; ++i)
    {
        // Each step turns 36 degrees, starting at minus a half turn of pi; with y growing
        // downward, i = 0 lands straight above the centre, and even steps are outer points.
        const auto angle = ((float) i * 0.2f - 0.5f) * juce::MathConstants<float>::pi;
        const auto radius = (i % 2 == 0) ? outer : inner;
        const juce::Point<float> point { centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle) };
        if (i == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }
    star.closeSubPath();

    g.setColour (colour);
    if (filled)
        g.fillPath (star);
    else
        g.strokePath (star, juce::PathStrokeType (1.4f));
}

void paintStatusChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, juce::Colour textColour)
{
    skelda::widgets::SurfaceState state;
    state.kind = skelda::widgets::SurfaceKind::statusChip;
    skelda::widgets::paintSurfaceState (g, area, state);
    drawRoleText (g, 5, text, area.reduced (8.0f, 0.0f), textColour, juce::Justification::centred);
}

int chipWidthFor (const juce::String& text, int maxWidth)
{
    // The lower bound applies first, so the cap wins: a kit width of 30 with a cap of 200 gives
    // 48, and a cap of 40 gives 40.
    return juce::jmin (juce::jmax (48, skelda::widgets::chipWidthForText (text, false)), maxWidth);
}

} // namespace velmora::ui::views
