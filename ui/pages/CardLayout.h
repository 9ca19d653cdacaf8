#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace velmora::ui::widgets
{

// Where a card's title and its header dropdown go.
struct CardHeaderRow
{
    juce::Rectangle<int> title, choice;
};

// The header row of the Sound page's cards: 24 px high, 8 px below the top,
// inset at the sides; the dropdown (when choiceIdealWidth > 0) at the right
// end, never squeezing the title below minTitleWidth, and nothing under the
// header's enable chip (rightInset). A side inset of 20 or below zero is the
// default 20.
CardHeaderRow layoutCardHeaderRow (juce::Rectangle<int> bounds, int choiceIdealWidth, int rightInset,
                                   int minTitleWidth, int minChoiceWidth, int sideInset);

// Splits the area into `count` columns `gap` apart (the last takes the
// rounding rest) and centres each present component in its column at no more
// than maxWidth x maxHeight. A null component leaves its column empty.
void layoutEqualColumns (juce::Rectangle<int> area, int count, int gap,
                         const std::vector<juce::Component*>& components, int maxWidth, int maxHeight);

// Places items from the left of a row, each at its width clamped to what is
// left of the row, with `gap` between neighbours. skip() moves on by a fixed
// amount instead of the gap, so a group can follow at its own distance.
class RowPlacer
{
public:
    RowPlacer (juce::Rectangle<int> row, int gap);

    juce::Rectangle<int> place (int width);
    void place (juce::Component& component, int width);
    void skip (int width);

    // What is left of the row after the last item (before any pending gap).
    juce::Rectangle<int> remaining() const noexcept { return row; }

private:
    juce::Rectangle<int> row;
    int gap = 0;
    bool gapPending = false;
};

} // namespace velmora::ui::widgets
