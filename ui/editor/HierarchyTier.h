#pragma once

#include "kit/SectionFrame.h"

namespace velmora::ui
{

// How prominent a card is: 0 primary, 1 secondary, 2 utility.
namespace hierarchy_tiers
{
enum HierarchyTier : int
{
    primary = 0,
    secondary = 1,
    utility = 2,
};
} // namespace hierarchy_tiers
using hierarchy_tiers::HierarchyTier;

// A tier's frame colours from the live palette, and the opacities its card
// gives its title, its controls and every child while it is off.
struct HierarchyTierStyle
{
    juce::Colour fill;
    juce::Colour border;
    float borderWidth = 1.0f;
    float titleAlpha = 1.0f;
    float contentAlpha = 1.0f;
    float offAlpha = 1.0f;
};

// Any tier other than 0 and 2 gives the secondary style.
HierarchyTierStyle hierarchyTierStyle (int tier);

// "primary", "secondary" or "utility" (any unknown tier is secondary), and back.
juce::String hierarchyTierName (int tier);
int hierarchyTierForName (const juce::String& name);

// Stores the tier's name on the frame and gives it the tier's fill, border
// and border width; the children's opacities are the card's business.
void applyHierarchyTier (skelda::widgets::SectionFrame& frame, int tier);

} // namespace velmora::ui
