#pragma once

// Where windows stand on the displays: the usable area of a display and a
// window's outer edges.

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::test
{

// The usable area (the display less panels and docks) of the display that
// holds most of the rectangle; empty when there is none.
inline juce::Rectangle<int> userAreaFor (juce::Rectangle<int> screenBounds)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenBounds);
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

// The window with the frame the system draws around it, if any.
inline juce::Rectangle<int> outerBounds (juce::Component& window)
{
    auto bounds = window.getScreenBounds();
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            bounds = frame->addedTo (bounds);
    return bounds;
}

} // namespace velmora::test
