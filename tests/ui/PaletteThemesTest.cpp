/*
 * Tests the colour palette and its links to the widget kit's theme. Built-in themes fill the base
 * tokens from a table, and the control tokens are then derived from those bases. Other tests cover
 * lookups by theme id and token name, OkLab conversion and contrast ratio, brightness and contrast
 * adjustment, and mapping colours back to token names. Both the palette and the kit theme are
 * process-wide, so the fixture puts back the "dark" theme and the default kit theme around every
 * test; tests that use plain TEST and change the palette restore it themselves.
 */
#include "kit/support/KitFixture.h"
#include "support/OpaqueColour.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/KitThemeBridge.h"
#include "ui/editor/Palette.h"
#include "ui/editor/PaletteAdjust.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
using ui::Palette;
using ui::PaletteToken;
using skelda::widgets::ColourRole;

// The palette and the kit theme are process-wide: each test starts from the
// first built-in theme and leaves it behind.
class PaletteTest : public skelda::widgets::test::KitTest
{
protected:
    // The second argument selects the dark appearance.
    PaletteTest() { ui::applyBuiltInTheme ("dark", true); }
    ~PaletteTest() override
    {
        ui::applyBuiltInTheme ("dark", true);
        // The kit theme is reset too, since several tests rebuild it from the palette or install
        // one of their own.
        skelda::widgets::currentTheme().replaceWith (skelda::widgets::makeDefaultTheme());
    }

    // ARGB of every token, derived ones included, so two snapshots compare with == and alpha
    // differences show.
    static std::array<juce::uint32, ui::palette_tokens::count> snapshot()
    {
        std::array<juce::uint32, ui::palette_tokens::count> all {};
        for (int i = 0; i < ui::palette_tokens::count; ++i)
            all[(size_t) i] = Palette::colour (static_cast<PaletteToken> (i)).getARGB();
        return all;
    }

    // Every derived control colour follows its base with its own alpha.
    static void expectDerivedTokens (const char* road)
    {
        SCOPED_TRACE (road);
        const auto fill = Palette::colour (PaletteToken::controlFill);
        const auto active = Palette::colour (PaletteToken::controlFillActive);
        // The value, toggle and dropdown backgrounds are the control fill with alphas 184, 194 and
        // 199. The button background keeps the fill, alpha included.
        EXPECT_EQ (Palette::colour (PaletteToken::controlValueBg), fill.withAlpha ((juce::uint8) 184));
        EXPECT_EQ (Palette::colour (PaletteToken::controlToggleBg), fill.withAlpha ((juce::uint8) 194));
        EXPECT_EQ (Palette::colour (PaletteToken::controlDropdownBg), fill.withAlpha ((juce::uint8) 199));
        EXPECT_EQ (Palette::colour (PaletteToken::controlButtonBg), fill);
        EXPECT_EQ (Palette::colour (PaletteToken::controlDropdownBgActive), active);
        EXPECT_EQ (Palette::colour (PaletteToken::controlValueMark), Palette::colour (PaletteToken::controlValue));
        EXPECT_EQ (Palette::colour (PaletteToken::controlToggleMark), Palette::colour (PaletteToken::accentPrimary));
        EXPECT_EQ (Palette::colour (PaletteToken::controlDropdownMark), Palette::colour (PaletteToken::controlText));
        EXPECT_EQ (Palette::colour (PaletteToken::controlButtonBorder), Palette::colour (PaletteToken::controlBorder));
    }
};

TEST_F (PaletteTest, EveryBuiltInVariantSetsItsColoursExactly)
{
    // Sampled across the table, so a swapped column or a shifted row shows.
    struct Row
    {
        const char* id;
        bool dark;
        std::uint32_t ground, modulation, macro4, value;
    };
    const Row rows[] {
        { "dark", true, 0x14181C, 0xEBFCFC, 0xD86880, 0x9ABB29 },
        { "dark", false, 0xF6FAF9, 0x050E0D, 0x774700, 0x3A4900 },
        { "candyShell", true, 0x180A02, 0xF5FAED, 0xF0A088, 0xD4A020 },
        { "candyShell", false, 0xFBF2E2, 0x0C0D06, 0xB85040, 0x8C3408 },
        { "phaseMatrix", true, 0x030508, 0xFFF4FE, 0xE060A8, 0x00CCFF },
        { "phaseMatrix", false, 0xF2F5FC, 0x0F0A11, 0xA0207A, 0x0A3878 },
        { "puttyTerminal", true, 0x010805, 0xEEFAFF, 0xFF6644, 0x00CC55 },
        { "puttyTerminal", false, 0xF2F9F4, 0x050E10, 0x80501C, 0x0D5020 },
        { "graphiteBloom", true, 0x080909, 0xF2F9FF, 0xC09080, 0x7FE0C4 },
        { "graphiteBloom", false, 0xF4F8F7, 0x060D12, 0x785040, 0x185248 },
        // Cream in both appearances: the dark indicator in both.
        { "quillfenBox", true, 0xEAD9BE, 0x050E0F, 0x1F4838, 0x304020 },
        { "quillfenBox", false, 0xF5EDD6, 0x050E0F, 0x1F4C38, 0x4A6035 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + (row.dark ? " dark" : " light"));
        // Applying a different theme first ensures that each row's colours come from this call and
        // not from the theme already in force.
        ui::applyBuiltInTheme ("phaseMatrix", ! row.dark); // something else first
        ASSERT_TRUE (ui::applyBuiltInTheme (row.id, row.dark));

        EXPECT_EQ (Palette::colour (PaletteToken::bgGround), rgb (row.ground));
        EXPECT_EQ (Palette::colour (PaletteToken::indicatorModulation), rgb (row.modulation));
        EXPECT_EQ (Palette::colour (PaletteToken::sourceMacro4), rgb (row.macro4));
        EXPECT_EQ (Palette::colour (PaletteToken::controlValue), rgb (row.value));

        // All 42, opaque, as the table holds them.
        const auto* theme = ui::findBuiltInTheme (row.id);
        ASSERT_NE (theme, nullptr);
        const auto& expected = row.dark ? theme->dark : theme->light;
        for (int i = 0; i < ui::palette_tokens::baseCount; ++i)
            EXPECT_EQ (Palette::colour (static_cast<PaletteToken> (i)).getARGB(), 0xff000000u | expected[(size_t) i])
                << ui::paletteTokenName (i);

        expectDerivedTokens ("built-in");
    }

    // Index 0 is shown to users as "Velmora", and index 5 is quillfenBox.
    EXPECT_STREQ (ui::kBuiltInThemes[0].displayName, "Velmora");
    EXPECT_STREQ (ui::kBuiltInThemes[5].id, "quillfenBox");
}

TEST_F (PaletteTest, UntitledIsTheFirstThemeAndUnknownIdsChangeNothing)
{
    ui::applyBuiltInTheme ("candyShell", false);
    // "untitled" selects the first theme, so its light ground matches the "dark" theme's light
    // row.
    EXPECT_TRUE (ui::applyBuiltInTheme ("untitled", false));
    EXPECT_EQ (Palette::colour (PaletteToken::bgGround), rgb (0xF6FAF9));

    ui::applyBuiltInTheme ("graphiteBloom", true);
    const auto before = snapshot();
    // Ids match exactly, including case and spaces. A miss returns false and leaves every token,
    // derived ones included, as it was.
    for (const char* id : { "custom", "Dark", "", "velmora", "dark " })
    {
        EXPECT_FALSE (ui::applyBuiltInTheme (id, true)) << id;
        EXPECT_EQ (snapshot(), before) << id;
    }
}

TEST_F (PaletteTest, SetPaletteKeepsAlphaAndDerivesTheControls)
{
    auto palette = Palette::live().base();
    // A half-transparent fill: setPalette keeps its alpha, and the derived backgrounds then put
    // their own alphas on that colour.
    palette[PaletteToken::controlFill] = juce::Colour (0x80123456u);
    palette[PaletteToken::accentPrimary] = rgb (0x010203);
    ui::setPalette (palette);

    EXPECT_EQ (Palette::colour (PaletteToken::controlFill).getARGB(), 0x80123456u);
    expectDerivedTokens ("token theme");
}

//==============================================================================
TEST (OkLab, RoundTripsEveryGreyAndTheCornersExactly)
{
    std::vector<juce::Colour> colours;
    // Every grey from 0 to 255 plus the pure corners must come back bit-identical after OkLab and
    // back.
    for (int v = 0; v < 256; ++v)
        colours.push_back (juce::Colour ((juce::uint8) v, (juce::uint8) v, (juce::uint8) v));
    for (auto c : { 0xff0000u, 0x00ff00u, 0x0000ffu, 0xffff00u, 0x00ffffu, 0xff00ffu, 0xC8F500u, 0x14181Cu })
        colours.push_back (rgb (c));

    for (auto c : colours)
        EXPECT_EQ (ui::fromOkLab (ui::toOkLab (c)), c) << c.toDisplayString (false);

    EXPECT_NEAR (ui::toOkLab (juce::Colours::white).L, 1.0, 1e-6);
    EXPECT_NEAR (ui::toOkLab (juce::Colours::black).L, 0.0, 1e-9);
    // Black against white gives 21 in either order, so the ratio does not depend on which colour
    // comes first.
    EXPECT_NEAR (ui::contrastRatio (juce::Colours::black, juce::Colours::white), 21.0, 1e-9);
    EXPECT_NEAR (ui::contrastRatio (juce::Colours::white, juce::Colours::black), 21.0, 1e-9);
}

TEST_F (PaletteTest, NeutralAdjustmentChangesNothingBitForBit)
{
    // Offsets of 0.00009 from neutral (brightness 0, contrast 1) leave every token bit-identical,
    // so tiny slider offsets are ignored.
    for (auto [brightness, contrast] : { std::pair { 0.0f, 1.0f }, { 0.00009f, 1.00009f }, { -0.00009f, 0.99991f } })
    {
        ui::applyBuiltInTheme ("candyShell", false);
        const auto before = snapshot();
        ui::adjustPalette (brightness, contrast);
        EXPECT_EQ (snapshot(), before) << brightness << " " << contrast;
    }
}

TEST_F (PaletteTest, BrightnessShiftsSurfacesAndControlBodiesOnly)
{
    const auto before = Palette::live().base();
    // A brightness of 0.05 raises the OkLab lightness of the listed surface and control tokens by
    // about 0.05, within 0.004.
    ui::adjustPalette (0.05f, 1.0f);

    const PaletteToken shifted[] { PaletteToken::bgGround,     PaletteToken::bgSurface,          PaletteToken::bgSurface2,
                                   PaletteToken::bgSurface3,   PaletteToken::bgPanel,            PaletteToken::borderHair,
                                   PaletteToken::controlFill,  PaletteToken::controlFillActive,  PaletteToken::controlBorder,
                                   PaletteToken::controlBorderHover };
    for (auto token : shifted)
    {
        const auto L0 = ui::toOkLab (before[token]).L;
        EXPECT_NEAR (ui::toOkLab (Palette::colour (token)).L, L0 + 0.05, 0.004) << ui::paletteTokenName (token);
    }

    // Contrast 1: texts keep their colours, and so do accents, sources and the focus ring.
    for (auto token : { PaletteToken::textPrimary, PaletteToken::textDisabled, PaletteToken::accentPrimary,
                        PaletteToken::sourceLfo, PaletteToken::borderFocus, PaletteToken::controlText,
                        PaletteToken::controlValue, PaletteToken::indicatorModulation })
        EXPECT_EQ (Palette::colour (token), before[token]) << ui::paletteTokenName (token);

    // The derived control tokens are rebuilt from the adjusted bases.
    expectDerivedTokens ("adjusted");
}

TEST_F (PaletteTest, LowContrastPullsTextsTowardTheSurface)
{
    // A brightness under the threshold leaves every surface alone even though
    // the contrast runs the adjustment.
    const auto before = Palette::live().base();
    // 0.000005 is below the brightness threshold, while a contrast of 0.8 still runs the
    // adjustment.
    ui::adjustPalette (0.000005f, 0.8f);

    for (auto token : { PaletteToken::bgGround, PaletteToken::bgSurface, PaletteToken::controlFill })
        EXPECT_EQ (Palette::colour (token), before[token]);

    const auto surfaceL = ui::toOkLab (before[PaletteToken::bgSurface]).L;
    for (auto token : { PaletteToken::textPrimary, PaletteToken::textSecondary, PaletteToken::textTertiary,
                        PaletteToken::textDisabled })
    {
        const auto L0 = ui::toOkLab (before[token]).L;
        // Each text's lightness is scaled toward the surface. For example, text at L 0.9 on a
        // surface at 0.2 becomes 0.2 + 0.8 × 0.7 = 0.76.
        EXPECT_NEAR (ui::toOkLab (Palette::colour (token)).L, surfaceL + 0.8 * (L0 - surfaceL), 0.004)
            << ui::paletteTokenName (token);
    }
}

TEST (TextContrastFactor, StaysBelowTheRequestAndAtOneWhenEveryProbeFails)
{
    const auto surface = rgb (0x1D2126);
    // White on a dark surface reads well at every probe: eight halvings short of 1.2.
    EXPECT_NEAR (ui::textContrastFactor (juce::Colours::white, surface, 1.2), 1.0 + 0.2 * 255.0 / 256.0, 1e-12);
    // Text as dark as the surface never reaches 4.5:1.
    EXPECT_DOUBLE_EQ (ui::textContrastFactor (surface, surface, 1.2), 1.0);
    // A request below 1 comes back unchanged.
    EXPECT_DOUBLE_EQ (ui::textContrastFactor (juce::Colours::white, surface, 0.85), 0.85);

    // In the palette: every probe fails, so the texts stay as they were.
    ui::applyBuiltInTheme ("dark", true);
    auto palette = Palette::live().base();
    // Text as dark as the surface makes every probe fail in the palette too.
    palette[PaletteToken::textPrimary] = palette[PaletteToken::bgSurface];
    palette[PaletteToken::textSecondary] = rgb (0x808080);
    ui::setPalette (palette);
    ui::adjustPalette (0.0f, 1.2f);
    EXPECT_EQ (Palette::colour (PaletteToken::textSecondary), rgb (0x808080));
    // Restored here by hand, since this plain TEST has no fixture.
    ui::applyBuiltInTheme ("dark", true);
}

//==============================================================================
TEST_F (PaletteTest, TokenLookupsFollowTheListOrder)
{
    const auto fallback = juce::Colour (0x12345678u);

    // The first token in list order that matches, alpha included, wins; a colour that matches only
    // tokens which cannot be themed by token gives "".
    EXPECT_EQ (ui::tokenForColour (rgb (0xC8F500)), "accent.primary"); // accent.brand shares it, later
    EXPECT_EQ (ui::tokenForColour (rgb (0x0D2A2F)), "control.fill");
    EXPECT_EQ (ui::tokenForColour (rgb (0x0D2A2F).withAlpha ((juce::uint8) 184)), "control.valueBg");
    EXPECT_EQ (ui::tokenForColour (juce::Colour (0x00000000u)), "transparent");
    EXPECT_EQ (ui::tokenForColour (rgb (0x2D3339)), "");  // bg.surface3 is not themeable by token
    EXPECT_EQ (ui::tokenForColour (rgb (0x3FB8D9)), "");  // nor are the sources
    EXPECT_EQ (ui::tokenForColour (juce::Colour (0x00C8F500u)), ""); // alpha counts

    // Names are matched exactly. A name that is unknown or cannot be themed by token returns the
    // fallback unchanged.
    EXPECT_EQ (ui::themeColourForToken ("text.secondary", fallback), rgb (0xA8B0B8));
    EXPECT_EQ (ui::themeColourForToken ("control.dropdownBg", fallback), rgb (0x0D2A2F).withAlpha ((juce::uint8) 199));
    EXPECT_EQ (ui::themeColourForToken ("transparent", fallback).getARGB(), 0u);
    for (const char* other : { "source.lfo", "bg.surface3", "indicator.modulation", "Text.primary", "", "text" })
        EXPECT_EQ (ui::themeColourForToken (other, fallback), fallback) << other;
}

TEST_F (PaletteTest, KitThemeIsRebuiltFromThePalette)
{
    ui::applyBuiltInTheme ("candyShell", false);
    // Rebuilding maps palette tokens onto the kit's roles; candyShell light's ground, for example,
    // becomes surfaceBase.
    ui::rebuildKitThemeFromPalette();

    const auto& kit = skelda::widgets::currentTheme();
    const auto defaults = skelda::widgets::makeDefaultTheme();
    EXPECT_EQ (kit.colour (ColourRole::surfaceBase), rgb (0xFBF2E2));
    EXPECT_EQ (kit.colour (ColourRole::surfaceOverlay), rgb (0xDDD2BC));
    EXPECT_EQ (kit.colour (ColourRole::textMuted), rgb (0x653C1C));
    EXPECT_EQ (kit.colour (ColourRole::accentPrimaryText), rgb (0xFBF2E2)); // the ground, not the palette's text
    EXPECT_EQ (kit.colour (ColourRole::accentSecondary), rgb (0xA04828));
    // What the palette has no say in stays the default theme's.
    EXPECT_EQ (kit.surface (skelda::widgets::SurfaceRole::controlCommand).radius,
               defaults.surface (skelda::widgets::SurfaceRole::controlCommand).radius);
    // The modulated value text takes the palette's dark indicator on a light theme.
    EXPECT_EQ (kit.colour (ColourRole::indicatorModulation), rgb (0x0C0D06));
    // The rebuilt theme keeps the default theme's id.
    EXPECT_EQ (kit.id, defaults.id);
    // Its shades and veils follow the palette's appearance.
    EXPECT_FALSE (kit.dark);
    ui::applyBuiltInTheme ("candyShell", true);
    ui::rebuildKitThemeFromPalette();
    EXPECT_TRUE (skelda::widgets::currentTheme().dark);
}

// The hover of the command buttons keeps the default teal where their label
// reads on it and it stands apart from the button at rest; elsewhere it is
// made from the theme's own colours to meet both.
TEST_F (PaletteTest, TheHoverLiftKeepsItsTealWhereItReadsAndIsMadeToReadElsewhere)
{
    // The default theme's lifted colour, the teal that the hover keeps where it works.
    const auto teal = skelda::widgets::makeDefaultTheme().colour (ColourRole::surfaceLifted);
    const auto check = [teal] (const juce::String& what, bool keepsTeal)
    {
        SCOPED_TRACE (what);
        ui::rebuildKitThemeFromPalette();
        const auto lifted = skelda::widgets::currentTheme().colour (ColourRole::surfaceLifted);
        EXPECT_EQ (lifted == teal, keepsTeal) << lifted.toDisplayString (false);
        // The lifted colour must give the primary text at least 4.5:1 and stand at least 1.15:1
        // apart from the resting fill.
        EXPECT_GE (ui::contrastRatio (Palette::colour (PaletteToken::textPrimary), lifted), 4.5);
        EXPECT_GE (ui::contrastRatio (lifted, Palette::colour (PaletteToken::bgSurface2)), 1.15);
    };

    for (const auto& theme : ui::kBuiltInThemes)
        for (const auto dark : { true, false })
        {
            ui::applyBuiltInTheme (theme.id, dark);
            // Quillfen Box is cream in its dark variant too.
            check (juce::String (theme.id) + (dark ? " dark" : " light"),
                   dark && juce::String (theme.id) != "quillfenBox");
        }

    // A token theme whose resting fill is the teal itself, and one whose
    // text does not read on it.
    ui::applyBuiltInTheme ("dark", true);
    auto palette = Palette::live().base();
    // A fill equal to the teal cannot stand apart from it, so a new lifted colour must be made.
    palette[PaletteToken::bgSurface2] = teal;
    ui::setPalette (palette);
    check ("fill of the teal", false);
    palette = ui::themePaletteFrom (ui::findBuiltInTheme ("phaseMatrix")->light);
    ui::setPalette (palette);
    check ("phaseMatrix light", false);
    EXPECT_LT (skelda::widgets::currentTheme().colour (ColourRole::surfaceLifted).getPerceivedBrightness(),
               Palette::colour (PaletteToken::bgSurface2).getPerceivedBrightness())
        << "a light theme's hover deepens toward its dark text";
}

TEST_F (PaletteTest, KitThemeFillsThePalette)
{
    auto theme = skelda::widgets::makeDefaultTheme();
    theme.id = "test.kit";
    // A theme with distinct colours in the roles that the palette reads, so each token can be
    // traced back to its source role.
    theme.colours[ColourRole::surfaceOverlay] = rgb (0x204060);
    theme.colours[ColourRole::borderSubtle] = rgb (0x000000);
    theme.colours[ColourRole::accentDisplay] = rgb (0xFFFFFF);
    theme.colours[ColourRole::textMuted] = rgb (0x777777);
    theme.colours[ColourRole::accentSecondary] = rgb (0x00FF00);
    theme.colours.erase (ColourRole::accentLive); // answers the default's
    theme.colours[ColourRole::indicatorModulation] = rgb (0x102030);

    const auto keep = Palette::live().base();
    ui::installKitTheme (theme);

    EXPECT_EQ (skelda::widgets::currentTheme().id, "test.kit");
    EXPECT_EQ (Palette::colour (PaletteToken::controlFill), rgb (0x204060));
    // The active fill is the overlay brightened by 0.18. The hover border sits 36% of the way from
    // the subtle border toward the display accent.
    EXPECT_EQ (Palette::colour (PaletteToken::controlFillActive), rgb (0x204060).brighter (0.18f));
    EXPECT_EQ (Palette::colour (PaletteToken::controlBorderHover), rgb (0x000000).interpolatedWith (rgb (0xFFFFFF), 0.36f));
    EXPECT_EQ (Palette::colour (PaletteToken::textSecondary), rgb (0x777777));
    // The muted text role feeds both the secondary text and the key-track source.
    EXPECT_EQ (Palette::colour (PaletteToken::sourceKeyTrack), rgb (0x777777));
    EXPECT_EQ (Palette::colour (PaletteToken::sourceDcwB), rgb (0x00FF00));
    EXPECT_EQ (Palette::colour (PaletteToken::accentHero), theme.colour (ColourRole::borderFocus));
    // With accentLive erased, the theme answers the default theme's colour.
    EXPECT_EQ (Palette::colour (PaletteToken::sourceAftertouch),
               skelda::widgets::makeDefaultTheme().colour (ColourRole::accentLive));
    // Not the indicator of the theme in force before.
    EXPECT_EQ (Palette::colour (PaletteToken::indicatorModulation), rgb (0x102030));
    // Tokens that take no colour from the kit keep the values they had before the install.
    for (auto token : { PaletteToken::bgSurface3, PaletteToken::sourceFilterEnv,
                        PaletteToken::sourceAmpEnv, PaletteToken::sourceMacro1, PaletteToken::sourceMacro4 })
        EXPECT_EQ (Palette::colour (token), keep[token]) << ui::paletteTokenName (token);

    // Neutral adjustments after a kit theme: the derived controls still carry their alphas.
    ui::adjustPalette (0.0f, 1.0f);
    expectDerivedTokens ("kit theme");
}

TEST (PaletteTokens, NamesRoundTrip)
{
    // Every index survives name → token → name.
    for (int i = 0; i < ui::palette_tokens::count; ++i)
        EXPECT_EQ (ui::paletteTokenForName (ui::paletteTokenName (i)), static_cast<PaletteToken> (i));
    EXPECT_EQ (ui::paletteTokenName (PaletteToken::indicatorModulation), "indicator.modulation");
    EXPECT_EQ (ui::paletteTokenName (PaletteToken::controlButtonMark), "control.buttonMark");
    EXPECT_FALSE (ui::paletteTokenForName ("BG.ground").has_value());
    // An index past the list gives an empty name, and lookups by name are case-sensitive
    // ("BG.ground" finds nothing).
    EXPECT_EQ (ui::paletteTokenName (58), "");
}

} // namespace
} // namespace velmora::test
