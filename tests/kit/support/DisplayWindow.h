#pragma once

// For tests that need a real window on a display (keyboard focus, shown
// menus): Xvfb in CI, skipped where there is none.

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets::test
{

inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// Somewhere for the keyboard focus to move to.
class Focusable final : public juce::Component
{
public:
    Focusable() { setWantsKeyboardFocus (true); }
};

// A popup menu or another modal component is up.
inline bool menuIsShowing()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

// A temporary top-level window: set its bounds and add its children, then
// show it; hide it before its children go.
class DisplayWindow final : public juce::Component
{
public:
    void show()
    {
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        toFront (true);
    }

    void hide()
    {
        if (isOnDesktop())
            removeFromDesktop();
    }
};

} // namespace skelda::widgets::test
