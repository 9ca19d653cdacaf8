#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>

namespace skelda::widgets
{

// Roles cross the kit's interface as plain integers, so these are unscoped
// enumerations with fixed values. Each sits in a namespace of its own so that
// the colour role "surface.overlay" and the surface role of the same token
// stay apart: write ColourRole::surfaceOverlay, SurfaceRole::surfaceOverlay.
namespace colour_roles
{
enum ColourRole : int
{
    surfaceBase = 0,
    surfaceRaised = 1,
    surfacePanel = 2,
    surfaceOverlay = 3,
    surfaceLifted = 4,
    borderSubtle = 5,
    borderFocus = 6,
    textPrimary = 7,
    textMuted = 8,
    textDisabled = 9,
    accentPrimary = 10,
    accentDisplay = 11,
    accentPrimaryText = 12,
    accentBrand = 13,
    accentSecondary = 14,
    accentSelection = 15,
    accentModRing = 16,
    indicatorModulation = 17,
    accentEmber = 18,
    accentLive = 19,
    semanticWarn = 20,
    semanticError = 21,
};
constexpr int count = 22;
} // namespace colour_roles
using colour_roles::ColourRole;

namespace surface_roles
{
enum SurfaceRole : int
{
    appCanvas = 0,
    railHeader = 1,
    railFooter = 2,
    surfaceCard = 3,
    surfaceCardRaised = 4,
    surfaceControl = 5,
    surfaceControlActive = 6,
    controlValue = 7,
    controlToggle = 8,
    controlChoice = 9,
    controlCommand = 10,
    surfaceDisplayWell = 11,
    surfacePopup = 12,
    surfaceOverlay = 13,
};
constexpr int count = 14;
} // namespace surface_roles
using surface_roles::SurfaceRole;

namespace shadow_levels
{
enum ShadowLevel : int
{
    none = 0,
    sm = 1,
    md = 2,
    lg = 3,
};
constexpr int count = 4;
} // namespace shadow_levels
using shadow_levels::ShadowLevel;

// A drop shadow: one flat translucent shape, grown by radius / 4 on each side.
struct ShadowSpec
{
    juce::Colour colour;
    int radius = 0;
    int offsetX = 0;
    int offsetY = 0;
    float opacity = 0.0f;
};

// How a surface role is painted (see SurfacePainter.h).
struct SurfaceStyle
{
    ColourRole fill = ColourRole::surfaceRaised;
    ColourRole border = ColourRole::borderSubtle;
    ShadowLevel shadow = ShadowLevel::none;
    float radius = 4.0f;
    float stroke = 0.0f;         // outline width, 0 = no outline
    float topLift = 0.0f;        // brightening of the top of the body gradient
    float bottomShade = 0.0f;    // darkening of its bottom
    float midPoint = 0.5f;       // where the unaltered fill sits, 0..1 from the top
    float highlightAlpha = 0.0f; // opacity of the 2 px top band, 0 = none
    bool recessed = false;       // a sunken well instead of a raised body
};

// One readability rule a theme fails: foreground on background, the ratio
// measured and the minimum.
struct ContrastFailure
{
    ColourRole foreground;
    ColourRole background;
    float ratio = 0.0f;
    float minimum = 0.0f;
};

// The colours, surfaces and shadows every kit control paints with. A role
// missing from a map answers the default theme's value (shadows answer
// nothing), so a partial theme is always complete to its readers.
struct Theme
{
    juce::String id { "skelda.dark" };
    juce::String displayName { "Skelda Dark" };
    bool dark = true;
    std::map<ColourRole, juce::Colour> colours;
    std::map<ShadowLevel, ShadowSpec> shadows;
    std::map<SurfaceRole, SurfaceStyle> surfaces;

    juce::Colour colour (ColourRole role) const;
    ShadowSpec shadow (ShadowLevel level) const;
    SurfaceStyle surface (SurfaceRole role) const;

    // Takes over the whole record. Nobody is notified: the caller repaints.
    void replaceWith (Theme other);

    // The readability rules every loaded theme is held to (ThemeFile.cpp).
    // The first failing rule writes its message and answers false; when all
    // pass the message is left alone.
    bool validateContrast (juce::String& message) const;
    bool checkContrast (ColourRole foreground, ColourRole background, float minimum, juce::String& message) const;
    // The rule validateContrast reports, for callers that name the colours
    // their own way; nothing when every rule passes. Without
    // checkLiftedSurface the surface rules leave surface.lifted out: a theme
    // file that gives none has one made to read (readableLiftedSurface).
    std::optional<ContrastFailure> firstContrastFailure (bool checkLiftedSurface = true) const;
};

// "text.primary on surface.base contrast 1.00 below 4.5", with the two
// colours named as given.
juce::String describeContrastFailure (const juce::String& foreground, const juce::String& background,
                                      const ContrastFailure& failure);

// Fills the theme with the built-in dark theme "skelda.dark".
void makeDefaultTheme (Theme& theme);
Theme makeDefaultTheme();

// The process-wide theme every kit control reads at paint time. Message
// thread only after its first use.
Theme& currentTheme();

// A role's colour in the current theme: what kit painters fill and draw with.
juce::Colour themeColour (ColourRole role);

// Token names, as theme files use them as keys. Unknown values give an empty
// string; unknown tokens give nothing. Matching is exact and case-sensitive.
juce::String colourRoleName (ColourRole role);
std::optional<ColourRole> colourRoleForName (const juce::String& token);
juce::String surfaceRoleName (SurfaceRole role);
std::optional<SurfaceRole> surfaceRoleForName (const juce::String& token);
juce::String shadowLevelName (ShadowLevel level);
std::optional<ShadowLevel> shadowLevelForName (const juce::String& name);

} // namespace skelda::widgets
