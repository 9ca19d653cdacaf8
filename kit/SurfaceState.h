#pragma once

#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// What kind of control a surface belongs to; it chooses the surface roles,
// the indicator colour and the corner radius. Values from 18 on paint like a
// plain control.
namespace surface_kinds
{
enum SurfaceKind : int
{
    command = 0,
    destructiveCommand = 1,
    iconCommand = 2,
    choice = 3,
    menuChoice = 4,
    stepper = 5,
    toggle = 6,
    textInput = 7,
    valueInput = 8,
    scrubValue = 9,
    readout = 10,
    value = 11,
    icon = 12,
    waveCell = 13,
    statusChip = 14,
    row = 15,
    macro = 16,
    plot = 17,
};
constexpr int count = 18;
} // namespace surface_kinds
using surface_kinds::SurfaceKind;

// The kind's name, as the "velmora.surfaceVariant" component property writes
// it; empty for values outside 0..17.
juce::String surfaceKindName (int kind);

// The one state that names a surface state, by priority (see effectiveState).
namespace effective_states
{
enum EffectiveState : int
{
    normal = 0,
    highlighted = 1,
    down = 2,
    focused = 3,
    selected = 4,
    toggled = 5,
    disabled = 6,
    dimmed = 7,
    inactive = 9,
    caution = 10,
    warning = 12,
    error = 13,
    live = 14,
    dragging = 15,
    dropTarget = 16,
    dropHover = 17,
    invalid = 18,
    learning = 19,
    armed = 20,
    modulated = 21,
};
} // namespace effective_states
using effective_states::EffectiveState;

// Filled by a control just before it paints.
struct SurfaceState
{
    bool highlighted = false; // mouse over
    bool down = false;        // pressed
    bool selected = false;    // chosen item of a set
    bool toggled = false;     // toggle state on
    bool focused = false;     // keyboard focus, or being edited
    bool enabled = true;
    bool dimmed = false;      // veiled with the base colour
    bool inactive = false;    // shown without a live value
    bool caution = false;     // soft warning outline
    bool live = false;        // live-signal outline
    bool modulated = false;   // modulation outline
    bool draggable = false;   // can be dragged; not painted
    bool dragging = false;    // a drag from this control is under way
    bool dropTarget = false;  // a drag this control accepts is under way
    bool dropHover = false;   // that drag is over this control
    bool invalid = false;     // strong error outline
    bool learning = false;    // waiting for a MIDI controller
    bool armed = false;       // armed for an action
    bool error = false;       // error outline
    bool warning = false;     // warning outline

    int kind = SurfaceKind::command;
    // When set, the surface is also lit by the ambient light.
    juce::Component* component = nullptr;

    EffectiveState effectiveState() const noexcept;

    // Toggled, selected, learning or armed: the surface takes its active role.
    bool isActive() const noexcept;
};

// Paints a control body for its state: the kind's surface, its light, then
// hover, press, the active indicator, the outlines, the veil and the focus ring.
void paintSurfaceState (juce::Graphics& g, juce::Rectangle<float> bounds, const SurfaceState& state);

// The colour a state leaves under its text: the kind's surface with the
// hover, press or disabled veil over it (its light and outlines aside). A
// translucent surface is taken as painted over black.
juce::Colour surfaceColourUnderText (const SurfaceState& state);

// The text colour for a control in this state. variant is the control's own
// style: 1 always primary text, 2 destructive; others change nothing here.
juce::Colour textRoleForSurfaceState (const SurfaceState& state, int variant);

// The glow, outline and accent bar that mark a drop target. A fully
// transparent colour means accent.modRing.
void paintDropTargetHighlight (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour, bool active,
                               bool error, float cornerRadius);

} // namespace skelda::widgets
