#include "kit/TextField.h"

#include "kit/KeyboardFocus.h"

#include <string_view>

namespace skelda::widgets
{

bool isCommandChord (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown() || key.getTextCharacter() < ' ')
        return false;

    // The letters of the framework editor's own commands, in either case
    // (Shift+Z is redo).
    constexpr std::string_view editingLetters { "acvxyz" };
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    return letter > 127 || editingLetters.find ((char) letter) == std::string_view::npos;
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
        requestKeyboardFocus();
}

void TextField::focusLost (FocusChangeType cause)
{
    lostFocus = true;
    stopTimer();
    juce::TextEditor::focusLost (cause);
}

void TextField::requestKeyboardFocus()
{
    // The framework's grab is the window's one request for the system focus.
    grabKeyboardFocus();
    if (! isShowing())
        return;
    requestWaited = 0;
    startTimer (windowFocusPollMilliseconds);
}

void TextField::timerCallback()
{
    requestWaited += windowFocusPollMilliseconds;
    if (! isShowing() || requestWaited > windowFocusPatienceMilliseconds)
    {
        stopTimer();
        return;
    }
    // Only while the window has the system focus: the grab then asks the
    // system for nothing.
    if (! hasKeyboardFocus (false) && windowHasSystemFocus (*this))
        grabKeyboardFocus();
}

} // namespace skelda::widgets
