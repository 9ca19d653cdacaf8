#pragma once

#include "kit/Icons.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui
{

// The product's icons, by the number painters and draws take.
namespace icon_kinds
{
enum IconKind : int
{
    search = 0,
    settings = 1,
    save = 2,
    close = 3,
    chevronLeft = 4,
    chevronRight = 5,
    chevronDown = 6,
    menu = 7,
    play = 8,
    pause = 9,
    skipBack = 10,
    skipForward = 11,
    dice = 12,
    shuffle = 13,
    refresh = 14,
    openFolder = 15,
    trash = 16,
    copy = 17,
    link = 18,
    pencil = 19,
    info = 20,
    alertTriangle = 21,
    brandMark = 22,
};
} // namespace icon_kinds
using icon_kinds::IconKind;

inline constexpr int kNumIconKinds = 23;

// Every icon parsed once, on first use, and kept white; drawing tints it.
skelda::svg_icon::IconCache& iconCache();

// Draws the icon centred in the area it is given, at most sizePx wide, in
// the colour given then. Empty for a kind that has no icon.
skelda::widgets::IconPainter makeIconPainter (int kind, int sizePx);

// Draws the icon centred in the area less the inset, in the colour; nothing
// for a kind that has no icon.
void drawIcon (juce::Graphics& g, int kind, juce::Rectangle<float> area, juce::Colour colour, float inset = 0.0f);

} // namespace velmora::ui
