/*
 * Checks that fontFor gives each style number the embedded face, height and tracking listed in the
 * styles table, that styles outside the table fall back to style 4's body font, and that drawText
 * upper-cases style 2 and shortens overlong text with three dots. drawnGlyphs records glyph
 * operations through a RecordingContext instead of painting pixels, so glyph numbers and positions
 * can be compared directly. glyphFor gives the glyph number the same font uses for a single
 * character, which the recorded glyphs are matched against.
 */
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// One expected row per style: the typeface family and face names, the font height, and the
// tracking in pixels, which the test divides by the height before comparing.
struct StyleCase
{
    int style;
    const char* family;
    const char* face;
    float height;
    float tracking; // pixels
};

// Sixteen rows for styles 0 to 15, so 16 is the first style past the table. For example, style 0
// has 0.375 px of tracking at height 15, which gives a kerning factor of 0.375 / 15 = 0.025, and
// that factor is checked again below.
constexpr StyleCase styles[] = {
    { 0, "IBM Plex Sans", "SemiBold", 15, 0.375f }, { 1, "IBM Plex Sans", "SemiBold", 18, 0 },
    { 2, "IBM Plex Sans", "SemiBold", 11, 0.88f },  { 3, "IBM Plex Sans", "SemiBold", 13, 0 },
    { 4, "IBM Plex Sans", "Regular", 14, 0 },       { 5, "IBM Plex Sans", "Regular", 12, 0 },
    { 6, "IBM Plex Sans", "SemiBold", 13, 0 },      { 7, "IBM Plex Sans", "SemiBold", 14, 0 },
    { 8, "IBM Plex Sans", "Regular", 11, 0 },       { 9, "IBM Plex Sans", "SemiBold", 12, 0 },
    { 10, "IBM Plex Mono", "Regular", 12, 0 },      { 11, "IBM Plex Sans", "Regular", 11, 0 },
    { 12, "IBM Plex Sans", "Italic", 12, 0 },       { 13, "IBM Plex Sans", "Regular", 12, 0 },
    { 14, "IBM Plex Sans", "Regular", 11, 0 },      { 15, "IBM Plex Sans", "Regular", 30, 0 },
};

// The glyph the font draws for a character.
int glyphFor (const juce::Font& font, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
    // Returns -1 when the font yields no glyph for the character, so a missing glyph can never
    // match a drawn one.
    return glyphs.isEmpty() ? -1 : glyphs.getFirst();
}

std::vector<RecordedOp> drawnGlyphs (int style, const juce::String& text, juce::Rectangle<float> area)
{
    RecordingContext context;
    juce::Graphics g (context);
    // Only the recorded glyph operations are returned; the colour and justification are fixed, so
    // results differ only by style, text and area.
    drawText (g, style, text, area, juce::Colours::white, juce::Justification::centredLeft);
    return context.glyphs();
}
} // namespace

using Typography = KitTest;

TEST_F (Typography, EmbeddedFacesLoadWithTheirFamilyAndStyleNames)
{
    ASSERT_NE (primaryTypeface(), nullptr);
    ASSERT_NE (accentTypeface(), nullptr);
    EXPECT_EQ (primaryTypeface()->getName(), "IBM Plex Sans");
    EXPECT_EQ (primaryTypeface()->getStyle(), "Regular");
    EXPECT_EQ (accentTypeface()->getName(), "IBM Plex Sans");
    EXPECT_EQ (accentTypeface()->getStyle(), "SemiBold");

    // Created once and shared.
    EXPECT_EQ (primaryTypeface().get(), primaryTypeface().get());
    // Styles 4 and 9 must reuse the same typeface objects as primaryTypeface and accentTypeface
    // rather than creating new ones on each call.
    EXPECT_EQ (fontFor (4).getTypefacePtr().get(), primaryTypeface().get());
    EXPECT_EQ (fontFor (9).getTypefacePtr().get(), accentTypeface().get());
}

TEST_F (Typography, EveryStyleHasItsFaceHeightAndTracking)
{
    for (const auto& s : styles)
    {
        const auto font = fontFor (s.style);
        const auto typeface = font.getTypefacePtr();
        ASSERT_NE (typeface, nullptr) << s.style;
        EXPECT_EQ (typeface->getName(), s.family) << s.style;
        EXPECT_EQ (typeface->getStyle(), s.face) << s.style;
        EXPECT_FLOAT_EQ (font.getHeight(), s.height) << s.style;
        // The font stores tracking as a fraction of its height. Style 2, for example, has 0.88 px
        // at height 11, which gives 0.08.
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), s.tracking / s.height) << s.style;
        // Only style 12 is italic, and it keeps the embedded family.
        EXPECT_EQ (font.isItalic(), s.style == 12) << s.style;
        EXPECT_FALSE (font.isBold()) << s.style;
    }

    EXPECT_FLOAT_EQ (fontFor (0).getExtraKerningFactor(), 0.025f);
    EXPECT_FLOAT_EQ (fontFor (2).getExtraKerningFactor(), 0.08f);
}

TEST_F (Typography, StylesOutsideTheTableAreBodyText)
{
    const auto body = fontFor (4);
    // Covers values below the table, just past it, far past it, and the most negative int.
    for (const int style : { -1, 16, 1000, std::numeric_limits<int>::min() })
    {
        const auto font = fontFor (style);
        EXPECT_EQ (font.getTypefacePtr().get(), body.getTypefacePtr().get()) << style;
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f) << style;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.0f) << style;
    }
}

TEST_F (Typography, OnlyStyleTwoUpperCases)
{
    const auto render = [] (int style, const char* text)
    {
        return paintToImage (80, 20, [&] (juce::Graphics& g)
                             { drawText (g, style, text, { 0, 0, 80, 20 }, juce::Colours::white, juce::Justification::centredLeft); });
    };

    const auto lower = render (2, "abc");
    // More than 20 strongly covered pixels ensures the comparison below is not between two blank
    // images.
    EXPECT_GT (countPixels (lower, hasAlphaAtLeast (0.5f)), 20);
    EXPECT_TRUE (sameImage (lower, render (2, "ABC")));
    // Style 5 is the control case: it draws lower and upper case differently.
    EXPECT_FALSE (sameImage (render (5, "abc"), render (5, "ABC")));
}

TEST_F (Typography, OverlongTextEndsInAnEllipsisInsideItsArea)
{
    const juce::Rectangle<float> area (10, 0, 60, 20);
    const juce::String text = "a caption far too long for its little box";
    const auto font = fontFor (5);
    const auto dot = glyphFor (font, '.');

    const auto glyphs = drawnGlyphs (5, text, area);
    ASSERT_GE (glyphs.size(), 4u);
    // Fewer glyphs than characters shows the text was cut.
    EXPECT_LT (glyphs.size(), static_cast<size_t> (text.length()));
    // The last three glyphs must all be the font's dot glyph, forming the ellipsis.
    for (size_t i = glyphs.size() - 3; i < glyphs.size(); ++i)
        EXPECT_EQ (glyphs[i].glyph, dot) << i;

    // Every glyph starts inside the area, and the last dot ends inside it.
    for (const auto& glyph : glyphs)
        EXPECT_GE (glyph.transform.getTranslationX(), area.getX() - 0.01f);
    // A glyph's x translation is where it starts. Adding the width of one dot gives where the last
    // dot ends, with a 0.5 px tolerance.
    const auto dotWidth = font.getStringWidthFloat (".");
    EXPECT_LE (glyphs.back().transform.getTranslationX() + dotWidth, area.getRight() + 0.5f);

    // A text that fits is drawn whole, without dots; style 2 upper-cases before measuring.
    EXPECT_EQ (drawnGlyphs (5, "fits", area).size(), 4u);
    // "mode" in style 2 is drawn as "MODE", so its first glyph must be style 2's glyph for 'M'.
    const auto upper = drawnGlyphs (2, "mode", area);
    ASSERT_EQ (upper.size(), 4u);
    EXPECT_EQ (upper.front().glyph, glyphFor (fontFor (2), 'M'));
}

} // namespace skelda::widgets::test
