/*
 * Holds the product's SVG icons as embedded byte arrays indexed by `IconKind`. `loadIcon` turns
 * one into a white `Drawable`, and a single `IconCache`, built on first use with `loadIcon` as its
 * loader, serves every painter and draw call. The table's order must match the `IconKind`
 * numbering.
 */
#include "ui/editor/IconSet.h"

#include "BinaryData.h"
#include "VelmoraAssets.h"

#include <array>

namespace velmora::ui
{

namespace
{
// Pointer to the embedded SVG bytes and their length.
struct EmbeddedIcon
{
    const char* data;
    int size;
};

// By kind. The brand mark is the named resource's own array.
const std::array<EmbeddedIcon, kNumIconKinds> kEmbeddedIcons { {
    { VelmoraAssets::search_svg, VelmoraAssets::search_svgSize },
    { VelmoraAssets::settings_svg, VelmoraAssets::settings_svgSize },
    { VelmoraAssets::save_svg, VelmoraAssets::save_svgSize },
    { VelmoraAssets::x_svg, VelmoraAssets::x_svgSize },
    { VelmoraAssets::chevronleft_svg, VelmoraAssets::chevronleft_svgSize },
    { VelmoraAssets::chevronright_svg, VelmoraAssets::chevronright_svgSize },
    { VelmoraAssets::chevrondown_svg, VelmoraAssets::chevrondown_svgSize },
    { VelmoraAssets::menu_svg, VelmoraAssets::menu_svgSize },
    { VelmoraAssets::play_svg, VelmoraAssets::play_svgSize },
    { VelmoraAssets::pause_svg, VelmoraAssets::pause_svgSize },
    { VelmoraAssets::skipback_svg, VelmoraAssets::skipback_svgSize },
    { VelmoraAssets::skipforward_svg, VelmoraAssets::skipforward_svgSize },
    { VelmoraAssets::dice5_svg, VelmoraAssets::dice5_svgSize },
    { VelmoraAssets::shuffle_svg, VelmoraAssets::shuffle_svgSize },
    { VelmoraAssets::refreshccw_svg, VelmoraAssets::refreshccw_svgSize },
    { VelmoraAssets::folderopen_svg, VelmoraAssets::folderopen_svgSize },
    { VelmoraAssets::trash_svg, VelmoraAssets::trash_svgSize },
    { VelmoraAssets::copy_svg, VelmoraAssets::copy_svgSize },
    { VelmoraAssets::link2_svg, VelmoraAssets::link2_svgSize },
    { VelmoraAssets::pencilline_svg, VelmoraAssets::pencilline_svgSize },
    { VelmoraAssets::info_svg, VelmoraAssets::info_svgSize },
    { VelmoraAssets::trianglealert_svg, VelmoraAssets::trianglealert_svgSize },
    { BinaryData::icon_svg, BinaryData::icon_svgSize },
} };

// Every icon becomes pure white, the one colour the kit tints.
std::unique_ptr<juce::Drawable> loadIcon (int kind)
{
    // A kind outside the table gives no icon rather than an out-of-range read.
    if (kind < 0 || kind >= kNumIconKinds)
        return nullptr;

    const auto& icon = kEmbeddedIcons[(size_t) kind];
    // A missing or empty resource yields no icon.
    if (icon.data == nullptr || icon.size <= 0)
        return nullptr;

    // Both `currentColor` and the literal fill `#DBED56` become white so the cache's tint applies.
    // Other colours in an SVG are left as they are, and the replacement is case-sensitive.
    auto text = juce::String::fromUTF8 (icon.data, icon.size)
                    .replace ("currentColor", "#ffffff")
                    .replace ("#DBED56", "#ffffff");

    // Malformed SVG text yields no icon.
    if (auto svg = juce::XmlDocument::parse (text))
        return juce::Drawable::createFromSVG (*svg);
    return nullptr;
}
} // namespace

skelda::svg_icon::IconCache& iconCache()
{
    // Function-local static: built once on the first call, with thread-safe initialisation.
    static skelda::svg_icon::IconCache cache (kNumIconKinds, loadIcon);
    return cache;
}

skelda::widgets::IconPainter makeIconPainter (int kind, int sizePx) { return iconCache().painterFor (kind, sizePx); }

void drawIcon (juce::Graphics& g, int kind, juce::Rectangle<float> area, juce::Colour colour, float inset)
{
    iconCache().draw (g, kind, area, colour, inset);
}

} // namespace velmora::ui
