#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// For a component that shows one child it does not own: takes the old child
// out and adds the new one, visible. False when the slot holds it already,
// so the owner can skip its relayout.
inline bool replaceContent (juce::Component& owner, juce::Component*& slot, juce::Component* replacement)
{
    if (replacement == slot)
        return false;
    if (slot != nullptr)
        owner.removeChildComponent (slot);
    slot = replacement;
    if (slot != nullptr)
        owner.addAndMakeVisible (slot);
    return true;
}

} // namespace skelda::widgets
