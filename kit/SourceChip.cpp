/*
 * Draws and drives one modulation-source pill. The setters change the fields that paint reads, and
 * setSource and setDraggable also rebuild the tooltip. Mouse handling moves through hovered,
 * pressed and dragging: a drag inside a DragAndDropContainer calls onDragStart and then starts the
 * container's drag with the source id and createDragImage. Mouse-up then calls onDragEnd, or
 * activates when the pointer never moved, and keyboard and accessibility presses reach the same
 * activate. Stored callbacks are copied before they run, and a SafePointer is checked before
 * members are touched again.
 */
#include "kit/SourceChip.h"

#include "kit/Typography.h"

namespace skelda::widgets
{
namespace
{
constexpr TextStyle labelStyle = 13;
constexpr int dragImageHeight = 34;

void paintGripDots (juce::Graphics& g, float centreX, float firstTop, juce::Colour colour)
{
    g.setColour (colour);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            g.fillRect (juce::Rectangle<float> (centreX - 5.0f + 7.0f * static_cast<float> (column),
                                                firstTop + 7.0f * static_cast<float> (row), 3.0f, 3.0f));
}

} // namespace

SourceChip::SourceChip (const juce::String& id, const juce::String& text) : sourceId (id), label (text)
{
    setSize (156, 44);
    setWantsKeyboardFocus (true);
    setMouseCursor (closedHand.cursor());
    setTitle (label);
    rebuildTooltip();
}

SourceChip::~SourceChip() = default;

void SourceChip::setSource (juce::String newSourceId, juce::String newLabel, juce::String newDescription,
                            juce::Colour newColour, bool isInactive)
{
    sourceId = std::move (newSourceId);
    label = std::move (newLabel);
    description = std::move (newDescription);
    colour = newColour;
    inactive = isInactive;
    setTitle (label);
    rebuildTooltip();
    repaint();
}

void SourceChip::setOnActivate (std::function<void()> callback)
{
    onActivate = std::move (callback);
}

void SourceChip::setCallbacks (std::function<void (const juce::String&, juce::Colour)> dragStart,
                               std::function<void()> activateCallback)
{
    onDragStart = std::move (dragStart);
    onActivate = std::move (activateCallback);
}

void SourceChip::setDraggable (bool shouldBeDraggable)
{
    if (shouldBeDraggable == draggable)
        return;
    draggable = shouldBeDraggable;
    setMouseCursor (draggable ? closedHand.cursor() : juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    rebuildTooltip();
    repaint();
}

void SourceChip::setCompact (bool shouldBeCompact)
{
    if (shouldBeCompact == compact)
        return;
    compact = shouldBeCompact;
    repaint();
}

void SourceChip::rebuildTooltip()
{
    const juce::String hint = draggable ? "Dotted grip: drag to a destination, or press Return to choose a modulation destination."
                                        : "Choose a modulation source.";
    // The description wins over the label, and with neither the hint stands alone; a non-draggable
    // chip with only a label reads as the label, a full stop, then the hint.
    const auto name = description.isNotEmpty() ? description : label;
    tooltip = name.isEmpty() ? hint : name + ". " + hint;
    setHelpText (tooltip);
}

void SourceChip::activate()
{
    if (onActivate != nullptr)
    {
        // This works on a copy, so the callback may replace or clear onActivate while it runs.
        const auto callback = onActivate;
        callback();
    }
}

//==============================================================================
void SourceChip::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SourceChip::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    pressed = false;
    repaint();
}

void SourceChip::mouseDown (const juce::MouseEvent&)
{
    grabKeyboardFocus();
    pressed = true;
    dragging = false;
    repaint();
}

void SourceChip::mouseDrag (const juce::MouseEvent& e)
{
    // At most one drag starts per press: mouseDown clears dragging and the first accepted drag
    // sets it.
    if (! draggable || dragging)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // Without a container, or while any drag is already running, the chip neither drags nor marks
    // itself as dragging.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    dragging = true;
    const juce::Component::SafePointer<SourceChip> safe (this);
    if (onDragStart != nullptr)
    {
        const auto callback = onDragStart;
        callback (sourceId, colour);
        // The callback may delete the chip, in which case no drag is started.
        if (safe == nullptr)
            return;
    }

    container->startDragging (juce::var (sourceId), this, juce::ScaledImage (createDragImage(), 1.0), false, nullptr,
                              &e.source);
    if (safe != nullptr)
        repaint();
}

void SourceChip::mouseUp (const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<SourceChip> safe (this);
    if (dragging)
    {
        if (onDragEnd != nullptr)
        {
            const auto callback = onDragEnd;
            callback (e);
        }
    }
    else if (! e.mouseWasDraggedSinceMouseDown())
    {
        // Only a press with no movement activates; one that moved without starting a drag, as when
        // the chip is not draggable, does nothing here.
        activate();
    }

    // onDragEnd or onActivate may have deleted the chip, so its state is reset only if it still
    // exists.
    if (safe == nullptr)
        return;
    dragging = false;
    pressed = false;
    repaint();
}

bool SourceChip::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false so that they travel on to the parent.
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;
    activate();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> SourceChip::createAccessibilityHandler()
{
    const juce::Component::SafePointer<SourceChip> safe (this);
    const auto press = [safe]
    {
        if (auto* chip = safe.getComponent())
            chip->activate();
    };
    // Both press and showMenu activate the chip; the SafePointer makes an action that arrives
    // after the chip is gone do nothing.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, press)
                                    .addAction (juce::AccessibilityActionType::showMenu, press));
}

//==============================================================================
void SourceChip::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    const auto bounds = getLocalBounds().toFloat();

    SurfaceState state;
    state.highlighted = hovered;
    state.down = pressed;
    state.focused = hasKeyboardFocus (false);
    state.enabled = isEnabled();
    state.inactive = inactive;
    state.draggable = draggable;
    state.dragging = dragging;
    state.kind = SurfaceKind::statusChip;
    paintSurfaceState (g, bounds, state);

    auto gripWidth = 0.0f;
    if (draggable)
    {
        // The grip takes 28 pixels, or 22 when compact, but never more than the chip's width; its
        // divider stops 8 pixels short of the top and bottom.
        gripWidth = std::min (compact ? 22.0f : 28.0f, bounds.getWidth());
        const auto gripX = bounds.getRight() - gripWidth;
        g.setColour (theme.colour (ColourRole::borderSubtle).withAlpha (hovered || pressed ? 0.72f : 0.42f));
        g.fillRect (juce::Rectangle<float> (gripX, bounds.getY() + 8.0f, 1.0f, std::max (0.0f, bounds.getHeight() - 16.0f)));

        juce::Colour dots;
        // Disabled dims the dots; hover, press or drag paints them in the source colour, or in
        // muted text when the chip has no colour.
        if (! isEnabled())
            dots = theme.colour (ColourRole::textDisabled).withAlpha (0.38f);
        else if (hovered || pressed || dragging)
            dots = (colour.isTransparent() ? theme.colour (ColourRole::textMuted) : colour).withAlpha (0.95f);
        else
            dots = theme.colour (ColourRole::textMuted).withAlpha (0.72f);
        paintGripDots (g, gripX + gripWidth / 2.0f, bounds.getCentreY() - 8.5f, dots);
    }

    // Compact gives a 6-pixel dot at 4 with the label from 14, otherwise a 10-pixel dot at 16 with
    // the label from 34; the label ends before the grip plus 4, or 36 or 24 pixels from the right.
    const auto dotSize = compact ? 6.0f : 10.0f;
    const auto dotX = bounds.getX() + (compact ? 4.0f : 16.0f);
    const juce::Rectangle<float> dot (dotX, bounds.getCentreY() - dotSize / 2.0f, dotSize, dotSize);
    const auto labelLeft = dotX + (compact ? 10.0f : 18.0f);
    const auto labelRight = compact ? bounds.getRight() - (draggable ? gripWidth + 4.0f : 4.0f)
                                    : bounds.getRight() - (draggable ? 36.0f : 24.0f);

    // An inactive source, or one with no colour, shows a hollow ring instead of the filled dot.
    if (inactive || colour.isTransparent())
    {
        g.setColour (theme.colour (ColourRole::textMuted).withAlpha (0.4f));
        g.drawEllipse (dot.reduced (0.5f), 1.0f);
    }
    else
    {
        g.setColour (colour);
        g.fillEllipse (dot);
    }

    drawText (g, labelStyle, label,
              { labelLeft, bounds.getY(), std::max (0.0f, labelRight - labelLeft), bounds.getHeight() },
              theme.colour (inactive ? ColourRole::textMuted : ColourRole::textPrimary), juce::Justification::centredLeft);
}

juce::Image SourceChip::createDragImage() const
{
    const auto& theme = currentTheme();
    // The width is the text width plus 56, held between 72 and 148 pixels.
    const auto width = juce::jlimit (72, 148, textWidth (labelStyle, label) + 56);
    juce::Image image (juce::Image::ARGB, width, dragImageHeight, true);
    juce::Graphics g (image);

    const auto accent = colour.isTransparent() ? theme.colour (ColourRole::accentModRing) : colour;
    const juce::Rectangle<float> plate (1.0f, 1.0f, static_cast<float> (width - 2), 32.0f);
    g.setColour (theme.colour (ColourRole::surfaceRaised).withAlpha (0.94f));
    g.fillRoundedRectangle (plate, 2.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (plate.reduced (0.5f), 2.0f, 1.5f);

    // This is filled in the accent still set for the outline; 13 + 8 / 2 = 17 centres it in the
    // 34-pixel height.
    g.fillEllipse (9.0f, 13.0f, 8.0f, 8.0f);

    // Since the width is at least 72, the text always starts at 23 and gets the width less 43
    // pixels.
    const auto textX = 9 + std::min (14, width - 18);
    drawText (g, labelStyle, label,
              { static_cast<float> (textX), 0.0f, static_cast<float> (std::max (0, width - textX - 20)),
                static_cast<float> (dragImageHeight) },
              theme.colour (ColourRole::textPrimary), juce::Justification::centredLeft);

    // The dots run from 8.5 to 25.5, centred on 17, with their centre 11 pixels in from the right
    // edge.
    paintGripDots (g, static_cast<float> (width) - 11.0f, 8.5f, accent.withAlpha (0.95f));
    return image;
}

} // namespace skelda::widgets
