#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets
{

// Runs an action that gives something the keyboard focus (opening a text
// field from a popup menu's choice) once the component's window has the
// focus again. A shown popup menu takes the focus from the window; on X11
// the window gets it back a moment after asking, and the framework then
// hands it to the component that had it before the menu, taking it from
// anything focused meanwhile. Runs at once when the window has the focus;
// otherwise the window asks for it and the action waits until the framework
// has placed it, at most windowFocusPatienceMilliseconds. Nothing runs once
// the component has gone. Message thread only.
void callWhenWindowIsActive (juce::Component& component, std::function<void()> action);

constexpr int windowFocusPatienceMilliseconds = 500;

} // namespace skelda::widgets
