/*
 * Sizes chips to the text they hold, rounding the padded text width up to the kit's column grid.
 */
#include "kit/TextFitting.h"

#include "kit/Typography.h"

namespace skelda::widgets
{
namespace
{
constexpr int gridStep = 56;
constexpr int gridGutter = 8;
constexpr int smallestWidth = 48;
constexpr int paddingWithIcon = 36;
constexpr int paddingWithoutIcon = 16;
constexpr int longChipText = 9; // characters from which chips use the larger style
} // namespace

int gridWidthForText (const juce::Font& font, const juce::String& text, bool withIcon)
{
    const auto width = textWidth (font, text) + (withIcon ? paddingWithIcon : paddingWithoutIcon);

    if (width <= smallestWidth)
        return smallestWidth;

    // This rounds up to the next 56 k - 8. A padded width of 96 gives (96 + 8 + 55) / 56 = 2, so
    // 104. A width of 105 gives 168 / 56 = 3, so 160.
    const auto steps = (width + gridGutter + gridStep - 1) / gridStep;
    return steps * gridStep - gridGutter;
}

int chipWidthForText (const juce::String& text, bool withIcon)
{
    // Texts of 8 characters or fewer use style 14. Longer texts use style 13.
    return gridWidthForText (fontFor (text.length() < longChipText ? 14 : 13), text, withIcon);
}

} // namespace skelda::widgets
