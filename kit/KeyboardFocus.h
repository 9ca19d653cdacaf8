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
// without telling the field: see focusTextField.
void callWhenWindowIsActive (juce::Component& component, std::function<void()> action);

constexpr int windowFocusPatienceMilliseconds = 500;

class TextField;

// Gives a text field the keyboard focus it asks for: a click on it, or the
// control that opens it. Where its window has the system focus that is at
// once. A plug-in's window inside a host often lacks it when clicked (some
// hosts keep the focus on their own window until the plug-in asks, others
// move it to their top-level window at each button press and back a few
// milliseconds later), and the framework then gives the component nothing:
// the window asks for the system focus once, and for
// windowFocusPatienceMilliseconds the field gets the keyboard focus whenever
// the window has the system focus and the field lacks it. That also undoes
// the framework's silent hand-back to the control that had the focus when the
// window last lost it, which follows the window's focus-in. Nothing happens
// once the field has lost the focus (the user went elsewhere), has gone or
// is hidden, and nothing takes the system focus from another window or the
// host after that one request. Message thread only.
void focusTextField (TextField& field);

// Gives the keyboard focus to a field that is showing, does not have it and
// has never lost it; true when the field has it afterwards. Anything else,
// a null field or another kind of text editor included, is left alone.
bool passFocusToOpenField (juce::TextEditor* field);

} // namespace skelda::widgets
