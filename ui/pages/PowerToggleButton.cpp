/*
 * Draws a round on/off switch as a filled disc, an outline ring and a power glyph. Colours, alphas
 * and stroke widths are recomputed from the current theme on every paint, from the toggle state,
 * hover, press and keyboard focus. A factory builds the button already set to toggle on click,
 * take keyboard focus, show a pointing-hand cursor and start at 24 by 24. It also sets a component
 * property that flags the button to ignore its parent's alpha.
 */
#include "ui/pages/PowerToggleButton.h"

#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "ui/editor/ComponentProperties.h"

#include <cmath>

namespace velmora::ui::primitives
{

// The base button gets an empty name; makePowerToggleButton gives it an accessible title instead.
PowerToggleButton::PowerToggleButton() : juce::Button ({}) {}

void PowerToggleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    using skelda::widgets::ColourRole;
    const auto& theme = skelda::widgets::currentTheme();
    const auto accent = theme.colour (ColourRole::accentPrimary);
    const bool on = getToggleState();
    const bool focused = hasKeyboardFocus (false);

    // The disc is inset 1 px from each edge, so a 24 x 24 button draws a 22 x 22 disc at (1, 1).
    // jmax keeps the size at 0 rather than negative when the button is under 2 px.
    const auto disc = juce::Rectangle<float> (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2),
                                              (float) juce::jmax (0, getHeight() - 2));

    // Focus takes precedence over the toggle state for the ring colour, and hover only raises the
    // ring's alpha.
    juce::Colour ring;
    if (focused)
        ring = theme.colour (ColourRole::borderFocus);
    else if (on)
        ring = accent.withAlpha (highlighted ? 0.72f : 0.55f);
    else
        ring = theme.colour (ColourRole::borderSubtle).withAlpha (highlighted ? 0.9f : 0.72f);

    // Fill alpha rises from rest to hover to press: 0.16, 0.22, 0.26 of the accent when on, and
    // 0.20, 0.30, 0.34 of the overlay colour when off.
    const auto fill = on ? accent.withAlpha (down ? 0.26f : highlighted ? 0.22f : 0.16f)
                         : theme.colour (ColourRole::surfaceOverlay).withAlpha (down ? 0.34f : highlighted ? 0.30f : 0.20f);
    g.setColour (fill);
    g.fillEllipse (disc);

    // The halo sits 2 px outside the disc and is drawn only when the button is on and hovered or
    // focused; hover makes it stronger than focus alone.
    if (on && (highlighted || focused))
    {
        g.setColour (accent.withAlpha (highlighted ? 0.10f : 0.06f));
        g.drawEllipse (disc.expanded (2.0f), 2.0f);
    }

    g.setColour (ring);
    // Shrinking by half a pixel keeps a 1 px stroke inside the disc's edge; hover, press or focus
    // thicken it to 2 px.
    g.drawEllipse (disc.reduced (0.5f), highlighted || down || focused ? 2.0f : 1.0f);

    // For the default 24 x 24 size, the 22 px disc less 5 px per side gives a 12 x 12 box, so the
    // glyph's arc radii are 6.
    const auto box = disc.reduced (5.0f);
    const float rx = box.getWidth() * 0.5f, ry = box.getHeight() * 0.5f;
    const auto centre = box.getCentre();
    juce::Path symbol;
    // The gap of the power glyph opens upwards, around the stem.
    symbol.addCentredArc (centre.x, centre.y + 0.8f, rx, ry, 0.0f, 0.7f, 5.5831857f, true);
    // The stem runs from half a pixel above the box down to 1 px below centre, crossing the arc's
    // gap; the arc itself is centred 0.8 px low.
    symbol.startNewSubPath (centre.x, box.getY() - 0.5f);
    symbol.lineTo (centre.x, centre.y + 1.0f);
    // When on, the glyph takes the full accent colour and a heavier stroke (1.7 rather than 1.45).
    g.setColour (on ? accent : theme.colour (ColourRole::textPrimary).withAlpha (highlighted ? 0.92f : 0.78f));
    g.strokePath (symbol, juce::PathStrokeType (on ? 1.7f : 1.45f, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));

    // Painted last so the focus ring lies over the halo and the ring, on the same ellipse as the
    // halo.
    if (focused)
        skelda::widgets::paintFocusRing (g, disc.expanded (2.0f), skelda::widgets::FocusRingShape::ellipse, 0.0f);
}

std::unique_ptr<PowerToggleButton> makePowerToggleButton (const char* name, const char* helpText)
{
    auto button = std::make_unique<PowerToggleButton>();
    button->setClickingTogglesState (true);
    button->setTitle (juce::String::fromUTF8 (name));
    // A null pointer is checked before dereferencing, so null and empty both leave the help text
    // unset.
    if (helpText != nullptr && *helpText != 0)
        button->setHelpText (juce::String::fromUTF8 (helpText));
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button->setWantsKeyboardFocus (true);
    button->setSize (24, 24);
    button->getProperties().set (properties::velmoraIgnoresParentAlpha, true);
    return button;
}

} // namespace velmora::ui::primitives
