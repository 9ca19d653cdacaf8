#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets
{

// Runs an action that gives something the keyboard focus (opening a text
// field from a popup menu's choice) once the component's window has the
// system focus again: a shown popup menu takes it from the window. Runs at
// once when the window has it; otherwise the window asks for it once and the
// action runs as soon as the system has given it, or is dropped when
// windowFocusPatienceMilliseconds pass first (a field's focus grab on a
// window without the system focus would take it from another window or the
// host). Nothing runs once the component has gone. Message thread only.
//
// The framework may hear of the regained focus only after the action has
// run (on X11 with the next input, or a QueuedXEventsWatcher's next tick),
// and then gives the focus back to the control that had it before the menu,
// without telling the field: see TextField::requestKeyboardFocus.
void callWhenWindowIsActive (juce::Component& component, std::function<void()> action);

constexpr int windowFocusPatienceMilliseconds = 500;

// How often a wait for the window's system focus asks the system.
constexpr int windowFocusPollMilliseconds = 10;

// Whether the component's window has the system focus, as the system says
// now (a round trip on X11), whatever the framework has heard of it yet.
bool windowHasSystemFocus (juce::Component& component);

// Gives the keyboard focus to a field that is showing, does not have it and
// has never lost it; true when the field has it afterwards. Anything else,
// a null field or another kind of text editor included, is left alone.
bool passFocusToOpenField (juce::TextEditor* field);

} // namespace skelda::widgets
