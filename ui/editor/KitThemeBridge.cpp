/*
 * Bridges the product palette and the kit's theme in both directions. `rebuildKitThemeFromPalette`
 * pushes palette tokens into a fresh default kit theme through one table. `setPaletteFromKitTheme`
 * pulls kit roles back into palette tokens through a second table where several tokens share a
 * role, then sets two blended tokens and recomputes the derived ones. `installKitTheme` runs the
 * pull and then makes the theme current.
 */
#include "ui/editor/KitThemeBridge.h"

#include "kit/ThemeFile.h"
#include "ui/editor/Palette.h"

#include <array>

namespace velmora::ui
{

namespace
{
using skelda::widgets::ColourRole;

// One pairing of a kit colour role with a palette token. The tables read it in opposite
// directions.
struct KitRoleFromToken
{
    ColourRole role;
    PaletteToken token;
};

// clang-format off
// The modulation indicator follows the palette too: the default theme's
// near-white value text vanished on every light variant.
constexpr std::array<KitRoleFromToken, 21> kKitRolesFromPalette { {
    { ColourRole::surfaceBase,       PaletteToken::bgGround },
    { ColourRole::surfaceRaised,     PaletteToken::bgSurface },
    { ColourRole::surfacePanel,      PaletteToken::bgPanel },
    { ColourRole::surfaceOverlay,    PaletteToken::bgSurface2 },
    { ColourRole::borderSubtle,      PaletteToken::borderHair },
    { ColourRole::borderFocus,       PaletteToken::borderFocus },
    { ColourRole::textPrimary,       PaletteToken::textPrimary },
    { ColourRole::textMuted,         PaletteToken::textTertiary },
    { ColourRole::textDisabled,      PaletteToken::textDisabled },
    { ColourRole::accentPrimary,     PaletteToken::accentPrimary },
    { ColourRole::accentDisplay,     PaletteToken::accentDisplay },
    { ColourRole::accentPrimaryText, PaletteToken::bgGround },
    { ColourRole::accentBrand,       PaletteToken::accentBrand },
    { ColourRole::accentSecondary,   PaletteToken::accentModRing },
    { ColourRole::accentSelection,   PaletteToken::accentSelection },
    { ColourRole::accentModRing,     PaletteToken::accentModRing },
    { ColourRole::accentEmber,       PaletteToken::accentEmber },
    { ColourRole::accentLive,        PaletteToken::accentLive },
    { ColourRole::semanticWarn,      PaletteToken::semanticWarn },
    { ColourRole::semanticError,     PaletteToken::semanticError },
    { ColourRole::indicatorModulation, PaletteToken::indicatorModulation },
} };

// The tokens a kit role fills directly; control.fillActive and
// control.borderHover are blends and set apart. The modulation indicator
// follows the kit theme too: the one of the theme before would show instead.
constexpr std::array<KitRoleFromToken, 33> kPaletteFromKitRoles { {
    { ColourRole::surfaceBase,     PaletteToken::bgGround },
    { ColourRole::surfaceRaised,   PaletteToken::bgSurface },
    { ColourRole::surfaceOverlay,  PaletteToken::bgSurface2 },
    { ColourRole::surfacePanel,    PaletteToken::bgPanel },
    { ColourRole::borderSubtle,    PaletteToken::borderHair },
    { ColourRole::borderFocus,     PaletteToken::borderFocus },
    { ColourRole::textPrimary,     PaletteToken::textPrimary },
    { ColourRole::textMuted,       PaletteToken::textSecondary },
    { ColourRole::textMuted,       PaletteToken::textTertiary },
    { ColourRole::textDisabled,    PaletteToken::textDisabled },
    { ColourRole::accentPrimary,   PaletteToken::accentPrimary },
    { ColourRole::accentDisplay,   PaletteToken::accentDisplay },
    { ColourRole::textPrimary,     PaletteToken::accentPrimaryText },
    { ColourRole::accentBrand,     PaletteToken::accentBrand },
    { ColourRole::borderFocus,     PaletteToken::accentHero },
    { ColourRole::accentSelection, PaletteToken::accentSelection },
    { ColourRole::accentModRing,   PaletteToken::accentModRing },
    { ColourRole::indicatorModulation, PaletteToken::indicatorModulation },
    { ColourRole::accentEmber,     PaletteToken::accentEmber },
    { ColourRole::accentLive,      PaletteToken::accentLive },
    { ColourRole::semanticWarn,    PaletteToken::semanticWarn },
    { ColourRole::semanticError,   PaletteToken::semanticError },
    { ColourRole::textPrimary,     PaletteToken::sourceVelocity },
    { ColourRole::textMuted,       PaletteToken::sourceKeyTrack },
    { ColourRole::accentSecondary, PaletteToken::sourceModWheel },
    { ColourRole::accentLive,      PaletteToken::sourceAftertouch },
    { ColourRole::accentDisplay,   PaletteToken::sourceLfo },
    { ColourRole::accentModRing,   PaletteToken::sourceDcwA },
    { ColourRole::accentSecondary, PaletteToken::sourceDcwB },
    { ColourRole::surfaceOverlay,  PaletteToken::controlFill },
    { ColourRole::borderSubtle,    PaletteToken::controlBorder },
    { ColourRole::textPrimary,     PaletteToken::controlText },
    { ColourRole::accentDisplay,   PaletteToken::controlValue },
} };
// clang-format on
} // namespace

void rebuildKitThemeFromPalette()
{
    // Starting from the default theme means any role absent from the table keeps the default
    // colour.
    auto theme = skelda::widgets::makeDefaultTheme();
    for (const auto& entry : kKitRolesFromPalette)
        theme.colours[entry.role] = Palette::colour (entry.token);

    // The kit scales its shades and veils by this: a light palette kept the
    // default theme's dark flag, and its disabled controls turned into dark slabs.
    theme.dark = Palette::colour (PaletteToken::bgGround).getPerceivedBrightness()
               < Palette::colour (PaletteToken::textPrimary).getPerceivedBrightness();

    // The default hover lift is a dark teal: on a light ground it swallowed
    // the labels of every hovered command button.
    theme.colours[ColourRole::surfaceLifted] = skelda::widgets::readableLiftedSurface (theme);

    // The rebuilt theme is moved in, so the local is not used afterwards.
    skelda::widgets::currentTheme().replaceWith (std::move (theme));
}

// Searches only the palette-to-kit table and returns the first match. `surfaceLifted` is set from
// the palette indirectly and still answers nothing here.
std::optional<PaletteToken> paletteTokenForKitRole (ColourRole role)
{
    for (const auto& entry : kKitRolesFromPalette)
        if (entry.role == role)
            return entry.token;
    return std::nullopt;
}

void setPaletteFromKitTheme (const skelda::widgets::Theme& theme)
{
    auto& palette = Palette::live();
    // Every table entry writes its token. Several tokens read the same role, e.g. `textMuted`
    // fills both `textSecondary` and `textTertiary`.
    for (const auto& entry : kPaletteFromKitRoles)
        palette.setBaseColour (entry.token, theme.colour (entry.role));

    // Blends: active fill is the overlay surface brightened by 0.18. Hover border is the subtle
    // border moved 36% towards the display accent.
    palette.setBaseColour (PaletteToken::controlFillActive, theme.colour (ColourRole::surfaceOverlay).brighter (0.18f));
    palette.setBaseColour (PaletteToken::controlBorderHover,
                           theme.colour (ColourRole::borderSubtle)
                               .interpolatedWith (theme.colour (ColourRole::accentDisplay), 0.36f));
    // Comes last so derived tokens are computed from every newly set base colour.
    palette.recomputeDerived();
}

void installKitTheme (skelda::widgets::Theme theme)
{
    // The palette must read the theme before it is moved into the kit's current theme on the next
    // line.
    setPaletteFromKitTheme (theme);
    skelda::widgets::currentTheme().replaceWith (std::move (theme));
}

} // namespace velmora::ui
