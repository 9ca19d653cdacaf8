#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets
{

// Runs an action that gives something the keyboard focus (opening a text
// field from a popup menu's choice) once the component's window has the
// focus again. A shown popup menu takes the focus from the window; on X11
// the window gets it back a moment after asking. Runs at once when the
// window has the system focus; otherwise the window asks for it once and the
// action waits until the framework has placed it, at most
// windowFocusPatienceMilliseconds. When the wait runs out the action runs
// only if the window has the system focus by then, and is dropped otherwise:
// a field's focus grab on a window without it would take the focus from
// another window or the host. Nothing runs once the component has gone.
// Message thread only.
//
// The window's focus-in can still be handled after the action has run (on
// X11 it often waits for the next key), and the framework then gives the
// focus back to the control that had it before the menu, without telling the
// field: see FocusTrackingTextEditor.
void callWhenWindowIsActive (juce::Component& component, std::function<void()> action);

constexpr int windowFocusPatienceMilliseconds = 500;

// A text field that remembers whether it has ever lost the keyboard focus.
// One that is open and never has can only have had the focus taken from it
// silently, by a window regaining its system focus; the control that got the
// focus instead hands it back through passFocusToOpenField.
class FocusTrackingTextEditor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    bool hasLostFocus() const noexcept { return lostFocus; }

    void focusLost (FocusChangeType cause) override;

private:
    bool lostFocus = false;
};

// Gives the keyboard focus to a field that is showing, does not have it and
// has never lost it; true when the field has it afterwards. Anything else,
// a null field or another kind of text editor included, is left alone.
bool passFocusToOpenField (juce::TextEditor* field);

} // namespace skelda::widgets
