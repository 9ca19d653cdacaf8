#include "kit/InlineValueEditor.h"

#include "kit/KeyboardFocus.h"
#include "kit/TextEditorStyle.h"
#include "kit/Theme.h"

#include <algorithm>

namespace skelda::widgets::inline_value_editor
{
namespace
{
constexpr int valueFieldStyle = 2;
constexpr float selectionAlpha = 0.35f;

// Holds the callbacks itself: the framework posts Return, Escape and focus
// loss, and the owner may delete the editor from inside a callback, so each
// callback is copied to the stack before it runs and nothing of the editor
// is touched after it. It remembers a focus loss, so that the control that
// owns it can give back a focus the framework took silently.
class InlineEditor final : public FocusTrackingTextEditor
{
public:
    InlineEditor (std::function<void (const juce::String&)> commitCallback, std::function<void()> cancelCallback)
        : commit (std::move (commitCallback)), cancel (std::move (cancelCallback))
    {
        onReturnKey = [this] { commitText(); };
        onFocusLost = [this] { commitText(); };
        onEscapeKey = [this]
        {
            if (auto callback = cancel)
                callback();
        };
    }

private:
    void commitText()
    {
        if (auto callback = commit)
            callback (getText());
    }

    std::function<void (const juce::String&)> commit;
    std::function<void()> cancel;
};
} // namespace

std::unique_ptr<juce::TextEditor> begin (juce::Component& host, juce::Rectangle<int> bounds, Config config)
{
    auto editor = std::make_unique<InlineEditor> (std::move (config.onCommit), std::move (config.onCancel));
    styleTextEditor (*editor, valueFieldStyle);

    editor->setMultiLine (false, false);
    editor->setReturnKeyStartsNewLine (false);
    editor->setEscapeAndReturnKeysConsumed (true);
    editor->setBorder (config.border);
    editor->setIndents (config.indentLeft, config.indentTop);
    editor->setJustification (config.justification);
    editor->applyFontToAllText (config.font, true);

    const auto& theme = currentTheme();
    const auto text = config.textColour.value_or (theme.colour (ColourRole::textPrimary));
    editor->applyColourToAllText (text, true);
    editor->setColour (juce::TextEditor::highlightedTextColourId, text);
    editor->setColour (juce::CaretComponent::caretColourId, text);
    editor->setColour (juce::TextEditor::highlightColourId,
                       config.highlightColour.value_or (
                           theme.colour (ColourRole::accentPrimary).withAlpha (selectionAlpha)));
    if (config.backgroundColour)
        editor->setColour (juce::TextEditor::backgroundColourId, *config.backgroundColour);
    if (config.outlineColour)
        editor->setColour (juce::TextEditor::outlineColourId, *config.outlineColour);
    if (config.focusedOutlineColour)
        editor->setColour (juce::TextEditor::focusedOutlineColourId, *config.focusedOutlineColour);

    editor->setText (config.text, false);
    editor->selectAll();

    host.addAndMakeVisible (*editor);
    editor->setBounds (bounds);
    editor->grabKeyboardFocus();
    return editor;
}

juce::Rectangle<int> fallbackBounds (juce::Rectangle<int> b)
{
    return { b.getX() + 8, b.getY() + 2, std::max (0, b.getWidth() - 16), std::max (0, b.getHeight() - 4) };
}

std::unique_ptr<juce::TextEditor> beginOverFallback (juce::Component& host, Config config)
{
    config.border = juce::BorderSize<int> (0);
    config.indentLeft = 0;
    config.indentTop = 0;
    return begin (host, fallbackBounds (host.getLocalBounds()), std::move (config));
}

} // namespace skelda::widgets::inline_value_editor
