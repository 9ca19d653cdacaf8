/*
 * Lays out a card from a CardSectionsSpec. The header row goes through layoutCardHeaderRow, with a
 * side inset picked by density and a chip inset kept free when a power toggle exists. The toggle
 * is then placed in that freed end, and the rest below the header is inset and split into content
 * and an optional footer. layoutStackedColumn separately splits a column with a FlexBox.
 */
#include "ui/pages/CardSections.h"

#include "ui/pages/CardLayout.h"

namespace velmora::ui::widgets
{
namespace
{
constexpr int headerHeight = 48;
constexpr int powerSize = 24;
// This width is kept free at the header row's right end whenever a toggle exists, so the title and
// dropdown never reach the toggle.
constexpr int powerRightInset = 40;
constexpr int minTitleWidth = 64;
constexpr int minChoiceWidth = 104;

int sideInsetForDensity (int density) noexcept
{
    switch (density)
    {
        case 0: return 16;
        case 2: return 0;
        default: return 8;
    }
}
} // namespace

CardSections layoutCardSections (juce::Rectangle<int> bounds, const CardSectionsSpec& spec)
{
    CardSections result;
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    if (w <= 0 || h <= 0)
        return result;

    const int side = sideInsetForDensity (spec.density);
    const int rightInset = spec.powerToggle != nullptr ? powerRightInset : 0;
    int choiceWidth = spec.choiceWidth;
    if (choiceWidth <= 0)
        choiceWidth = spec.choice != nullptr ? spec.choice->getIdealWidth() : 0;

    const auto header = layoutCardHeaderRow (bounds, choiceWidth, rightInset, minTitleWidth, minChoiceWidth, side);
    if (spec.title != nullptr)
        spec.title->setBounds (header.title);
    // A dropdown that got no room keeps whatever bounds it had before.
    if (spec.choice != nullptr && ! header.choice.isEmpty())
        spec.choice->setBounds (header.choice);

    if (spec.powerToggle != nullptr)
    {
        // The toggle sits where the chip inset was kept free: its right edge
        // is the header row's before that inset.
        const int rowX = x + side;
        // Worked: width 300 at density 1 (side 8) gives rowWidth 260 + 24 = 284, so the toggle
        // spans x + 268 to x + 292, 8 px from the right edge. Its top is y + 8 + 4 + 0 = y + 12 on
        // a full 24-px row.
        const int rowWidth = juce::jmax (0, juce::jmax (0, w - 40) + 2 * (20 - side));
        const int top = juce::jmin (8, h);
        const int rowHeight = juce::jmax (0, juce::jmin (24, h - top));
        spec.powerToggle->setBounds (rowX + rowWidth - powerSize, y + top + 4 + (rowHeight - powerSize) / 2,
                                     powerSize, powerSize);
    }

    auto content = bounds.withTrimmedTop (juce::jmin (headerHeight, h));
    // Density 2 (side 0) keeps the full width and no bottom inset.
    if (side != 0)
    {
        content.setX (x + side);
        content.setWidth (juce::jmax (0, w - 2 * side));
        if (content.getHeight() > side)
            content.setHeight (content.getHeight() - side);
    }

    const int f = spec.footerHeight;
    // Worked: height 200 at side 16 with a 40-px footer leaves 152, then 136 after the bottom
    // inset. The footer takes 40 and the content 96 − 8 = 88. A footer as tall as the content or
    // taller is not cut.
    if (f > 0 && f < content.getHeight())
    {
        result.footer = content.removeFromBottom (f);
        if (content.getHeight() > 8)
            content.setHeight (content.getHeight() - 8);
    }

    result.content = content;
    return result;
}

juce::Rectangle<int> layoutStackedColumn (juce::Rectangle<int> column, const std::vector<juce::Component*>& body)
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.items.add (juce::FlexItem().withHeight (24.0f));
    // The middle item is only the 8-px gap; only the first and last items' rectangles are used.
    box.items.add (juce::FlexItem().withWidth (8.0f).withHeight (8.0f));
    box.items.add (juce::FlexItem().withFlex (1.0f));
    box.performLayout (column.toFloat());

    const auto bodyBounds = box.items[2].currentBounds.toNearestInt();
    for (auto* component : body)
        if (component != nullptr)
            component->setBounds (bodyBounds);

    return box.items[0].currentBounds.toNearestInt();
}

} // namespace velmora::ui::widgets
