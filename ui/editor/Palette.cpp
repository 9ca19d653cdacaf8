/*
 * Holds the process-wide palette of 58 colours, starting from the start-up defaults, and maps
 * between tokens, their dotted names and colours. Theme code writes base colours through setBase
 * or setBaseColour; outside the constructor, only recomputeDerived writes the derived tail,
 * rebuilding it from the bases. Components read colours by name through themeColourForToken and
 * store names found by tokenForColour; both walk the same themeable list in the same order, so a
 * later re-theme finds the same token again.
 */
#include "ui/editor/Palette.h"

namespace velmora::ui
{

namespace
{
// The tokens a label or frame may be themed by, in lookup order: when several
// share a colour, the first one wins.
constexpr std::array<PaletteToken, 43> kThemeableTokens {
    PaletteToken::textPrimary,          PaletteToken::textSecondary,        PaletteToken::textTertiary,
    PaletteToken::textDisabled,         PaletteToken::bgGround,             PaletteToken::bgSurface,
    PaletteToken::bgSurface2,           PaletteToken::bgPanel,              PaletteToken::borderHair,
    PaletteToken::borderFocus,          PaletteToken::accentPrimary,        PaletteToken::accentDisplay,
    PaletteToken::accentPrimaryText,    PaletteToken::accentBrand,          PaletteToken::accentHero,
    PaletteToken::accentSelection,      PaletteToken::accentModRing,        PaletteToken::accentEmber,
    PaletteToken::accentLive,           PaletteToken::semanticWarn,         PaletteToken::semanticError,
    PaletteToken::controlFill,          PaletteToken::controlFillActive,    PaletteToken::controlBorder,
    PaletteToken::controlBorderHover,   PaletteToken::controlText,          PaletteToken::controlValue,
    PaletteToken::controlValueBg,       PaletteToken::controlValueBgActive, PaletteToken::controlValueBorder,
    PaletteToken::controlValueMark,     PaletteToken::controlToggleBg,      PaletteToken::controlToggleBgActive,
    PaletteToken::controlToggleBorder,  PaletteToken::controlToggleMark,    PaletteToken::controlDropdownBg,
    PaletteToken::controlDropdownBgActive, PaletteToken::controlDropdownBorder, PaletteToken::controlDropdownMark,
    PaletteToken::controlButtonBg,      PaletteToken::controlButtonBgActive, PaletteToken::controlButtonBorder,
    PaletteToken::controlButtonMark,
};

// The name kept for fully transparent colours; it is not a palette token, so both lookups handle
// it apart from the themeable list.
constexpr const char* kTransparentToken = "transparent";
} // namespace

juce::String paletteTokenName (int token)
{
    // Guards the array index: -1 or 58 gives an empty name rather than a read past the end of
    // kStartupPalette.
    if (token < 0 || token >= palette_tokens::count)
        return {};
    return kStartupPalette[(size_t) token].token;
}

std::optional<PaletteToken> paletteTokenForName (const juce::String& name)
{
    // Scans all 58 names, not only the themeable ones, so a source colour's name resolves here
    // too; a token's value is its index.
    for (int i = 0; i < palette_tokens::count; ++i)
        if (name == kStartupPalette[(size_t) i].token)
            return static_cast<PaletteToken> (i);
    return std::nullopt;
}

//==============================================================================
Palette::Palette()
{
    // Every colour, base and derived, starts at its start-up value, so painting works before any
    // theme is applied.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = kStartupPalette[i].colour;
}

Palette& Palette::live()
{
    // Built on first use; every later call returns the same instance.
    static Palette palette;
    return palette;
}

ThemePalette Palette::base() const
{
    ThemePalette result;
    // Only the first baseCount entries are copied; the derived tail is never part of a theme.
    std::copy_n (colours.begin(), result.colours.size(), result.colours.begin());
    return result;
}

void Palette::setBase (const ThemePalette& base)
{
    std::copy (base.colours.begin(), base.colours.end(), colours.begin());
    // The derived colours depend on the new bases, so they are rebuilt before anything paints from
    // them.
    recomputeDerived();
}

void Palette::setBaseColour (PaletteToken token, juce::Colour colour)
{
    // Indices from baseCount up are ignored, so a derived colour cannot be set directly.
    if (token >= 0 && token < palette_tokens::baseCount)
        colours[(size_t) token] = colour;
}

void Palette::recomputeDerived()
{
    // The start-up rule, except that a plain copy keeps the base's own alpha:
    // a theme may give a translucent control fill.
    for (size_t i = 0; i < kPaletteDerivedColours.size(); ++i)
    {
        const auto& rule = kPaletteDerivedColours[i];
        const auto source = colours[(size_t) paletteBaseIndex (rule.base)];
        // Derived colour i lives at baseCount + i. A rule alpha of 255 copies the base as it is,
        // so a theme's base with alpha 0x80 stays at 0x80; any other rule alpha replaces the
        // base's own, so 64 over an opaque base gives a colour at 64 of 255.
        colours[(size_t) palette_tokens::baseCount + i] = rule.alpha == 255 ? source : source.withAlpha (rule.alpha);
    }
}

//==============================================================================
juce::Colour themeColourForToken (const juce::String& token, juce::Colour fallback)
{
    // Checked before the list, so "transparent" always gives transparent black.
    if (token == kTransparentToken)
        return juce::Colour (0x00000000u);

    // Names outside kThemeableTokens, even valid palette names, fall through to the fallback.
    for (auto candidate : kThemeableTokens)
        if (token == kStartupPalette[(size_t) candidate].token)
            return Palette::colour (candidate);

    return fallback;
}

juce::String tokenForColour (juce::Colour colour)
{
    // List order settles ties: if textPrimary and controlText share a colour, textPrimary's name
    // is returned.
    for (auto candidate : kThemeableTokens)
        if (Palette::colour (candidate).getARGB() == colour.getARGB())
            return kStartupPalette[(size_t) candidate].token;

    // Reached only when no themeable colour matches, so a themeable token that is itself
    // transparent black is named in preference to "transparent".
    if (colour.getARGB() == 0u)
        return kTransparentToken;

    return {};
}

void setPalette (const ThemePalette& palette) { Palette::live().setBase (palette); }

} // namespace velmora::ui
