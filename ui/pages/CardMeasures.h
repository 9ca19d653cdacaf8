#pragma once

#include <juce_graphics/juce_graphics.h>

// Measures the Sound page's cards share: the header band of the filter and
// drive cards and the rule that centres a control in its cell.
namespace velmora::ui::widgets::card_measures
{

// Header row: the title keeps at least this much, the dropdown is at least
// this wide, and both sit this far from the card's sides.
inline constexpr int minTitleWidth = 64;
inline constexpr int minChoiceWidth = 104;
inline constexpr int sideInset = 16;

inline constexpr int headerBand = 48;
inline constexpr int bodyInset = 16;

// The card body under the header band, inset at the sides and the bottom;
// empty on a card no taller than the header.
inline juce::Rectangle<int> contentArea (juce::Rectangle<int> local)
{
    const auto top = juce::jmin (headerBand, local.getHeight());
    auto height = juce::jmax (0, local.getHeight() - headerBand);
    if (height > bodyInset)
        height -= bodyInset;
    return { local.getX() + bodyInset, local.getY() + top, juce::jmax (0, local.getWidth() - 2 * bodyInset), height };
}

// At most maxWidth x maxHeight, centred in the cell (integer halves); a cell
// without area passes unchanged.
inline juce::Rectangle<int> centredIn (juce::Rectangle<int> cell, int maxWidth, int maxHeight)
{
    if (cell.isEmpty())
        return cell;
    const auto w = juce::jmin (cell.getWidth(), maxWidth);
    const auto h = juce::jmin (cell.getHeight(), maxHeight);
    return { cell.getX() + (cell.getWidth() - w) / 2, cell.getY() + (cell.getHeight() - h) / 2, w, h };
}

} // namespace velmora::ui::widgets::card_measures
