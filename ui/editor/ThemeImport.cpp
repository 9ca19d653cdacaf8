/*
 * Reads, checks and installs user theme files of two kinds. Kit themes, recognised by schema, a
 * colors object or legacy text, go to the kit's loader. Token themes are read key by key over the
 * built-in dark palette. readThemeFileText caps the file size. installThemeJson then checks the
 * text, parses it strictly and branches: the kit branch ends in installKitTheme, and the token
 * branch ends in validateTokenTheme, which builds a palette, runs every contrast and distance rule
 * through PaletteChecker and calls setPalette only when all pass. buildThemeTemplateJson writes
 * the live palette in the same section-and-key shape that tokenColourIn reads.
 */
#include "ui/editor/ThemeImport.h"

#include "common/RegularFile.h"

#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/KitThemeBridge.h"
#include "ui/editor/PaletteAdjust.h"

#include <cmath>

namespace velmora::ui
{
namespace
{
using namespace palette_tokens;

// Every text colour is checked on all five surfaces; bgSurface3 gets only the two text checks (see
// validatePalette).
constexpr std::array kBackgrounds { bgGround, bgSurface, bgSurface2, bgSurface3, bgPanel };

// Thirteen source colours: each must read on the surfaces, and each of the 78 pairs must stay a
// minimum OKLab distance apart.
constexpr std::array kSources { sourceVelocity, sourceKeyTrack, sourceModWheel, sourceAftertouch, sourceLfo,
                                sourceDcwA,     sourceDcwB,     sourceFilterEnv, sourceAmpEnv,    sourceMacro1,
                                sourceMacro2,   sourceMacro3,   sourceMacro4 };

// Every colour that marks something on a surface must read against it.
constexpr std::array kMarksOnSurfaces { borderFocus, accentPrimary, accentDisplay, accentBrand, accentModRing,
                                        accentEmber, accentLive,    semanticWarn,  semanticError };

// One contrast requirement: the ratio of foreground painted on background must reach minimum.
struct PairRule
{
    PaletteToken foreground;
    PaletteToken background;
    float minimum;
};

// The surfaces a modulated value's text and a knob's modulation ring are
// drawn on.
constexpr std::array kIndicatorBackgrounds { bgGround, bgSurface, bgSurface2, bgPanel, controlFill };
// Used both by indicatorReads and by validatePalette, so the fallback decision and the final check
// apply the same bar.
constexpr float kIndicatorContrast = 3.0f;

// Text on fills needs 4.5; borders and values on a control fill need only 2.0 or 3.0.
constexpr std::array<PairRule, 6> kPairRules { {
    { accentPrimaryText, accentSelection, 4.5f },
    { controlText, controlFill, 4.5f },
    { controlText, controlFillActive, 4.5f },
    { controlBorder, controlFill, 2.0f },
    { controlBorderHover, controlFill, 3.0f },
    { controlValue, controlFill, 3.0f },
} };

// The sections that make text a token theme; "indicator" alone does not.
constexpr std::array kTokenSections { "bg", "border", "text", "accent", "semantic", "source", "control" };
// The template's sections, in the order it writes them.
constexpr std::array kTemplateSections { "bg", "border", "text", "accent", "indicator", "semantic", "source", "control" };

// 256 KiB, the limit the tooLarge message names.
constexpr int kMaxThemeFileBytes = 256 * 1024;
// Shared by the kit loader's unsafe-text refusal and by every refusal that is not about size.
constexpr const char* kUnparsedMessage = "Theme JSON could not be parsed.";

using skelda::widgets::ColourRole;

// A kit role's colour as the user knows it: the file's own key that set it,
// else the template's name for it.
juce::String nameInThemeFile (const juce::String& jsonText, ColourRole role)
{
    // Prefers the key the user's own file used for this role, so messages point at text the user
    // wrote.
    if (auto key = skelda::widgets::themeFileKeyForColour (jsonText, role); key.isNotEmpty())
        return key;
    // The template names text on an accent otherwise than the palette fills
    // it: its accent.primaryText.
    if (role == ColourRole::accentPrimaryText)
        return paletteTokenName (accentPrimaryText);
    if (const auto token = paletteTokenForKitRole (role))
        return paletteTokenName (*token);
    return skelda::widgets::colourRoleName (role);
}

// The framework's var calls an array an object too; a JSON object is what
// carries named members.
bool isJsonObject (const juce::var& value) { return value.getDynamicObject() != nullptr; }

// Token names are "section.key": a name "x.y" gives section "x" and key "y"; for a name with no
// dot, the section is the whole name and the key is empty.
juce::String sectionOf (int token) { return paletteTokenName (token).upToFirstOccurrenceOf (".", false, false); }
juce::String keyOf (int token) { return paletteTokenName (token).fromFirstOccurrenceOf (".", false, false); }

// RRGGBB or AARRGGBB with an optional '#'; non-hex characters are skipped as
// the framework's hex reader does. Alpha is dropped: token colours paint
// opaque, as the appearance adjustments make the texts and surfaces anyway.
std::optional<juce::Colour> readTokenColour (const juce::var& value)
{
    auto text = value.toString().trim();
    if (text.startsWithChar ('#'))
        text = text.substring (1);
    // The length is checked after the '#' is stripped: "#1a2b3c" leaves six characters and passes,
    // while "#abc" is refused.
    if (text.length() != 6 && text.length() != 8)
        return std::nullopt;
    // Six digits parse to 0x001a2b3c with a zero alpha byte, so forcing 0xff is what makes the
    // colour visible; eight digits lose their alpha the same way.
    return juce::Colour ((juce::uint32) text.getHexValue32()).withAlpha ((juce::uint8) 0xff);
}

// Euclidean distance in OKLab space, where a larger number means two colours look further apart.
float oklabDistance (juce::Colour first, juce::Colour second)
{
    const auto a = toOkLab (first), b = toOkLab (second);
    return (float) std::sqrt ((a.L - b.L) * (a.L - b.L) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

// True only if the indicator reaches kIndicatorContrast against all five indicator backgrounds.
bool indicatorReads (const ThemePalette& palette)
{
    return std::all_of (kIndicatorBackgrounds.begin(), kIndicatorBackgrounds.end(), [&palette] (PaletteToken background)
                        { return paintedContrastRatio (palette[indicatorModulation], palette[background])
                                 >= kIndicatorContrast; });
}

// Collects every failing rule rather than stopping at the first, so the user sees all problems in
// one pass.
class PaletteChecker
{
public:
    explicit PaletteChecker (const ThemePalette& p) : palette (p) {}

    void contrast (PaletteToken foreground, PaletteToken background, float minimum)
    {
        const auto ratio = (float) paintedContrastRatio (palette[foreground], palette[background]);
        if (ratio >= minimum)
            return;
        const auto pair = paletteTokenName (foreground) + " on " + paletteTokenName (background);
        // The issue keeps a short pair label, the full message, and the measured and required
        // values.
        fail ({ pair, pair + " contrast " + juce::String (ratio, 2) + " below " + juce::String (minimum, 1), ratio,
                minimum });
    }

    void distance (PaletteToken first, PaletteToken second, float minimum)
    {
        const auto measured = oklabDistance (palette[first], palette[second]);
        if (measured >= minimum)
            return;
        const auto a = paletteTokenName (first), b = paletteTokenName (second);
        fail ({ a + " vs " + b,
                a + " and " + b + " perceptual distance " + juce::String (measured, 3) + " below "
                    + juce::String (minimum, 3),
                measured, minimum });
    }

    // Moves the result out, so it is called once, after all checks.
    PaletteCheckResult finish()
    {
        if (result.ok)
            result.summary = "Theme palette passed validation.";
        else
        {
            const auto count = (int) result.issues.size();
            // With three failures, the summary is the first failure's message followed by " (3
            // issues)".
            result.summary = result.issues.front().message + " (" + juce::String (count) + " issue"
                           + (count == 1 ? "" : "s") + ")";
        }
        return std::move (result);
    }

private:
    void fail (PaletteIssue issue)
    {
        result.ok = false;
        result.issues.push_back (std::move (issue));
    }

    const ThemePalette& palette;
    PaletteCheckResult result;
};
} // namespace

bool isKitThemeJson (const juce::var& json, const juce::String& jsonText)
{
    // An object with a kit schema prefix or a colors object is a kit theme; anything else,
    // including non-object JSON, falls back to the kit's legacy-text test.
    if (isJsonObject (json))
    {
        if (json.getProperty ("schema", {}).toString().startsWith ("skelda.theme."))
            return true;
        if (isJsonObject (json.getProperty ("colors", {})))
            return true;
    }
    return skelda::widgets::isLegacyV1Theme (jsonText);
}

std::optional<skelda::widgets::ThemeParseResult> loadKitThemeJson (const juce::String& jsonText,
                                                                   juce::String& message)
{
    // Text the kit deems unsafe is refused before any migration or parse.
    if (! skelda::widgets::isSafeJsonText (jsonText))
    {
        message = kUnparsedMessage;
        return std::nullopt;
    }

    auto text = jsonText;
    // Legacy themes are converted to the current form first; any migration error ends the load
    // with that error.
    if (skelda::widgets::isLegacyV1Theme (text))
    {
        juce::String migrationError;
        text = skelda::widgets::migrateV1Theme (text, &migrationError);
        if (migrationError.isNotEmpty())
        {
            message = migrationError;
            return std::nullopt;
        }
    }

    // The kit sets its result flag on every return, so the message alone says
    // whether the theme is usable.
    auto result = skelda::widgets::loadThemeJson (text);
    // Names the failing roles from the user's original text, not the migrated text, so the message
    // uses keys the user will find in the file.
    if (const auto& failure = result.contrastFailure)
        result.message = skelda::widgets::describeContrastFailure (nameInThemeFile (jsonText, failure->foreground),
                                                                   nameInThemeFile (jsonText, failure->background),
                                                                   *failure);
    // The caller's message is overwritten only when there is something to say.
    if (result.message.isNotEmpty())
        message = result.message;
    return result;
}

ThemeInstall installThemeJson (const juce::String& jsonText, juce::String& message)
{
    // An empty reason falls back to the generic unreadable message, so a refusal always comes with
    // text.
    const auto refuse = [&message] (const juce::String& why)
    {
        message = why.isNotEmpty() ? why : themeTextRefusalMessage (ThemeTextRefusal::unreadable);
        return ThemeInstall::refused;
    };

    // Size and depth are checked before parsing, so oversized text is never parsed.
    if (const auto refusal = checkThemeText (jsonText); refusal != ThemeTextRefusal::none)
        return refuse (themeTextRefusalMessage (refusal));

    juce::String why;
    const auto parsed = parseThemeJson (jsonText, why);
    if (! parsed)
        return refuse (why);

    if (isKitThemeJson (*parsed, jsonText))
    {
        const auto result = loadKitThemeJson (jsonText, why);
        // A message from either the out parameter or the result refuses the theme; the kit theme
        // is installed only when both are empty.
        if (! result.has_value() || result->message.isNotEmpty() || why.isNotEmpty())
            return refuse (why.isNotEmpty() ? why : result.has_value() ? result->message : juce::String());
        installKitTheme (result->theme);
        return ThemeInstall::kitTheme;
    }

    // On success, validateTokenTheme has already installed the palette.
    if (! validateTokenTheme (*parsed, &why))
        return refuse (why);
    return ThemeInstall::tokenTheme;
}

std::optional<juce::var> parseThemeJson (const juce::String& jsonText, juce::String& message)
{
    juce::var json;
    int line = 0;
    // On failure, line is the line where parsing stopped, or 0 if unknown.
    if (skelda::widgets::parseJsonStrictly (jsonText, json, line))
        return json;

    message = "Theme file is not valid JSON";
    // This yields one of three messages: "…: it is empty.", "…: parsing stopped at line N." or "…
    // JSON.".
    if (jsonText.trim().isEmpty())
        message << ": it is empty.";
    else if (line > 0)
        message << ": parsing stopped at line " << line << ".";
    else
        message << ".";
    return std::nullopt;
}

std::optional<juce::Colour> tokenColourIn (const juce::var& json, PaletteToken token)
{
    // A missing or non-object section, a missing key and a malformed value all give nullopt, so a
    // bad entry leaves the default colour in place.
    const auto section = json.getProperty (sectionOf (token), {});
    if (! isJsonObject (section))
        return std::nullopt;
    const auto* object = section.getDynamicObject();
    const juce::Identifier key (keyOf (token));
    if (! object->hasProperty (key))
        return std::nullopt;
    return readTokenColour (object->getProperty (key));
}

ThemePalette readTokenPalette (const juce::var& json)
{
    // Tokens below baseCount start from the first built-in theme's dark palette and take any
    // colour the file supplies; later tokens are not read from the file here.
    auto palette = themePaletteFrom (kBuiltInThemes.front().dark);
    for (int token = 0; token < baseCount; ++token)
        if (const auto colour = tokenColourIn (json, (PaletteToken) token))
            palette[(PaletteToken) token] = *colour;

    // The dark theme's near-white indicator vanishes on light surfaces: a
    // theme that gives none gets its own text colour where that one fails.
    if (! tokenColourIn (json, indicatorModulation) && ! indicatorReads (palette))
        palette[indicatorModulation] = palette[textPrimary];
    return palette;
}

// The indicator is checked only when the file set it; otherwise readTokenPalette already chose it.
PaletteCheckResult validatePalette (const ThemePalette& palette, bool checkIndicator)
{
    PaletteChecker check (palette);

    for (const auto background : kBackgrounds)
    {
        check.contrast (textPrimary, background, 4.5f);
        check.contrast (textSecondary, background, 4.5f);
        // bgSurface3 skips the hairline, mark and source checks.
        if (background == bgSurface3)
            continue;
        check.contrast (borderHair, background, 2.0f);
        for (const auto mark : kMarksOnSurfaces)
            check.contrast (mark, background, 3.0f);
        for (const auto source : kSources)
            check.contrast (source, background, 3.0f);
    }

    for (const auto& rule : kPairRules)
        check.contrast (rule.foreground, rule.background, rule.minimum);

    if (checkIndicator)
        for (const auto background : kIndicatorBackgrounds)
            check.contrast (indicatorModulation, background, kIndicatorContrast);

    // Checks all 78 unordered pairs of the 13 sources, each pair once.
    for (size_t i = 0; i < kSources.size(); ++i)
        for (size_t j = i + 1; j < kSources.size(); ++j)
            check.distance (kSources[i], kSources[j], 0.03f);

    // Error and warning colours must stay distinguishable from the primary accent.
    check.distance (semanticError, accentPrimary, 0.05f);
    check.distance (semanticWarn, accentPrimary, 0.05f);
    return check.finish();
}

bool validateTokenTheme (const juce::var& json, juce::String* message)
{
    const auto report = [message] (const juce::String& text)
    {
        if (message != nullptr)
            *message = text;
        return false;
    };

    if (! isJsonObject (json))
        return report ("Theme JSON must be an object.");

    // At least one token section must be an object.
    const bool hasSection = std::any_of (kTokenSections.begin(), kTokenSections.end(),
                                         [&json] (const char* name) { return isJsonObject (json.getProperty (name, {})); });
    if (! hasSection)
        return report ("Theme JSON must use Velmora token sections or Skelda theme roles.");

    const auto palette = readTokenPalette (json);
    const auto check = validatePalette (palette, tokenColourIn (json, indicatorModulation).has_value());
    if (! check.ok)
        return report (check.summary);

    // The palette is installed only after every check has passed.
    setPalette (palette);
    return true;
}

juce::String buildThemeTemplateJson()
{
    const auto& live = Palette::live();
    // Writes lower-case RRGGBB without alpha, e.g. "#1a2b3c", a six-digit form readTokenColour
    // reads back.
    const auto hex = [&live] (int token) { return "#" + live[(PaletteToken) token].toDisplayString (false).toLowerCase(); };

    // rootVar takes reference-counted ownership of root, and each section is owned by root through
    // its var, so nothing is deleted by hand.
    auto* root = new juce::DynamicObject();
    juce::var rootVar (root);
    root->setProperty ("name", "Custom");
    for (const auto* name : kTemplateSections)
    {
        auto* section = new juce::DynamicObject();
        root->setProperty (name, juce::var (section));
        for (int token = 0; token < count; ++token)
        {
            const bool derived = token >= baseCount;
            // Base tokens go under their own section; every token from baseCount on goes into
            // "control" under its key.
            if (derived ? juce::String (name) != "control" : sectionOf (token) != name)
                continue;
            section->setProperty (keyOf (token), hex (token));
        }
    }
    return juce::JSON::toString (rootVar, true);
}

ThemeTextRefusal checkThemeText (const juce::String& jsonText)
{
    switch (skelda::widgets::checkJsonText (jsonText))
    {
        case skelda::widgets::JsonTextCheck::safe:
            return ThemeTextRefusal::none;
        case skelda::widgets::JsonTextCheck::tooLarge:
            return ThemeTextRefusal::tooLarge;
        case skelda::widgets::JsonTextCheck::tooDeep:
            // Too-deep text and any other result not handled above become unreadable.
            break;
    }
    return ThemeTextRefusal::unreadable;
}

juce::String themeTextRefusalMessage (ThemeTextRefusal refusal)
{
    // A valid theme that is only too large must not be called broken.
    return refusal == ThemeTextRefusal::tooLarge ? "Theme file is larger than 256 KiB."
                                                 : kUnparsedMessage;
}

std::optional<juce::String> readThemeFileText (const juce::File& file, ThemeTextRefusal* refusal)
{
    // Reset first, so a caller sees none on success.
    if (refusal != nullptr)
        *refusal = ThemeTextRefusal::none;
    const auto refuse = [refusal] (ThemeTextRefusal why) -> std::optional<juce::String>
    {
        if (refusal != nullptr)
            *refusal = why;
        return std::nullopt;
    };

    if (! isRegularFile (file))
        return refuse (ThemeTextRefusal::unreadable);

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return refuse (ThemeTextRefusal::unreadable);

    juce::MemoryBlock data;
    // Reads at most one byte past the limit, so a 262145-byte read proves the file is too large
    // without loading all of it.
    if (stream.readIntoMemoryBlock (data, kMaxThemeFileBytes + 1) > (size_t) kMaxThemeFileBytes)
        return refuse (ThemeTextRefusal::tooLarge);

    auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    // The same text check the install path uses, so a file that passes here is not refused later
    // for size or depth.
    if (const auto why = checkThemeText (text); why != ThemeTextRefusal::none)
        return refuse (why);
    return text;
}

} // namespace velmora::ui
