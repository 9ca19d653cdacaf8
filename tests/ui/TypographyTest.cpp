/*
 * Checks the typography helpers against a fixed table in which each numbered text role maps to a
 * spec (typeface index, height, tracking, upper case), and the font built from that spec must
 * carry the same values. It also covers the embedded typeface cache, fonts named by family and
 * style when no typeface is given, and the capitals applied when role 2 is drawn. The remaining
 * tests cover signed-number formatting and the hierarchy tier styles, which are read from
 * whichever built-in theme is applied. The fixture applies the dark theme first, so every colour
 * check starts from a known palette.
 */
#include "kit/support/KitFixture.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
using ui::Palette;
using ui::PaletteToken;

class TypographyTest : public skelda::widgets::test::KitTest
{
protected:
    // Every test starts on the dark built-in theme, so palette lookups give the same colours each
    // run; a test that switches theme must switch back.
    TypographyTest() { ui::applyBuiltInTheme ("dark", true); }
};

TEST_F (TypographyTest, RoleTableAndFallbackRole)
{
    struct Row
    {
        int role, typeface;
        float height, tracking;
        bool upperCase;
    };
    // Each row holds a role, the typeface index it expects, its height, its tracking and whether
    // it is drawn in capitals. The last three rows show that -1, 17 and 1000 all get role 4's
    // spec.
    const Row rows[] {
        { 0, 2, 18.0f, 0.45f, false }, { 2, 2, 11.0f, 0.88f, true }, { 3, 4, 13.0f, 0.0f, false },
        { 4, 0, 14.0f, 0.0f, false },  { 10, 5, 12.0f, 0.0f, false }, { 12, 1, 12.0f, 0.0f, false },
        { 15, 4, 11.0f, 0.0f, false }, { 16, 0, 30.0f, 0.0f, false },
        // Anything outside 0..16 is body text.
        { -1, 0, 14.0f, 0.0f, false }, { 17, 0, 14.0f, 0.0f, false }, { 1000, 0, 14.0f, 0.0f, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.role);
        const auto& spec = ui::textRoleSpec (row.role);
        EXPECT_EQ (spec.typeface, row.typeface);
        EXPECT_FLOAT_EQ (spec.height, row.height);
        EXPECT_FLOAT_EQ (spec.tracking, row.tracking);
        EXPECT_EQ (spec.upperCase, row.upperCase);

        const auto font = ui::fontForTextRole (row.role);
        EXPECT_FLOAT_EQ (font.getHeight(), row.height);
        // The font stores tracking relative to its height, so the expected kerning factor is
        // tracking divided by height; for example, role 0 gives 0.45 / 18 = 0.025.
        EXPECT_NEAR (font.getExtraKerningFactor(), row.tracking / row.height, 1e-6f);
        EXPECT_EQ (font.getTypefacePtr(), ui::embeddedTypeface (row.typeface));
    }

    EXPECT_NEAR (ui::fontForTextRole (0).getExtraKerningFactor(), 0.025f, 1e-6f);
    // Role 2: 0.88 / 11 = 0.08.
    EXPECT_NEAR (ui::fontForTextRole (2).getExtraKerningFactor(), 0.08f, 1e-6f);
    // The dedicated role-13 helper must give the same font as the generic lookup.
    EXPECT_EQ (ui::fontForRole13(), ui::fontForTextRole (13));
    EXPECT_STREQ (ui::textRoleSpec (10).family, "IBM Plex Mono");
}

TEST_F (TypographyTest, TypefacesAreBuiltOnceAndKeptApart)
{
    // Indices 0 to 7 are the embedded faces; any index outside that range returns null.
    std::array<juce::Typeface::Ptr, 8> faces;
    for (int i = 0; i < 8; ++i)
    {
        faces[(size_t) i] = ui::embeddedTypeface (i);
        ASSERT_NE (faces[(size_t) i], nullptr) << i;
        EXPECT_EQ (ui::embeddedTypeface (i), faces[(size_t) i]) << i; // the same object on every call
    }
    EXPECT_EQ (ui::embeddedTypeface (-1), nullptr);
    EXPECT_EQ (ui::embeddedTypeface (8), nullptr);

    // Same data, separate objects.
    EXPECT_NE (faces[2], faces[4]);
    EXPECT_NE (faces[0], faces[6]);
    EXPECT_NE (faces[3], faces[7]);

    EXPECT_TRUE (faces[0]->getStyle().containsIgnoreCase ("Regular")) << faces[0]->getStyle();
    EXPECT_TRUE (faces[1]->getStyle().containsIgnoreCase ("Italic")) << faces[1]->getStyle();
    EXPECT_TRUE (faces[3]->getStyle().containsIgnoreCase ("Bold")) << faces[3]->getStyle();
    EXPECT_TRUE (faces[5]->getName().containsIgnoreCase ("Mono")) << faces[5]->getName();

    // A bold face really is wider than the book one.
    const auto book = juce::Font (faces[0]).withHeight (20.0f).getStringWidthFloat ("Velmora");
    // Measuring the same string at the same height shows that face 3 has heavier glyph metrics
    // than face 0, not just a different style name.
    const auto bold = juce::Font (faces[3]).withHeight (20.0f).getStringWidthFloat ("Velmora");
    EXPECT_GT (bold, book);
}

TEST_F (TypographyTest, FontWithoutTypefaceUsesFamilyAndStyle)
{
    // With a null typeface the font is named by the spec's family and style instead; role 7's spec
    // gives SemiBold at height 14, and role 4's gives Regular.
    const auto semibold = ui::fontFromTextRoleSpec (ui::textRoleSpec (7), nullptr);
    EXPECT_EQ (semibold.getTypefaceName(), "IBM Plex Sans");
    EXPECT_EQ (semibold.getTypefaceStyle(), "SemiBold");
    EXPECT_FLOAT_EQ (semibold.getHeight(), 14.0f);

    const auto book = ui::fontFromTextRoleSpec (ui::textRoleSpec (4), nullptr);
    EXPECT_EQ (book.getTypefaceStyle(), "Regular");
}

// Draws the text through drawRoleText into a recording context and returns the glyph indices it
// recorded, in drawing order.
std::vector<int> glyphsDrawn (int role, const juce::String& text)
{
    skelda::widgets::test::RecordingContext context;
    {
        // The Graphics is scoped so that it is finished before the recorded glyphs are read.
        juce::Graphics g (context);
        ui::drawRoleText (g, role, text, { 0.0f, 0.0f, 400.0f, 30.0f }, juce::Colours::red,
                          juce::Justification::centredLeft);
    }
    std::vector<int> glyphs;
    for (const auto& op : context.glyphs())
        glyphs.push_back (op.glyph);
    return glyphs;
}

// Returns the glyphs that the role's font lays out for the text without drawing it; the offsets
// are discarded.
std::vector<int> glyphsOf (int role, const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    ui::fontForTextRole (role).getGlyphPositions (text, glyphs, offsets);
    return { glyphs.begin(), glyphs.end() };
}

TEST_F (TypographyTest, RoleTwoIsDrawnInCapitalsOthersKeepTheirCase)
{
    // Role 2 is flagged upper-case in the table, so mixed-case input must be drawn as the
    // capitals' glyphs. The role 5 pair further down shows that the two cases really give
    // different glyphs, so the comparison would catch a missing case change.
    EXPECT_EQ (glyphsDrawn (2, "Filter"), glyphsOf (2, "FILTER"));
    EXPECT_EQ (glyphsDrawn (5, "Filter"), glyphsOf (5, "Filter"));
    EXPECT_NE (glyphsOf (5, "Filter"), glyphsOf (5, "FILTER"));
}

TEST (FormatSignedNumber, SignZeroAndRounding)
{
    const auto minus = juce::String::fromUTF8 ("\xe2\x88\x92");
    struct Row
    {
        double value;
        int decimals;
        bool plus, unicodeMinus, plusAtZero;
        juce::String expected;
    };
    // Arguments are: the value, the decimals, a plus for positives, the minus string instead of
    // '-', and a plus at zero. A negative value that rounds to zero keeps its sign, while 0.0 and
    // -0.0 print unsigned unless plus-at-zero is set.
    const Row rows[] {
        { -0.04, 1, false, true, false, minus + "0.0" }, // the sign is decided before rounding
        { -0.04, 1, false, false, false, "-0.0" },
        { 0.0, 1, true, true, false, "0.0" },
        { 0.0, 1, true, true, true, "+0.0" },
        { -0.0, 1, true, true, false, "0.0" },
        { 2.5, 2, true, false, false, "+2.50" },
        { 2.5, 2, false, false, false, "2.50" },
        { -12.345, 2, true, false, false, "-12.35" },
        { 3.25, 1, true, false, false, "+3.2" }, // the framework rounds exact ties to even
        { 7.0, 0, true, false, false, "+7" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (ui::formatSignedNumber (row.value, row.decimals, row.plus, row.unicodeMinus, row.plusAtZero),
                   row.expected)
            << row.value << " " << row.decimals;
}

TEST_F (TypographyTest, HierarchyTiersFromTheLivePalette)
{
    // Tier 0 fills with the second surface colour and borders with the display accent at 0.34
    // alpha.
    const auto primary = ui::hierarchyTierStyle (0);
    EXPECT_EQ (primary.fill, Palette::colour (PaletteToken::bgSurface2));
    EXPECT_EQ (primary.border, Palette::colour (PaletteToken::accentDisplay).withAlpha (0.34f));
    EXPECT_FLOAT_EQ (primary.offAlpha, 0.9f);

    const auto utility = ui::hierarchyTierStyle (2);
    EXPECT_EQ (utility.fill, Palette::colour (PaletteToken::bgSurface).withAlpha (0.52f));
    EXPECT_FLOAT_EQ (utility.titleAlpha, 0.66f);
    EXPECT_FLOAT_EQ (utility.contentAlpha, 0.68f);

    // Tier 1 and the out-of-range tiers 7 and -1 all get the same secondary style.
    for (int tier : { 1, 7, -1 })
    {
        const auto style = ui::hierarchyTierStyle (tier);
        EXPECT_EQ (style.fill, Palette::colour (PaletteToken::bgSurface)) << tier;
        EXPECT_EQ (style.border, Palette::colour (PaletteToken::borderHair).withAlpha (0.54f)) << tier;
        EXPECT_FLOAT_EQ (style.titleAlpha, 0.88f);
        EXPECT_FLOAT_EQ (style.contentAlpha, 0.92f);
        EXPECT_FLOAT_EQ (style.offAlpha, 0.9f);
    }

    // Follows a theme change.
    ui::applyBuiltInTheme ("phaseMatrix", false);
    // The style is read from the live palette on each call, so the new theme's colour shows at
    // once; the dark theme is then restored for the rest of the test.
    EXPECT_EQ (ui::hierarchyTierStyle (0).fill, juce::Colour (0xffD0D9EEu));
    ui::applyBuiltInTheme ("dark", true);
}

TEST_F (TypographyTest, ApplyHierarchyTierStoresTheNameAndStyle)
{
    // Tier 5 falls back to the "secondary" name, like the out-of-range tiers above.
    const std::pair<int, const char*> rows[] { { 0, "primary" }, { 1, "secondary" }, { 2, "utility" }, { 5, "secondary" } };
    for (auto [tier, name] : rows)
    {
        skelda::widgets::SectionFrame frame;
        // The fill starts red so the check proves that applyHierarchyTier overwrote it.
        frame.setFillColour (juce::Colours::red);
        ui::applyHierarchyTier (frame, tier);

        const auto style = ui::hierarchyTierStyle (tier);
        EXPECT_EQ (frame.getProperties()[ui::properties::velmoraHierarchyTier].toString(), name);
        EXPECT_EQ (frame.getFillColour(), style.fill) << tier;
        EXPECT_EQ (frame.getBorderColour(), style.border) << tier;
        EXPECT_FLOAT_EQ (frame.getBorderWidth(), 1.0f);
    }
}

} // namespace
} // namespace velmora::test
