/*
 * Turns an integer card tier into a frame style read from the live palette and into a stored name.
 * `applyHierarchyTier` writes both onto a `SectionFrame`. Any tier other than primary or utility,
 * and any unknown name, is treated as secondary in both directions, so names round-trip for the
 * three tiers.
 */
#include "ui/editor/HierarchyTier.h"

#include "ui/editor/ComponentProperties.h"
#include "ui/editor/Palette.h"

namespace velmora::ui
{
namespace
{
// A card switched off dims its children, captions included: no further than
// the captions stay readable on every built-in theme.
constexpr float kOffAlpha = 0.9f;
} // namespace

// Colours are read from the palette at call time, so a theme change needs the style fetched again.
// Fields go in aggregate order: fill, border, border width, title alpha, content alpha, off alpha.
HierarchyTierStyle hierarchyTierStyle (int tier)
{
    switch (tier)
    {
        case HierarchyTier::primary:
            return { Palette::colour (PaletteToken::bgSurface2),
                     Palette::colour (PaletteToken::accentDisplay).withAlpha (0.34f), 1.0f, 1.0f, 1.0f, kOffAlpha };
        case HierarchyTier::utility:
            return { Palette::colour (PaletteToken::bgSurface).withAlpha (0.52f),
                     Palette::colour (PaletteToken::borderHair).withAlpha (0.4f), 1.0f, 0.66f, 0.68f, kOffAlpha };
        default:
            return { Palette::colour (PaletteToken::bgSurface),
                     Palette::colour (PaletteToken::borderHair).withAlpha (0.54f), 1.0f, 0.88f, 0.92f, kOffAlpha };
    }
}

juce::String hierarchyTierName (int tier)
{
    switch (tier)
    {
        case HierarchyTier::primary: return "primary";
        case HierarchyTier::utility: return "utility";
        default: return "secondary";
    }
}

// Exact, case-sensitive match. Any other string, the empty one included, gives secondary.
int hierarchyTierForName (const juce::String& name)
{
    if (name == "primary")
        return HierarchyTier::primary;
    if (name == "utility")
        return HierarchyTier::utility;
    return HierarchyTier::secondary;
}

void applyHierarchyTier (skelda::widgets::SectionFrame& frame, int tier)
{
    // An unknown tier is stored under the name "secondary", matching the style it is given.
    const auto style = hierarchyTierStyle (tier);
    frame.getProperties().set (properties::velmoraHierarchyTier, hierarchyTierName (tier));
    frame.setFillColour (style.fill);
    frame.setBorderColour (style.border);
    frame.setBorderWidth (style.borderWidth);
}

} // namespace velmora::ui
