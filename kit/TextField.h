#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// The kit's text field: every field a user types into (inline value entry,
// the name prompt, the preset search) is one.
//
// - A click on it, or the control that opens it, asks for the keyboard
//   focus through requestKeyboardFocus, which also works where the window
//   lacks the system focus (a plug-in's window inside a host often does).
// - It remembers a focus loss: one that is open without the focus and has
//   never lost it had it taken silently (a window regaining its system focus
//   gives it to the control that had it before a menu) or never got it.
// - A key pressed with Ctrl (Cmd on macOS) and without Alt never types: such
//   chords are commands (the display scale keys among them), and the
//   framework's editor would type the character of any it does not know.
//   Its own editing commands work as usual; AltGr (Ctrl+Alt on Windows) and
//   Option characters still type.
class TextField : public juce::TextEditor, private juce::Timer
{
public:
    using juce::TextEditor::TextEditor;

    // Takes the keyboard focus. Where the window has the system focus that
    // is at once. A plug-in's window inside a host often lacks it when
    // clicked (some hosts keep the focus on their own window until the
    // plug-in asks, others move it to their top-level window at each button
    // press and back a few milliseconds later), and the framework then gives
    // the component nothing: the window asks for the system focus once, and
    // for windowFocusPatienceMilliseconds the field takes the keyboard focus
    // whenever the window has the system focus and the field lacks it. That
    // also undoes the framework's silent hand-back to the control that had
    // the focus when the window last lost it, which follows the window's
    // focus-in. The request ends when the field loses the focus (the user
    // went elsewhere) or hides, and never asks for the system focus again, so
    // another window or the host keeps it. Message thread only.
    void requestKeyboardFocus();

    bool hasLostFocus() const noexcept { return lostFocus; }

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void focusLost (FocusChangeType cause) override;

private:
    void timerCallback() override;

    bool lostFocus = false;
    int requestWaited = 0;
};

// True for a key that a text field must not type: a printable character
// pressed with Ctrl (Cmd) and without Alt that is none of the field's editing
// commands (select all, copy, cut, paste, undo, redo).
bool isCommandChord (const juce::KeyPress& key);

} // namespace skelda::widgets
