#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// The component itself or its first descendant, depth first, with this
// accessibility title; null when none has it.
inline juce::Component* findByTitle (juce::Component& root, const juce::String& title)
{
    if (root.getTitle() == title)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findByTitle (*child, title))
            return found;
    return nullptr;
}

} // namespace skelda::widgets
