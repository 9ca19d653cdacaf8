/*
 * Reads theme files as JSON and builds a Theme from them. Text is first bounded in size and
 * bracket depth before JUCE's parser sees it, then a version 2 or 3 file is laid over the default
 * theme: identity, colours, then surface styles. The lifted surface and modulation indicator
 * colours a file leaves out are then derived from the file's own colours, and the contrast rules
 * run, their first failure becoming the result's message. Version-1 files, with flat top-level
 * keys, are recognised and rewritten as version-2 text. The contrast measurement behind Theme's
 * checks lives here too.
 */
#include "kit/ThemeFile.h"

#include "kit/ReadableColour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skelda::widgets
{
namespace
{
// Size limit in UTF-8 bytes, 256 * 1024 = 262144; one byte more and checkJsonText answers
// tooLarge.
constexpr size_t maxJsonBytes = 256 * 1024;
// A hover the eye tells from the resting fill, and a modulation mark that
// shows on every surface, as the marks' rules ask.
constexpr float liftedApartFromFill = 1.15f;
// Minimum painted contrast against each of the four base surfaces; below it
// readableModulationIndicator falls back to the primary text colour.
constexpr float modulationIndicatorContrast = 3.0f;
// Deepest bracket nesting allowed: 32 nested brackets pass, and the 33rd opening bracket makes the
// text tooDeep.
constexpr int maxJsonDepth = 32;
// Written into migrated files only; loading never compares against it, so any schema other than
// schemaV3 is read as version 2.
const juce::String schemaV2 { "skelda.theme.v2" };
const juce::String schemaV3 { "skelda.theme.v3" };

// Walks the brackets of JSON text outside its strings: `visit` sees the
// nesting depth after each bracket and the position just past it, and ends
// the walk by answering false.
template <typename Visit>
void walkBrackets (const juce::String& text, Visit&& visit)
{
    int depth = 0;
    bool inString = false;
    // The pointer is advanced inside the body, so the loop header has no increment.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (inString)
        {
            // A backslash skips the next character, so an escaped quote does not end the string; a
            // backslash as the last character ends the walk.
            if (c == '\\')
            {
                if (p.isEmpty())
                    return;
                ++p;
            }
            else if (c == '"')
            {
                inString = false;
            }
            continue;
        }

        // A closing bracket with no opener is reported at depth 0, never negative, so callers
        // looking for depth 0 see it too.
        if (c == '"')
            inString = true;
        else if ((c == '{' || c == '[') && ! visit (++depth, p))
            return;
        else if ((c == '}' || c == ']') && ! visit (depth = std::max (0, depth - 1), p))
            return;
    }
}

// Counts the newlines before position, starting at 1: a position after two '\n' gives 3. Stops at
// the end of the string if position lies beyond it.
int lineAt (const juce::String& text, juce::String::CharPointerType position)
{
    int line = 1;
    for (auto p = text.getCharPointer(); p < position && ! p.isEmpty(); ++p)
        if (*p == '\n')
            ++line;
    return line;
}

// The framework's parser recurses per nesting level, so only text that has
// passed the size and depth check is handed to it.
juce::var parseSafely (const juce::String& text)
{
    // Unsafe text and parse errors both give a void var, which isJsonObject rejects, so callers
    // report either as "must be a JSON object".
    if (! isSafeJsonText (text))
        return {};
    juce::var parsed;
    if (juce::JSON::parse (text, parsed).failed())
        return {};
    return parsed;
}

// The framework counts arrays as objects too; a theme must be a real object.
bool isJsonObject (const juce::var& value)
{
    return value.isObject() && ! value.isArray() && value.getDynamicObject() != nullptr;
}

// Trimmed, one '#' removed, then exactly 6 (RRGGBB) or 8 (RRGGBBAA) characters.
// The hex conversion skips anything that is not a digit: only length counts.
std::optional<juce::Colour> colourFromText (const juce::String& raw)
{
    auto text = raw.trim();
    if (text.startsWithChar ('#'))
        text = text.substring (1);

    // Example: "#1a2b3c" gives opaque 0xff1a2b3c; "1a2b3c80" gives red 0x1a, green 0x2b, blue 0x3c
    // and alpha 0x80 from the lowest byte.
    const auto value = static_cast<juce::uint32> (text.getHexValue32());
    if (text.length() == 6)
        return juce::Colour (0xff000000u | (value & 0x00ffffffu));
    if (text.length() == 8)
        return juce::Colour::fromRGBA (static_cast<juce::uint8> (value >> 24), static_cast<juce::uint8> (value >> 16),
                                       static_cast<juce::uint8> (value >> 8), static_cast<juce::uint8> (value));
    return std::nullopt;
}

// A var converted to double turns the text "NaN" into NaN, which survives
// every clamp: only real, finite numbers count.
std::optional<float> finiteNumber (const juce::var& value)
{
    // Strings and booleans are refused even when they hold a number, so "12" leaves the field at
    // its current value.
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return std::nullopt;
    const auto number = static_cast<double> (value);
    if (! std::isfinite (number))
        return std::nullopt;
    return static_cast<float> (number);
}

juce::String textOr (const juce::var& value, const char* fallback)
{
    // Trimmed first, so a missing key and a value of only spaces both give the fallback; numbers
    // are accepted as their text.
    const auto text = value.isVoid() ? juce::String() : value.toString().trim();
    return text.isEmpty() ? juce::String (fallback) : text;
}

void readIdentity (const juce::var& root, Theme& theme)
{
    // Missing or blank identity fields become "custom" and "Custom".
    theme.id = textOr (root.getProperty ("id", {}), "custom");
    theme.displayName = textOr (root.getProperty ("displayName", {}), "Custom");
    const auto variant = root.getProperty ("variant", {});
    // Only the exact string "light" makes the theme light; any other value, a non-string or a
    // missing key keeps it dark.
    theme.dark = ! (variant.isString() && variant.toString() == "light");
}

void readSurfaces (const juce::var& root, Theme& theme)
{
    const auto surfaces = root.getProperty ("surfaces", {});
    // A missing or non-object "surfaces" leaves every surface at its current style.
    if (! isJsonObject (surfaces))
        return;

    for (int index = 0; index < surface_roles::count; ++index)
    {
        const auto role = static_cast<SurfaceRole> (index);
        // Each entry is parsed over the style the theme already answers for the role, so keys a
        // file leaves out keep that style; unknown role names are ignored.
        const auto entry = surfaces.getProperty (surfaceRoleName (role), {});
        if (! entry.isVoid())
            theme.surfaces[role] = parseSurfaceStyle (entry, theme.surface (role));
    }
}

// The 13 roles drawn on top of surfaces that firstContrastFailure checks against each base
// surface; textDisabled, accentPrimaryText, accentSelection, indicatorModulation and the surface
// colours are not among them.
constexpr std::array<ColourRole, 13> contrastForegrounds { {
    ColourRole::textPrimary, ColourRole::textMuted, ColourRole::borderSubtle, ColourRole::borderFocus,
    ColourRole::accentPrimary, ColourRole::accentDisplay, ColourRole::accentBrand, ColourRole::accentSecondary,
    ColourRole::accentModRing, ColourRole::accentEmber, ColourRole::accentLive, ColourRole::semanticWarn,
    ColourRole::semanticError,
} };

// Version-1 colours: trimmed, one '#' removed, exactly six digits; anything
// else is skipped without a word.
std::optional<juce::Colour> v1Colour (const juce::var& value)
{
    if (value.isVoid())
        return std::nullopt;
    auto text = value.toString().trim();
    if (text.startsWithChar ('#'))
        text = text.substring (1);
    // Unlike colourFromText, eight digits are refused, so a version-1 file cannot carry alpha.
    if (text.length() != 6)
        return std::nullopt;
    return juce::Colour (0xff000000u | (static_cast<juce::uint32> (text.getHexValue32()) & 0x00ffffffu));
}

bool hasV1Keys (const juce::var& root)
{
    // Any one of these three keys at the top level makes the text version 1, whatever else it
    // holds; text that fails to parse never counts.
    return isJsonObject (root)
        && (root.hasProperty ("bgGround") || root.hasProperty ("bgSurface") || root.hasProperty ("accentPrimary"));
}

// Body text needs 4.5, the subtle border 2.0 and every other foreground 3.0.
float minimumFor (ColourRole foreground)
{
    if (foreground == ColourRole::textPrimary || foreground == ColourRole::textMuted)
        return 4.5f;
    if (foreground == ColourRole::borderSubtle)
        return 2.0f;
    return 3.0f;
}

std::optional<ContrastFailure> failureOf (const Theme& theme, ColourRole foreground, ColourRole background,
                                          float minimum)
{
    // As painted: a colour's alpha lets the background show through it.
    const auto ratio = paintedContrastRatio (theme.colour (foreground), theme.colour (background));
    // A ratio exactly at the minimum passes.
    if (ratio >= minimum)
        return std::nullopt;
    return ContrastFailure { foreground, background, ratio, minimum };
}

juce::String describe (const ContrastFailure& failure)
{
    // Role names come from colourRoleName, so messages use the tokens theme files use as keys.
    return describeContrastFailure (colourRoleName (failure.foreground), colourRoleName (failure.background), failure);
}

ThemeParseResult parseVersioned (const juce::String& jsonText, bool version3)
{
    ThemeParseResult result;
    // hasTheme is set even when reading stops early; the message tells callers it did, and the
    // theme is left as far as reading got.
    result.hasTheme = true;

    const auto root = parseSafely (jsonText);
    if (! isJsonObject (root))
    {
        result.message = version3 ? "Theme v3 must be a JSON object." : "Theme v2 must be a JSON object.";
        return result;
    }

    auto& theme = result.theme;
    // Starts from the full default theme, so every role and surface has a value before the file's
    // entries are laid over it.
    makeDefaultTheme (theme);
    readIdentity (root, theme);

    const auto colours = root.getProperty ("colors", {});
    // Version 2 refuses a file without a colors object; version 3 may omit it and keeps the
    // defaults.
    if (! version3 && ! isJsonObject (colours))
    {
        result.message = "Theme v2 requires a colors object.";
        return result;
    }

    // Marks the colour roles the file set itself, which decides below whether the derived colours
    // replace them.
    std::array<bool, colour_roles::count> given {};
    if (isJsonObject (colours))
    {
        const auto defaults = makeDefaultTheme();
        for (int index = 0; index < colour_roles::count; ++index)
        {
            const auto role = static_cast<ColourRole> (index);
            const auto token = colourRoleName (role);
            const auto value = colours.getProperty (token, {});
            const auto text = value.isVoid() ? juce::String() : value.toString();

            // A missing, null or empty colour: v2 writes the default's colour, v3 keeps what the
            // theme holds; neither marks the role as given.
            if (text.isEmpty())
            {
                if (! version3)
                    theme.colours[role] = defaults.colour (role);
                continue;
            }

            const auto colour = colourFromText (text);
            if (! colour)
            {
                // The first unreadable colour ends reading, with a message naming its token, such
                // as "Invalid colour role: text.primary" in version 3.
                result.message = (version3 ? "Invalid colour role: " : "Missing or invalid colour role: ") + token;
                return result;
            }
            theme.colours[role] = *colour;
            given[static_cast<size_t> (role)] = true;
        }
    }

    // Surfaces are read before the lifted colour is derived, because readableLiftedSurface looks
    // at the command surface's fill role.
    readSurfaces (root, theme);
    // The defaults of these two suit the default dark theme only.
    const auto givesLifted = given[ColourRole::surfaceLifted];
    if (! givesLifted)
        theme.colours[ColourRole::surfaceLifted] = readableLiftedSurface (theme);
    if (! given[ColourRole::indicatorModulation])
        theme.colours[ColourRole::indicatorModulation] = readableModulationIndicator (theme);

    // A derived lifted colour is spared the rules that use it as a background; a given one is held
    // to them. On failure the theme is still returned alongside the message.
    result.contrastFailure = theme.firstContrastFailure (givesLifted);
    if (result.contrastFailure)
        result.message = describe (*result.contrastFailure);
    return result;
}

struct V1Key
{
    const char* key;
    ColourRole role;
};

// Version-1 key for each role; "accentModRing" appears twice and sets both accentSecondary and
// accentModRing, and "textTertiary" feeds textMuted. surfaceLifted and indicatorModulation have no
// version-1 key.
constexpr std::array<V1Key, 20> v1Keys { {
    { "bgGround", ColourRole::surfaceBase },
    { "bgSurface", ColourRole::surfaceRaised },
    { "bgSurface2", ColourRole::surfaceOverlay },
    { "bgPanel", ColourRole::surfacePanel },
    { "borderHair", ColourRole::borderSubtle },
    { "borderFocus", ColourRole::borderFocus },
    { "textPrimary", ColourRole::textPrimary },
    { "textTertiary", ColourRole::textMuted },
    { "textDisabled", ColourRole::textDisabled },
    { "accentPrimary", ColourRole::accentPrimary },
    { "accentDisplay", ColourRole::accentDisplay },
    { "accentPrimaryText", ColourRole::accentPrimaryText },
    { "accentBrand", ColourRole::accentBrand },
    { "accentModRing", ColourRole::accentSecondary },
    { "accentModRing", ColourRole::accentModRing },
    { "accentSelection", ColourRole::accentSelection },
    { "accentEmber", ColourRole::accentEmber },
    { "accentLive", ColourRole::accentLive },
    { "semanticWarn", ColourRole::semanticWarn },
    { "semanticError", ColourRole::semanticError },
} };
} // namespace

JsonTextCheck checkJsonText (const juce::String& text)
{
    // Size is checked first, so an oversized text is never walked.
    if (text.getNumBytesAsUTF8() > maxJsonBytes)
        return JsonTextCheck::tooLarge;

    bool shallow = true;
    // The assignment leaves shallow false when the callback ends the walk, so the first bracket
    // past depth 32 decides: 33 nested '[' give tooDeep.
    walkBrackets (text, [&shallow] (int depth, juce::String::CharPointerType) { return shallow = depth <= maxJsonDepth; });
    return shallow ? JsonTextCheck::safe : JsonTextCheck::tooDeep;
}

bool isSafeJsonText (const juce::String& text) { return checkJsonText (text) == JsonTextCheck::safe; }

bool parseJsonStrictly (const juce::String& text, juce::var& result, int& stoppedAtLine)
{
    // Outputs are reset first, so a false answer leaves result void and stoppedAtLine at 0 unless
    // a line is found.
    result = juce::var();
    stoppedAtLine = 0;
    if (text.trim().isEmpty() || ! isSafeJsonText (text))
        return false;

    // Counts lines of the text without trailing whitespace: "{\n}\n\n" trims to "{\n}", one
    // newline, so lastLine is 2; reported lines are clamped to it.
    const auto lastLine = text.trimEnd().retainCharacters ("\n").length() + 1;
    if (const auto parsed = juce::JSON::parse (text, result); parsed.failed())
    {
        result = juce::var();
        // The framework writes "line:column: error: ...". Text that ends too
        // early it reports where the open bracket began; reading stopped at
        // the end.
        const auto error = parsed.getErrorMessage();
        // From "3:7: error: ..." this takes 3; a message without a leading number gives 0, which
        // leaves stoppedAtLine at 0 unless it is the EOF case.
        const auto line = error.upToFirstOccurrenceOf (":", false, false).getIntValue();
        if (error.contains ("Unexpected EOF"))
            stoppedAtLine = lastLine;
        else if (line > 0)
            stoppedAtLine = std::min (line, lastLine);
        return false;
    }

    // Finds where the top-level value closes: the first bracket that brings the depth back to 0,
    // with end just past it.
    auto end = text.getCharPointer();
    walkBrackets (text, [&end] (int depth, juce::String::CharPointerType after)
    {
        if (depth == 0)
            end = after;
        return depth != 0;
    });
    // Anything but whitespace after that point fails, reported on the line where it starts; text
    // with no brackets, such as a bare number, keeps end at its start and so fails too.
    if (const auto rest = end.findEndOfWhitespace(); ! rest.isEmpty())
    {
        result = juce::var();
        stoppedAtLine = lineAt (text, rest);
        return false;
    }
    return true;
}

ThemeParseResult loadThemeJson (juce::String jsonText)
{
    // Parsed here only to read the schema; the chosen reader parses the text again itself.
    const auto root = parseSafely (jsonText);
    if (! isJsonObject (root))
        return { Theme {}, "Theme must be a JSON object.", true, std::nullopt };

    // Only the exact schema "skelda.theme.v3" selects version 3; a missing, v2 or unknown schema
    // is read as version 2.
    if (root.getProperty ("schema", {}).toString() == schemaV3)
        return parseThemeV3 (jsonText);
    return parseThemeV2 (jsonText);
}

ThemeParseResult parseThemeV2 (juce::String jsonText) { return parseVersioned (jsonText, false); }
ThemeParseResult parseThemeV3 (juce::String jsonText) { return parseVersioned (jsonText, true); }

SurfaceStyle parseSurfaceStyle (juce::var surfaceObject, SurfaceStyle current)
{
    // A non-object entry, such as a string or an array, gives back the current style unchanged and
    // unclamped.
    if (! isJsonObject (surfaceObject))
        return current;

    auto style = current;
    const auto readRole = [&surfaceObject] (const char* key, ColourRole& field)
    {
        // A missing or unknown token leaves the field as it was; non-string values go through
        // toString and are matched the same way.
        if (const auto role = colourRoleForName (surfaceObject.getProperty (key, {}).toString()))
            field = *role;
    };
    const auto readNumber = [&surfaceObject] (const char* key, float& field)
    {
        if (const auto number = finiteNumber (surfaceObject.getProperty (key, {})))
            field = *number;
    };

    readRole ("fill", style.fill);
    readRole ("border", style.border);
    if (const auto level = shadowLevelForName (surfaceObject.getProperty ("shadow", {}).toString()))
        style.shadow = *level;
    readNumber ("radius", style.radius);
    readNumber ("stroke", style.stroke);
    readNumber ("topLift", style.topLift);
    readNumber ("bottomShade", style.bottomShade);
    readNumber ("midPoint", style.midPoint);
    readNumber ("highlightAlpha", style.highlightAlpha);
    // Only a key that is present changes recessed; its value goes through the framework's bool
    // conversion, so an explicit null gives false.
    if (surfaceObject.hasProperty ("recessed"))
        style.recessed = static_cast<bool> (surfaceObject.getProperty ("recessed", {}));

    // Kept values are clamped too: the result as a whole must be paintable.
    style.radius = std::clamp (style.radius, 0.0f, 32.0f);
    style.stroke = std::clamp (style.stroke, 0.0f, 4.0f);
    style.topLift = std::clamp (style.topLift, 0.0f, 0.2f);
    style.bottomShade = std::clamp (style.bottomShade, 0.0f, 0.4f);
    // Example: midPoint 1.0 becomes 0.95, radius 40 becomes 32, and a negative stroke becomes 0.
    style.midPoint = std::clamp (style.midPoint, 0.05f, 0.95f);
    style.highlightAlpha = std::clamp (style.highlightAlpha, 0.0f, 0.6f);
    return style;
}

// Relative luminance as in the sRGB and WCAG definition: each channel is linearised, then weighted
// 0.2126, 0.7152 and 0.0722. Alpha is ignored; white gives 1 and black 0.
float relativeLuminance (juce::Colour colour)
{
    const auto linear = [] (juce::uint8 byte)
    {
        const auto c = static_cast<float> (byte) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear (colour.getRed()) + 0.7152f * linear (colour.getGreen())
         + 0.0722f * linear (colour.getBlue());
}

juce::String describeContrastFailure (const juce::String& foreground, const juce::String& background,
                                      const ContrastFailure& failure)
{
    return foreground + " on " + background + " contrast " + juce::String (static_cast<double> (failure.ratio), 2)
         + " below " + juce::String (static_cast<double> (failure.minimum), 1);
}

bool Theme::checkContrast (ColourRole foreground, ColourRole background, float minimum, juce::String& message) const
{
    // As in validateContrast, message is written only on failure, so a passing check keeps the
    // caller's text.
    const auto failure = failureOf (*this, foreground, background, minimum);
    if (failure)
        message = describe (*failure);
    return ! failure;
}

std::optional<ContrastFailure> Theme::firstContrastFailure (bool checkLiftedSurface) const
{
    // Three passes in a fixed order, stopping at the first failure: the 13 foregrounds on each
    // base surface at their minimumFor, then text and the subtle border on every surface role's
    // fill, then accent text on the primary accent.
    constexpr std::array<ColourRole, 5> backgrounds { { ColourRole::surfaceBase, ColourRole::surfaceRaised,
                                                        ColourRole::surfacePanel, ColourRole::surfaceOverlay,
                                                        ColourRole::surfaceLifted } };
    for (const auto background : backgrounds)
    {
        // Only this pass skips surfaceLifted; a surface role whose fill is surfaceLifted is still
        // checked in the next pass.
        if (background == ColourRole::surfaceLifted && ! checkLiftedSurface)
            continue;
        for (const auto foreground : contrastForegrounds)
            if (auto failure = failureOf (*this, foreground, background, minimumFor (foreground)))
                return failure;
    }

    for (int index = 0; index < surface_roles::count; ++index)
    {
        // surface() answers the default style for roles the theme lacks, so all 14 surface roles
        // are checked.
        const auto fill = surface (static_cast<SurfaceRole> (index)).fill;
        for (const auto& [foreground, minimum] : { std::pair { ColourRole::textPrimary, 4.5f },
                                                   std::pair { ColourRole::textMuted, 4.5f },
                                                   std::pair { ColourRole::borderSubtle, 2.0f } })
            if (auto failure = failureOf (*this, foreground, fill, minimum))
                return failure;
    }

    return failureOf (*this, ColourRole::accentPrimaryText, ColourRole::accentPrimary, 4.5f);
}

bool Theme::validateContrast (juce::String& message) const
{
    const auto failure = firstContrastFailure();
    if (failure)
        message = describe (*failure);
    return ! failure;
}

juce::Colour readableLiftedSurface (const Theme& theme)
{
    const auto lifted = theme.colour (ColourRole::surfaceLifted);
    const auto fillRole = theme.surface (SurfaceRole::controlCommand).fill;
    // A command surface that rests on the lifted colour itself shows no hover
    // in any colour: its own rules judge it.
    if (fillRole == ColourRole::surfaceLifted)
        return lifted;

    // The command fill as paintedOver black gives it, so comparisons see one fixed colour whatever
    // its alpha.
    const auto fill = paintedOver (theme.colour (fillRole), juce::Colours::black);
    const auto text = theme.colour (ColourRole::textPrimary);
    const auto reads = [text] (juce::Colour c) { return paintedContrastRatio (text, c) >= readableTextContrast; };
    const auto apart = [fill] (juce::Colour c) { return contrastRatio (c, fill) >= liftedApartFromFill; };
    // The theme's own lifted colour is kept when primary text reads on it and it stands at least
    // 1.15 apart from the command fill.
    if (reads (lifted) && apart (lifted))
        return lifted;

    const auto opaqueText = paintedOver (text, fill);
    // Black when the text is lighter than the fill, white otherwise, so moving that way raises the
    // text's contrast.
    const auto awayFromText = relativeLuminance (opaqueText) > relativeLuminance (fill) ? juce::Colours::black
                                                                                       : juce::Colours::white;
    std::optional<juce::Colour> farthest;
    // Steps 1% at a time from the fill: first toward the text, stopping once text no longer reads,
    // then toward the away colour, skipping unreadable steps. The first step that reads and stands
    // apart wins; failing that, the readable step farthest from the fill; failing that, the
    // original lifted colour.
    for (const auto towardText : { true, false })
        for (int step = 1; step <= 100; ++step)
        {
            const auto target = towardText ? opaqueText : awayFromText;
            const auto candidate = fill.interpolatedWith (target, static_cast<float> (step) / 100.0f);
            if (! reads (candidate))
            {
                if (towardText)
                    break; // it only gets worse from here
                continue;
            }
            if (apart (candidate))
                return candidate;
            if (! farthest || contrastRatio (candidate, fill) > contrastRatio (*farthest, fill))
                farthest = candidate;
        }
    return farthest.value_or (lifted);
}

juce::Colour readableModulationIndicator (const Theme& theme)
{
    // Falls back to the primary text colour when the indicator is below 3.0 on any one of the four
    // base surfaces; the fallback itself is not measured.
    const auto indicator = theme.colour (ColourRole::indicatorModulation);
    for (const auto surface : { ColourRole::surfaceBase, ColourRole::surfaceRaised, ColourRole::surfaceOverlay,
                                ColourRole::surfacePanel })
        if (paintedContrastRatio (indicator, theme.colour (surface)) < modulationIndicatorContrast)
            return theme.colour (ColourRole::textPrimary);
    return indicator;
}

// Unparseable or unsafe text never counts as version 1.
bool isLegacyV1Theme (juce::String jsonText) { return hasV1Keys (parseSafely (jsonText)); }

juce::String themeFileKeyForColour (const juce::String& jsonText, ColourRole role)
{
    // Answers the key the file itself used for a role, or an empty string when the file does not
    // set it.
    const auto root = parseSafely (jsonText);
    if (hasV1Keys (root))
    {
        // The first entry with this role and a readable six-digit value wins, so accentSecondary
        // and accentModRing both answer "accentModRing"; a version-1 file's colors object is never
        // consulted.
        for (const auto& entry : v1Keys)
            if (entry.role == role && v1Colour (root.getProperty (entry.key, {})))
                return entry.key;
        return {};
    }

    const auto colours = root.getProperty ("colors", {});
    const auto token = colourRoleName (role);
    // Any non-empty value counts, whether or not it is a valid colour.
    if (isJsonObject (colours) && colours.getProperty (token, {}).toString().isNotEmpty())
        return token;
    return {};
}

juce::String migrateV1Theme (juce::String jsonText, juce::String* error)
{
    const auto root = parseSafely (jsonText);
    if (! isJsonObject (root))
    {
        if (error != nullptr)
            *error = "Theme v1 must be a JSON object.";
        return {};
    }

    // Roles the file leaves out or gives unreadably keep the default dark theme's colours.
    auto theme = makeDefaultTheme();
    for (const auto& entry : v1Keys)
        if (const auto colour = v1Colour (root.getProperty (entry.key, {})))
            theme.colours[entry.role] = *colour;

    // Unlike textOr this does not trim, so a value of only spaces is kept as it is.
    const auto textOrFallback = [&root] (const char* key, const char* fallback)
    {
        const auto value = root.getProperty (key, {});
        const auto text = value.isVoid() ? juce::String() : value.toString();
        return text.isNotEmpty() ? text : juce::String (fallback);
    };

    auto* colours = new juce::DynamicObject();
    for (int index = 0; index < colour_roles::count; ++index)
    {
        const auto role = static_cast<ColourRole> (index);
        // No version-1 key sets these two: the reader derives them to suit
        // the file's colours.
        if (role == ColourRole::surfaceLifted || role == ColourRole::indicatorModulation)
            continue;
        const auto c = theme.colour (role);
        // Alpha is dropped and the digits zero-padded: 0xff00a0ff gives "a0ff", then "#00A0FF".
        colours->setProperty (colourRoleName (role),
                              "#" + juce::String::toHexString (static_cast<int> (c.getARGB() & 0x00ffffffu))
                                        .paddedLeft ('0', 6)
                                        .toUpperCase());
    }

    auto* object = new juce::DynamicObject();
    // Always written as version 2 with a dark variant, whatever the version-1 file held.
    object->setProperty ("schema", schemaV2);
    object->setProperty ("id", textOrFallback ("id", "migrated"));
    object->setProperty ("displayName", textOrFallback ("displayName", "Migrated Theme"));
    object->setProperty ("variant", "dark");
    // Each DynamicObject is owned by the reference-counting var that holds it, so neither is
    // deleted by hand.
    object->setProperty ("colors", juce::var (colours));

    if (error != nullptr)
        error->clear();
    // On success any earlier error text is cleared; the JSON comes out on one line, with up to 15
    // decimal places.
    return juce::JSON::toString (juce::var (object), true, 15);
}

} // namespace skelda::widgets
