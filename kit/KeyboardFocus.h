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
// without telling the field: see FocusTrackingTextEditor.
void callWhenWindowIsActive (juce::Component& component, std::function<void()> action);

constexpr int windowFocusPatienceMilliseconds = 500;

// A text field that remembers whether it has ever lost the keyboard focus.
// One that is open without the focus and has never lost it either had it
// taken silently (a window regaining its system focus gives it to the
// control that had it before a menu) or never got it; the control that has
// the focus instead hands it on through passFocusToOpenField.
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
