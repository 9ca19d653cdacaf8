/*
 * Tests the chip-width rule and the editor styling done by styleTextEditor. For the chip tests, a
 * helper steps a font's height until "Chip" measures a chosen width. The tests then check that
 * gridWidthForText pads that width and rounds it up to the steps 48, 104, 160, 216. They also
 * check that chipWidthForText picks text style 14 below nine characters and style 13 from nine on.
 * The editor tests start from an editor set up unlike any style, so that every setting the styling
 * makes shows as a change.
 */
#include "kit/TextEditorStyle.h"
#include "kit/TextFitting.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

#include <cmath>
#include <optional>

namespace skelda::widgets::test
{
namespace
{
// The text's width on one line as the chip rule measures it: glyph bounds,
// rounded up.
int measuredWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Takes the bounding box of all glyphs (start 0, count -1), whitespace included, and rounds it
    // up, so a width of 32.2 counts as 33.
    return static_cast<int> (std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth()));
}

// A font in which the text measures exactly the given width.
std::optional<juce::Font> fontMeasuring (const juce::String& text, int width)
{
    // Steps the height by 0.01 from 2 to 120. The first height whose rounded width equals the
    // target is returned. If no step lands on the target, the result is nullopt, which the caller
    // asserts against.
    for (auto height = 2.0f; height < 120.0f; height += 0.01f)
    {
        // Only the height varies; the typeface stays that of text style 4.
        const auto font = fontFor (4).withHeight (height);
        if (measuredWidth (font, text) == width)
            return font;
    }
    return std::nullopt;
}
} // namespace

using TextFitting = KitTest;

TEST_F (TextFitting, ChipWidthsSnapToTheGrid)
{
    struct Case
    {
        int textWidth;
        bool withIcon;
        int expected;
    };
    // Without the icon the padded width is text + 16, so 32 gives 48. With the icon it is text +
    // 36, so 12 gives 48. The result is the smallest of 48, 104, 160, 216 at or above the padded
    // width. For example, 33 pads to 49 and jumps to 104, and 89 pads to 105 and jumps to 160. The
    // steps are 56 apart.
    const Case cases[] = {
        { 32, false, 48 },  // 48 with padding
        { 33, false, 104 }, // 49
        { 88, false, 104 }, // 104
        { 89, false, 160 }, // 105
        { 144, false, 160 },
        { 145, false, 216 },
        { 12, true, 48 },   // 48 with the icon's padding
        { 13, true, 104 },  // 49
        { 69, true, 160 },  // 105
    };

    for (const auto& c : cases)
    {
        const auto font = fontMeasuring ("Chip", c.textWidth);
        ASSERT_TRUE (font.has_value()) << c.textWidth;
        EXPECT_EQ (gridWidthForText (*font, "Chip", c.withIcon), c.expected)
            << c.textWidth << (c.withIcon ? " with icon" : "");
    }

    // Empty text still gets the smallest step, with or without the icon.
    EXPECT_EQ (gridWidthForText (fontFor (4), {}, false), 48);
    EXPECT_EQ (gridWidthForText (fontFor (4), {}, true), 48);
}

TEST_F (TextFitting, ChipTextsOfNineCharactersOrMoreUseTheLargerStyle)
{
    // Texts where the two chip styles give different widths, so that a
    // swapped style shows.
    bool shortDiffers = false, longDiffers = false;
    juce::String text;
    // A run of W, a wide glyph, grows from 1 to 40 characters, covering both sides of the switch
    // at nine.
    for (int length = 1; length <= 40; ++length)
    {
        text << "W";
        const auto small = gridWidthForText (fontFor (14), text, false);
        const auto large = gridWidthForText (fontFor (13), text, false);
        // The expected width comes from style 14 below nine characters and from style 13 from nine
        // on, both with and without the icon.
        const auto expected = length < 9 ? small : large;
        EXPECT_EQ (chipWidthForText (text, false), expected) << length;
        EXPECT_EQ (chipWidthForText (text, true), gridWidthForText (fontFor (length < 9 ? 14 : 13), text, true)) << length;
        (length < 9 ? shortDiffers : longDiffers) |= small != large;
    }
    // Guard on the test itself. If the two styles never gave different widths on one side of the
    // switch, a swapped choice there would pass unseen.
    EXPECT_TRUE (shortDiffers);
    EXPECT_TRUE (longDiffers);
}

TEST_F (TextFitting, TextEditorStylesSetJustificationAndFontByStyle)
{
    struct Case
    {
        int style;
        juce::Justification justification;
        std::optional<int> textStyle; // none: the editor's own font stays
    };
    // Styles 0, 1 and 3 left-align and use text style 4. Style 2 right-aligns and uses text style
    // 6. Style 5 and the unknown 99 leave the justification and font as they were set.
    const Case cases[] = {
        { 0, juce::Justification::centredLeft, 4 },
        { 1, juce::Justification::centredLeft, 4 },
        { 2, juce::Justification::centredRight, 6 },
        { 3, juce::Justification::centredLeft, 4 },
        { 5, juce::Justification::bottomRight, std::nullopt },
        { 99, juce::Justification::bottomRight, std::nullopt },
    };

    // The editor's own font; it is the expected font for the styles that keep it.
    const auto ownFont = juce::Font (27.0f);
    for (const auto& c : cases)
    {
        juce::TextEditor editor;
        // Multi-line, no keyboard focus and bottom-right justification are the opposite of what
        // styling sets, so each later check can only pass if styling changed them.
        editor.setMultiLine (true);
        editor.setWantsKeyboardFocus (false);
        editor.setJustification (juce::Justification::bottomRight);
        editor.applyFontToAllText (ownFont, true);
        editor.setText ("12.5 Hz", false);

        styleTextEditor (editor, c.style);

        EXPECT_EQ (editor.getJustificationType().getFlags(), c.justification.getFlags()) << c.style;
        const auto expectedFont = c.textStyle ? fontFor (*c.textStyle) : ownFont;
        EXPECT_EQ (editor.getFont().getHeight(), expectedFont.getHeight()) << c.style;
        EXPECT_EQ (editor.getFont().getTypefaceName(), expectedFont.getTypefaceName()) << c.style;

        // Metrics for every style.
        EXPECT_FALSE (editor.isMultiLine()) << c.style;
        EXPECT_TRUE (editor.getWantsKeyboardFocus()) << c.style;
        // Every style, the unknown 99 included, sets a border of 1 top and bottom and 8 left and
        // right, a left indent of 8 and a top indent of 0.
        EXPECT_EQ (editor.getBorder(), juce::BorderSize<int> (1, 8, 1, 8)) << c.style;
        EXPECT_EQ (editor.getLeftIndent(), 8) << c.style;
        EXPECT_EQ (editor.getTopIndent(), 0) << c.style;
    }
}

TEST_F (TextFitting, TextEditorColoursComeFromTheCurrentTheme)
{
    // Three roles get distinct colours, so the expectations prove that styling reads the current
    // theme at the time of the call.
    auto theme = makeDefaultTheme();
    theme.colours[ColourRole::textPrimary] = juce::Colour (0xff102030);
    theme.colours[ColourRole::accentPrimary] = juce::Colour (0xffa0b0c0);
    theme.colours[ColourRole::borderFocus] = juce::Colour (0xff405060);
    currentTheme().replaceWith (theme);

    juce::TextEditor editor;
    editor.setText ("old text");
    // Style 5 keeps the editor's font and justification, yet its colours are still set from the
    // theme.
    styleTextEditor (editor, 5);

    const auto& t = currentTheme();
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId),
               t.colour (t.surface (SurfaceRole::controlValue).fill));
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colour (0xff102030));
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), t.colour (ColourRole::borderSubtle));
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xff405060));
    // The highlight is the accent at alpha 0.35, while the caret takes the accent unchanged and
    // highlighted text keeps text.primary.
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), juce::Colour (0xffa0b0c0).withAlpha (0.35f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightedTextColourId), juce::Colour (0xff102030));
    EXPECT_EQ (editor.findColour (juce::CaretComponent::caretColourId), juce::Colour (0xffa0b0c0));
}

} // namespace skelda::widgets::test
