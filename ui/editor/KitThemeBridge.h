#pragma once

#include "kit/Theme.h"
#include "ui/editor/Palette.h"

#include <optional>

namespace velmora::ui
{

// Replaces the kit's current theme by the default theme with its colour roles
// taken from the live palette, so kit widgets follow the product theme.
void rebuildKitThemeFromPalette();

// The palette token a kit role takes its colour from when the kit theme is
// rebuilt from the palette; nothing for a role left at the default theme's.
std::optional<PaletteToken> paletteTokenForKitRole (skelda::widgets::ColourRole role);

// Fills the palette's tokens from a kit theme's colour roles (a role the
// theme lacks answers the default theme's colour) and recomputes the derived
// tokens. Tokens the kit has no role for keep their colours.
void setPaletteFromKitTheme (const skelda::widgets::Theme& theme);

// A kit theme file's road: the palette follows it, and it becomes the kit's
// current theme as it is.
void installKitTheme (skelda::widgets::Theme theme);

} // namespace velmora::ui
