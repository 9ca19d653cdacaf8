/*
 * Paints themed surfaces: drop shadows, raised or sunken bodies, outlines, a directional edge
 * light and focus rings. Each public call reads the current theme afresh, so a theme change shows
 * on the next paint. paintSurface draws in a fixed order (shadow, then body, then outline) so that
 * each layer covers the one before it. paintSurfaceLit inserts the edge light between body and
 * outline. That light comes from one shared AmbientLight that callers set up through
 * ambientLight().
 */
#include "kit/SurfacePainter.h"

#include <cmath>

namespace skelda::widgets
{
namespace
{
// A surface a light never reaches fully loses only this much of it.
constexpr float edgeLightFloor = 0.35f;
// A shadow's alpha is its opacity scaled down: it is one flat shape,
// not a blur, and would look heavy at full opacity.
constexpr float shadowAlphaScale = 0.45f;

// The black-overlay alphas of a sunken well, plus how much its top line darkens the fill;
// paintRecessedBody picks one set by theme brightness.
struct RecessShading
{
    float topShadeAlpha, bottomShadeAlpha, bandAlpha, topLineDarken;
};

constexpr RecessShading darkRecess { 0.34f, 0.18f, 0.3f, 0.4f };
constexpr RecessShading lightRecess { 0.1f, 0.05f, 0.07f, 0.15f };

// How much lighter a black shade is on a light theme: about the ratio of the
// two recess shadings above.
constexpr float lightThemeShadeScale = 0.3f;

// A raised body: a vertical gradient from the lifted top through the plain
// fill at the style's mid point to the shaded bottom, and the highlight band.
void paintRaisedBody (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour fill,
                      const SurfaceStyle& shape, float radius)
{
    // The top is the fill brightened by topLift and the bottom the fill darkened by bottomShade,
    // with the plain fill at midPoint; midPoint is clamped because a gradient stop must lie in
    // 0..1.
    juce::ColourGradient gradient (fill.brighter (shape.topLift), bounds.getCentreX(), bounds.getY(),
                                   fill.darker (shape.bottomShade), bounds.getCentreX(), bounds.getBottom(), false);
    gradient.addColour (juce::jlimit (0.0, 1.0, static_cast<double> (shape.midPoint)), fill);
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (bounds, radius);

    // The highlight is a 2 px band along the top, drawn only when the style gives it a positive
    // alpha.
    if (shape.highlightAlpha > 0.0f)
    {
        g.setColour (currentTheme().colour (ColourRole::surfaceOverlay).brighter (0.1f).withAlpha (shape.highlightAlpha));
        g.fillRoundedRectangle (bounds.withHeight (2.0f), radius);
    }
}

// A sunken well: flat fill, inner shade at top and bottom, a dark top band
// and line, and a light line along the bottom edge.
void paintRecessedBody (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour fill, float radius)
{
    const auto& theme = currentTheme();
    const auto& shading = theme.dark ? darkRecess : lightRecess;
    const auto x = bounds.getCentreX();

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, radius);

    // The top shade reaches 28% of the height, capped at 18 px: a 40 px well gets 11.2 px and a
    // 100 px well gets 18.
    const auto topDepth = std::min (bounds.getHeight() * 0.28f, 18.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (shading.topShadeAlpha), x, bounds.getY(),
                                             juce::Colours::transparentBlack, x, bounds.getY() + topDepth, false));
    g.fillRoundedRectangle (bounds, radius);

    // The bottom shade is shallower, 22% of the height capped at 16 px.
    const auto bottomDepth = std::min (bounds.getHeight() * 0.22f, 16.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, x, bounds.getBottom() - bottomDepth,
                                             juce::Colours::black.withAlpha (shading.bottomShadeAlpha), x,
                                             bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, radius);

    // The 2 px dark band is drawn first and the 1 px top line over it, so the line stays visible
    // inside the band.
    g.setColour (juce::Colours::black.withAlpha (shading.bandAlpha));
    g.fillRoundedRectangle (bounds.withHeight (2.0f), radius);

    g.setColour (fill.darker (shading.topLineDarken));
    g.fillRoundedRectangle (bounds.withHeight (1.0f), radius);

    // The bottom light line takes the raised-surface colour rather than the fill, so it reads as
    // an edge catching light.
    g.setColour (theme.colour (ColourRole::surfaceRaised).brighter (0.1f));
    g.fillRoundedRectangle (bounds.withY (bounds.getBottom() - 1.0f).withHeight (1.0f), radius);
}

void paintOutline (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour, float radius, float stroke)
{
    // The negated test also rejects NaN along with zero and negative strokes.
    if (! (stroke > 0.0f))
        return;

    g.setColour (colour);
    g.drawRoundedRectangle (bounds.reduced (stroke * 0.5f), radius, stroke);
}

// The style whose shape (gradient and highlight) fits a plate of a colour.
SurfaceRole plateShapeFor (ColourRole fill)
{
    // Any colour not listed falls back to the card shape.
    switch (fill)
    {
        case ColourRole::surfaceBase:     return SurfaceRole::appCanvas;
        case ColourRole::surfacePanel:    return SurfaceRole::surfaceDisplayWell;
        case ColourRole::surfaceOverlay:  return SurfaceRole::surfaceControl;
        case ColourRole::accentSelection: return SurfaceRole::surfaceControlActive;
        default:                          return SurfaceRole::surfaceCard;
    }
}

// The role's style with a radius or stroke that is not negative in place of its own.
SurfaceStyle styleWith (SurfaceRole role, float radius, float stroke)
{
    // A negative radius or stroke keeps the theme's value: styleWith(role, -1, 2) keeps the role's
    // radius and uses stroke 2.
    auto style = currentTheme().surface (role);
    if (radius >= 0.0f)
        style.radius = radius;
    if (stroke >= 0.0f)
        style.stroke = stroke;
    return style;
}

// The colour t of the way from one colour to another, fully opaque.
juce::Colour mix (juce::Colour from, juce::Colour to, float t)
{
    // The alpha is forced to 1, so mixing a translucent base still yields an opaque colour.
    return from.interpolatedWith (to, t).withAlpha (1.0f);
}
} // namespace

AmbientLight& ambientLight()
{
    // A function-local static: it is built on first use, and every caller, paintEdgeLight
    // included, shares this one instance.
    static AmbientLight light;
    return light;
}

void paintShadow (juce::Graphics& g, juce::Rectangle<float> bounds, ShadowLevel level, float cornerRadius)
{
    const auto shadow = currentTheme().shadow (level);
    // A level with no opacity or no radius paints nothing.
    if (shadow.opacity <= 0.0f || shadow.radius <= 0)
        return;

    // The shape is shifted by the shadow's offset and grows a quarter of its radius on every side;
    // width and height are kept non-negative.
    const auto grow = static_cast<float> (shadow.radius / 4);
    const juce::Rectangle<float> shape (bounds.getX() + static_cast<float> (shadow.offsetX) - grow,
                                        bounds.getY() + static_cast<float> (shadow.offsetY) - grow,
                                        std::max (0.0f, bounds.getWidth() + 2.0f * grow),
                                        std::max (0.0f, bounds.getHeight() + 2.0f * grow));

    // It is one flat shape, so its alpha is scaled down rather than blurred.
    g.setColour (shadow.colour.withAlpha (shadow.opacity * shadowAlphaScale));
    g.fillRoundedRectangle (shape, cornerRadius);
}

void paintSurface (juce::Graphics& g, juce::Rectangle<float> bounds, SurfaceRole role, float radius, float stroke)
{
    const auto& theme = currentTheme();
    const auto style = styleWith (role, radius, stroke);

    // The shadow goes first so the body covers all of it but the offset and grown margin.
    if (style.shadow != ShadowLevel::none)
        paintShadow (g, bounds, style.shadow, style.radius);

    const auto fill = theme.colour (style.fill);
    if (style.recessed)
        paintRecessedBody (g, bounds, fill, style.radius);
    else
        paintRaisedBody (g, bounds, fill, style, style.radius);

    paintOutline (g, bounds, theme.colour (style.border), style.radius, style.stroke);
}

void paintPlate (juce::Graphics& g, juce::Rectangle<float> bounds, ColourRole fill, float radius,
                 ColourRole border, float stroke)
{
    const auto& theme = currentTheme();
    // Shape comes from the fill colour's matching role; a negative radius here is clamped to 0
    // instead of meaning "theme default".
    const auto shape = theme.surface (plateShapeFor (fill));
    const auto corner = std::max (0.0f, radius);

    paintRaisedBody (g, bounds, theme.colour (fill), shape, corner);
    paintOutline (g, bounds, theme.colour (border), corner, stroke);
}

void paintSurfaceOutline (juce::Graphics& g, juce::Rectangle<float> bounds, SurfaceRole role, float radius,
                          float stroke)
{
    // Only the border is drawn, with the same radius/stroke rule as paintSurface.
    const auto style = styleWith (role, radius, stroke);
    paintOutline (g, bounds, currentTheme().colour (style.border), style.radius, style.stroke);
}

void paintSurfaceLit (juce::Graphics& g, juce::Component& component, juce::Rectangle<float> bounds,
                      SurfaceRole role, float radius, float stroke)
{
    // Stroke 0 stops paintSurface from drawing the outline, which is drawn last so it stays over
    // the edge light.
    paintSurface (g, bounds, role, radius, 0.0f);

    const auto& theme = currentTheme();
    const auto style = styleWith (role, radius, stroke);
    paintEdgeLight (g, component, bounds, style.radius, theme.colour (style.fill), style.recessed, 1.0f);
    paintOutline (g, bounds, theme.colour (style.border), style.radius, style.stroke);
}

juce::Colour themeShade (float darkThemeAlpha)
{
    // On a light theme the alpha is scaled by 0.3: 0.5 becomes 0.15; the result is clamped to
    // 0..1.
    const auto alpha = currentTheme().dark ? darkThemeAlpha : darkThemeAlpha * lightThemeShadeScale;
    return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

void paintEdgeLight (juce::Graphics& g, juce::Component& component, juce::Rectangle<float> bounds,
                     float cornerRadius, juce::Colour base, bool inset, float intensity)
{
    const auto& light = ambientLight();
    // The negated comparisons also turn away NaN values.
    if (! light.enabled || ! (light.strength > 0.0f) || ! (intensity > 0.0f)
        || ! (bounds.getWidth() > 0.0f) || ! (bounds.getHeight() > 0.0f))
        return;

    // The light lives in the top-level component's coordinates; a component
    // that is its own top level has nothing to be placed against.
    auto* top = component.getTopLevelComponent();
    if (top == nullptr || top == &component)
        return;

    const auto centre = bounds.getCentre();
    const juce::Point<float> lightInTop (light.x, light.y);
    // Distance is measured in top-level coordinates, where the light lives; the light is also
    // mapped into local coordinates for the direction.
    const auto distance = top->getLocalPoint (&component, centre).getDistanceFrom (lightInTop);
    const auto lightHere = component.getLocalPoint (top, lightInTop);

    // Falloff is 1 - distance/range, kept within 0.35..1; range is floored at 1 to avoid dividing
    // by zero. With range 400, distance 100 gives 0.75, and 400 or more gives the 0.35 floor.
    const auto falloff = juce::jlimit (edgeLightFloor, 1.0f, 1.0f - distance / std::max (light.range, 1.0f));
    const auto k = juce::jlimit (0.0f, 1.0f, light.strength) * falloff * juce::jlimit (0.0f, 1.0f, intensity);
    if (! (k > 0.0f))
        return;

    auto direction = lightHere - centre;
    const auto length = direction.getDistanceFromOrigin();
    // A light sitting on the centre has no direction, so it is taken as straight up.
    direction = length < 0.001f ? juce::Point<float> (0.0f, -1.0f) : direction / length;

    // Reach projects the half-extents onto the direction: straight up gives half the height, so
    // start is the top centre; (0.6, -0.8) on a 100x50 box gives 30 + 20 = 50.
    const auto reach = std::abs (direction.x) * bounds.getWidth() * 0.5f
                     + std::abs (direction.y) * bounds.getHeight() * 0.5f;
    const auto start = centre + direction * reach; // the lit edge
    const auto end = centre - direction * reach;

    const auto white = juce::Colours::white;
    const auto black = juce::Colours::black;
    // A raised body lightens toward the light and darkens away from it; an inset well does the
    // reverse.
    const auto bodyStart = inset ? mix (base, black, 0.12f * k) : mix (base, white, 0.16f * k);
    const auto bodyEnd = inset ? mix (base, white, 0.16f * k) : mix (base, black, 0.18f * k);
    const auto rimStart = inset ? black.withAlpha (0.32f * k) : white.withAlpha (0.42f * k);
    const auto rimEnd = inset ? juce::Colours::transparentBlack : black.withAlpha (0.3f * k);

    juce::Path outline;
    outline.addRoundedRectangle (bounds, cornerRadius);

    juce::ColourGradient body (bodyStart, start, bodyEnd, end, false);
    // The plain base at the middle keeps the centre of the surface its own colour.
    body.addColour (0.5, base);
    g.setGradientFill (body);
    g.fillPath (outline);

    juce::ColourGradient rim (rimStart, start, rimEnd, end, false);
    // A raised rim fades from light through clear at the middle to dark; an inset rim fades from
    // dark to nothing.
    if (! inset)
        rim.addColour (0.5, juce::Colours::transparentBlack);
    g.setGradientFill (rim);
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

void paintFocusRing (juce::Graphics& g, juce::Rectangle<float> bounds, int shape, float cornerRadius)
{
    // The ring is inset 1 px on each side; one too small to have area draws nothing.
    const juce::Rectangle<float> ring (bounds.getX() + 1.0f, bounds.getY() + 1.0f,
                                       bounds.getWidth() - 2.0f, bounds.getHeight() - 2.0f);
    if (! (ring.getWidth() > 0.0f) || ! (ring.getHeight() > 0.0f))
        return;

    constexpr float lineWidth = 2.0f;
    g.setColour (currentTheme().colour (ColourRole::borderFocus));

    // Shape values other than the three listed draw nothing.
    switch (shape)
    {
        case FocusRingShape::rounded: g.drawRoundedRectangle (ring, cornerRadius, lineWidth); break;
        case FocusRingShape::ellipse: g.drawEllipse (ring, lineWidth); break;
        case FocusRingShape::pill:    g.drawRoundedRectangle (ring, ring.getHeight() * 0.5f, lineWidth); break;
        default: break;
    }
}

void paintFocusRing (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::Component& component,
                     int shape, float cornerRadius)
{
    // Passing false means focus held by a child component does not draw the ring.
    if (component.hasKeyboardFocus (false))
        paintFocusRing (g, bounds, shape, cornerRadius);
}

} // namespace skelda::widgets
