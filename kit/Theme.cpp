/*
 * Builds the default dark theme from constant tables, holds the process-wide current theme, and
 * converts role enums to and from their string tokens. Colour and surface lookups fall back to a
 * separately built default theme when the current theme lacks a role, so a partial theme still
 * paints. Shadow lookups have no such fallback and give an empty ShadowSpec. The token tables are
 * searched linearly in both directions. currentTheme returns a mutable static whose contents
 * replaceWith swaps out, so references to it stay valid.
 */
#include "kit/Theme.h"

#include <array>
#include <cstdint>

namespace skelda::widgets
{
namespace
{
// The role is held as an int so that one pair of templates serves colour roles, surface roles and
// shadow levels.
struct RoleToken
{
    int role;
    const char* token;
};

// A token is found by the first matching row, so within one table each token must be distinct for
// the name lookup to give back the same role.
constexpr std::array<RoleToken, colour_roles::count> colourTokens { {
    { ColourRole::surfaceBase,         "surface.base" },
    { ColourRole::surfaceRaised,       "surface.raised" },
    { ColourRole::surfacePanel,        "surface.panel" },
    { ColourRole::surfaceOverlay,      "surface.overlay" },
    { ColourRole::surfaceLifted,       "surface.lifted" },
    { ColourRole::borderSubtle,        "border.subtle" },
    { ColourRole::borderFocus,         "border.focus" },
    { ColourRole::textPrimary,         "text.primary" },
    { ColourRole::textMuted,           "text.muted" },
    { ColourRole::textDisabled,        "text.disabled" },
    { ColourRole::accentPrimary,       "accent.primary" },
    { ColourRole::accentDisplay,       "accent.display" },
    { ColourRole::accentPrimaryText,   "accent.primaryText" },
    { ColourRole::accentBrand,         "accent.brand" },
    { ColourRole::accentSecondary,     "accent.secondary" },
    { ColourRole::accentSelection,     "accent.selection" },
    { ColourRole::accentModRing,       "accent.modRing" },
    { ColourRole::indicatorModulation, "indicator.modulation" },
    { ColourRole::accentEmber,         "accent.ember" },
    { ColourRole::accentLive,          "accent.live" },
    { ColourRole::semanticWarn,        "semantic.warn" },
    { ColourRole::semanticError,       "semantic.error" },
} };

constexpr std::array<RoleToken, surface_roles::count> surfaceTokens { {
    { SurfaceRole::appCanvas,            "app.canvas" },
    { SurfaceRole::railHeader,           "rail.header" },
    { SurfaceRole::railFooter,           "rail.footer" },
    { SurfaceRole::surfaceCard,          "surface.card" },
    { SurfaceRole::surfaceCardRaised,    "surface.cardRaised" },
    { SurfaceRole::surfaceControl,       "surface.control" },
    { SurfaceRole::surfaceControlActive, "surface.controlActive" },
    { SurfaceRole::controlValue,         "control.value" },
    { SurfaceRole::controlToggle,        "control.toggle" },
    { SurfaceRole::controlChoice,        "control.choice" },
    { SurfaceRole::controlCommand,       "control.command" },
    { SurfaceRole::surfaceDisplayWell,   "surface.displayWell" },
    { SurfaceRole::surfacePopup,         "surface.popup" },
    { SurfaceRole::surfaceOverlay,       "surface.overlay" },
} };

constexpr std::array<RoleToken, shadow_levels::count> shadowNames { {
    { ShadowLevel::none, "none" },
    { ShadowLevel::sm,   "sm" },
    { ShadowLevel::md,   "md" },
    { ShadowLevel::lg,   "lg" },
} };

// A linear scan. A role with no row gives an empty string.
template <std::size_t n>
juce::String nameOf (const std::array<RoleToken, n>& table, int role)
{
    for (const auto& row : table)
        if (row.role == role)
            return row.token;
    return {};
}

// Matches tokens exactly and case-sensitively through juce::String equality; an unknown token
// gives nullopt.
template <std::size_t n>
std::optional<int> roleOf (const std::array<RoleToken, n>& table, const juce::String& token)
{
    for (const auto& row : table)
        if (token == row.token)
            return row.role;
    return std::nullopt;
}

// The default dark theme, one row per role.
struct ColourRow
{
    ColourRole role;
    std::uint8_t r, g, b;
};

// juce::Colour (r, g, b) is opaque, so every default colour has alpha 255.
constexpr std::array<ColourRow, colour_roles::count> defaultColours { {
    { ColourRole::surfaceBase,          30,  43,  39 },
    { ColourRole::surfaceRaised,        26,  47,  50 },
    { ColourRole::surfacePanel,         15,  22,  17 },
    { ColourRole::surfaceOverlay,       34,  62,  68 },
    { ColourRole::surfaceLifted,        33,  65,  73 },
    { ColourRole::borderSubtle,         89, 137, 150 },
    { ColourRole::borderFocus,         215, 255,  56 },
    { ColourRole::textPrimary,         247, 245, 221 },
    { ColourRole::textMuted,           187, 215, 219 },
    { ColourRole::textDisabled,        168, 187, 193 },
    { ColourRole::accentPrimary,       200, 245,   0 },
    { ColourRole::accentDisplay,       154, 187,  41 },
    { ColourRole::accentPrimaryText,    30,  43,  39 },
    { ColourRole::accentBrand,         200, 245,   0 },
    { ColourRole::accentSecondary,      85, 185, 255 },
    { ColourRole::accentSelection,      26,  39,   0 },
    { ColourRole::accentModRing,        85, 185, 255 },
    { ColourRole::indicatorModulation, 235, 252, 252 },
    { ColourRole::accentEmber,         255, 122,  25 },
    { ColourRole::accentLive,          255,  60, 118 },
    { ColourRole::semanticWarn,        255, 178,  62 },
    { ColourRole::semanticError,       255,  94, 107 },
} };

struct ShadowRow
{
    ShadowLevel level;
    // Packed as 0xAARRGGBB and passed straight to juce::Colour.
    std::uint32_t argb;
    int radius, offsetX, offsetY;
    float opacity;
};

// The none row has a zero colour and zero opacity, so a shadow of that level draws nothing
// visible.
constexpr std::array<ShadowRow, shadow_levels::count> defaultShadows { {
    { ShadowLevel::none, 0x00000000,  0, 0,  0, 0.0f },
    { ShadowLevel::sm,   0xff000000,  8, 0,  2, 0.18f },
    { ShadowLevel::md,   0xff000000, 16, 0,  6, 0.22f },
    { ShadowLevel::lg,   0xff000000, 28, 0, 12, 0.28f },
} };

struct SurfaceRow
{
    SurfaceRole role;
    SurfaceStyle style;
};

using C = ColourRole;
using S = ShadowLevel;

// Columns follow the SurfaceStyle fields in the order the header line names them. Only the display
// well is recessed, and it has no lift, shade or highlight.
constexpr std::array<SurfaceRow, surface_roles::count> defaultSurfaces { {
    //                                   fill                 border            shadow radius stroke topLift bottomShade midPoint highlight recessed
    { SurfaceRole::appCanvas,            { C::surfaceBase,     C::borderSubtle, S::none, 0.0f, 0.0f, 0.012f, 0.02f,  0.58f, 0.0f,  false } },
    { SurfaceRole::railHeader,           { C::surfaceRaised,   C::borderSubtle, S::none, 0.0f, 0.0f, 0.03f,  0.026f, 0.56f, 0.0f,  false } },
    { SurfaceRole::railFooter,           { C::surfaceRaised,   C::borderSubtle, S::none, 0.0f, 0.0f, 0.018f, 0.032f, 0.42f, 0.0f,  false } },
    { SurfaceRole::surfaceCard,          { C::surfaceRaised,   C::borderSubtle, S::none, 8.0f, 0.0f, 0.045f, 0.095f, 0.5f,  0.18f, false } },
    { SurfaceRole::surfaceCardRaised,    { C::surfaceRaised,   C::borderSubtle, S::sm,   8.0f, 1.0f, 0.06f,  0.082f, 0.48f, 0.22f, false } },
    { SurfaceRole::surfaceControl,       { C::surfaceOverlay,  C::borderSubtle, S::none, 4.0f, 1.0f, 0.04f,  0.075f, 0.48f, 0.1f,  false } },
    { SurfaceRole::surfaceControlActive, { C::accentSelection, C::borderFocus,  S::none, 4.0f, 1.0f, 0.03f,  0.045f, 0.48f, 0.2f,  false } },
    { SurfaceRole::controlValue,         { C::surfaceOverlay,  C::borderSubtle, S::none, 2.0f, 1.0f, 0.026f, 0.09f,  0.42f, 0.06f, false } },
    { SurfaceRole::controlToggle,        { C::surfaceRaised,   C::borderSubtle, S::none, 4.0f, 1.0f, 0.05f,  0.055f, 0.52f, 0.14f, false } },
    { SurfaceRole::controlChoice,        { C::surfaceOverlay,  C::borderSubtle, S::none, 2.0f, 1.0f, 0.018f, 0.068f, 0.46f, 0.08f, false } },
    { SurfaceRole::controlCommand,       { C::surfaceOverlay,  C::borderSubtle, S::none, 4.0f, 1.0f, 0.06f,  0.07f,  0.5f,  0.16f, false } },
    { SurfaceRole::surfaceDisplayWell,   { C::surfacePanel,    C::borderSubtle, S::none, 4.0f, 1.0f, 0.0f,   0.0f,   0.5f,  0.0f,  true } },
    { SurfaceRole::surfacePopup,         { C::surfaceRaised,   C::borderSubtle, S::lg,   8.0f, 1.0f, 0.07f,  0.07f,  0.46f, 0.24f, false } },
    { SurfaceRole::surfaceOverlay,       { C::surfaceOverlay,  C::borderSubtle, S::md,   8.0f, 1.0f, 0.05f,  0.065f, 0.5f,  0.18f, false } },
} };

// Built once: every lookup that misses answers from it.
const Theme& defaultTheme()
{
    // A function-local static, built once on first use. It is separate from currentTheme's object,
    // so replacing the current theme never changes the fallback.
    static const Theme theme = makeDefaultTheme();
    return theme;
}
} // namespace

// Looks in this theme first, then the default theme. A role found in neither gives juce::Colour(),
// which is transparent black.
juce::Colour Theme::colour (ColourRole role) const
{
    if (const auto found = colours.find (role); found != colours.end())
        return found->second;

    const auto& fallback = defaultTheme().colours;
    const auto found = fallback.find (role);
    return found != fallback.end() ? found->second : juce::Colour();
}

// Unlike colour and surface, there is no default-theme fallback here. A missing level gives a
// value-initialised ShadowSpec.
ShadowSpec Theme::shadow (ShadowLevel level) const
{
    const auto found = shadows.find (level);
    return found != shadows.end() ? found->second : ShadowSpec {};
}

// Same two-step lookup as colour; a role found in neither gives a default SurfaceStyle.
SurfaceStyle Theme::surface (SurfaceRole role) const
{
    if (const auto found = surfaces.find (role); found != surfaces.end())
        return found->second;

    const auto& fallback = defaultTheme().surfaces;
    const auto found = fallback.find (role);
    return found != fallback.end() ? found->second : SurfaceStyle {};
}

// Assigns into the existing object, so references from currentTheme() stay valid and read the new
// contents on their next call.
void Theme::replaceWith (Theme other)
{
    *this = std::move (other);
}

// The maps are cleared first so that roles set by an earlier theme do not survive into the
// default.
void makeDefaultTheme (Theme& theme)
{
    theme.id = "skelda.dark";
    theme.displayName = "Skelda Dark";
    theme.dark = true;
    theme.colours.clear();
    theme.shadows.clear();
    theme.surfaces.clear();

    for (const auto& row : defaultColours)
        theme.colours[row.role] = juce::Colour (row.r, row.g, row.b);

    for (const auto& row : defaultShadows)
        theme.shadows[row.level] = { juce::Colour (row.argb), row.radius, row.offsetX, row.offsetY, row.opacity };

    for (const auto& row : defaultSurfaces)
        theme.surfaces[row.role] = row.style;
}

// Value form of the overload above, used to initialise both function-local statics.
Theme makeDefaultTheme()
{
    Theme theme;
    makeDefaultTheme (theme);
    return theme;
}

// Starts as the default theme. Since it is mutable, every painter reading it sees a replacement at
// its next call.
Theme& currentTheme()
{
    static Theme theme = makeDefaultTheme();
    return theme;
}

// Reads the current theme on every call; nothing is cached.
juce::Colour themeColour (ColourRole role) { return currentTheme().colour (role); }

juce::String colourRoleName (ColourRole role) { return nameOf (colourTokens, role); }
juce::String surfaceRoleName (SurfaceRole role) { return nameOf (surfaceTokens, role); }
juce::String shadowLevelName (ShadowLevel level) { return nameOf (shadowNames, level); }

// Converts the stored int back to the enum. Any token not in the table gives nullopt.
std::optional<ColourRole> colourRoleForName (const juce::String& token)
{
    if (const auto role = roleOf (colourTokens, token))
        return static_cast<ColourRole> (*role);
    return std::nullopt;
}

std::optional<SurfaceRole> surfaceRoleForName (const juce::String& token)
{
    if (const auto role = roleOf (surfaceTokens, token))
        return static_cast<SurfaceRole> (*role);
    return std::nullopt;
}

std::optional<ShadowLevel> shadowLevelForName (const juce::String& name)
{
    if (const auto level = roleOf (shadowNames, name))
        return static_cast<ShadowLevel> (*level);
    return std::nullopt;
}

} // namespace skelda::widgets
