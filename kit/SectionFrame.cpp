/*
 * Paints a themed rounded panel and draws a title row whose right-hand action text can be clicked
 * or triggered from the keyboard. A SectionFrame paints its plate in three layers: the fill, then
 * the edge light, then the border. Its setters repaint only when the value really changes. The
 * static plate painters draw the same body on any bounds, without the edge light. A SectionHeader
 * works out its action area again on every paint. Mouse hover, cursor, tooltip and click handling
 * then test against that stored rectangle, so nothing reacts to the action before the first paint.
 */
#include "kit/SectionFrame.h"

#include "kit/SurfacePainter.h"
#include "kit/Typography.h"

#include <cmath>

namespace skelda::widgets
{
namespace
{
// Float setters ignore changes smaller than this, so setting a radius of 8.0005 over 8.0 causes no
// repaint.
constexpr float changeThreshold = 0.001f;
// Header content sits in a top band at most this tall; any extra height below it stays empty.
constexpr int headerBandHeight = 48;
constexpr TextStyle actionStyle = 13;
constexpr int actionTextInset = 6;

// NaN and infinities become 0, and negatives clamp to 0, so -3 gives 0.
float nonNegative (float value) { return std::isfinite (value) ? std::max (value, 0.0f) : 0.0f; }
} // namespace

SectionFrame::SectionFrame()
    : fillColour (currentTheme().colour (ColourRole::surfaceRaised)),
      borderColour (currentTheme().colour (ColourRole::borderSubtle))
{
    // The frame itself is never the target of a click, so clicks fall through it; its children are
    // still hit-tested.
    setInterceptsMouseClicks (false, true);
}

SectionFrame::~SectionFrame() = default;

juce::Rectangle<int> SectionFrame::getContentBounds() const
{
    // Each size is clamped separately: with padding 12, bounds of 20 x 100 give a width of 0 and a
    // height of 76.
    const auto b = getLocalBounds();
    return { b.getX() + padding, b.getY() + padding, std::max (0, b.getWidth() - 2 * padding),
             std::max (0, b.getHeight() - 2 * padding) };
}

void SectionFrame::setFillColour (juce::Colour colour)
{
    if (colour == fillColour)
        return;
    fillColour = colour;
    repaint();
}

void SectionFrame::setBorderColour (juce::Colour colour)
{
    if (colour == borderColour)
        return;
    borderColour = colour;
    repaint();
}

void SectionFrame::setFillRole (int role)
{
    setFillColour (currentTheme().colour (static_cast<ColourRole> (role)));
}

void SectionFrame::setBorderRole (int role)
{
    setBorderColour (currentTheme().colour (static_cast<ColourRole> (role)));
}

void SectionFrame::setCornerRadius (float radius)
{
    // Clamping before the comparison means setting -1 when the radius is already 0 counts as no
    // change.
    radius = nonNegative (radius);
    if (std::abs (radius - cornerRadius) < changeThreshold)
        return;
    cornerRadius = radius;
    repaint();
}

void SectionFrame::setBorderWidth (float width)
{
    width = nonNegative (width);
    if (std::abs (width - borderWidth) < changeThreshold)
        return;
    borderWidth = width;
    repaint();
}

void SectionFrame::setPadding (int newPadding)
{
    newPadding = std::max (newPadding, 0);
    if (newPadding == padding)
        return;
    padding = newPadding;
    // Called directly so that subclasses lay their children out again inside the new content
    // bounds.
    resized();
    repaint();
}

void SectionFrame::paintPlate (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour fill, juce::Colour border,
                               float radius, float width)
{
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return;

    g.setColour (fill);
    g.fillRoundedRectangle (bounds.toFloat(), radius);
    paintPlateBorder (g, bounds, border, radius, width);
}

void SectionFrame::paintPlateBorder (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Colour border,
                                     float radius, float width)
{
    // The negated test also rejects a NaN width; a transparent border or zero width draws nothing.
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0 || ! (width > 0.0f) || border.isTransparent())
        return;

    const auto b = bounds.toFloat();
    // The outline is inset by half a pixel so the stroke stays inside the bounds: bounds of
    // 0,0,100,40 give an outline at 0.5,0.5 sized 99 x 39.
    const juce::Rectangle<float> outline (b.getX() + 0.5f, b.getY() + 0.5f, std::max (0.0f, b.getWidth() - 1.0f),
                                          std::max (0.0f, b.getHeight() - 1.0f));
    g.setColour (border);
    g.drawRoundedRectangle (outline, radius, width);
}

void SectionFrame::paintSurfaceIn (juce::Graphics& g, juce::Rectangle<int> bounds, SurfaceRole role, float radius,
                                   float stroke)
{
    paintSurface (g, bounds.toFloat(), role, radius, stroke);
}

void SectionFrame::paint (juce::Graphics& g)
{
    // The light repaints the whole body, so the border goes on after it.
    paintPlate (g, getLocalBounds(), fillColour, borderColour, cornerRadius, 0.0f);
    paintEdgeLight (g, *this, getLocalBounds().toFloat(), cornerRadius, fillColour, false, 0.35f);
    paintPlateBorder (g, getLocalBounds(), borderColour, cornerRadius, borderWidth);
}

void SectionFrame::resized() {}

//==============================================================================
SectionHeader::Action& SectionHeader::Action::operator= (std::function<void()> newFunction)
{
    function = std::move (newFunction);
    // Focus follows the function: assigning nullptr takes the header out of the focus order again.
    header.setWantsKeyboardFocus (function != nullptr);
    header.repaint();
    return *this;
}

SectionHeader::SectionHeader()
{
    setSize (420, 44);
    setWantsKeyboardFocus (false); // until it has an action
}

SectionHeader::~SectionHeader() = default;

void SectionHeader::setTitleText (juce::String text)
{
    title = std::move (text);
    repaint();
}

void SectionHeader::setActionText (juce::String text)
{
    actionText = std::move (text);
    repaint();
}

void SectionHeader::setTextStyle (int style)
{
    if (style == textStyle)
        return;
    textStyle = style;
    repaint();
}

void SectionHeader::mouseMove (const juce::MouseEvent& e)
{
    // The cursor and tooltip are set on every move, but the header repaints only when the hover
    // state flips.
    const auto over = onAction != nullptr && actionBounds.contains (e.getPosition());
    if (over != actionHovered)
    {
        actionHovered = over;
        repaint();
    }
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    setTooltip (over && actionTooltip.isNotEmpty() ? actionTooltip : juce::String());
}

void SectionHeader::mouseExit (const juce::MouseEvent&)
{
    actionHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    setTooltip ({});
    repaint();
}

void SectionHeader::mouseDown (const juce::MouseEvent& e)
{
    if (onAction != nullptr && actionBounds.contains (e.getPosition()))
    {
        const auto action = onAction.get(); // the action may delete the header
        action();
    }
}

bool SectionHeader::keyPressed (const juce::KeyPress& key)
{
    if (onAction == nullptr)
        return false;
    // Only Return and Space trigger the action; any other key returns false so it goes on to the
    // parent.
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;
    const auto action = onAction.get(); // the action may delete the header
    action();
    return true;
}

void SectionHeader::focusGained (FocusChangeType) { repaint(); }
void SectionHeader::focusLost (FocusChangeType) { repaint(); }

void SectionHeader::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    const auto local = getLocalBounds();
    // A header 44 tall keeps its full height; one 60 tall lays out only its top 48 pixels.
    const auto band = local.withHeight (std::min (local.getHeight(), headerBandHeight));
    auto titleArea = band;

    actionBounds = {};
    if (actionText.isNotEmpty())
    {
        const auto text = actionText.toUpperCase();
        const auto measured = textWidth (actionStyle, text);
        // A clickable action gets a pill behind its text on hover and focus:
        // room on both sides keeps the text off the pill's edges.
        const auto inset = onAction != nullptr ? actionTextInset : 0;
        // The width is the measured text plus 4 plus both insets, capped at half the band: text 60
        // wide with inset 6 gives 76 in a 420 band, but only 50 in a 100 band.
        const auto width = std::min ({ measured + 4 + 2 * inset, band.getWidth() / 2, band.getWidth() });
        actionBounds = band.withTrimmedLeft (band.getWidth() - width);
        // The title gets what is left, less a 4-pixel gap: 420 - 76 - 4 = 340.
        titleArea.setWidth (std::max (0, band.getWidth() - width - 4));

        const auto focused = hasKeyboardFocus (false);
        if (onAction != nullptr && (actionHovered || focused))
        {
            // The pill starts 4 pixels down and is 8 shorter than the action area, so a height of
            // 44 gives 36; it has no height when the area is under 9 tall.
            const auto h = actionBounds.getHeight() < 9 ? 0 : actionBounds.getHeight() - 8;
            const auto pill = actionBounds.toFloat().withY (static_cast<float> (actionBounds.getY() + 4)).withHeight (static_cast<float> (h));
            g.setColour (theme.colour (actionHovered ? ColourRole::accentSelection : ColourRole::surfaceOverlay));
            g.fillRoundedRectangle (pill, 2.0f);
            g.setColour (theme.colour (focused ? ColourRole::borderFocus : ColourRole::borderSubtle));
            g.drawRoundedRectangle (pill.reduced (0.5f), 2.0f, focused ? 2.0f : 1.0f);
        }

        // The inset is capped at half the width so that reducing never makes the rectangle's width
        // negative.
        drawText (g, actionStyle, text, actionBounds.reduced (std::min (inset, actionBounds.getWidth() / 2), 0).toFloat(),
                  theme.colour (onAction != nullptr ? ColourRole::textPrimary : ColourRole::textMuted),
                  juce::Justification::centredRight);
    }

    // Style 1 marks the title with a 1 x 7 tick centred at the band's left edge and moves the
    // title 4 pixels right to clear it.
    if (textStyle == 1 && title.isNotEmpty())
    {
        g.setColour (theme.colour (ColourRole::borderSubtle).withAlpha (0.28f));
        g.fillRoundedRectangle (juce::Rectangle<float> (static_cast<float> (band.getX()),
                                                        static_cast<float> (band.getY()) + static_cast<float> (band.getHeight() - 7) / 2.0f,
                                                        1.0f, 7.0f),
                                1.0f);
        titleArea.removeFromLeft (std::min (4, titleArea.getWidth()));
    }

    drawText (g, textStyle, title, titleArea.toFloat(),
              theme.colour (textStyle == 1 ? ColourRole::textPrimary : ColourRole::textMuted),
              juce::Justification::centredLeft);
}

} // namespace skelda::widgets
