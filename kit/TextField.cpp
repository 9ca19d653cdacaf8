#include "kit/TextField.h"

#include "kit/KeyboardFocus.h"

namespace skelda::widgets
{

bool isCommandChord (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown() || key.getTextCharacter() < ' ')
        return false;

    // The letters of the framework editor's own commands, in either case
    // (Shift+Z is redo).
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    return juce::String ("acvxyz").indexOfChar (letter) < 0;
}

bool TextField::keyPressed (const juce::KeyPress& key)
{
    // Used, so that no parent acts on it either while the field is being
    // typed in: the text and the value it stands for stay as they were.
    if (isCommandChord (key))
        return true;
    return juce::TextEditor::keyPressed (key);
}

void TextField::mouseDown (const juce::MouseEvent& e)
{
    juce::TextEditor::mouseDown (e);
    // The framework's own grab on the press gives nothing while the window
    // lacks the system focus, and what it gives is taken back when the
    // window's focus-in arrives later.
    if (getWantsKeyboardFocus() && isEnabled())
        focusTextField (*this);
}

void TextField::focusLost (FocusChangeType cause)
{
    ++focusLosses;
    juce::TextEditor::focusLost (cause);
}

} // namespace skelda::widgets
