#pragma once

#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// The one light that lights surfaces at their edges, in the coordinates of
// the top-level component of whatever is painted. Off until its owner (the
// editor) switches it on; painting only reads it.
struct AmbientLight
{
    bool enabled = false;
    float x = 0.0f;
    float y = 0.0f;
    float range = 0.0f;    // pixels at which the light has faded to its floor
    float strength = 0.0f; // 0..1
};

// The process-wide light. Message thread only.
AmbientLight& ambientLight();

// Focus-ring shapes; any other value draws nothing.
namespace focus_ring_shapes
{
enum FocusRingShape : int
{
    rounded = 0, // rounded rectangle with the given corner radius
    ellipse = 1,
    pill = 2, // corner radius of half the ring's height
};
} // namespace focus_ring_shapes
using focus_ring_shapes::FocusRingShape;

// Painters of the current theme's surfaces. They read the theme at every
// call and keep nothing between paints. A negative radius or stroke means
// the surface style's own value.
void paintShadow (juce::Graphics& g, juce::Rectangle<float> bounds, ShadowLevel level, float cornerRadius);

void paintSurface (juce::Graphics& g, juce::Rectangle<float> bounds, SurfaceRole role, float radius, float stroke);

// A body of an explicit colour, shaped like the surface style that fits that
// colour; no shadow, never recessed.
void paintPlate (juce::Graphics& g, juce::Rectangle<float> bounds, ColourRole fill, float radius,
                 ColourRole border, float stroke);

// The outline paintSurface draws for the role (its border colour and
// stroke, or the given ones), alone: lit surfaces draw it after the light.
void paintSurfaceOutline (juce::Graphics& g, juce::Rectangle<float> bounds, SurfaceRole role, float radius,
                          float stroke);

// paintSurface with the ambient light on the same bounds; the outline goes on
// top of the light, which would otherwise cover it.
void paintSurfaceLit (juce::Graphics& g, juce::Component& component, juce::Rectangle<float> bounds,
                      SurfaceRole role, float radius, float stroke);

// The directional sheen and rim that the ambient light gives a surface of the
// component (bounds in the component's coordinates). Repaints the whole body,
// outline included: callers draw their outlines after it.
void paintEdgeLight (juce::Graphics& g, juce::Component& component, juce::Rectangle<float> bounds,
                     float cornerRadius, juce::Colour base, bool inset, float intensity);

// Black at an alpha chosen for dark themes, lowered on light themes, where
// the same shade turns a light control into a dark slab (the factor is the
// one the recessed wells use between the two).
juce::Colour themeShade (float darkThemeAlpha);

// A 2 px ring in border.focus just inside the bounds.
void paintFocusRing (juce::Graphics& g, juce::Rectangle<float> bounds, int shape, float cornerRadius);

// The same, drawn only while the component itself has keyboard focus.
void paintFocusRing (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::Component& component,
                     int shape, float cornerRadius);

} // namespace skelda::widgets
