/*
 * Builds colours from the palette tables: each base colour is made opaque, each derived colour
 * copies the base colour its rule names with the rule's alpha, and kStartupPalette joins both,
 * base first, each tagged with its token.
 */
#include "processor/PaletteDefaults.h"

#include <cstring>

namespace velmora
{

int paletteBaseIndex (const char* token) noexcept
{
    // Exact, case-sensitive; the first match wins.
    for (size_t i = 0; i < kPaletteBaseColours.size(); ++i)
        if (std::strcmp (kPaletteBaseColours[i].token, token) == 0)
            return (int) i;
    return -1;
}

std::array<juce::Colour, kPaletteDerivedColours.size()>
    derivePaletteColours (const std::array<juce::Colour, kPaletteBaseColours.size()>& base)
{
    std::array<juce::Colour, kPaletteDerivedColours.size()> derived;
    for (size_t i = 0; i < derived.size(); ++i)
    {
        const auto& rule = kPaletteDerivedColours[i];
        const int source = paletteBaseIndex (rule.base);
        // A rule naming no base colour stops here in debug builds.
        jassert (source >= 0);
        // E.g. control.valueBg: control.fill 0x0D2A2F at alpha 184 gives ARGB 0xB80D2A2F.
        derived[i] = base[(size_t) source].withAlpha (rule.alpha);
    }
    return derived;
}

const std::array<PaletteColour, kPaletteBaseColours.size() + kPaletteDerivedColours.size()> kStartupPalette = [] {
    std::array<juce::Colour, kPaletteBaseColours.size()> base;
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = juce::Colour (0xff000000u | kPaletteBaseColours[i].rgb);
    const auto derived = derivePaletteColours (base);

    std::array<PaletteColour, kPaletteBaseColours.size() + kPaletteDerivedColours.size()> palette {};
    for (size_t i = 0; i < base.size(); ++i)
        palette[i] = { kPaletteBaseColours[i].token, base[i] };
    for (size_t i = 0; i < derived.size(); ++i)
        palette[base.size() + i] = { kPaletteDerivedColours[i].token, derived[i] };
    return palette;
}();

} // namespace velmora
