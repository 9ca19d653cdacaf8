#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skelda::widgets
{

// The width of a chip that holds the text on one line, snapped to the kit's
// 56-pixel grid: 48, 104, 160, 216, ... (56 k - 8). The text's width is
// padded by 16, or by 36 when an icon sits before the text.
int gridWidthForText (const juce::Font& font, const juce::String& text, bool withIcon);

// gridWidthForText in the chip font: text style 14 for texts of up to 8
// characters, text style 13 for longer ones.
int chipWidthForText (const juce::String& text, bool withIcon);

} // namespace skelda::widgets
