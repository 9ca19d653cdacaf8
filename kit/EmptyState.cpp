/*
 * Draws a placeholder column and manages its one optional child, the action button. Each setter
 * stores its value, mirrors title and message into the accessibility title and description, and
 * calls changed(), which re-runs resized() and repaints. layout() centres a block of blockHeight()
 * and splits it into icon, title and message rows; paint() draws into those rows and resized()
 * places the button below them.
 */
#include "kit/EmptyState.h"

#include "kit/Theme.h"
#include "kit/Typography.h"

#include <cmath>

namespace skelda::widgets
{
namespace
{
constexpr int iconSize = 32;
constexpr int iconGap = 12;
constexpr int lineHeight = 24;
constexpr int messageGap = 4;
constexpr int buttonGap = 12;
constexpr int buttonHeight = 44;
constexpr int titleStyle = 1;
constexpr int messageStyle = 5;
constexpr int maxMessageLines = 3;
} // namespace

EmptyState::EmptyState()
{
    setOpaque (false);
    // Clicks on the component itself pass through to whatever lies behind it; only its children,
    // the action button, receive them.
    setInterceptsMouseClicks (false, true);
}

EmptyState::~EmptyState()
{
    actionButton.reset();
    iconPainter = nullptr;
    onAction = nullptr;
}

void EmptyState::changed()
{
    resized();
    repaint();
}

void EmptyState::setTitleText (const juce::String& text)
{
    // Unchanged text returns early and skips the relayout and repaint.
    if (text == title)
        return;
    title = text;
    setTitle (text);
    changed();
}

void EmptyState::setMessage (const juce::String& text)
{
    if (text == message)
        return;
    message = text;
    setDescription (text);
    changed();
}

void EmptyState::setIconPainter (IconPainter painter)
{
    iconPainter = std::move (painter);
    changed();
}

void EmptyState::setActionLabel (const juce::String& label)
{
    if (label == actionLabel)
        return;

    actionLabel = label;
    // An empty label destroys the button, and blockHeight() then drops the button row.
    if (actionLabel.isEmpty())
    {
        actionButton.reset();
    }
    else
    {
        if (actionButton == nullptr)
        {
            actionButton = std::make_unique<CommandButton> (juce::String(), 0);
            // onAction is read at click time, so it may be set or replaced after the button
            // exists.
            actionButton->onClick = [this]
            {
                if (onAction)
                    onAction();
            };
            addAndMakeVisible (*actionButton);
        }
        actionButton->setButtonText (actionLabel);
        actionButton->setTitle (actionLabel);
    }
    changed();
}

int EmptyState::messageHeight (int width) const
{
    if (message.isEmpty() || width <= 0)
        return 0;

    juce::AttributedString text;
    text.setWordWrap (juce::AttributedString::byWord);
    text.append (message, fontFor (messageStyle));
    juce::TextLayout layout;
    layout.createLayout (text, (float) width);

    // Counts the wrapped height in 24-pixel rows, rounding up: a layout 50 pixels tall gives 3
    // rows, so 72 pixels. The clamp turns a height of 0 into one row and caps long text at three.
    const auto lines = (int) std::ceil (layout.getHeight() / (float) lineHeight);
    return juce::jlimit (1, maxMessageLines, lines) * lineHeight;
}

int EmptyState::blockHeight() const
{
    auto height = iconPainter ? iconSize + iconGap + lineHeight : lineHeight;
    if (message.isNotEmpty())
        height += messageHeight (columnWidth) + messageGap;
    if (actionButton != nullptr)
        height += buttonGap + buttonHeight;
    return height;
}

EmptyState::Layout EmptyState::layout() const
{
    const auto b = getLocalBounds();
    const auto block = blockHeight();
    const auto c = std::min (b.getWidth(), columnWidth);
    // Centres the column, clamped so it never starts left of the bounds: at width 800 the left
    // edge is 400 - 168 = 232; at width 200 the range collapses to the left edge and the column
    // shrinks to 200.
    const auto left = juce::jlimit (b.getX(), b.getX() + std::max (b.getWidth() - columnWidth, 0),
                                    b.getX() + b.getWidth() / 2 - columnWidth / 2);
    const auto top = juce::jlimit (b.getY(), b.getY() + std::max (b.getHeight() - block, 0),
                                   b.getY() + b.getHeight() / 2 - block / 2);

    Layout result;
    // Each row below is cut with its height capped by what remains, so a block taller than the
    // bounds gives short or empty lower rows, never negative ones.
    auto space = juce::Rectangle<int> (left, top, c, std::min (b.getHeight(), block));
    result.column = space;

    if (iconPainter)
    {
        const auto row = space.removeFromTop (std::min (space.getHeight(), iconSize));
        result.icon = row.withSizeKeepingCentre (iconSize, row.getHeight()).withY (row.getY());
        space.removeFromTop (std::min (space.getHeight(), iconGap));
    }

    result.title = space.removeFromTop (std::min (space.getHeight(), lineHeight));

    if (message.isNotEmpty())
    {
        space.removeFromTop (std::min (space.getHeight(), messageGap));
        result.message = space.removeFromTop (std::min (space.getHeight(), messageHeight (c)));
    }
    return result;
}

void EmptyState::paint (juce::Graphics& g)
{
    const auto parts = layout();

    if (iconPainter)
    {
        const auto muted = themeColour (ColourRole::textMuted);
        iconPainter (g, parts.icon.toFloat(), muted.withAlpha (muted.getFloatAlpha() * 0.62f));
    }

    g.setFont (fontFor (titleStyle));
    g.setColour (themeColour (ColourRole::textPrimary));
    g.drawText (title, parts.title, juce::Justification::centred, true);

    if (message.isNotEmpty())
    {
        g.setFont (fontFor (messageStyle));
        g.setColour (themeColour (ColourRole::textMuted));
        // A scale floor of 1.0 forbids squeezing the text horizontally; anything beyond three
        // lines is cut.
        g.drawFittedText (message, parts.message, juce::Justification::centredTop, maxMessageLines, 1.0f);
    }
}

void EmptyState::resized()
{
    if (actionButton == nullptr)
        return;

    const auto parts = layout();
    const auto c = parts.column.getWidth();
    // The button's top stacks the full row heights from the column's top without the clipping that
    // layout() applies, so in short bounds it can sit below the visible rows.
    const auto top = parts.column.getY() + (iconPainter ? iconSize + iconGap + lineHeight : lineHeight)
                   + (message.isNotEmpty() ? messageHeight (c) + messageGap : 0) + buttonGap;
    // About 8 pixels per character plus 24, never under 96: a 12-character label gives 120.
    const auto width = std::max (96, 8 * actionLabel.length() + 24);
    actionButton->setBounds (parts.column.getX() + (c - width) / 2, top, width, buttonHeight);
}

} // namespace skelda::widgets
