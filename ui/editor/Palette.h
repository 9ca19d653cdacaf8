#pragma once

#include "processor/PaletteDefaults.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace velmora::ui
{

// Palette colours by index, so painting code reads them without a lookup by
// name. The first 42 are the base palette in the order themes list them; the
// last 16 are derived from those.
namespace palette_tokens
{
enum PaletteToken : int
{
    bgGround = 0,
    bgSurface,
    bgSurface2,
    bgSurface3,
    bgPanel,
    borderHair,
    borderFocus,
    textPrimary,
    textSecondary,
    textTertiary,
    textDisabled,
    accentPrimary,
    accentDisplay,
    accentPrimaryText,
    accentBrand,
    accentHero,
    accentSelection,
    accentModRing,
    indicatorModulation,
    accentEmber,
    accentLive,
    semanticWarn,
    semanticError,
    sourceVelocity,
    sourceKeyTrack,
    sourceModWheel,
    sourceAftertouch,
    sourceLfo,
    sourceDcwA,
    sourceDcwB,
    sourceFilterEnv,
    sourceAmpEnv,
    sourceMacro1,
    sourceMacro2,
    sourceMacro3,
    sourceMacro4,
    controlFill,
    controlFillActive,
    controlBorder,
    controlBorderHover,
    controlText,
    controlValue,
    // Derived.
    controlValueBg,
    controlValueBgActive,
    controlValueBorder,
    controlValueMark,
    controlToggleBg,
    controlToggleBgActive,
    controlToggleBorder,
    controlToggleMark,
    controlDropdownBg,
    controlDropdownBgActive,
    controlDropdownBorder,
    controlDropdownMark,
    controlButtonBg,
    controlButtonBgActive,
    controlButtonBorder,
    controlButtonMark,
};
constexpr int baseCount = 42;
constexpr int count = 58;
} // namespace palette_tokens
using palette_tokens::PaletteToken;

static_assert (palette_tokens::baseCount == (int) kPaletteBaseColours.size());
static_assert (palette_tokens::count == (int) kStartupPalette.size());

// The dotted name of a token ("bg.surface"); empty outside 0..57.
juce::String paletteTokenName (int token);
// The token of a dotted name, compared case-sensitively.
std::optional<PaletteToken> paletteTokenForName (const juce::String& name);

// The 42 base colours of a palette, in token order.
struct ThemePalette
{
    std::array<juce::Colour, palette_tokens::baseCount> colours;

    juce::Colour& operator[] (PaletteToken token) { return colours[(size_t) token]; }
    juce::Colour operator[] (PaletteToken token) const { return colours[(size_t) token]; }
    bool operator== (const ThemePalette&) const = default;
};

// The process-wide product palette that the editor, its panels and the pages
// paint from. Message thread only; only the theme operations write it.
class Palette
{
public:
    static Palette& live();
    // Shorthand for painting code: the live colour of a token.
    static juce::Colour colour (PaletteToken token) noexcept { return live()[token]; }
    // The same at an opacity that replaces the token's own: 1 paints a
    // translucent theme colour opaque.
    static juce::Colour colour (PaletteToken token, float alpha) noexcept { return live()[token].withAlpha (alpha); }

    juce::Colour operator[] (PaletteToken token) const noexcept { return colours[(size_t) token]; }
    ThemePalette base() const;

    // The base colours, then the derived ones recomputed from them.
    void setBase (const ThemePalette& base);
    // One base colour; the caller recomputes the derived ones when done.
    void setBaseColour (PaletteToken token, juce::Colour colour);
    void recomputeDerived();

private:
    Palette();
    std::array<juce::Colour, palette_tokens::count> colours;
};

// The live colour of a token of the themeable set; "transparent" gives
// transparent black, anything else (including the tokens outside that set)
// the fallback.
juce::Colour themeColourForToken (const juce::String& token, juce::Colour fallback);

// The first token of the themeable set whose live colour equals `colour` in
// all 32 bits; empty when none does. Components store it so that a later
// re-theme can recolour them.
juce::String tokenForColour (juce::Colour colour);

// Sets the 42 base colours and recomputes the derived ones.
void setPalette (const ThemePalette& palette);

} // namespace velmora::ui
