/*
 * Paints a control's body from a SurfaceState and works out the colours its text should use. A
 * table gives each control kind its normal and active surface roles, indicator colour, corner
 * radius and flags, and metricsFor falls back to a plain-control row for kinds outside it.
 * paintSurfaceState draws its layers in a fixed order: surface, optional edge light, outline,
 * hover and press veils, the active indicator, the state outlines, the disabled or dimmed veil,
 * then the focus ring, so each later layer covers the earlier ones. surfaceColourUnderText repeats
 * the veil steps of that order to get the colour text sits on. effectiveState reduces the flags to
 * one state by a fixed priority.
 */
#include "kit/SurfaceState.h"

#include "kit/ReadableColour.h"
#include "kit/SurfacePainter.h"

#include <array>

namespace skelda::widgets
{
namespace
{
// One row of the kind table, read through metricsFor; no paint step changes it.
struct KindMetrics
{
    // What surfaceKindName returns for the kind; the fallback row's empty name is never returned.
    const char* name;
    // Used while isActive() is false, and always for the 1 px outline, whatever the state.
    SurfaceRole normal;
    // Used while isActive() is true; its fill also sets the colour the indicator bar must differ
    // from.
    SurfaceRole active;
    ColourRole indicator;
    float radius;
    bool indicatorInset; // the bar sits 1 px in from the left, top and right
    bool commandStates;  // hover lifts the surface; active draws a primary outline
    bool noIndicator;    // no bar when active
};

using S = SurfaceRole;
using C = ColourRole;

// Command kinds fill their active state too: an outline alone read as the
// focus ring.
constexpr std::array<KindMetrics, surface_kinds::count> kinds { {
    //                      normal                 active                   indicator          radius inset  command noBar
    { "command",            S::controlCommand,     S::surfaceControlActive, C::textPrimary,     4.0f, false, true,  true },
    { "destructiveCommand", S::controlCommand,     S::surfaceControlActive, C::semanticError,   4.0f, false, false, false },
    { "iconCommand",        S::controlCommand,     S::surfaceControlActive, C::textPrimary,     2.0f, false, true,  true },
    { "choice",             S::controlChoice,      S::surfaceControlActive, C::textPrimary,     2.0f, true,  false, false },
    { "menuChoice",         S::controlChoice,      S::surfaceControlActive, C::accentSelection, 2.0f, true,  false, false },
    { "stepper",            S::surfaceControl,     S::surfaceControlActive, C::borderFocus,     2.0f, false, false, false },
    { "toggle",             S::controlToggle,      S::surfaceControlActive, C::accentPrimary,   4.0f, true,  false, false },
    { "textInput",          S::controlValue,       S::controlValue,         C::borderFocus,     2.0f, false, false, false },
    { "valueInput",         S::controlValue,       S::surfaceControlActive, C::accentDisplay,   2.0f, false, false, false },
    { "scrubValue",         S::controlValue,       S::surfaceControlActive, C::accentDisplay,   2.0f, false, false, false },
    { "readout",            S::surfaceDisplayWell, S::surfaceDisplayWell,   C::accentDisplay,   2.0f, false, false, false },
    { "value",              S::controlValue,       S::surfaceControlActive, C::accentDisplay,   2.0f, false, false, false },
    { "icon",               S::surfaceControl,     S::surfaceControlActive, C::borderFocus,     2.0f, false, false, false },
    { "waveCell",           S::surfaceControl,     S::surfaceControlActive, C::textPrimary,     2.0f, true,  false, false },
    { "statusChip",         S::surfaceOverlay,     S::surfaceControlActive, C::accentPrimary,   2.0f, true,  false, false },
    { "row",                S::surfaceControl,     S::surfaceControlActive, C::accentSelection, 4.0f, true,  false, false },
    { "macro",              S::surfaceControl,     S::surfaceControlActive, C::accentDisplay,   4.0f, false, false, false },
    { "plot",               S::surfaceDisplayWell, S::surfaceDisplayWell,   C::accentDisplay,   4.0f, false, false, false },
} };

// Any kind outside the table.
constexpr KindMetrics otherKind { "", S::surfaceControl, S::surfaceControlActive, C::accentPrimary, 4.0f, false, false, false };

// Negative kinds and kinds from count on, for example -1 or 18, get otherKind: surfaceControl,
// radius 4 and an accentPrimary indicator.
const KindMetrics& metricsFor (int kind)
{
    return kind >= 0 && kind < surface_kinds::count ? kinds[static_cast<size_t> (kind)] : otherKind;
}

// An outline of the kind's shape on the bounds inset on every side.
void outline (juce::Graphics& g, juce::Rectangle<float> bounds, float radius, juce::Colour colour, float inset,
              float width)
{
    // drawRoundedRectangle strokes along the centre of the path, so with inset 0.5 and width 1 the
    // stroke covers the outermost pixel of the bounds and stays inside them.
    g.setColour (colour);
    g.drawRoundedRectangle (bounds.reduced (inset), radius, width);
}

// Fills the whole rounded body, so callers pass translucent colours for the surface to show
// through.
void veil (juce::Graphics& g, juce::Rectangle<float> bounds, float radius, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (bounds, radius);
}

juce::Colour disabledVeil()
{
    // On dark themes this darkens with black at 40 %. On light themes it fades the control towards
    // surfaceBase at 40 %.
    return (currentTheme().dark ? juce::Colours::black : themeColour (C::surfaceBase)).withAlpha (0.4f);
}

// Command kinds lift to a surface of their own; the others take a faint wash.
juce::Colour hoverVeil (const KindMetrics& metrics)
{
    // surfaceLifted is taken at the theme's own alpha. In the default theme that alpha is opaque,
    // so the veil hides the light and outline below it.
    return metrics.commandStates ? themeColour (C::surfaceLifted) : themeColour (C::surfaceOverlay).withAlpha (0.07f);
}

// According to the header, themeShade gives black at 0.24 on dark themes and a lower alpha on
// light ones.
juce::Colour pressVeil() { return themeShade (0.24f); }

// Hover is left out only when the effective state is down. A pressed control that is also invalid,
// dropHover or dragging reports that higher state instead, so it gets both the hover and the press
// veil.
bool showsHover (const SurfaceState& state)
{
    return state.highlighted && state.effectiveState() != EffectiveState::down;
}
} // namespace

// Same range check as metricsFor, but kinds outside it give an empty string rather than the
// fallback row.
juce::String surfaceKindName (int kind)
{
    return kind >= 0 && kind < surface_kinds::count ? juce::String (kinds[static_cast<size_t> (kind)].name)
                                                    : juce::String();
}

// paintSurfaceState does not use this. textRoleForSurfaceState and showsHover read it.
EffectiveState SurfaceState::effectiveState() const noexcept
{
    using E = EffectiveState;
    // Pairs a pointer to a bool member with the state it yields; the loop reads the flag through
    // this->*flag.
    struct Rule
    {
        bool SurfaceState::*flag;
        EffectiveState state;
    };
    // First match wins, in this order.
    static constexpr std::array<Rule, 18> rules { {
        { &SurfaceState::invalid,     E::invalid },
        { &SurfaceState::dropHover,   E::dropHover },
        { &SurfaceState::dragging,    E::dragging },
        { &SurfaceState::down,        E::down },
        { &SurfaceState::focused,     E::focused },
        { &SurfaceState::error,       E::error },
        { &SurfaceState::warning,     E::warning },
        { &SurfaceState::selected,    E::selected },
        { &SurfaceState::live,        E::live },
        { &SurfaceState::learning,    E::learning },
        { &SurfaceState::armed,       E::armed },
        { &SurfaceState::dropTarget,  E::dropTarget },
        { &SurfaceState::toggled,     E::toggled },
        { &SurfaceState::caution,     E::caution },
        { &SurfaceState::modulated,   E::modulated },
        { &SurfaceState::highlighted, E::highlighted },
        { &SurfaceState::inactive,    E::inactive },
        { &SurfaceState::dimmed,      E::dimmed },
    } };

    // Disabled outranks every flag, including invalid and error.
    if (! enabled)
        return E::disabled;

    // The first set flag in table order wins. With focused and selected both set, the result is
    // focused. A hovered, selected control reports selected, because highlighted ranks near the
    // end.
    for (const auto& rule : rules)
        if (this->*(rule.flag))
            return rule.state;

    // Reached only when no listed flag is set. draggable is not in the table, so it never changes
    // the result.
    return E::normal;
}

// focused and down do not switch the surface role; only these four flags do.
bool SurfaceState::isActive() const noexcept
{
    return toggled || selected || learning || armed;
}

void paintSurfaceState (juce::Graphics& g, juce::Rectangle<float> bounds, const SurfaceState& state)
{
    // The kind's metrics fix the radius for every layer below; the caller's bounds are the only
    // geometry passed in.
    const auto& metrics = metricsFor (state.kind);
    const auto radius = metrics.radius;
    const auto active = state.isActive();
    const auto surfaceRole = active ? metrics.active : metrics.normal;

    // The 1 px outline goes on after the light, which repaints the whole body.
    // It is the normal surface's: the active surface's is the focus colour,
    // and an active control looked focused.
    paintSurface (g, bounds, surfaceRole, radius, 0.0f);
    // The edge light uses the chosen role's fill as its base, not inset, at intensity 0.45.
    // Controls without a component get no light.
    if (state.component != nullptr)
        paintEdgeLight (g, *state.component, bounds, radius, themeColour (currentTheme().surface (surfaceRole).fill),
                        false, 0.45f);
    paintSurfaceOutline (g, bounds, metrics.normal, radius, 1.0f);

    // Everything below marks a live control; a disabled one gets only its veil.
    if (state.enabled)
    {
        // The hover veil goes down before the press veil, so a press darkens on top of any hover.
        if (showsHover (state))
            veil (g, bounds, radius, hoverVeil (metrics));

        if (state.down)
            veil (g, bounds, radius, pressVeil());

        if (active)
        {
            // Only command and iconCommand have commandStates. Both also have noIndicator, so when
            // active they get this outline and no bar.
            if (metrics.commandStates)
                outline (g, bounds, radius, themeColour (C::textPrimary), 0.5f, 1.0f);

            if (! metrics.noIndicator)
            {
                // Inset kinds keep the bar 1 px off the left, right and top edges. For bounds of
                // 100 × 24 at the origin, the bar runs from x 1 to 99 at y 1, 2 px tall.
                const auto bar = metrics.indicatorInset ? bounds.reduced (1.0f, 0.0f).withTrimmedTop (1.0f)
                                                        : bounds;
                // A bar in the colour of the active surface's fill (the
                // selection colour) would not show: it takes a shade of it
                // that does.
                const auto fill = themeColour (currentTheme().surface (surfaceRole).fill);
                // Selection overrides the kind's indicator colour. In the default theme the
                // surfaceControlActive fill is accentSelection, so a selected control's bar always
                // goes through contrasting (0.45f).
                const auto colour = state.selected ? themeColour (C::accentSelection) : themeColour (metrics.indicator);
                g.setColour (colour == fill ? colour.contrasting (0.45f) : colour);
                // Only the top 2 px of the bar rectangle are filled.
                g.fillRect (bar.withHeight (2.0f));
            }
        }

        // The outlines are drawn in this order, so a later one covers an earlier one where they
        // overlap. The error outline, drawn last, lies over warning, caution and live.
        const auto modRing = themeColour (C::accentModRing);
        if (state.modulated)
            outline (g, bounds, radius, modRing.withAlpha (0.72f), 0.5f, 1.5f);
        // The faint outline marks a drag the control accepts. It gives way to the stronger
        // dropHover outline once that drag is over the control.
        if (state.dropTarget && ! state.dropHover)
            outline (g, bounds, radius, modRing.withAlpha (0.48f), 1.0f, 1.5f);
        if (state.dropHover)
            outline (g, bounds, radius, modRing, 1.0f, 2.0f);
        if (state.invalid)
            outline (g, bounds, radius, themeColour (C::semanticError), 1.0f, 2.0f);
        if (state.warning)
            outline (g, bounds, radius, themeColour (C::semanticWarn), 0.5f, 1.0f);
        if (state.caution)
            outline (g, bounds, radius, themeColour (C::semanticWarn).withAlpha (0.7f), 0.5f, 1.0f);
        if (state.live)
            outline (g, bounds, radius, themeColour (C::accentLive).withAlpha (0.86f), 0.75f, 1.5f);
        if (state.error)
            outline (g, bounds, radius, themeColour (C::semanticError), 0.5f, 2.0f);
    }

    // A disabled control fades into the page: black would turn a light
    // theme's control into a dark slab under its disabled (light) text.
    if (! state.enabled)
        veil (g, bounds, radius, disabledVeil());
    else if (state.dimmed)
        veil (g, bounds, radius, themeColour (C::surfaceBase).withAlpha (0.3f));

    // The ring is drawn last so no veil or outline covers it, and disabled controls never get it.
    if (state.focused && state.enabled)
        paintFocusRing (g, bounds, FocusRingShape::rounded, radius);
}

// Follows the veil steps of paintSurfaceState. The edge light, outlines, indicator bar and dimmed
// veil are not included.
juce::Colour surfaceColourUnderText (const SurfaceState& state)
{
    const auto& metrics = metricsFor (state.kind);
    const auto role = state.isActive() ? metrics.active : metrics.normal;
    // Compositing the fill over black gives an opaque colour even when the theme's fill is
    // translucent.
    auto colour = paintedOver (themeColour (currentTheme().surface (role).fill), juce::Colours::black);
    // A disabled control returns here without hover or press, since paintSurfaceState draws those
    // only when enabled.
    if (! state.enabled)
        return paintedOver (disabledVeil(), colour);
    if (showsHover (state))
        colour = paintedOver (hoverVeil (metrics), colour);
    if (state.down)
        colour = paintedOver (pressVeil(), colour);
    return colour;
}

// The checks run in priority order: disabled, variant 1, variant 2, selection or toggle, then the
// effective state.
juce::Colour textRoleForSurfaceState (const SurfaceState& state, int variant)
{
    using E = EffectiveState;

    if (! state.enabled)
        return themeColour (C::textDisabled);
    // Variant 1 ignores every other flag once the control is enabled.
    if (variant == 1)
        return themeColour (C::textPrimary);
    // An unpressed destructive control shows error text unless selected. A pressed one falls
    // through to the checks below.
    if (variant == 2 && ! state.down)
        return themeColour (state.selected ? C::textPrimary : C::semanticError);
    // This runs before effectiveState, so a selected control that also has error set still gets
    // textPrimary, although error ranks higher there.
    if (state.selected || state.toggled)
        return themeColour (C::textPrimary);

    // normal, highlighted, down, focused, selected and toggled all reach the default case and get
    // textPrimary.
    switch (state.effectiveState())
    {
        case E::dimmed:
        case E::inactive:   return themeColour (C::textMuted);
        case E::caution:
        case E::warning:    return themeColour (C::semanticWarn);
        case E::error:
        case E::invalid:    return themeColour (C::semanticError);
        case E::live:
        case E::dragging:
        case E::dropTarget:
        case E::learning:
        case E::armed:      return themeColour (C::accentLive);
        case E::modulated:  return themeColour (C::accentModRing);
        default:            return themeColour (C::textPrimary);
    }
}

// Draws a glow, an outline and a bar in one hue, each layer at its own alpha. The glow reaches 2
// px past the bounds, so a component that clips to itself hides that part.
void paintDropTargetHighlight (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour, bool active,
                               bool error, float cornerRadius)
{
    // error wins over any colour passed in. A fully transparent colour falls back to
    // accentModRing.
    const auto c = error ? themeColour (C::semanticError)
                         : (colour.isTransparent() ? themeColour (C::accentModRing) : colour);

    g.setColour (c.withAlpha (active ? 0.18f : 0.1f));
    // Growing the radius by the same 2 px as the bounds keeps the glow's corners concentric with
    // the outline's.
    g.fillRoundedRectangle (bounds.expanded (2.0f), cornerRadius + 2.0f);

    const auto width = active ? 2.0f : 1.5f;
    g.setColour (c.withAlpha (active ? 0.95f : 0.58f));
    // Reducing by half the width puts the whole stroke inside the bounds: 1 px in for the active 2
    // px stroke, 0.75 px in for 1.5 px.
    g.drawRoundedRectangle (bounds.reduced (width * 0.5f), cornerRadius, width);

    // The bar sits just inside the outline, above any text of a one-line
    // control (further down it struck through a scrub field's caption).
    g.setColour (c.withAlpha (active ? 0.95f : 0.7f));
    // The bar's top lies width + 1 below the top edge, which is 3 px when active and 2.5 px when
    // not. std::max keeps the width at zero for bounds narrower than 12 px.
    g.fillRoundedRectangle (bounds.getX() + 6.0f, bounds.getY() + width + 1.0f,
                            std::max (0.0f, bounds.getWidth() - 12.0f), 2.0f, 1.0f);
}

} // namespace skelda::widgets
