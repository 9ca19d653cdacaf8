#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui::properties
{

// UI-wide state carried by component properties, created once at start-up.

// On a section frame: "primary", "secondary" or "utility".
extern const juce::Identifier velmoraHierarchyTier;
// On a card's child: true keeps its own opacity when the card dims its children.
extern const juce::Identifier velmoraIgnoresParentAlpha;
// On a label: the palette token its text colour follows after a theme change.
extern const juce::Identifier themeLabel;

} // namespace velmora::ui::properties
