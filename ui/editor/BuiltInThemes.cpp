/*
 * Turns the built-in theme tables into live palettes: a theme is found by id, its dark or light
 * table is made opaque colours, and the result is installed with setPalette.
 */
#include "ui/editor/BuiltInThemes.h"

namespace velmora::ui
{

ThemePalette themePaletteFrom (const BuiltInPalette& palette)
{
    ThemePalette result;
    // Table entries carry no alpha, so each is forced opaque: 0x1a2b3c becomes 0xff1a2b3c.
    for (size_t i = 0; i < palette.size(); ++i)
        result.colours[i] = juce::Colour (0xff000000u | palette[i]);
    return result;
}

const BuiltInTheme* findBuiltInTheme (const juce::String& id)
{
    // Linear scan; the first theme with a matching id wins, and the pointer refers into the static
    // table.
    for (const auto& theme : kBuiltInThemes)
        if (id == theme.id)
            return &theme;
    return nullptr;
}

bool applyBuiltInTheme (const juce::String& id, bool dark)
{
    const auto* theme = findBuiltInTheme (id);
    // Presets and older settings may name a theme "untitled": it shows as the first.
    if (theme == nullptr && id == "untitled")
        theme = &kBuiltInThemes.front();
    // An unknown id leaves the current palette untouched and reports false.
    if (theme == nullptr)
        return false;

    setPalette (themePaletteFrom (dark ? theme->dark : theme->light));
    return true;
}

} // namespace velmora::ui
