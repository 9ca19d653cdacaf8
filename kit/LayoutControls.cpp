/*
 * Supplies the kit's layout helpers, small buttons and a drag helper. Spacing tokens map to pixel
 * gaps. A FieldBox places a caption above one content component. A KnobRow spreads up to maxSlots
 * components over equal columns, with each child capped at its size class's box. Toggle and
 * SegmentCell paint their own toggle buttons. ParameterDragGesture turns pointer movement into
 * normalised parameter values, bracketed by one host gesture from begin to end.
 */
#include "kit/LayoutControls.h"

#include "kit/ContentSlot.h"
#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <cmath>

namespace skelda::widgets
{
namespace
{
// Indexed by the Spacing token's value; token 5 is 24 px.
constexpr std::array<int, 8> spacingTable { 0, 4, 8, 12, 16, 24, 8, 12 };

struct ChildBox
{
    int sizeClass;
    int width;
    int height;
};

// The preferred box, width then height, for each knob size class. A child never grows past it, but
// shrinks to its column.
constexpr std::array<ChildBox, 4> childBoxes { {
    { 0, 44, 104 },
    { 1, 104, 100 },
    { 2, 104, 108 },
    { 3, 96, 132 },
} };

juce::Colour withAlphaTimes (juce::Colour colour, float factor)
{
    return colour.withAlpha (colour.getFloatAlpha() * factor);
}

// Gestures reach the host only through a processor; a parameter that no
// processor holds (a display-only one) takes its value without them.
bool hasProcessor (const juce::RangedAudioParameter& parameter)
{
    return parameter.getParameterIndex() >= 0;
}
} // namespace

int spacingPixels (Spacing token) noexcept
{
    // Tokens outside the table give 0, so an unknown token removes the gap instead of indexing
    // past the end.
    return token >= 0 && token < (int) spacingTable.size() ? spacingTable[(size_t) token] : 0;
}

//==============================================================================
FieldBox::FieldBox (const juce::String& labelText) : label (labelText) {}

FieldBox::~FieldBox() = default;

void FieldBox::setContent (juce::Component* newContent)
{
    // Content is laid out again only when replaceContent reports a change.
    if (replaceContent (*this, content, newContent))
        resized();
}

void FieldBox::setCompact (bool shouldBeCompact)
{
    if (shouldBeCompact == compact)
        return;
    compact = shouldBeCompact;
    resized();
    repaint();
}

juce::Rectangle<int> FieldBox::labelBounds() const
{
    const auto b = getLocalBounds();
    // Compact puts the 24 px label at the top. Otherwise it sits 32 px down. Heights are clamped,
    // so a box shorter than the offset gets a zero-height label.
    if (compact)
        return { b.getX(), b.getY(), b.getWidth(), std::min (b.getHeight(), 24) };

    const auto top = std::min (b.getHeight(), 32);
    return { b.getX(), b.getY() + top, b.getWidth(), std::min (b.getHeight() - top, 24) };
}

juce::Rectangle<int> FieldBox::contentBounds() const
{
    const auto b = getLocalBounds();
    if (compact)
    {
        const auto top = std::min (b.getHeight(), 24);
        return { b.getX(), b.getY() + top, b.getWidth(), std::min (b.getHeight() - top, 48) };
    }

    const auto top = std::min (b.getHeight(), 56);
    // In the full layout, content starts 56 px down, is inset 12 px on each side and is at most 48
    // px tall. A 200 × 120 box gives a label at (0, 32, 200, 24) and content at (12, 56, 176, 48).
    return { b.getX() + 12, b.getY() + top, std::max (b.getWidth() - 24, 0), std::min (b.getHeight() - top, 48) };
}

void FieldBox::paint (juce::Graphics& g)
{
    g.setFont (fontFor (13));
    g.setColour (themeColour (ColourRole::textMuted));
    g.drawText (label, labelBounds(), labelJustification, true);
}

void FieldBox::resized()
{
    if (content != nullptr)
        content->setBounds (contentBounds());
}

//==============================================================================
KnobRow::KnobRow (int sizeClassToUse) : sizeClass (sizeClassToUse) {}

KnobRow::~KnobRow() = default;

juce::Rectangle<int> KnobRow::childBoxFor (int sizeClassToUse)
{
    for (const auto& box : childBoxes)
        if (box.sizeClass == sizeClassToUse)
            return { box.width, box.height };
    // Unknown size classes fall back to the second row, a 104 × 100 box.
    return { childBoxes[1].width, childBoxes[1].height };
}

void KnobRow::setComponents (const std::vector<juce::Component*>& components)
{
    // Each call starts from scratch: the earlier children are removed and every slot is cleared.
    // Entries beyond maxSlots are ignored.
    removeAllChildren();
    slots.fill (nullptr);
    count = std::min ((int) components.size(), maxSlots);
    for (int i = 0; i < count; ++i)
    {
        slots[(size_t) i] = components[(size_t) i];
        // A null entry keeps its column but leaves it empty.
        if (auto* c = slots[(size_t) i])
            addAndMakeVisible (c);
    }
    resized();
}

void KnobRow::setGap (Spacing token)
{
    gap = spacingPixels (token);
    resized();
}

void KnobRow::resized()
{
    if (count == 0)
        return;

    const auto width = getWidth();
    const auto height = getHeight();
    // Each column gets an equal share of the width left after the gaps. Width 320, three items and
    // an 8 px gap give (320 − 16) / 3 = 101.
    const auto column = std::max (0, (width - gap * (count - 1)) / count);
    const auto box = childBoxFor (sizeClass);

    int x = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto left = std::max (0, width - x);
        // The last column takes whatever is left, so rounding never leaves a strip. In the example
        // above, the columns start at 0 and 109, and the last starts at 218 and is 102 wide.
        const auto columnWidth = i == count - 1 ? left : std::min (column, left);

        if (auto* c = slots[(size_t) i])
        {
            const auto w = std::min (box.getWidth(), columnWidth);
            const auto h = std::min (box.getHeight(), height);
            // The child is centred in its column and vertically. A 104 × 100 box in a 101 px
            // column and a 120 px row becomes 101 × 100 at y = 10.
            c->setBounds (x + (columnWidth - w) / 2, (height - h) / 2, w, h);
        }

        x += columnWidth;
        // The gap is cut to the remaining width, so x never passes the row's right edge.
        x += std::min (gap, std::max (0, width - x));
    }
}

//==============================================================================
Toggle::Toggle (const juce::String& name) : juce::Button (name)
{
    setButtonText (name);
    setClickingTogglesState (true);
    setWantsKeyboardFocus (true);
    setTitle (name);
    setTooltip (name);
}

Toggle::~Toggle()
{
    attachment.reset();
}

void Toggle::attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // The old attachment goes first, so two attachments never drive the button at the same moment.
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, *this);
}

void Toggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const auto enabled = isEnabled();
    const auto on = getToggleState();

    if (! enabled)
        g.beginTransparencyLayer (0.35f);

    // A 12 px circle, 6 px in from the left and vertically centred. The text starts 24 px in, or
    // at the right edge if the toggle is narrower.
    const juce::Rectangle<float> circle (b.getX() + 6.0f, b.getY() + b.getHeight() / 2.0f - 6.0f, 12.0f, 12.0f);
    if (on)
    {
        g.setColour (themeColour (ColourRole::textPrimary));
        g.fillEllipse (circle);
    }
    else
    {
        g.setColour (withAlphaTimes (themeColour (ColourRole::borderSubtle), highlighted ? 1.0f : 0.85f));
        g.drawEllipse (circle, 1.0f);
    }

    if (down)
    {
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.fillEllipse (circle);
    }

    const auto inset = std::min (b.getWidth(), 24.0f);
    g.setFont (fontFor (9));
    g.setColour (themeColour (on || highlighted ? ColourRole::textPrimary : ColourRole::textMuted));
    g.drawText (getButtonText(), b.withTrimmedLeft (inset), juce::Justification::centredLeft, true);

    if (hasKeyboardFocus (false) && enabled)
        paintFocusRing (g, b, FocusRingShape::rounded, 2.0f);

    if (! enabled)
        g.endTransparencyLayer();
}

//==============================================================================
SegmentCell::SegmentCell (const juce::String& label) : juce::Button (label)
{
    setButtonText (label);
    setClickingTogglesState (true);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (label);
    setSize (preferredWidth(), 44);
}

SegmentCell::~SegmentCell() = default;

int SegmentCell::preferredWidth() const
{
    // The width is the upper-case label plus 12 px on each side, never under 44. A 30 px label
    // gives 54.
    const auto measured = textWidth (2, getButtonText().toUpperCase());
    return std::max (44, measured + 24);
}

void SegmentCell::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const auto on = getToggleState();
    const auto enabled = isEnabled();

    g.setColour (on ? themeColour (ColourRole::surfaceOverlay)
                    : withAlphaTimes (themeColour (ColourRole::surfaceRaised), highlighted ? 1.0f : 0.65f));
    g.fillRoundedRectangle (b, 2.0f);

    if (down)
    {
        g.setColour (themeShade (0.16f));
        g.fillRoundedRectangle (b, 2.0f);
    }

    g.setColour (on ? themeColour (ColourRole::textPrimary).withAlpha (0.78f)
                    : themeColour (ColourRole::borderSubtle).withAlpha (highlighted ? 0.85f : 0.55f));
    g.drawRoundedRectangle (b.reduced (0.5f), 2.0f, 1.0f);

    // A disabled cell is darkened by an overlay rather than a transparency layer, and its text
    // switches to the disabled colour.
    if (! enabled)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle (b, 2.0f);
    }

    if (hasKeyboardFocus (false) && enabled)
        paintFocusRing (g, b, FocusRingShape::rounded, 2.0f);

    const auto colour = ! enabled ? ColourRole::textDisabled
                                  : (on || highlighted ? ColourRole::textPrimary : ColourRole::textMuted);
    drawText (g, 2, getButtonText(), b, themeColour (colour), juce::Justification::centred);
}

//==============================================================================
void ParameterDragGesture::begin (juce::Point<int> point)
{
    // A second begin would open a second host gesture that nothing ends.
    if (parameter == nullptr || active)
        return;

    // The start point and the normalised start value anchor every later drag, so a drag always
    // measures the total movement from the press.
    startPoint = point;
    startValue = parameter->getValue();
    active = true;
    if (hasProcessor (*parameter))
        parameter->beginChangeGesture();
}

void ParameterDragGesture::begin (const juce::MouseEvent& press)
{
    // A right-click asks for a menu: it must not move the parameter.
    if (! press.mods.isPopupMenu())
        begin (press.getPosition());
}

void ParameterDragGesture::drag (juce::Point<int> point)
{
    if (! active || parameter == nullptr)
        return;

    // A horizontal drag counts to the right, while a vertical one counts upwards, because screen y
    // grows downwards.
    const auto delta = horizontal ? point.x - startPoint.x : startPoint.y - point.y;
    const auto pixels = pixelsPerRange > 0.0 ? pixelsPerRange : 1.0;
    // pixelsPerRange pixels sweep the whole 0..1 range. At 200 with a start of 0.5, moving 50 px
    // up sets 0.75, and the result is clamped at both ends.
    const auto value = juce::jlimit (0.0, 1.0, startValue + (double) delta / pixels);
    parameter->setValueNotifyingHost ((float) value);
}

void ParameterDragGesture::end()
{
    if (! active)
        return;

    // active is cleared even without a parameter, so a later begin can start afresh.
    active = false;
    if (parameter != nullptr && hasProcessor (*parameter))
        parameter->endChangeGesture();
}

void ParameterDragGesture::setPixelsPerRange (double pixels)
{
    // Zero or negative values become 1 px per range, so the division in drag never sees zero.
    pixelsPerRange = pixels > 0.0 ? pixels : 1.0;
}

} // namespace skelda::widgets
