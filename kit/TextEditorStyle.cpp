/*
 * Gives a juce::TextEditor the kit's single-line look from the current theme. It sets a fixed
 * border and indent, a font and justification chosen by style, and theme colours for the
 * background, outlines, selection highlight, caret and text.
 */
#include "kit/TextEditorStyle.h"

#include "kit/Theme.h"
#include "kit/Typography.h"

namespace skelda::widgets
{
namespace
{
// The selection is accentPrimary made translucent, so selected text can keep textPrimary.
constexpr float selectionAlpha = 0.35f;

void applyFont (juce::TextEditor& editor, TextStyle style, juce::Justification justification)
{
    editor.setJustification (justification);
    // Passing true applies the font to existing text as well as to text typed later.
    editor.applyFontToAllText (fontFor (style), true);
}
} // namespace

void styleTextEditor (juce::TextEditor& editor, int style)
{
    editor.setMultiLine (false);
    editor.setWantsKeyboardFocus (true);
    editor.setBorder (juce::BorderSize<int> (1, 8, 1, 8));
    editor.setIndents (8, 0);

    // Styles outside 0 to 3 keep the editor's current font and justification; the colours below
    // are still applied.
    switch (style)
    {
        case 0:
        case 1:
        case 3: applyFont (editor, 4, juce::Justification::centredLeft); break;
        case 2: applyFont (editor, 6, juce::Justification::centredRight); break;
        default: break;
    }

    const auto& theme = currentTheme();
    const auto text = theme.colour (ColourRole::textPrimary);
    editor.setColour (juce::TextEditor::backgroundColourId,
                      theme.colour (theme.surface (SurfaceRole::controlValue).fill));
    editor.setColour (juce::TextEditor::outlineColourId, theme.colour (ColourRole::borderSubtle));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, theme.colour (ColourRole::borderFocus));
    editor.setColour (juce::TextEditor::highlightColourId,
                      theme.colour (ColourRole::accentPrimary).withAlpha (selectionAlpha));
    editor.setColour (juce::TextEditor::highlightedTextColourId, text);
    editor.setColour (juce::CaretComponent::caretColourId, theme.colour (ColourRole::accentPrimary));
    // Passing true recolours text already in the editor, not only what is typed next.
    editor.applyColourToAllText (text, true);
}

} // namespace skelda::widgets
