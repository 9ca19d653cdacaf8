#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// The kit's text field: every field a user types into (inline value entry,
// the name prompt, the preset search) is one.
//
// - A click that asks for the keyboard focus while the window lacks the
//   system focus (a plug-in's window inside a host often does) gets it once
//   the window has it: see focusTextField.
// - It counts its focus losses: one that is open without the focus and has
//   not lost it had it taken silently (a window regaining its system focus
//   gives it to the control that had it before a menu) or never got it.
// - A key pressed with Ctrl (Cmd on macOS) and without Alt never types: such
//   chords are commands (the display scale keys among them), and the
//   framework's editor would type the character of any it does not know.
//   Its own editing commands work as usual; AltGr (Ctrl+Alt on Windows) and
//   Option characters still type.
class TextField : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    int getFocusLossCount() const noexcept { return focusLosses; }
    bool hasLostFocus() const noexcept { return focusLosses > 0; }

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void focusLost (FocusChangeType cause) override;

private:
    int focusLosses = 0;
};

// True for a key that a text field must not type: a printable character
// pressed with Ctrl (Cmd) and without Alt that is none of the field's editing
// commands (select all, copy, cut, paste, undo, redo).
bool isCommandChord (const juce::KeyPress& key);

} // namespace skelda::widgets
