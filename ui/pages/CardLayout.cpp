/*
 * Computes rectangles for card headers, equal column grids and left-to-right rows. Each function
 * works only from the rectangle it is given and clamps widths at zero, so a too-small area yields
 * empty rectangles. RowPlacer keeps the unfilled rest of its row between calls, so its items must
 * be placed in left-to-right order.
 */
#include "ui/pages/CardLayout.h"

namespace velmora::ui::widgets
{

CardHeaderRow layoutCardHeaderRow (juce::Rectangle<int> bounds, int choiceIdealWidth, int rightInset,
                                   int minTitleWidth, int minChoiceWidth, int sideInset)
{
    CardHeaderRow result;
    const int w = bounds.getWidth(), h = bounds.getHeight();
    if (w <= 0 || h <= 0)
        return result;

    const int top = juce::jmin (8, h);
    const int rowY = bounds.getY() + top;
    const int rowHeight = juce::jmax (0, juce::jmin (24, h - top));

    // Worked: width 300 with side inset 16 gives rowX at x + 16 and rowWidth 260 + 2 × 4 = 268,
    // which is 300 − 32.
    int rowX = bounds.getX() + 20;
    int rowWidth = juce::jmax (0, w - 40);
    if (sideInset >= 0 && sideInset != 20)
    {
        rowX = bounds.getX() + sideInset;
        rowWidth = juce::jmax (0, rowWidth + 2 * (20 - sideInset));
    }

    if (rightInset > 0)
        rowWidth -= juce::jmin (rightInset, rowWidth);

    if (choiceIdealWidth > 0)
    {
        // Worked: rowWidth 228 after a 40-px chip inset, ideal 90, minimum 104 and minimum title
        // 64 give min(104, 164) = 104. The dropdown then starts at rowX + 124 and the title keeps
        // 124 − 8 = 116. When rowWidth is at most minTitleWidth, the dropdown gets no rectangle
        // and the title takes the whole row.
        int choiceWidth = juce::jmin (juce::jmax (choiceIdealWidth, minChoiceWidth),
                                      juce::jmax (0, rowWidth - minTitleWidth));
        if (choiceWidth > 0)
        {
            choiceWidth = juce::jmin (choiceWidth, rowWidth);
            rowWidth -= choiceWidth;
            // The dropdown sits 4 px lower than the title but keeps the row's height.
            result.choice = { rowX + rowWidth, rowY + 4, choiceWidth, rowHeight };
            rowWidth -= juce::jmin (8, rowWidth);
        }
    }

    result.title = { rowX, rowY, rowWidth, rowHeight };
    return result;
}

void layoutEqualColumns (juce::Rectangle<int> area, int count, int gap,
                         const std::vector<juce::Component*>& components, int maxWidth, int maxHeight)
{
    if (count <= 0)
        return;

    // Worked: width 101, three columns and gap 5 give columnWidth 91 / 3 = 30. The columns start
    // at 0, 35 and 70, and the last one takes the remaining 31.
    const int columnWidth = (area.getWidth() - (count - 1) * gap) / count;
    int x = area.getX();
    int left = area.getWidth();

    for (int i = 0; i < count; ++i)
    {
        const bool last = i == count - 1;
        const int width = juce::jmax (0, juce::jmin (last ? left : columnWidth, left));
        const juce::Rectangle<int> column { x, area.getY(), width, area.getHeight() };

        // Components past count are ignored, and a shorter list leaves the later columns empty.
        if (i < (int) components.size() && components[(size_t) i] != nullptr)
        {
            auto* component = components[(size_t) i];
            // A column with no area gets the component at the column's own bounds instead of a
            // centred box.
            if (width > 0 && area.getHeight() > 0)
            {
                const int cw = juce::jmin (width, juce::jmax (0, maxWidth));
                const int ch = juce::jmin (area.getHeight(), juce::jmax (0, maxHeight));
                component->setBounds (column.getX() + (width - cw) / 2, column.getY() + (area.getHeight() - ch) / 2,
                                      cw, ch);
            }
            else
            {
                component->setBounds (column);
            }
        }

        x += width;
        left -= width;
        const int skipped = juce::jmax (0, juce::jmin (gap, left));
        x += skipped;
        left -= skipped;
    }
}

RowPlacer::RowPlacer (juce::Rectangle<int> rowToFill, int gapBetweenItems)
    : row (rowToFill), gap (juce::jmax (0, gapBetweenItems))
{
}

juce::Rectangle<int> RowPlacer::place (int width)
{
    // No gap comes before the first item, or before an item that follows skip.
    if (gapPending)
        row.removeFromLeft (juce::jmin (gap, row.getWidth()));
    gapPending = true;
    return row.removeFromLeft (juce::jlimit (0, row.getWidth(), width));
}

void RowPlacer::place (juce::Component& component, int width)
{
    component.setBounds (place (width));
}

void RowPlacer::skip (int width)
{
    // The pending gap is cleared, so the next place starts right after the skipped width.
    gapPending = false;
    row.removeFromLeft (juce::jlimit (0, row.getWidth(), width));
}

} // namespace velmora::ui::widgets
