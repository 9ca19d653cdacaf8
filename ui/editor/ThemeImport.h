#pragma once

#include "kit/ThemeFile.h"
#include "ui/editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace velmora::ui
{

// One failed palette rule: the tokens it compares, its text and its numbers.
struct PaletteIssue
{
    juce::String pair;
    juce::String message;
    float value = 0.0f;
    float minimum = 0.0f;
};

struct PaletteCheckResult
{
    bool ok = true;
    juce::String summary;
    std::vector<PaletteIssue> issues;
};

// True when parsed theme text is one the kit reads (its schema, its "colors"
// object or its version-1 keys) rather than product token sections.
bool isKitThemeJson (const juce::var& json, const juce::String& jsonText);

// The kit's reader, after migrating a version-1 file. Empty (with `message`
// set) only when the text cannot be migrated or is unsafe to parse; a
// returned theme is usable only when its message is empty. A failed contrast
// rule names the file's own keys for its colours, or the template's names
// for colours the file left at their defaults.
std::optional<skelda::widgets::ThemeParseResult> loadKitThemeJson (const juce::String& jsonText,
                                                                   juce::String& message);

// Where theme text from outside went.
enum class ThemeInstall
{
    refused,
    kitTheme,   // the kit's current theme, and the palette follows it
    tokenTheme, // the palette only: its kit colours come from rebuildKitThemeFromPalette
};

// Theme text from outside read and checked as the settings panel imports it:
// the kit's schema (versions 1 to 3, its "colors" object or its version-1
// keys) or Velmora token sections. A theme refused changes nothing, and
// `message` says why in the words the import's toast shows.
ThemeInstall installThemeJson (const juce::String& jsonText, juce::String& message);

// Theme text from outside read as JSON. When it is none, nothing comes back
// and `message` says so: "not valid JSON", with the line where reading
// stopped.
std::optional<juce::var> parseThemeJson (const juce::String& jsonText, juce::String& message);

// The colour a token theme gives a token, when its section and key hold one.
std::optional<juce::Colour> tokenColourIn (const juce::var& json, PaletteToken token);

// The 42 base tokens of a token theme over the "dark" theme's dark variant.
// A theme that gives no indicator.modulation keeps that one where it shows
// (3:1) on the grounds, surfaces, panel and control fill, and otherwise
// takes its own text.primary.
ThemePalette readTokenPalette (const juce::var& json);
// The contrast and distinctness rules every palette must pass. The
// modulation indicator is held to its rule only where the theme gives it.
PaletteCheckResult validatePalette (const ThemePalette& palette, bool checkIndicator = true);
// Installs the theme's palette when it passes; otherwise writes why (when
// `message` is not null) and leaves the palette alone.
bool validateTokenTheme (const juce::var& json, juce::String* message);

// The live palette as a one-line token theme users can edit.
juce::String buildThemeTemplateJson();

// Why theme text from outside is kept from the JSON parser. A file that is
// only too large is told so; for everything else the file cannot be read.
enum class ThemeTextRefusal
{
    none,
    tooLarge,   // over 256 KiB
    unreadable, // not a regular file, cannot be opened, or nested too deep
};

ThemeTextRefusal checkThemeText (const juce::String& jsonText);
// What the toast says of a refusal.
juce::String themeTextRefusalMessage (ThemeTextRefusal refusal);

// The text of a theme file from outside: only a regular file of at most
// 256 KiB whose text is safe to hand to the JSON parser. Otherwise nothing,
// and `refusal` (when not null) says why.
std::optional<juce::String> readThemeFileText (const juce::File& file, ThemeTextRefusal* refusal = nullptr);

} // namespace velmora::ui
