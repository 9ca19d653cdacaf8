#pragma once

#include "kit/ChoiceDropdown.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace velmora::ui::widgets
{

// What a card's header holds and how its body is shaped.
struct CardSectionsSpec
{
    juce::Component* title = nullptr;
    skelda::widgets::ChoiceDropdown* choice = nullptr; // optional
    juce::Component* powerToggle = nullptr;             // optional, 24 x 24 at the header's right end
    int footerHeight = 0;                                // 0: no footer
    int density = 0;                                     // side inset: 0 -> 16, 1 -> 8, 2 -> 0, else 8
    int choiceWidth = 0;                                 // 0: the dropdown's ideal width
};

// The body left under a card's header, and a footer cut from its bottom.
struct CardSections
{
    juce::Rectangle<int> content, footer;
};

// Places the title, the header dropdown and the power toggle of a card and
// returns the rectangles its body may use. Empty bounds place nothing.
CardSections layoutCardSections (juce::Rectangle<int> bounds, const CardSectionsSpec& spec);

// A column of a 24-px header, an 8-px gap and a body: every body component
// (stacked, for cards that take turns) gets the body; returns the header.
juce::Rectangle<int> layoutStackedColumn (juce::Rectangle<int> column, const std::vector<juce::Component*>& body);

} // namespace velmora::ui::widgets
