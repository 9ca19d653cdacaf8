/*
 * Checks the theme record: the default theme's colours, shadows and surfaces against the tables
 * below, the fallback each lookup gives for roles a theme lacks, exact name lookups in both
 * directions, and what replacing or move-assigning a theme leaves behind. The three constexpr
 * tables are walked row by row and cast to the role enums through small helpers, so each row's
 * first field must equal the enum value whose token it carries. One test paints through
 * currentTheme to show that a replacement reaches the very next paint.
 */
#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// One expected colour: the role as its integer enum value, its token, and RGB components;
// juce::Colour's three-component constructor makes the colour opaque.
struct ColourCase
{
    int role;
    const char* token;
    juce::uint8 r, g, b;
};

// The published default dark theme.
constexpr ColourCase defaultColours[] = {
    { 0, "surface.base", 30, 43, 39 },          { 1, "surface.raised", 26, 47, 50 },
    { 2, "surface.panel", 15, 22, 17 },         { 3, "surface.overlay", 34, 62, 68 },
    { 4, "surface.lifted", 33, 65, 73 },        { 5, "border.subtle", 89, 137, 150 },
    { 6, "border.focus", 215, 255, 56 },        { 7, "text.primary", 247, 245, 221 },
    { 8, "text.muted", 187, 215, 219 },         { 9, "text.disabled", 168, 187, 193 },
    { 10, "accent.primary", 200, 245, 0 },      { 11, "accent.display", 154, 187, 41 },
    { 12, "accent.primaryText", 30, 43, 39 },   { 13, "accent.brand", 200, 245, 0 },
    { 14, "accent.secondary", 85, 185, 255 },   { 15, "accent.selection", 26, 39, 0 },
    { 16, "accent.modRing", 85, 185, 255 },     { 17, "indicator.modulation", 235, 252, 252 },
    { 18, "accent.ember", 255, 122, 25 },       { 19, "accent.live", 255, 60, 118 },
    { 20, "semantic.warn", 255, 178, 62 },      { 21, "semantic.error", 255, 94, 107 },
};

// One expected shadow level; argb is a packed colour word handed straight to juce::Colour, with
// opacity kept as a separate field.
struct ShadowCase
{
    int level;
    const char* name;
    juce::uint32 argb;
    int radius, offsetX, offsetY;
    float opacity;
};

// Rows are indexed by level 0 to 3, and the first test checks the theme holds exactly these four.
constexpr ShadowCase defaultShadows[] = {
    { 0, "none", 0x00000000, 0, 0, 0, 0.0f },
    { 1, "sm", 0xff000000, 8, 0, 2, 0.18f },
    { 2, "md", 0xff000000, 16, 0, 6, 0.22f },
    { 3, "lg", 0xff000000, 28, 0, 12, 0.28f },
};

// One expected surface style; fill and border are colour-role integers and shadow a shadow-level
// integer, so row 6's fill of 15 and border of 6 name accent.selection and border.focus in
// defaultColours.
struct SurfaceCase
{
    int role;
    const char* token;
    int fill, border, shadow;
    float radius, stroke, topLift, bottomShade, midPoint, highlightAlpha;
    bool recessed;
};

// Only the displayWell row is recessed, and it carries zero lift and shade.
constexpr SurfaceCase defaultSurfaces[] = {
    { 0, "app.canvas", 0, 5, 0, 0, 0, 0.012f, 0.02f, 0.58f, 0, false },
    { 1, "rail.header", 1, 5, 0, 0, 0, 0.03f, 0.026f, 0.56f, 0, false },
    { 2, "rail.footer", 1, 5, 0, 0, 0, 0.018f, 0.032f, 0.42f, 0, false },
    { 3, "surface.card", 1, 5, 0, 8, 0, 0.045f, 0.095f, 0.5f, 0.18f, false },
    { 4, "surface.cardRaised", 1, 5, 1, 8, 1, 0.06f, 0.082f, 0.48f, 0.22f, false },
    { 5, "surface.control", 3, 5, 0, 4, 1, 0.04f, 0.075f, 0.48f, 0.1f, false },
    { 6, "surface.controlActive", 15, 6, 0, 4, 1, 0.03f, 0.045f, 0.48f, 0.2f, false },
    { 7, "control.value", 3, 5, 0, 2, 1, 0.026f, 0.09f, 0.42f, 0.06f, false },
    { 8, "control.toggle", 1, 5, 0, 4, 1, 0.05f, 0.055f, 0.52f, 0.14f, false },
    { 9, "control.choice", 3, 5, 0, 2, 1, 0.018f, 0.068f, 0.46f, 0.08f, false },
    { 10, "control.command", 3, 5, 0, 4, 1, 0.06f, 0.07f, 0.5f, 0.16f, false },
    { 11, "surface.displayWell", 2, 5, 0, 4, 1, 0, 0, 0.5f, 0, true },
    { 12, "surface.popup", 1, 5, 3, 8, 1, 0.07f, 0.07f, 0.46f, 0.24f, false },
    { 13, "surface.overlay", 3, 5, 2, 8, 1, 0.05f, 0.065f, 0.5f, 0.18f, false },
};

// Compares every field of a style with one row and tags each failure with the row's token so a
// mismatch names its surface; EXPECT_FLOAT_EQ allows a few ULPs rather than bit equality.
void expectStyle (const SurfaceStyle& style, const SurfaceCase& expected)
{
    EXPECT_EQ (style.fill, expected.fill) << expected.token;
    EXPECT_EQ (style.border, expected.border) << expected.token;
    EXPECT_EQ (style.shadow, expected.shadow) << expected.token;
    EXPECT_FLOAT_EQ (style.radius, expected.radius) << expected.token;
    EXPECT_FLOAT_EQ (style.stroke, expected.stroke) << expected.token;
    EXPECT_FLOAT_EQ (style.topLift, expected.topLift) << expected.token;
    EXPECT_FLOAT_EQ (style.bottomShade, expected.bottomShade) << expected.token;
    EXPECT_FLOAT_EQ (style.midPoint, expected.midPoint) << expected.token;
    EXPECT_FLOAT_EQ (style.highlightAlpha, expected.highlightAlpha) << expected.token;
    EXPECT_EQ (style.recessed, expected.recessed) << expected.token;
}

// Plain casts with no range check, which lets the tests below build roles outside each vocabulary,
// such as 22 or 99.
ColourRole colourRole (int role) { return static_cast<ColourRole> (role); }
SurfaceRole surfaceRole (int role) { return static_cast<SurfaceRole> (role); }
ShadowLevel shadowLevel (int level) { return static_cast<ShadowLevel> (level); }
} // namespace

using ThemeRecord = KitTest;

TEST_F (ThemeRecord, DefaultThemeHoldsThePublishedColoursShadowsAndSurfaces)
{
    const auto theme = makeDefaultTheme();
    EXPECT_EQ (theme.id, "skelda.dark");
    EXPECT_EQ (theme.displayName, "Skelda Dark");
    EXPECT_TRUE (theme.dark);
    // 22, 4 and 14 match the row counts of the three tables, so together with the per-row checks
    // no extra entry can hide in the maps.
    EXPECT_EQ (theme.colours.size(), 22u);
    EXPECT_EQ (theme.shadows.size(), 4u);
    EXPECT_EQ (theme.surfaces.size(), 14u);

    for (const auto& c : defaultColours)
    {
        // ASSERT ends the test before at() would throw on a role the map lacks.
        ASSERT_EQ (theme.colours.count (colourRole (c.role)), 1u) << c.token;
        EXPECT_EQ (theme.colours.at (colourRole (c.role)), juce::Colour (c.r, c.g, c.b)) << c.token;
        // Each role is checked both ways: role to token, then token back to role.
        EXPECT_EQ (colourRoleName (colourRole (c.role)), c.token);
        EXPECT_EQ (colourRoleForName (c.token), std::optional<ColourRole> (colourRole (c.role))) << c.token;
    }

    for (const auto& s : defaultShadows)
    {
        // Shadows are read through the shadow() accessor rather than from the map directly.
        const auto shadow = theme.shadow (shadowLevel (s.level));
        EXPECT_EQ (shadow.colour, juce::Colour (s.argb)) << s.name;
        EXPECT_EQ (shadow.radius, s.radius) << s.name;
        EXPECT_EQ (shadow.offsetX, s.offsetX) << s.name;
        EXPECT_EQ (shadow.offsetY, s.offsetY) << s.name;
        EXPECT_FLOAT_EQ (shadow.opacity, s.opacity) << s.name;
        EXPECT_EQ (shadowLevelName (shadowLevel (s.level)), s.name);
        EXPECT_EQ (shadowLevelForName (s.name), std::optional<ShadowLevel> (shadowLevel (s.level)));
    }

    for (const auto& s : defaultSurfaces)
    {
        // Same guard as for colours: at() is only reached once the role is known to be present.
        ASSERT_EQ (theme.surfaces.count (surfaceRole (s.role)), 1u) << s.token;
        expectStyle (theme.surfaces.at (surfaceRole (s.role)), s);
        EXPECT_EQ (surfaceRoleName (surfaceRole (s.role)), s.token);
        EXPECT_EQ (surfaceRoleForName (s.token), std::optional<SurfaceRole> (surfaceRole (s.role))) << s.token;
    }

    // The current theme starts as the default one.
    EXPECT_EQ (currentTheme().colours, theme.colours);
}

TEST_F (ThemeRecord, MissingRolesAnswerTheDefaultsButMissingShadowsAnswerNothing)
{
    // A theme holding one colour: that one is its own, every other role the default's.
    Theme partial;
    partial.colours[ColourRole::accentPrimary] = juce::Colours::red;
    const auto defaults = makeDefaultTheme();

    // colour_roles::count bounds the loop, so every counted role must have a default answer.
    for (int role = 0; role < colour_roles::count; ++role)
        EXPECT_EQ (partial.colour (colourRole (role)),
                   role == ColourRole::accentPrimary ? juce::Colours::red : defaults.colour (colourRole (role)))
            << role;

    // A default-constructed theme: names and flag of the default, empty maps,
    // complete answers for colours and surfaces, a zero shadow.
    const Theme empty;
    EXPECT_EQ (empty.id, "skelda.dark");
    EXPECT_EQ (empty.displayName, "Skelda Dark");
    EXPECT_TRUE (empty.dark);
    EXPECT_TRUE (empty.colours.empty() && empty.shadows.empty() && empty.surfaces.empty());

    for (const auto& s : defaultSurfaces)
        expectStyle (empty.surface (surfaceRole (s.role)), s);

    // Unlike colours and surfaces, shadows have no fallback, so every level of an empty theme must
    // read as empty.
    for (int level = 0; level < shadow_levels::count; ++level)
    {
        const auto shadow = empty.shadow (shadowLevel (level));
        EXPECT_TRUE (shadow.colour.isTransparent()) << level;
        EXPECT_EQ (shadow.radius + shadow.offsetX + shadow.offsetY, 0) << level;
        EXPECT_FLOAT_EQ (shadow.opacity, 0.0f) << level;
    }

    // Roles outside the vocabulary: no value of their own; an unknown colour
    // role has no default to fall back to either.
    EXPECT_EQ (empty.colour (colourRole (22)), juce::Colour());
    // An unknown surface role still gets a full style, whose fill is surfaceRaised, while colour
    // role 22, one past semantic.error at 21, yields a default juce::Colour.
    EXPECT_EQ (empty.surface (surfaceRole (99)).fill, ColourRole::surfaceRaised);
}

TEST_F (ThemeRecord, TokenLookupsAreExactAndKeepTheTwoVocabulariesApart)
{
    // -1, 22 and 1000 lie below and above the 0 to 21 range, and each must map to an empty name.
    for (const int outside : { -1, 22, 1000 })
        EXPECT_TRUE (colourRoleName (colourRole (outside)).isEmpty()) << outside;
    // 14 and 4 are one past the last surface role and the last shadow level.
    EXPECT_TRUE (surfaceRoleName (surfaceRole (14)).isEmpty());
    EXPECT_TRUE (shadowLevelName (shadowLevel (4)).isEmpty());

    // Lookups are exact: a case change, a trailing space, an empty string, a bare prefix and an
    // unknown size name all miss in all three vocabularies.
    for (const char* token : { "Surface.Base", "surface.base ", "", "surface", "xl" })
    {
        EXPECT_FALSE (colourRoleForName (token).has_value()) << token;
        EXPECT_FALSE (surfaceRoleForName (token).has_value()) << token;
        EXPECT_FALSE (shadowLevelForName (token).has_value()) << token;
    }

    // One token, two roles: each vocabulary answers its own.
    EXPECT_EQ (colourRoleForName ("surface.overlay"), std::optional<ColourRole> (ColourRole::surfaceOverlay));
    EXPECT_EQ (surfaceRoleForName ("surface.overlay"), std::optional<SurfaceRole> (SurfaceRole::surfaceOverlay));
    // The shared token resolves to different numbers, 3 as a colour and 13 as a surface, matching
    // the rows in the two tables above.
    EXPECT_EQ (static_cast<int> (ColourRole::surfaceOverlay), 3);
    EXPECT_EQ (static_cast<int> (SurfaceRole::surfaceOverlay), 13);
}

TEST_F (ThemeRecord, MakeDefaultThemeStartsFromCleanMaps)
{
    Theme theme;
    theme.id = "custom";
    theme.dark = false;
    // Colour role 40 and surface role 30 lie outside their vocabularies, so the final count of 14
    // and the map equality show these strays are dropped rather than kept alongside the defaults.
    theme.colours[colourRole (40)] = juce::Colours::red;
    theme.colours[ColourRole::textPrimary] = juce::Colours::red;
    theme.surfaces[surfaceRole (30)] = {};

    // The in-place overload must reset id, flag and every map, not merge the defaults over what is
    // already there.
    makeDefaultTheme (theme);

    EXPECT_EQ (theme.id, "skelda.dark");
    EXPECT_TRUE (theme.dark);
    EXPECT_EQ (theme.colours, makeDefaultTheme().colours);
    EXPECT_EQ (theme.surfaces.size(), 14u);
}

TEST_F (ThemeRecord, ReplacingTheCurrentThemeTakesOverTheRecordAndTheNextPaint)
{
    const auto canvasArea = juce::Rectangle<float> (0, 0, 20, 20);
    // Paints the canvas role over the whole 20 by 20 image; the centre pixel is sampled so edges
    // do not affect the check.
    const auto paintCanvas = [&]
    { return paintToImage (20, 20, [&] (juce::Graphics& g) { paintSurface (g, canvasArea, SurfaceRole::appCanvas, -1, -1); }); };

    const auto before = paintCanvas();
    // 30, 43, 39 is surface.base, the canvas row's fill role 0; a small tolerance is allowed
    // around it.
    EXPECT_TRUE (coloursNear (pixelAt (before, 10, 10), juce::Colour (30, 43, 39), 3));

    Theme light;
    light.id = "test.light";
    light.displayName = "Test Light";
    light.dark = false;
    // Only one colour is set, so the replacing record holds a single role.
    light.colours[ColourRole::surfaceBase] = juce::Colour (200, 40, 40);
    currentTheme().replaceWith (std::move (light));

    EXPECT_EQ (currentTheme().id, "test.light");
    EXPECT_EQ (currentTheme().displayName, "Test Light");
    EXPECT_FALSE (currentTheme().dark);
    EXPECT_EQ (currentTheme().colours.size(), 1u);
    EXPECT_TRUE (light.colours.empty()); // NOLINT: the moved-from argument holds no roles
    EXPECT_TRUE (light.surfaces.empty() && light.shadows.empty());

    // Nobody caches: the very next paint uses the new colour.
    const auto after = paintCanvas();
    // The centre now shows the replacement surfaceBase, since the canvas fills from that role.
    EXPECT_TRUE (coloursNear (pixelAt (after, 10, 10), juce::Colour (200, 40, 40), 4));
}

TEST_F (ThemeRecord, MoveAssignmentHandsTheTargetsStringsBackAndEmptiesTheSource)
{
    Theme target = makeDefaultTheme();
    target.id = "target";
    Theme source;
    source.id = "source";
    source.displayName = "Source";
    source.dark = false;
    source.colours[ColourRole::textPrimary] = juce::Colours::white;

    // Move assignment swaps rather than copies: the target's old id and displayName end up in the
    // source, and every map in the source is left empty.
    target = std::move (source);

    EXPECT_EQ (target.id, "source");
    EXPECT_FALSE (target.dark);
    EXPECT_EQ (target.colours.size(), 1u);
    EXPECT_EQ (source.id, "target"); // NOLINT: the documented moved-from state
    // This displayName came from makeDefaultTheme through the target, so the swap covers both
    // strings.
    EXPECT_EQ (source.displayName, "Skelda Dark");
    EXPECT_TRUE (source.colours.empty() && source.shadows.empty() && source.surfaces.empty());
}

} // namespace skelda::widgets::test
