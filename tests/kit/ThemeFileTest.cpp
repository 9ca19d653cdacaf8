/*
 * Tests reading theme files. This covers loadThemeJson and the per-version parsers, and the checks
 * that run before any parsing: checkJsonText, isSafeJsonText and parseJsonStrictly. It also covers
 * migration of version-1 files into the version-2 layout, surface-style overlays, and contrast
 * rules with their messages. Last, it covers the colours derived for the hover lift and the
 * modulation indicator when a file omits them. A load gives a theme, a hasTheme flag and a
 * message: the message is empty when the file was read and passed every contrast rule, and
 * otherwise names the first failure while the theme keeps what was read.
 */
#include "kit/ReadableColour.h"
#include "kit/ThemeFile.h"
#include "kit/support/KitFixture.h"

#include <cmath>

namespace skelda::widgets::test
{
namespace
{
// Resolves a file name inside the test data folder given by the build.
juce::File dataFile (const char* name) { return juce::File (VELMORA_KIT_TEST_DATA).getChildFile (name); }

juce::String v3WithColour (const juce::String& token, const juce::String& value)
{
    // Builds a one-colour version-3 file. For example, ("accent.primary", "#FFF") gives {"schema":
    // "skelda.theme.v3", "colors": {"accent.primary": "#FFF"}}.
    return R"({"schema": "skelda.theme.v3", "colors": {")" + token + R"(": ")" + value + R"("}})";
}

juce::Colour opaque (const juce::String& hashed)
{
    // Drops the leading '#' and forces full alpha, so "#1E2B27" becomes 0xff1E2B27. The
    // expectations that use it pass six-digit values.
    return juce::Colour (0xff000000u | static_cast<juce::uint32> (hashed.substring (1).getHexValue32()));
}

juce::String nested (int depth)
{
    // Depth 3 gives "[[[]]]". This is pure nesting with no width, used for the depth limits.
    return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
}
} // namespace

TEST (ThemeColourText, ReadsSixAndEightDigitsWithOptionalHashAndBlanks)
{
    struct Case
    {
        const char* text;
        bool valid;
        juce::Colour expected;
    };
    // Accepted: six or eight hex digits after at most one '#', with blanks trimmed, and eight
    // digits put alpha last. Rejected, all with the same message: three digits, a doubled '#', and
    // seven digits.
    const Case cases[] = {
        { "#C8F500", true, juce::Colour (200, 245, 0) },
        { "c8f500", true, juce::Colour (200, 245, 0) },
        { "  #c8F500 \t", true, juce::Colour (200, 245, 0) },
        { "#C8F50080", true, juce::Colour::fromRGBA (200, 245, 0, 128) }, // alpha last
        { "11223344", true, juce::Colour::fromRGBA (0x11, 0x22, 0x33, 0x44) },
        { "#FFF", false, {} },
        { "##C8F500", false, {} }, // only one '#' is removed
        { "#C8F5001", false, {} },
    };
    for (const auto& c : cases)
    {
        const auto result = loadThemeJson (v3WithColour ("accent.primary", c.text));
        if (c.valid)
        {
            EXPECT_EQ (result.theme.colour (ColourRole::accentPrimary), c.expected) << c.text;
            // A valid colour may still fail a contrast rule, so this rules out only an "Invalid"
            // message, not every message.
            EXPECT_FALSE (result.message.startsWith ("Invalid")) << c.text;
        }
        else
        {
            EXPECT_EQ (result.message, "Invalid colour role: accent.primary") << c.text;
        }
    }
}

TEST (ThemeFile, VersionTwoFailuresKeepWhatWasReadBeforeThem)
{
    // No schema is given, so the version-2 reader runs. The id is trimmed and the "light" variant
    // read before the missing colors object stops it, so both survive next to default colours.
    const auto noColours = loadThemeJson (R"({"id": " mine ", "displayName": "Mine", "variant": "light"})");
    EXPECT_TRUE (noColours.hasTheme);
    EXPECT_EQ (noColours.message, "Theme v2 requires a colors object.");
    EXPECT_EQ (noColours.theme.id, "mine");
    EXPECT_FALSE (noColours.theme.dark);
    EXPECT_EQ (noColours.theme.colour (ColourRole::textPrimary), makeDefaultTheme().colour (ColourRole::textPrimary));

    // surface.base (role 0) is set; border.subtle (role 5) fails; later roles stay default.
    const auto bad = loadThemeJson (
        R"({"colors": {"surface.base": "#010203", "border.subtle": "#FFF", "text.primary": "#FFFFFF"},
            "surfaces": {"surface.card": {"radius": 20}}})");
    EXPECT_TRUE (bad.hasTheme);
    // Version 2 words this failure "Missing or invalid colour role", unlike version 3's "Invalid
    // colour role".
    EXPECT_EQ (bad.message, "Missing or invalid colour role: border.subtle");
    EXPECT_EQ (bad.theme.colour (ColourRole::surfaceBase), juce::Colour (1, 2, 3));
    EXPECT_EQ (bad.theme.colour (ColourRole::textPrimary), makeDefaultTheme().colour (ColourRole::textPrimary));
    EXPECT_EQ (bad.theme.surface (SurfaceRole::surfaceCard).radius, 8.0f); // surfaces untouched

    // The default colours, but for the hover lift the file does not give
    // (see LiftedSurfaceAndModulationIndicatorAreMadeToReadWhereAFileGivesNone).
    const auto empty = loadThemeJson (R"({"colors": {}})");
    EXPECT_EQ (empty.message, "");
    // Every role index is compared with the default. surfaceLifted is skipped because the loader
    // derives it when a file does not give it.
    for (int role = 0; role < colour_roles::count; ++role)
    {
        if (role == ColourRole::surfaceLifted)
            continue;
        EXPECT_EQ (empty.theme.colours.at (static_cast<ColourRole> (role)),
                   makeDefaultTheme().colour (static_cast<ColourRole> (role)));
    }
    // The derived lift equals readableLiftedSurface applied to the default theme.
    EXPECT_EQ (empty.theme.colour (ColourRole::surfaceLifted), readableLiftedSurface (makeDefaultTheme()));
}

TEST (ThemeFile, MinimalVersionThreeIsTheDefaultThemeNamedCustom)
{
    const auto result = loadThemeJson (R"({"schema": "skelda.theme.v3"})");
    EXPECT_TRUE (result.hasTheme);
    EXPECT_EQ (result.message, "");
    EXPECT_EQ (result.theme.id, "custom");
    EXPECT_EQ (result.theme.displayName, "Custom");
    EXPECT_TRUE (result.theme.dark);
    const auto defaults = makeDefaultTheme();
    for (int role = 0; role < colour_roles::count; ++role)
    {
        if (role == ColourRole::surfaceLifted)
            continue;
        EXPECT_EQ (result.theme.colour (static_cast<ColourRole> (role)), defaults.colour (static_cast<ColourRole> (role)));
    }
    EXPECT_EQ (result.theme.colour (ColourRole::surfaceLifted), readableLiftedSurface (defaults));

    // Variant matching is exact. Only "light" in lower case and without blanks turns dark off;
    // "Light" and " light" both stay dark.
    EXPECT_TRUE (loadThemeJson (R"({"schema": "skelda.theme.v3", "variant": "Light"})").theme.dark);
    EXPECT_TRUE (loadThemeJson (R"({"schema": "skelda.theme.v3", "variant": " light"})").theme.dark);
    EXPECT_FALSE (loadThemeJson (R"({"schema": "skelda.theme.v3", "variant": "light"})").theme.dark);
}

TEST (ThemeFile, TextThatIsNotAnObjectGivesAnEmptyThemeAndTheMessage)
{
    // Empty text, non-JSON, and JSON arrays, numbers and strings all fail the object check.
    for (const auto* text : { "", "not json", "[1, 2]", "42", "\"text\"" })
    {
        const auto result = loadThemeJson (text);
        EXPECT_TRUE (result.hasTheme) << text;
        EXPECT_EQ (result.message, "Theme must be a JSON object.") << text;
        // Failing the object check leaves a theme with no colours at all and the id "skelda.dark".
        // This differs from a later failure, which keeps the default colours.
        EXPECT_TRUE (result.theme.colours.empty()) << text;
        EXPECT_EQ (result.theme.id, "skelda.dark") << text;
    }
    // Each per-version parser names its own version in the same message.
    EXPECT_EQ (parseThemeV2 ("[]").message, "Theme v2 must be a JSON object.");
    EXPECT_EQ (parseThemeV3 ("[]").message, "Theme v3 must be a JSON object.");
}

TEST (ThemeFile, HostileTextIsRefusedWithoutCrashing)
{
    // Three texts: 300000 levels of nesting as the whole text, the same nesting inside an object,
    // and a valid object with a 300 KiB string. All are past the limits tested below. The huge
    // case is well-formed JSON, yet it is refused before parsing with the same object message.
    const auto deep = nested (300000);
    const auto deepObject = "{\"colors\": " + nested (300000) + "}";
    const auto huge = "{\"id\": \"" + juce::String::repeatedString ("x", 300 * 1024) + "\", \"colors\": {}}";
    for (const auto& text : { deep, deepObject, huge })
    {
        EXPECT_EQ (loadThemeJson (text).message, "Theme must be a JSON object.");
        EXPECT_EQ (parseThemeV3 (text).message, "Theme v3 must be a JSON object.");
        EXPECT_FALSE (isLegacyV1Theme (text));
        juce::String error;
        // Migration returns empty text and reports the error through the pointer.
        EXPECT_TRUE (migrateV1Theme (text, &error).isEmpty());
        EXPECT_EQ (error, "Theme v1 must be a JSON object.");
    }
}

TEST (SafeJsonText, CountsOnlyBracketsOutsideStrings)
{
    struct Case
    {
        juce::String text;
        bool safe;
    };
    // 32 levels pass and 33 fail. Brackets inside a string do not count, even after an escaped
    // quote. 5000 sibling pairs stay at depth 1. 256 KiB of blanks is the largest text allowed.
    const Case cases[] = {
        { nested (32), true },
        { nested (33), false },
        { "{\"a\": \"" + juce::String::repeatedString ("[{", 500) + "\"}", true },
        { "{\"a\": \"\\\"" + juce::String::repeatedString ("[", 500) + "\"}", true }, // escaped quote stays inside
        { juce::String::repeatedString ("[]", 5000), true },                           // wide, not deep
        { juce::String::repeatedString (" ", 256 * 1024), true },
        { juce::String::repeatedString (" ", 256 * 1024 + 1), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isSafeJsonText (c.text), c.safe) << c.text.substring (0, 40);
}

// A reader must tell a file that is only too large from one it cannot read.
TEST (SafeJsonText, TellsTheSizeApartFromTheDepth)
{
    // The size limit is 256 KiB, counted in UTF-8 bytes.
    const auto limit = 256 * 1024;
    const auto umlaut = juce::String::fromUTF8 ("\xc3\xa4");
    struct Case
    {
        const char* what;
        juce::String text;
        JsonTextCheck check;
    };
    // For the UTF-8 case, limit / 2 + 1 two-byte characters is 131073 characters but 262146 bytes,
    // two over the limit. Size is judged before depth: 40000 levels plus 256 KiB of blanks reports
    // tooLarge, not tooDeep.
    const Case cases[] = {
        { "at the limit", juce::String::repeatedString (" ", limit), JsonTextCheck::safe },
        { "a byte over", juce::String::repeatedString (" ", limit + 1), JsonTextCheck::tooLarge },
        { "counted in UTF-8 bytes", juce::String::repeatedString (umlaut, limit / 2 + 1), JsonTextCheck::tooLarge },
        { "32 levels", nested (32), JsonTextCheck::safe },
        { "33 levels", nested (33), JsonTextCheck::tooDeep },
        { "too deep and too large", nested (40000) + juce::String::repeatedString (" ", limit), JsonTextCheck::tooLarge },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (checkJsonText (c.text), c.check);
        // isSafeJsonText is true exactly where checkJsonText gives safe.
        EXPECT_EQ (isSafeJsonText (c.text), c.check == JsonTextCheck::safe);
    }
}

TEST (StrictJson, TakesOnlyOneValueAndTellsTheLineWhereReadingStopped)
{
    struct Case
    {
        juce::String text;
        bool parses;
        int line;
    };
    const Case cases[] = {
        { "{\"a\": \"} {\\\" ]\"}\n\n", true, 0 },   // brackets and an escaped quote inside a string
        { " [1, {\"b\": [2]}]\t", true, 0 },
        { "{\"a\": 1}\n\n  x", false, 3 },           // text after the value
        { "{\"a\": 1}]", false, 1 },
        { "{\n\"a\": {\n\"b\": 1\n}\n\n", false, 4 }, // ends before the last brace: the last line read
        { "{\n\"a\": [1,\n", false, 2 },
        { "{\n\"a\" 1\n}", false, 2 },
        { "", false, 0 },
        { "\n \n", false, 0 },
        { nested (33), false, 0 },                    // too deep to hand to the parser at all
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substring (0, 40));
        // parsed starts non-void, so a failure is seen to reset it to void rather than leave the
        // old value.
        juce::var parsed ("stale");
        // line starts at -1, so each case proves the call wrote it.
        int line = -1;
        EXPECT_EQ (parseJsonStrictly (c.text, parsed, line), c.parses);
        EXPECT_EQ (line, c.line);
        EXPECT_EQ (parsed.isVoid(), ! c.parses);
    }
}

TEST (ThemeFileKeys, NameTheKeyThatSetAColourOrNothingForADefault)
{
    // The v1 text has a three-digit value (borderHair), which migration drops, and a value padded
    // with blanks (accentModRing), which migration accepts.
    const juce::String v1 = R"({"bgGround": "#101010", "borderHair": "#123", "accentModRing": " 55B9FF "})";
    const juce::String v3 = R"({"schema": "skelda.theme.v3", "colors": {"text.primary": "#EEEEEE", "text.muted": ""}})";
    struct Case
    {
        const juce::String& text;
        ColourRole role;
        const char* key;
    };
    // An empty key means no key in the file set that role: it keeps its default, or the loader
    // derives it. One version-1 key, accentModRing, sets two roles.
    const Case cases[] = {
        { v1, ColourRole::surfaceBase, "bgGround" },
        { v1, ColourRole::borderSubtle, "" }, // too short: the migration keeps the default
        { v1, ColourRole::accentSecondary, "accentModRing" },
        { v1, ColourRole::accentModRing, "accentModRing" },
        { v1, ColourRole::surfaceLifted, "" },
        { v3, ColourRole::textPrimary, "text.primary" },
        { v3, ColourRole::textMuted, "" },
        { v3, ColourRole::surfaceBase, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (themeFileKeyForColour (c.text, c.role), c.key) << colourRoleName (c.role);

    // The failure behind a contrast message, for callers that name colours their own way.
    const auto result = loadThemeJson (v3WithColour ("text.primary", "#1E2B27"));
    ASSERT_TRUE (result.contrastFailure.has_value());
    EXPECT_EQ (result.contrastFailure->foreground, ColourRole::textPrimary);
    EXPECT_EQ (result.contrastFailure->background, ColourRole::surfaceBase);
    // describeContrastFailure takes the caller's names for the two roles and prints the ratio with
    // two decimals and the threshold with one.
    EXPECT_EQ (describeContrastFailure ("fg", "bg", *result.contrastFailure), "fg on bg contrast 1.00 below 4.5");
    // An invalid colour gives a message but no contrastFailure.
    EXPECT_FALSE (loadThemeJson (v3WithColour ("text.primary", "#FFF")).contrastFailure.has_value());
}

TEST (SurfaceStyleOverlay, ClampsTheWholeResultAndIgnoresWhatItCannotRead)
{
    struct Case
    {
        const char* json;
        float SurfaceStyle::*field;
        float expected;
    };
    // Numbers are clamped: radius to 0–32, stroke to at most 4, topLift to at most 0.2,
    // bottomShade to at most 0.4, midPoint to 0.05–0.95, highlightAlpha to at most 0.6. Strings
    // and booleans are ignored and the current value kept, even "12", "NaN" and "inf".
    const Case cases[] = {
        { R"({"radius": 40})", &SurfaceStyle::radius, 32.0f },
        { R"({"radius": -3})", &SurfaceStyle::radius, 0.0f },
        { R"({"stroke": 9})", &SurfaceStyle::stroke, 4.0f },
        { R"({"topLift": 0.5})", &SurfaceStyle::topLift, 0.2f },
        { R"({"bottomShade": 1})", &SurfaceStyle::bottomShade, 0.4f },
        { R"({"midPoint": 0})", &SurfaceStyle::midPoint, 0.05f },
        { R"({"midPoint": 1})", &SurfaceStyle::midPoint, 0.95f },
        { R"({"highlightAlpha": 2})", &SurfaceStyle::highlightAlpha, 0.6f },
        { R"({"radius": "NaN"})", &SurfaceStyle::radius, 6.0f },
        { R"({"radius": "12"})", &SurfaceStyle::radius, 6.0f },
        { R"({"midPoint": "nan"})", &SurfaceStyle::midPoint, 0.3f },
        { R"({"stroke": "inf"})", &SurfaceStyle::stroke, 1.0f },
        { R"({"stroke": true})", &SurfaceStyle::stroke, 1.0f },
    };
    // Starting values lie inside every clamp bound, so an ignored field reads back as its current
    // value rather than a bound.
    SurfaceStyle current;
    current.radius = 6.0f;
    current.midPoint = 0.3f;
    current.stroke = 1.0f;
    for (const auto& c : cases)
    {
        const auto result = parseSurfaceStyle (juce::JSON::parse (c.json), current);
        EXPECT_FLOAT_EQ (result.*(c.field), c.expected) << c.json;
        EXPECT_TRUE (std::isfinite (result.*(c.field))) << c.json;
    }

    // Clamping applies to the whole result, not only to the fields the JSON sets. An empty object
    // still pulls a current radius of 99 down to 32, while a value that is not an object returns
    // the input unclamped.
    SurfaceStyle outOfRange;
    outOfRange.radius = 99.0f;
    EXPECT_FLOAT_EQ (parseSurfaceStyle (juce::JSON::parse ("{}"), outOfRange).radius, 32.0f);
    EXPECT_FLOAT_EQ (parseSurfaceStyle (juce::var ("text"), outOfRange).radius, 99.0f); // not an object: unchanged

    // Unknown names for a role ("surface.bogus", "huge") keep the current role. Known names and
    // the recessed boolean are taken.
    const auto roles = parseSurfaceStyle (
        juce::JSON::parse (R"({"fill": "surface.bogus", "border": "border.focus", "shadow": "huge", "recessed": true})"),
        current);
    EXPECT_EQ (roles.fill, current.fill);
    EXPECT_EQ (roles.border, ColourRole::borderFocus);
    EXPECT_EQ (roles.shadow, current.shadow);
    EXPECT_TRUE (roles.recessed);
    EXPECT_EQ (parseSurfaceStyle (juce::JSON::parse (R"({"shadow": "lg"})"), current).shadow, ShadowLevel::lg);
}

TEST (ThemeFile, SurfacesOverlayTheDefaultStyleOfTheirRole)
{
    // surface.card overlays only its radius on the card default. surface.popup is a number, not an
    // object, so its default stays, and neither raises a message.
    const auto result = loadThemeJson (
        R"({"schema": "skelda.theme.v3", "surfaces": {"surface.card": {"radius": 12}, "surface.popup": 5}})");
    EXPECT_EQ (result.message, "");
    const auto card = result.theme.surface (SurfaceRole::surfaceCard);
    const auto defaultCard = makeDefaultTheme().surface (SurfaceRole::surfaceCard);
    EXPECT_FLOAT_EQ (card.radius, 12.0f);
    EXPECT_FLOAT_EQ (card.topLift, defaultCard.topLift);
    EXPECT_EQ (card.fill, defaultCard.fill);
    EXPECT_FLOAT_EQ (result.theme.surface (SurfaceRole::surfacePopup).radius,
                     makeDefaultTheme().surface (SurfaceRole::surfacePopup).radius);
}

TEST (ThemeContrast, DefaultThemePassesItsOwnRules)
{
    juce::String message;
    // validateContrast returns true and leaves the message empty when every rule passes.
    EXPECT_TRUE (makeDefaultTheme().validateContrast (message)) << message;
    EXPECT_TRUE (message.isEmpty());
}

TEST (ThemeContrast, MessageNamesTheFirstFailingRule)
{
    struct Case
    {
        const char* token;
        const char* value;
        const char* expected;
    };
    // Each value gives contrast 1.00 against the colour it is checked on. Thresholds differ by
    // rule: 4.5 for text, 3.0 for semantic.error.
    const Case cases[] = {
        { "text.primary", "#1E2B27", "text.primary on surface.base contrast 1.00 below 4.5" },
        { "semantic.error", "#1E2B27", "semantic.error on surface.base contrast 1.00 below 3.0" },
        // Fine on every plain surface, fails against the active control's fill.
        { "accent.selection", "#F7F5DD", "text.primary on accent.selection contrast 1.00 below 4.5" },
        { "accent.primaryText", "#C8F500", "accent.primaryText on accent.primary contrast 1.00 below 4.5" },
    };
    for (const auto& c : cases)
    {
        const auto result = loadThemeJson (v3WithColour (c.token, c.value));
        EXPECT_TRUE (result.hasTheme);
        EXPECT_EQ (result.message, c.expected) << c.token;
        // The failing colour is still stored; a contrast failure is reported but the value is
        // kept.
        EXPECT_EQ (result.theme.colour (*colourRoleForName (c.token)), opaque (c.value));
    }

    // Several failures: border.subtle precedes the accents; surface.base precedes surface.raised.
    auto theme = makeDefaultTheme();
    theme.colours[ColourRole::accentLive] = theme.colour (ColourRole::surfaceRaised);
    theme.colours[ColourRole::borderSubtle] = theme.colour (ColourRole::surfaceRaised);
    juce::String message;
    // Only the first failure is reported. Its ratio is not pinned here, so only the prefix and the
    // 2.0 threshold are checked.
    EXPECT_FALSE (theme.validateContrast (message));
    EXPECT_TRUE (message.startsWith ("border.subtle on surface.base contrast ")) << message;
    EXPECT_TRUE (message.endsWith (" below 2.0")) << message;
}

TEST (ThemeContrast, RatioUsesTheRelativeLuminanceFormula)
{
    EXPECT_FLOAT_EQ (relativeLuminance (juce::Colours::white), 1.0f);
    EXPECT_FLOAT_EQ (relativeLuminance (juce::Colours::black), 0.0f);
    // Mid grey 0x80 linearises to about 0.2159 under the sRGB relative-luminance formula, and
    // alpha plays no part in it.
    EXPECT_NEAR (relativeLuminance (juce::Colour (0xff808080)), 0.2158605f, 1e-6f);
    EXPECT_FLOAT_EQ (relativeLuminance (juce::Colour (0x00808080)), relativeLuminance (juce::Colour (0xff808080)));

    auto theme = makeDefaultTheme();
    theme.colours[ColourRole::textPrimary] = juce::Colour (0xff808080);
    theme.colours[ColourRole::surfaceBase] = juce::Colours::black;
    juce::String message = "untouched";
    // Contrast is (lighter + 0.05) / (darker + 0.05). Here (0.2159 + 0.05) / (0 + 0.05) ≈ 5.32,
    // which passes 4.5 and fails 6.0.
    EXPECT_TRUE (theme.checkContrast (ColourRole::textPrimary, ColourRole::surfaceBase, 4.5f, message)); // 5.32
    // A passing check leaves the message as it was; only a failure writes it.
    EXPECT_EQ (message, "untouched");
    EXPECT_FALSE (theme.checkContrast (ColourRole::textPrimary, ColourRole::surfaceBase, 6.0f, message));
    EXPECT_EQ (message, "text.primary on surface.base contrast 5.32 below 6.0");
}

// A colour is judged as it shows: blended by its alpha over the background it
// is checked on, and a translucent background over black and over white.
TEST (ThemeContrast, TranslucentColoursAreJudgedAsPainted)
{
    struct Case
    {
        const char* colours; // members of "colors"
        const char* expected;
    };
    // A fully transparent colour paints as its background, giving 1.00. #F7F5DD at alpha 0x1A,
    // about 10%, only tints the surface, giving 1.36.
    const Case cases[] = {
        { R"("text.primary": "#FFFFFF00", "text.muted": "#FFFFFF00")", "text.primary on surface.base contrast 1.00 below 4.5" },
        { R"("text.primary": "#F7F5DD1A")", "text.primary on surface.base contrast 1.36 below 4.5" },
        { R"("accent.primary": "#C8F50000")", "accent.primary on surface.base contrast 1.00 below 3.0" },
        { R"("accent.primaryText": "#1E2B2700")", "accent.primaryText on accent.primary contrast 1.00 below 4.5" },
        // Whatever lies behind a transparent surface shows through it.
        { R"("surface.base": "#1E2B2700")", "text.primary on surface.base contrast 1.10 below 4.5" },
        // Half-transparent white still reads on the dark surfaces.
        { R"("text.primary": "#FFFFFF99")", "" },
        // Opaque colours, through the same rules as ever.
        { R"("text.primary": "#FFFFFF", "text.muted": "#C0D8DC")", "" },
        { R"("text.primary": "#303840")", "text.primary on surface.base contrast 1.23 below 4.5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.colours);
        // Version-2 and version-3 files must give the same messages.
        for (const auto* schema : { "skelda.theme.v2", "skelda.theme.v3" })
        {
            const auto result = loadThemeJson (juce::String (R"({"schema": ")") + schema + R"(", "colors": {)"
                                               + c.colours + "}}");
            EXPECT_TRUE (result.hasTheme);
            EXPECT_EQ (result.message, juce::String (c.expected)) << schema;
        }
    }

    auto theme = makeDefaultTheme();
    // checkContrast blends by alpha itself, not only during loading: transparent white on
    // surface.panel gives 1.00.
    theme.colours[ColourRole::textPrimary] = juce::Colours::white.withAlpha ((juce::uint8) 0);
    juce::String message;
    EXPECT_FALSE (theme.checkContrast (ColourRole::textPrimary, ColourRole::surfacePanel, 4.5f, message));
    EXPECT_EQ (message, "text.primary on surface.panel contrast 1.00 below 4.5");
}

TEST (ThemeMigration, VersionOneReadsBackAsTheSameColours)
{
    const auto text = dataFile ("theme-v1.json").loadFileAsString();
    ASSERT_TRUE (isLegacyV1Theme (text));
    juce::String error = "stale";
    const auto migrated = migrateV1Theme (text, &error);
    // error starts as "stale", so a successful migration is seen to clear it.
    EXPECT_TRUE (error.isEmpty());
    // The migrated text is written on a single line.
    EXPECT_FALSE (migrated.containsChar ('\n'));
    // The migrated text is not taken for version 1 again.
    EXPECT_FALSE (isLegacyV1Theme (migrated));

    const auto result = loadThemeJson (migrated);
    EXPECT_EQ (result.message, "") << result.message;
    EXPECT_EQ (result.theme.id, "old-night");
    EXPECT_EQ (result.theme.displayName, "Old Night");
    EXPECT_TRUE (result.theme.dark); // a version-1 variant is not carried over
    EXPECT_EQ (result.theme.colour (ColourRole::surfaceBase), juce::Colour (0x10, 0x14, 0x18));
    EXPECT_EQ (result.theme.colour (ColourRole::accentBrand), juce::Colour (0xf0, 0xc0, 0x40));
    // The single version-1 key accentModRing feeds both accentSecondary and accentModRing.
    EXPECT_EQ (result.theme.colour (ColourRole::accentSecondary), juce::Colour (0x60, 0xb0, 0xff));
    EXPECT_EQ (result.theme.colour (ColourRole::accentModRing), juce::Colour (0x60, 0xb0, 0xff));
    EXPECT_EQ (result.theme.colour (ColourRole::textMuted), juce::Colour (0xb8, 0xc8, 0xd0));
    const auto defaults = makeDefaultTheme();
    EXPECT_EQ (result.theme.colour (ColourRole::surfaceLifted), defaults.colour (ColourRole::surfaceLifted));
    EXPECT_EQ (result.theme.colour (ColourRole::indicatorModulation), defaults.colour (ColourRole::indicatorModulation));

    const auto parsed = juce::JSON::parse (migrated);
    // Migration writes schema v2, with colours as '#' and six hex digits under the version-2 token
    // names.
    EXPECT_EQ (parsed["schema"].toString(), "skelda.theme.v2");
    EXPECT_EQ (parsed["colors"]["accent.primary"].toString(), "#F0C040");
    // No version-1 key sets these two: the reader makes them suit the file.
    EXPECT_TRUE (parsed["colors"]["surface.lifted"].isVoid());
    EXPECT_TRUE (parsed["colors"]["indicator.modulation"].isVoid());
}

TEST (ThemeMigration, ShortValuesKeepDefaultsAndMissingNamesGetFallbacks)
{
    // A null error pointer is accepted. "#123" is too short, so surfaceBase keeps its default. A
    // file without id or name gets "migrated" and "Migrated Theme".
    const auto migrated = migrateV1Theme (R"({"bgGround": "#123", "accentPrimary": "#AABBCC"})", nullptr);
    const auto result = loadThemeJson (migrated);
    EXPECT_EQ (result.theme.colour (ColourRole::surfaceBase), makeDefaultTheme().colour (ColourRole::surfaceBase));
    EXPECT_EQ (result.theme.colour (ColourRole::accentPrimary), juce::Colour (0xaa, 0xbb, 0xcc));
    EXPECT_EQ (result.theme.id, "migrated");
    EXPECT_EQ (result.theme.displayName, "Migrated Theme");

    juce::String error;
    EXPECT_TRUE (migrateV1Theme ("[1]", &error).isEmpty());
    EXPECT_EQ (error, "Theme v1 must be a JSON object.");
    // A colors object marks a newer file. A version-1 key such as bgSurface marks version 1, even
    // with a number as its value.
    EXPECT_FALSE (isLegacyV1Theme (R"({"colors": {}})"));
    EXPECT_TRUE (isLegacyV1Theme (R"({"bgSurface": 1})"));
}

// A light theme file written for an older kit, with its own colours and
// neither the hover lift nor the modulation indicator: Graphite Bloom's
// light colours in the kit's roles.
juce::String lightFileWithout (const juce::String& schema, std::initializer_list<const char*> leftOut)
{
    // The full set of light colours keyed by token. leftOut drops entries by token, so a test can
    // omit the roles the loader would otherwise derive.
    const std::pair<const char*, const char*> colours[] {
        { "surface.base", "#F4F8F7" },    { "surface.raised", "#E4EEE9" },    { "surface.panel", "#FAFCFB" },
        { "surface.overlay", "#D0DFDA" }, { "surface.lifted", "#214149" },    { "border.subtle", "#7A9890" },
        { "border.focus", "#3D8870" },    { "text.primary", "#0A1210" },      { "text.muted", "#375041" },
        { "text.disabled", "#8AA09A" },   { "accent.primary", "#287060" },    { "accent.display", "#185248" },
        { "accent.primaryText", "#F4F8F7" }, { "accent.brand", "#3E6A60" },   { "accent.secondary", "#4A7AC0" },
        { "accent.selection", "#C0E8DE" }, { "accent.modRing", "#4A7AC0" },   { "indicator.modulation", "#060D12" },
        { "accent.ember", "#987000" },    { "accent.live", "#B04810" },       { "semantic.warn", "#907000" },
        { "semantic.error", "#882010" },
    };
    juce::StringArray members;
    // The init-capture copies token because a structured binding cannot be captured by name before
    // C++20.
    for (const auto& [token, value] : colours)
        if (std::find_if (leftOut.begin(), leftOut.end(), [token = token] (const char* t) { return juce::String (t) == token; })
            == leftOut.end())
            members.add (juce::String ("\"") + token + "\": \"" + value + "\"");
    return "{\"schema\": \"" + schema + "\", \"variant\": \"light\", \"colors\": {" + members.joinIntoString (", ") + "}}";
}

TEST (ThemeFile, LiftedSurfaceAndModulationIndicatorAreMadeToReadWhereAFileGivesNone)
{
    // ground, fill and text are the light file's surface.base, surface.overlay and text.primary.
    // teal is both the file's surface.lifted and the lift a dark file keeps.
    const juce::Colour ground (0xfff4f8f7), fill (0xffd0dfda), text (0xff0a1210), teal (0xff214149);
    for (const auto* schema : { "skelda.theme.v2", "skelda.theme.v3" })
    {
        SCOPED_TRACE (schema);
        // The teal under dark text failed the contrast rule of a surface the
        // file never named, so a light file could not be read at all.
        const auto light = loadThemeJson (lightFileWithout (schema, { "surface.lifted", "indicator.modulation" }));
        EXPECT_EQ (light.message, "");
        EXPECT_FALSE (light.theme.dark);
        const auto lifted = light.theme.colour (ColourRole::surfaceLifted);
        EXPECT_NE (lifted, teal);
        // The derived lift must keep text.primary readable on it and differ from the
        // surface.overlay fill by at least 1.15.
        EXPECT_GE (contrastRatio (text, lifted), readableTextContrast);
        EXPECT_GE (contrastRatio (lifted, fill), 1.15f);
        // The near-white default indicator would vanish: the file's text.
        EXPECT_EQ (light.theme.colour (ColourRole::indicatorModulation), text);

        // What a file gives is kept, and held to the rules as before.
        const auto given = loadThemeJson (lightFileWithout (schema, {}));
        // A lift the file gives is checked like any colour: dark text on teal fails at 1.73.
        EXPECT_EQ (given.message, "text.primary on surface.lifted contrast 1.73 below 4.5");
        EXPECT_EQ (given.theme.colour (ColourRole::surfaceLifted), teal);
        // Leaving out only the lift still keeps the file's own indicator colour.
        EXPECT_EQ (loadThemeJson (lightFileWithout (schema, { "surface.lifted" })).theme.colour (
                       ColourRole::indicatorModulation),
                   juce::Colour (0xff060d12));
    }

    // Where the default teal reads and stands out, a dark file keeps it and
    // the near-white indicator; so does a file whose command buttons rest on
    // the lift itself, which no hover colour could set apart.
    const auto dark = loadThemeJson (R"({"colors": {"surface.overlay": "#101418"}})");
    EXPECT_EQ (dark.theme.colour (ColourRole::surfaceLifted), teal);
    EXPECT_EQ (dark.theme.colour (ColourRole::indicatorModulation), makeDefaultTheme().colour (ColourRole::indicatorModulation));
    const auto restsOnLift = loadThemeJson (dataFile ("theme-v3.json").loadFileAsString());
    EXPECT_EQ (restsOnLift.theme.colour (ColourRole::surfaceLifted), teal);

    // A version-1 light file (no key for either) reads too.
    const auto v1 = R"({"bgGround": "#F4F8F7", "bgSurface": "#E4EEE9", "bgSurface2": "#D0DFDA", "bgPanel": "#FAFCFB",
                        "borderHair": "#7A9890", "borderFocus": "#3D8870", "textPrimary": "#0A1210", "textTertiary": "#375041",
                        "textDisabled": "#8AA09A", "accentPrimary": "#287060", "accentDisplay": "#185248",
                        "accentPrimaryText": "#F4F8F7", "accentBrand": "#3E6A60", "accentModRing": "#4A7AC0",
                        "accentSelection": "#C0E8DE", "accentEmber": "#987000", "accentLive": "#B04810",
                        "semanticWarn": "#907000", "semanticError": "#882010"})";
    // Migration writes neither key, so the loader derives both, and the indicator becomes the
    // file's text colour.
    const auto migrated = loadThemeJson (migrateV1Theme (v1, nullptr));
    EXPECT_EQ (migrated.message, "");
    EXPECT_EQ (migrated.theme.colour (ColourRole::surfaceBase), ground);
    EXPECT_EQ (migrated.theme.colour (ColourRole::indicatorModulation), text);
}

// Toward the text first (a light theme's hover deepens, a dark one's
// lightens); where that cannot keep the text readable, away from it; where
// nothing meets both, the colour farthest from the fill that still reads.
TEST (ThemeFile, TheDerivedLiftMovesTheFillJustFarEnough)
{
    // A lift equal to the fill is never far enough, so readableLiftedSurface must always derive
    // one from fill and text.
    const auto liftFor = [] (juce::Colour fill, juce::Colour text)
    {
        auto theme = makeDefaultTheme();
        theme.colours[ColourRole::surfaceOverlay] = fill;
        theme.colours[ColourRole::textPrimary] = text;
        theme.colours[ColourRole::surfaceLifted] = fill; // not apart at all
        return readableLiftedSurface (theme);
    };
    struct Case
    {
        const char* what;
        juce::Colour fill, text;
        bool darker;
    };
    const Case cases[] {
        { "light ground", juce::Colour (0xffd0dfda), juce::Colour (0xff0a1210), true },
        { "dark ground", juce::Colour (0xff202422), juce::Colour (0xfff0f4ef), false },
        // Toward the grey text it stops reading at once: away, to white.
        { "mid grey under black-ish text", juce::Colour (0xff8a8a8a), juce::Colour (0xff1a1a1a), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto lifted = liftFor (c.fill, c.text);
        EXPECT_GE (contrastRatio (c.text, lifted), readableTextContrast);
        EXPECT_GE (contrastRatio (lifted, c.fill), 1.15f);
        // The lift moves only as far as it must: its contrast with the fill stays between 1.15 and
        // 1.25.
        EXPECT_LT (contrastRatio (lifted, c.fill), 1.25f) << "further than it needs";
        // Whether the lift ended darker than the fill shows which direction it took.
        EXPECT_EQ (relativeLuminance (lifted) < relativeLuminance (c.fill), c.darker);
    }

    // Grey text just readable on white: darker it fails, lighter there is
    // nothing; the fill itself is all that keeps the text readable.
    EXPECT_EQ (liftFor (juce::Colours::white, juce::Colour (0xff767676)), juce::Colours::white);
}

TEST (ThemeFile, ShippedTestThemesReadAsIntended)
{
    struct Case
    {
        const char* file;
        const char* message;
        bool dark;
    };
    // The low-contrast file still loads; only its message reports the failure.
    const Case cases[] = {
        { "theme-v2.json", "", true },
        { "theme-v3.json", "", true },
        { "theme-light.json", "", false },
        { "theme-low-contrast.json", "text.primary on surface.base contrast 1.00 below 4.5", true },
    };
    for (const auto& c : cases)
    {
        const auto file = dataFile (c.file);
        ASSERT_TRUE (file.existsAsFile()) << c.file;
        const auto result = loadThemeJson (file.loadFileAsString());
        EXPECT_EQ (result.message, c.message) << c.file;
        EXPECT_EQ (result.theme.dark, c.dark) << c.file;
    }
    // theme-v2.json sets the card radius to 12, so version-2 files are shown to read surfaces too.
    EXPECT_FLOAT_EQ (loadThemeJson (dataFile ("theme-v2.json").loadFileAsString()).theme.surface (SurfaceRole::surfaceCard).radius,
                     12.0f);
}

} // namespace skelda::widgets::test
