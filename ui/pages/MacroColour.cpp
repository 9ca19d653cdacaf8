/*
 * Maps a macro index to one of four palette accent colours, clamping any index outside 0..3 to the
 * nearest end.
 */
#include "ui/pages/MacroColour.h"

#include "ui/editor/Palette.h"

#include <array>

namespace velmora::ui::widgets
{

juce::Colour macroColour (int macro)
{
    constexpr std::array<PaletteToken, 4> tokens { PaletteToken::accentEmber, PaletteToken::accentModRing,
                                                   PaletteToken::accentDisplay, PaletteToken::accentLive };
    // Through the clamp, -1 gives the first token and 7 the last.
    return Palette::colour (tokens[(size_t) juce::jlimit (0, 3, macro)]);
}

} // namespace velmora::ui::widgets
