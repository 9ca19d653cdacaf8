/*
 * Checks how TextField handles key presses. A key held with the command modifier but without Alt
 * must insert nothing. Plain, Shift, Alt and Ctrl+Alt keys must insert the character they deliver.
 * The select-all, undo and redo shortcuts must still edit the text. Each case starts from a field
 * holding "ab" with the caret at its end, so an inserted character shows up after "ab".
 */
#include "kit/TextField.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
using Mods = juce::ModifierKeys;

// Adds nothing to KitTest; it only gives the key tests their own suite name.
class TextFieldKeys : public KitTest
{
};

// Keys as the platforms deliver them: Ctrl is the command key here, and
// AltGr arrives as Ctrl+Alt on Windows.
TEST_F (TextFieldKeys, AKeyHeldWithCtrlAndWithoutAltTypesNothing)
{
    // Every shortcut below is built on commandModifier; the AltGr case adds Alt to it, and that
    // one must type.
    const auto ctrl = Mods::commandModifier;
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        const char* expected;
    };
    // Each KeyPress takes a key code, then modifiers, then the character it delivers; the expected
    // text is what the field holds afterwards. Ctrl+Shift+G delivers 7, a control character rather
    // than a letter, and it must not be inserted either.
    const Case cases[] = {
        { "Ctrl with +", juce::KeyPress ('+', ctrl | Mods::shiftModifier, '+'), "ab" },
        { "Ctrl with =", juce::KeyPress ('=', ctrl, '='), "ab" },
        { "Ctrl with -", juce::KeyPress ('-', ctrl, '-'), "ab" },
        { "Ctrl with _", juce::KeyPress ('_', ctrl | Mods::shiftModifier, '_'), "ab" },
        { "Ctrl with 0", juce::KeyPress ('0', ctrl, '0'), "ab" },
        { "Ctrl with + of the keypad", juce::KeyPress (juce::KeyPress::numberPadAdd, ctrl, '+'), "ab" },
        { "Ctrl with a letter that carries its character", juce::KeyPress ('K', ctrl, 'k'), "ab" },
        { "Ctrl with Shift+G", juce::KeyPress ('G', ctrl | Mods::shiftModifier, 7), "ab" },
        { "a plain key", juce::KeyPress ('+', {}, '+'), "ab+" },
        { "Shift", juce::KeyPress ('_', Mods::shiftModifier, '_'), "ab_" },
        { "AltGr as Ctrl+Alt", juce::KeyPress ('Q', ctrl | Mods::altModifier, '@'), "ab@" },
        { "Option (Alt)", juce::KeyPress ('E', Mods::altModifier, 0xe9), "ab\xc3\xa9" },
    };

    for (const auto& c : cases)
    {
        // A new field for each case keeps one case's text, selection or undo history out of the
        // next.
        TextField field;
        field.setText ("ab", false);
        // Every expected string appends after "ab", so the caret is placed at the end before the
        // key arrives.
        field.moveCaretToEnd();
        field.keyPressed (c.key);
        // Expected texts are UTF-8 bytes, so the Option case compares against the two-byte
        // encoding of character 0xe9.
        EXPECT_EQ (field.getText(), juce::String::fromUTF8 (c.expected)) << c.what;
    }
}

TEST_F (TextFieldKeys, TheEditingCommandsWorkAsUsual)
{
    const auto ctrl = Mods::commandModifier;
    TextField field;
    field.setText ("ab", false);
    field.moveCaretToEnd();

    field.keyPressed (juce::KeyPress ('A', ctrl, 'a')); // select all
    field.keyPressed (juce::KeyPress ('x', {}, 'x'));
    EXPECT_EQ (field.getText(), "x");

    field.keyPressed (juce::KeyPress ('Z', ctrl, 'z')); // undo
    EXPECT_EQ (field.getText(), "ab");
    field.keyPressed (juce::KeyPress ('Z', ctrl | Mods::shiftModifier, 'Z')); // redo
    EXPECT_EQ (field.getText(), "x");
    // Undo returns the field to "ab"; Ctrl+Y must then redo just as Ctrl+Shift+Z did, giving "x"
    // again.
    field.keyPressed (juce::KeyPress ('Z', ctrl, 'z'));
    field.keyPressed (juce::KeyPress ('Y', ctrl, 'y')); // redo
    EXPECT_EQ (field.getText(), "x");
}

} // namespace
} // namespace skelda::widgets::test
