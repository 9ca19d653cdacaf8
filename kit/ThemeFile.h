#pragma once

#include "kit/Theme.h"

namespace skelda::widgets
{

// What every theme reader answers. An empty message means the theme was read
// completely and passed the contrast rules; hasTheme is set on every return,
// errors included, so only the message tells success.
struct ThemeParseResult
{
    Theme theme;
    juce::String message;
    bool hasTheme = false;
    // Set when the message is a failed contrast rule.
    std::optional<ContrastFailure> contrastFailure;
};

// Whether the text is small enough and shallow enough for the framework's
// recursive JSON parser: at most 256 KiB of UTF-8 and at most 32 levels of
// brackets outside strings. Size is checked first, so a reader can tell a
// file that is merely too large from one it cannot read. Run it (or
// isSafeJsonText) before parsing any text from outside.
enum class JsonTextCheck
{
    safe,
    tooLarge,
    tooDeep,
};
JsonTextCheck checkJsonText (const juce::String& text);
bool isSafeJsonText (const juce::String& text);

// The framework's parser, held to JSON for text from outside: it takes
// neither empty text nor anything but white space after the top-level value.
// On failure `stoppedAtLine` is the 1-based line where reading stopped (0
// for empty text, or text isSafeJsonText refuses, which is not parsed).
bool parseJsonStrictly (const juce::String& text, juce::var& result, int& stoppedAtLine);

// Reads schema version 3 when "schema" is "skelda.theme.v3", else version 2.
ThemeParseResult loadThemeJson (juce::String jsonText);
ThemeParseResult parseThemeV2 (juce::String jsonText);
ThemeParseResult parseThemeV3 (juce::String jsonText);

// Overlays the keys of a surface object on a style, then clamps the result.
SurfaceStyle parseSurfaceStyle (juce::var surfaceObject, SurfaceStyle current);

// WCAG 2 relative luminance in single precision; alpha is ignored.
float relativeLuminance (juce::Colour colour);

// The hover fill of the command kinds that reads on a theme (one whose file
// gives none, or one built from another palette): the theme's surface.lifted
// where text.primary reads on it (4.5:1) and it stands 1.15:1 apart from the
// command surface's resting fill. Otherwise the fill moved toward the text (a
// dark theme's hover lightens, a light one's deepens), or else away from it,
// just far enough to meet both; where no colour meets both, the one farthest
// from the fill that keeps the text readable.
juce::Colour readableLiftedSurface (const Theme& theme);

// The modulation indicator for a theme whose file gives none: the theme's
// own where it shows at 3:1 on surface.base, surface.raised, surface.overlay
// and surface.panel, else its text.primary.
juce::Colour readableModulationIndicator (const Theme& theme);

// Version-1 files are recognised by their own colour keys.
bool isLegacyV1Theme (juce::String jsonText);

// The key of a theme file that set a colour role: its version-1 key, or the
// role's token in "colors". Empty when the role kept the default colour.
juce::String themeFileKeyForColour (const juce::String& jsonText, ColourRole role);

// The version-2 text (one line) of a version-1 file; empty with an error
// when the text is not a JSON object. The error, when given, is cleared on
// success.
juce::String migrateV1Theme (juce::String jsonText, juce::String* error);

} // namespace skelda::widgets
