/*
 * Draws the kit's rotary knob from a KnobPaintState snapshot and computes its sizes and angles.
 * knobMetrics reads one row of the size table, and scaleKnobMetrics shrinks that row to the
 * diameter that fits. knobGeometry places the circle at the top of the bounds. paintKnob then
 * paints, in order, the rings, the body, the arcs, the modulation arc, the pointer, the caption
 * and the value read-out. It returns the read-out's area for hit-testing. A disabled knob is
 * painted inside one transparency layer, which the same call opens and closes.
 */
#include "kit/KnobPainter.h"

#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <array>
#include <cmath>

namespace skelda::widgets
{
namespace
{
struct MetricsRow
{
    int size;
    KnobMetrics metrics;
};

// Each row holds a size's measures at its reference diameter, and knobMetrics finds a row by
// matching the size value. Hero is the only size whose active stroke equals its hit tolerance.
constexpr std::array<MetricsRow, 4> metricsTable { {
    //                   diameter arc   body  ring  stroke active hit   liveDot
    { KnobSize::small,  { 44.0f, 28.0f, 30.0f, 40.0f, 3.5f, 4.25f, 5.0f, 4.0f } },
    { KnobSize::medium, { 48.0f, 30.0f, 34.0f, 44.0f, 4.0f, 4.75f, 5.5f, 4.0f } },
    { KnobSize::large,  { 56.0f, 38.0f, 40.0f, 52.0f, 5.0f, 5.75f, 6.0f, 4.5f } },
    { KnobSize::hero,   { 80.0f, 58.0f, 60.0f, 74.0f, 7.0f, 8.0f,  8.0f, 5.0f } },
} };

constexpr float disabledOpacity = 0.35f;
constexpr float pi = juce::MathConstants<float>::pi;
constexpr TextStyle valueStyle = 6;
const char* const bullet = "\xe2\x80\xa2 "; // U+2022 and a space

// 0..1 over one cycle of the pulse phase.
float pulse (float phase) { return 0.5f + 0.5f * std::sin (2.0f * pi * phase); }

juce::Point<float> pointAt (juce::Point<float> centre, float angle, float radius)
{
    // Turns a rotary angle (0 at twelve o'clock, clockwise) into screen coordinates by subtracting
    // a quarter turn. With y growing downwards, angle 0 lands radius pixels straight above the
    // centre, and half pi lands to its right.
    return { centre.x + radius * std::cos (angle - pi * 0.5f), centre.y + radius * std::sin (angle - pi * 0.5f) };
}

void outlineEllipse (juce::Graphics& g, juce::Rectangle<float> square, float shrink, float lineWidth)
{
    g.drawEllipse (square.reduced (shrink), lineWidth);
}

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float width)
{
    juce::Path arc;
    // Butt caps end the stroke exactly at the two angles. Round caps would push a short arc past
    // the value it marks.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void fillDot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

juce::Colour bodyColour (const KnobPaintState& state)
{
    auto colour = themeColour (ColourRole::surfaceOverlay);
    // Hover lightens first and a press darkens after it, so a pressed and hovered knob ends
    // slightly darker than its base colour.
    if (state.hot)
        colour = colour.brighter (0.06f);
    if (state.pressed)
        colour = colour.darker (0.1f);
    // A transparent routing colour leaves the body untouched. Otherwise the body moves 55 % of the
    // way towards the routing colour at 0.55 alpha.
    if (state.routingActive && ! state.routingColour.isTransparent())
        colour = colour.interpolatedWith (state.routingColour.withAlpha (0.55f), 0.55f);
    return colour;
}

// Steps 4 to 6: the rings around the knob that show drops and modulation.
void paintRings (juce::Graphics& g, const KnobGeometry& geometry, const KnobPaintState& state, juce::Colour modColour)
{
    const auto& m = geometry.metrics;
    // A source that carries no highlight colour of its own is shown in the knob's modulation
    // colour.
    const auto dropColour = state.highlightColour.isTransparent() ? modColour : state.highlightColour;

    // The faint ring says that a drop is possible somewhere. It gives way to the stronger hover
    // ring and to the flash, so that only one ring style shows at a time.
    if (state.dragHighlight && ! state.dragHover && ! state.flashActive)
    {
        g.setColour (dropColour.withAlpha (0.34f));
        outlineEllipse (g, geometry.ring, 0.5f, std::max (0.24f * m.ringStroke, 1.0f));
    }

    if (state.dragHover)
    {
        // For the medium size the ring stroke is 4, so the width is max(1.92, 1.8) = 1.92. The 1.8
        // floor keeps hover visible on small or scaled-down knobs.
        const auto width = std::max (0.48f * m.ringStroke, 1.8f);
        g.setColour (dropColour.withAlpha (0.88f));
        outlineEllipse (g, geometry.ring, 0.0f, width);
        g.setColour (dropColour.withAlpha (0.96f));
        // The marker dot sits just inside the top of the ring, one pixel below the hover stroke.
        fillDot (g, { geometry.centre.x, geometry.ring.getY() + width + 1.0f }, 5.0f);
    }

    // The modulation ring is hidden while a source hovers, so it does not compete with the drop
    // ring.
    if ((state.modulated || state.flashActive) && ! state.dragHover)
    {
        const auto colour = state.flashActive ? modColour : themeColour (ColourRole::indicatorModulation);
        // A flash pulses between 0.1 and 1.0 alpha. A plain modulated ring stays at a steady 0.34.
        const auto alpha = state.flashActive ? 0.1f + 0.9f * pulse (state.pulsePhase) : 0.34f;
        g.setColour (colour.withAlpha (alpha));
        outlineEllipse (g, geometry.ring, 0.0f, 0.58f * m.ringStroke);
    }
}

// Steps 7 to 10: body, its outline, the routing ring and the focus ring.
void paintBody (juce::Graphics& g, juce::Component& component, const KnobGeometry& geometry,
                const KnobPaintState& state)
{
    const auto& m = geometry.metrics;
    const auto body = bodyColour (state);
    g.setColour (body);
    g.fillEllipse (geometry.body);
    paintEdgeLight (g, component, geometry.body, m.bodyDiameter / 2.0f, body, true, 0.45f);

    g.setColour (themeColour (ColourRole::borderSubtle).withAlpha (state.hot ? 0.85f : 0.62f));
    outlineEllipse (g, geometry.body, 0.5f, 1.0f);

    if (state.routingActive)
    {
        g.setColour (state.routingColour.withAlpha (0.1f + 0.9f * pulse (state.pulsePhase)));
        g.drawEllipse (geometry.ring.expanded (2.0f), 1.25f);
    }

    if (state.focused)
    {
        g.setColour (themeColour (ColourRole::borderFocus));
        g.drawEllipse (geometry.body.expanded (2.0f), 2.0f);
    }
}

// Steps 11 and 12: the track and the value arc.
void paintArcs (juce::Graphics& g, const KnobGeometry& geometry, const KnobPaintState& state, float valueAngle)
{
    const auto radius = geometry.metrics.arcDiameter / 2.0f;
    const auto text = themeColour (ColourRole::textPrimary);

    const auto accent = themeColour (ColourRole::accentPrimary);
    const auto learnPulse = pulse (state.pulsePhase);

    // While MIDI learn waits the track pulses as well: the value arc alone is
    // empty at the minimum and at a bipolar knob's centre.
    g.setColour (state.midiLearnPending ? accent.withAlpha (0.22f + 0.28f * learnPulse) : text.withAlpha (0.22f));
    strokeArc (g, geometry.centre, radius, knobStartAngle, knobEndAngle, 2.0f);

    // While learning, the value arc pulses between half and full of the accent's own alpha.
    // Pressing or focusing the knob raises the plain arc's alpha from 0.7 to 0.86.
    g.setColour (state.midiLearnPending ? accent.withMultipliedAlpha (0.5f + 0.5f * learnPulse)
                                        : text.withAlpha (state.pressed || state.focused ? 0.86f : 0.7f));
    if (state.bipolar)
        strokeArc (g, geometry.centre, radius, std::min (valueAngle, knobTopAngle), std::max (valueAngle, knobTopAngle), 3.0f);
    else
        strokeArc (g, geometry.centre, radius, knobStartAngle, valueAngle, 3.0f);
}

// Step 13: the sum of the routes as an arc on the ring, and the live dot.
void paintModulation (juce::Graphics& g, const KnobGeometry& geometry, const KnobPaintState& state)
{
    const auto& m = geometry.metrics;
    const auto radius = m.ringDiameter / 2.0f;
    const auto indicator = themeColour (ColourRole::indicatorModulation);

    auto total = 0.0f;
    // Only overlays whose arcExclusion is 0 add to the arc. Each depth is clamped to -1..1 before
    // the sum, and the sum is clamped again.
    for (const auto& overlay : state.overlays)
        if (overlay.arcExclusion == 0.0f)
            total += juce::jlimit (-1.0f, 1.0f, overlay.depth);
    total = juce::jlimit (-1.0f, 1.0f, total);

    // Sums below 0.001 draw no arc, which avoids a zero-length stroke. The live dot below is
    // painted either way.
    if (std::abs (total) >= 0.001f)
    {
        const auto p = static_cast<float> (state.proportion);
        // The arc runs from the value to the value plus the total, clamped to the track. With the
        // value at 0.4 and depths 0.5 and 0.3, the end 1.2 becomes 1.0. With a depth of -0.6, the
        // end -0.2 becomes 0.
        const auto end = juce::jlimit (0.0f, 1.0f, p + total);
        const auto from = knobAngleFor (std::min (p, end));
        const auto to = knobAngleFor (std::max (p, end));
        g.setColour (indicator.withAlpha (state.depthDragActive ? 0.95f : 0.72f));
        strokeArc (g, geometry.centre, radius, from, to, state.depthDragActive ? m.activeRingStroke : 0.85f * m.ringStroke);
    }

    g.setColour (indicator.withAlpha (0.92f));
    fillDot (g, pointAt (geometry.centre, knobAngleFor (state.liveModulation), radius), m.liveDotSize);
}

// Step 16: the caption, with the source dots as one centred group.
void paintCaption (juce::Graphics& g, juce::Rectangle<int> band, const KnobPaintState& state)
{
    const TextStyle captionStyle = state.compactLabel ? 14 : 13;
    const auto muted = themeColour (ColourRole::textMuted);

    // With nothing to show beside it, the caption is simply centred in the band.
    if (! state.modulated || state.sourceDots.empty())
    {
        drawText (g, captionStyle, state.label, band.toFloat(), muted, juce::Justification::centred);
        return;
    }

    const auto font = fontFor (captionStyle);
    const auto w = font.getStringWidthFloat (state.label);
    const auto s = state.compactLabel ? 3.0f : 3.5f;
    const auto count = static_cast<int> (state.sourceDots.size());
    const auto top = static_cast<float> (band.getY());
    const auto height = static_cast<float> (band.getHeight());
    const auto bandWidth = static_cast<float> (band.getWidth());

    // What follows the caption with n dots shown: the dots, and the count of
    // the others ("+n") to the end of its text.
    const auto overflowWidth = [&] (int shownDots)
    { return count > shownDots ? font.getStringWidthFloat ("+" + juce::String (count - shownDots)) + 2.0f : 0.0f; };
    const auto dotsWidthFor = [&] (int shownDots)
    {
        // The width is a 5 px lead gap, each dot plus 2 px between dots, and, when dots are
        // hidden, 2 px and the "+n" width. For 5 sources with 3 shown at s = 3.5, that is 5 + 10.5
        // + 4 + 2 + the width of "+2" + 2.
        return 5.0f + static_cast<float> (shownDots) * s + static_cast<float> (std::max (shownDots - 1, 0)) * 2.0f
             + (count > shownDots ? 2.0f + overflowWidth (shownDots) : 0.0f);
    };

    // A group wider than the band (a small knob's caption with its dots)
    // keeps the caption readable first: it may be squeezed a little, then
    // dots give way to the count, and only then is the caption shortened.
    constexpr float squeezable = 0.8f;
    // At most three dots are tried. Dots are dropped while even an 80 % squeezed caption would not
    // fit, and the loop stops at zero dots even if the group is still too wide.
    auto shown = std::min (count, 3);
    while (shown > 0 && w * squeezable + dotsWidthFor (shown) > bandWidth)
        --shown;
    const auto extra = count - shown;
    const auto overflow = "+" + juce::String (extra);
    const auto ow = overflowWidth (shown);
    const auto dotsWidth = dotsWidthFor (shown);
    // The caption keeps its full width when it fits. Otherwise it gets whatever the dots leave,
    // never below zero.
    const auto labelWidth = w + dotsWidth <= bandWidth ? w : std::max (0.0f, bandWidth - dotsWidth);
    const auto total = labelWidth + dotsWidth;
    // The group is centred when narrower than the band; otherwise it starts at the band's left
    // edge and may overrun to the right.
    const auto x0 = total < bandWidth ? static_cast<float> (band.getX() + band.getWidth() / 2) - total / 2.0f
                                      : static_cast<float> (band.getX());

    if (labelWidth >= w)
    {
        drawText (g, captionStyle, state.label, { std::trunc (x0), top, std::ceil (w), height }, muted,
                  juce::Justification::centredLeft);
    }
    else if (labelWidth >= 1.0f)
    {
        g.setColour (muted);
        g.setFont (font);
        // A shortened caption may be squeezed to 75 % of its width on a single line before it is
        // cut. Under 1 px it is not drawn at all.
        g.drawFittedText (state.label, juce::Rectangle<float> (x0, top, labelWidth, height).toNearestInt(),
                          juce::Justification::centredLeft, 1, 0.75f);
    }

    auto x = x0 + labelWidth + 5.0f;
    const auto yc = static_cast<float> (band.getY() + band.getHeight() / 2);
    for (int i = 0; i < shown; ++i)
    {
        g.setColour (state.sourceDots[static_cast<size_t> (i)].colour);
        g.fillEllipse (x, yc - s / 2.0f, s, s);
        x += s + 2.0f;
    }

    // The trailing "+n" starts 2 px after the gap that follows the last dot. When no dot fits, it
    // alone stands for every source.
    if (extra > 0)
        drawText (g, captionStyle, overflow, { std::trunc (x + 2.0f), top, std::ceil (ow - 2.0f), height },
                  themeColour (ColourRole::indicatorModulation), juce::Justification::centredLeft);
}
} // namespace

KnobMetrics knobMetrics (int size)
{
    for (const auto& row : metricsTable)
        if (row.size == size)
            return row.metrics;
    // Any size without a row gets the medium measures; the index works because medium's value is
    // 1, which is also its row.
    return metricsTable[KnobSize::medium].metrics;
}

KnobMetrics scaleKnobMetrics (int size, float diameter)
{
    auto m = knobMetrics (size);
    // Every measure scales by the same factor. A medium knob drawn at 24 px has k = 0.5, which
    // gives an arc of 15 and a ring of 22.
    const auto k = diameter / m.diameter;
    return { diameter,           m.arcDiameter * k,      m.bodyDiameter * k,     m.ringDiameter * k,
             m.ringStroke * k,   m.activeRingStroke * k, m.ringHitTolerance * k, m.liveDotSize * k };
}

float knobAngleFor (double proportion) noexcept
{
    // Proportion 0 is 1.25 pi, 0.5 is 2 pi (twelve o'clock) and 1 is 2.75 pi. Values outside 0..1
    // are not clamped here.
    return static_cast<float> (proportion) * knobArcSpan + knobStartAngle;
}

KnobGeometry knobGeometry (int size, juce::Rectangle<float> bounds)
{
    // The circle never grows past the reference size, but shrinks to the smaller side of the
    // bounds. A small knob (44) in 60 × 40 gets d = 40, centred 30 px across and 20 px down.
    const auto d = std::min ({ bounds.getWidth(), bounds.getHeight(), knobMetrics (size).diameter });
    const auto metrics = scaleKnobMetrics (size, d);
    const juce::Point<float> centre (bounds.getX() + bounds.getWidth() / 2.0f, bounds.getY() + d / 2.0f);
    return { metrics, centre,
             juce::Rectangle<float> (metrics.ringDiameter, metrics.ringDiameter).withCentre (centre),
             juce::Rectangle<float> (metrics.bodyDiameter, metrics.bodyDiameter).withCentre (centre) };
}

juce::Rectangle<int> paintKnob (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> bounds,
                                const KnobPaintState& state)
{
    const auto geometry = knobGeometry (state.size, bounds.toFloat());
    const auto valueAngle = knobAngleFor (state.proportion);
    const auto modColour = state.modulationColour.isTransparent() ? themeColour (ColourRole::accentModRing)
                                                                  : state.modulationColour;

    // A disabled knob is drawn whole into a 35 % layer, so overlapping strokes do not build up
    // opacity. The layer is closed in the disabled branch at the end.
    if (! state.enabled)
        g.beginTransparencyLayer (disabledOpacity);

    paintRings (g, geometry, state, modColour);
    paintBody (g, component, geometry, state);
    paintArcs (g, geometry, state, valueAngle);

    if (state.modulated)
        paintModulation (g, geometry, state);

    if (state.enabled)
    {
        g.setColour (themeColour (ColourRole::textPrimary));
        // The pointer sits at 31 % of the arc diameter from the centre, so it stays inside the
        // body. It is drawn only when the knob is enabled.
        fillDot (g, pointAt (geometry.centre, valueAngle, 0.31f * geometry.metrics.arcDiameter), 4.0f);
    }

    // Knob area, caption band and value band, from the top.
    const auto band = state.compactLabel ? 15 : 24;
    // Bands are cut from the top, each limited to the height that remains. A short bounds
    // therefore gets empty caption or value bands instead of negative ones.
    auto rest = bounds;
    rest.removeFromTop (std::min (rest.getHeight(), static_cast<int> (geometry.metrics.diameter)));
    const auto captionBand = rest.removeFromTop (std::min (rest.getHeight(), band));
    const auto valueBand = rest.removeFromTop (std::min (rest.getHeight(), band));

    paintCaption (g, captionBand, state);

    juce::Rectangle<int> valueTextBounds;
    if (state.enabled)
    {
        // The returned area is 4 px wider and 2 px taller on each side than the text band, which
        // gives a double-click some slack.
        valueTextBounds = valueBand.expanded (4, 2);
        const auto text = state.valueShowsModulation ? juce::String::fromUTF8 (bullet) + state.valueText : state.valueText;
        drawText (g, valueStyle, text, valueBand.toFloat(),
                  themeColour (state.valueShowsModulation ? ColourRole::indicatorModulation : ColourRole::textPrimary),
                  juce::Justification::centred);
    }
    else
    {
        drawText (g, valueStyle, "n/a", valueBand.toFloat(), themeColour (ColourRole::textMuted),
                  juce::Justification::centred);
        g.endTransparencyLayer();
    }

    return valueTextBounds;
}

} // namespace skelda::widgets
