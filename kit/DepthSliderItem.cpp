#include "kit/DepthSliderItem.h"

#include "kit/Typography.h"

#include <cmath>

namespace skelda::widgets
{
namespace
{
constexpr int rowWidth = 200;
constexpr int rowHeight = 24;
constexpr float padding = 8.0f;
constexpr float thumbDiameter = 10.0f;
constexpr TextStyle labelStyle = 6;
} // namespace

// Triggered automatically: a release on the row closes the menu even when
// the press happened elsewhere (the menu was opened by that press).
DepthSliderItem::DepthSliderItem (juce::Colour colourToUse, float initialDepth, std::function<void()> dragStart,
                                  std::function<void (float)> change, std::function<void()> dragEnd)
    : juce::PopupMenu::CustomComponent (true),
      colour (colourToUse.isTransparent() ? juce::Colours::white : colourToUse),
      depth (juce::jlimit (-1.0f, 1.0f, initialDepth)),
      onDragStart (std::move (dragStart)),
      onChange (std::move (change)),
      onDragEnd (std::move (dragEnd))
{
    setSize (rowWidth, rowHeight);
}

juce::String DepthSliderItem::labelFor (float value)
{
    const auto percent = static_cast<long> (std::lround (static_cast<double> (value) * 100.0));
    return (percent >= 0 ? "+" : "") + juce::String (percent) + "%";
}

namespace
{
// The widest label, and the padding between it and the track.
float labelRoom()
{
    const auto font = fontFor (labelStyle);
    return (float) std::max (textWidth (font, "+100%"), textWidth (font, "-100%")) + padding;
}
} // namespace

DepthSliderItem::Track DepthSliderItem::track() const
{
    const auto bounds = getLocalBounds().toFloat();
    const auto left = bounds.getX() + padding;
    const auto width = std::max (bounds.getWidth() - 2.0f * padding - labelRoom(), 0.0f);
    const auto half = width / 2.0f;
    return { left, width, half, left + half, bounds.getY() + padding + std::max (bounds.getHeight() - 2.0f * padding, 0.0f) / 2.0f };
}

juce::Rectangle<float> DepthSliderItem::labelArea() const
{
    const auto t = track();
    const auto bounds = getLocalBounds().toFloat();
    const auto left = std::min (t.left + t.width + padding, bounds.getRight());
    return bounds.withLeft (left).withRight (std::max (left, bounds.getRight() - padding));
}

void DepthSliderItem::setDepthFromX (float x)
{
    const auto t = track();
    depth = juce::jlimit (-1.0f, 1.0f, (x - t.centreX) / std::max (t.half, 1.0f));
    if (onChange != nullptr)
        onChange (depth);
    repaint();
}

void DepthSliderItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = rowWidth;
    idealHeight = rowHeight;
}

void DepthSliderItem::paint (juce::Graphics& g)
{
    const auto t = track();
    // The menu's own text colour: the row sits on whatever ground the menu
    // is drawn in, light or dark.
    const auto ink = findColour (juce::PopupMenu::textColourId);

    g.setColour (ink.withAlpha (0.18f));
    g.fillRoundedRectangle (t.left, t.centreY - 1.0f, t.width, 2.0f, 1.0f);

    g.setColour (ink.withAlpha (0.35f));
    g.fillRect (t.centreX - 0.5f, t.centreY - 4.0f, 1.0f, 8.0f);

    const auto thumbX = t.centreX + t.half * depth;
    g.setColour (colour.withAlpha (dragging ? 1.0f : 0.85f));
    g.fillRoundedRectangle (std::min (t.centreX, thumbX), t.centreY - 2.0f, std::abs (thumbX - t.centreX), 4.0f, 2.0f);

    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre ({ thumbX, t.centreY }));

    drawText (g, labelStyle, labelFor (depth), labelArea(), ink, juce::Justification::centredRight);
}

void DepthSliderItem::mouseDown (const juce::MouseEvent& e)
{
    // A right press in the open menu sets no depth.
    if (e.mods.isPopupMenu())
        return;

    dragging = true;
    if (onDragStart != nullptr)
        onDragStart();
    setDepthFromX (e.position.x);
}

void DepthSliderItem::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        setDepthFromX (e.position.x);
}

void DepthSliderItem::mouseUp (const juce::MouseEvent&)
{
    if (dragging && onDragEnd != nullptr)
        onDragEnd();
    dragging = false;

    // Only inside a shown menu is there an item to trigger.
    if (getParentComponent() != nullptr)
        triggerMenuItem();
}

} // namespace skelda::widgets
