#pragma once

#include "kit/ModulationHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace skelda::widgets
{

// Knob sizes: the default component size and the drawing measures. Any
// value other than small, large and hero draws as medium.
namespace knob_sizes
{
enum KnobSize : int
{
    small = 0,
    medium = 1,
    large = 2,
    hero = 3,
};
} // namespace knob_sizes
using knob_sizes::KnobSize;

// The drawing measures of a knob, in pixels.
struct KnobMetrics
{
    float diameter;         // the knob's circle, and the height of the knob area
    float arcDiameter;      // track and value arcs
    float bodyDiameter;     // the filled body
    float ringDiameter;     // modulation, drop-target and routing rings
    float ringStroke;       // base line width of the rings
    float activeRingStroke; // the modulation arc during a depth drag
    float ringHitTolerance; // how far from the ring a press still grabs the depth
    float liveDotSize;      // the live-modulation dot
};

// The measures at the size's reference diameter.
KnobMetrics knobMetrics (int size);

// The measures for a circle of diameter d: every measure scaled by
// d / reference diameter.
KnobMetrics scaleKnobMetrics (int size, float diameter);

// Angles of the rotary convention: 0 at 12 o'clock, clockwise, radians.
inline constexpr float knobStartAngle = 3.926991f; // 1.25 pi, seven-thirty
inline constexpr float knobEndAngle = 8.63938f;    // 2.75 pi, four-thirty
inline constexpr float knobArcSpan = 4.712389f;    // 1.5 pi
inline constexpr float knobTopAngle = 6.283186f;   // 12 o'clock after the start

// The angle at a proportion 0..1 of the arc.
float knobAngleFor (double proportion) noexcept;

// Where a knob draws within its bounds: the circle sits at the top, centred
// horizontally, never larger than the size's reference diameter.
struct KnobGeometry
{
    KnobMetrics metrics;
    juce::Point<float> centre;
    juce::Rectangle<float> ring; // square of the ring diameter
    juce::Rectangle<float> body; // square of the body diameter
};

KnobGeometry knobGeometry (int size, juce::Rectangle<float> bounds);

// One modulation contribution the knob shows around its arc.
struct KnobModulationOverlay
{
    juce::Colour colour; // the source's colour
    float depth = 0.0f;  // -1..1
    float arcExclusion = 0.0f; // not 0: left out of the modulation arc
    bool fromMacro = false;    // a macro target rather than a matrix route
};

// Everything a knob's look depends on, taken from the knob (and its
// providers) just before painting.
struct KnobPaintState
{
    int size = KnobSize::medium;
    bool bipolar = false;
    bool enabled = true;
    double proportion = 0.0;    // of the value along the arc, 0..1
    bool hot = false;           // hovered or dragged, or a depth drag runs
    bool pressed = false;       // a mouse button is down on the knob or a child
    bool focused = false;       // the knob itself has keyboard focus
    bool modulated = false;
    bool dragHover = false;     // a source is dragged over the knob
    bool dragHighlight = false; // a source is dragged somewhere
    juce::Colour highlightColour;
    bool flashActive = false;
    float pulsePhase = 0.0f; // 0..1
    bool midiLearnPending = false;
    bool depthDragActive = false;
    bool routingActive = false;
    juce::Colour routingColour;
    double liveModulation = 0.0;        // 0..1 along the arc
    juce::Colour modulationColour;      // transparent: accent.modRing
    std::vector<KnobModulationOverlay> overlays; // drawn only while modulated
    std::vector<SourceDot> sourceDots;           // drawn only while modulated
    bool compactLabel = false;
    juce::String label;
    juce::String valueText;
    bool valueShowsModulation = false; // bullet and modulation colour on the read-out
};

// Paints a knob in the bounds (in the component's coordinates; the component
// places the ambient light on the body) and returns the area of the value
// read-out that accepts a double-click, empty when disabled.
juce::Rectangle<int> paintKnob (juce::Graphics& g, juce::Component& component, juce::Rectangle<int> bounds,
                                const KnobPaintState& state);

} // namespace skelda::widgets
