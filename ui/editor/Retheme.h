#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui
{

// Recolours a component tree after a theme change, depth first: labels from
// their stored palette token (or, without one, secondary text for upper-case
// captions and tertiary for the rest), section frames from their tier (or the
// kit's card roles without one). Other components keep their colours.
void retheme (juce::Component& component);

// A component that takes colours from the palette when it is set up and must
// take them again when the theme changes; retheme() tells it.
class PaletteFollower
{
public:
    virtual ~PaletteFollower() = default;
    virtual void paletteChanged() = 0;
};

} // namespace velmora::ui
