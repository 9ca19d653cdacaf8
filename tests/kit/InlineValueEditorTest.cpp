#include "kit/InlineValueEditor.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// Records what an inline editor reports.
struct Outcome
{
    juce::StringArray commits;
    int cancels = 0;

    inline_value_editor::Config config (const juce::String& text)
    {
        inline_value_editor::Config c;
        c.text = text;
        c.onCommit = [this] (const juce::String& committed) { commits.add (committed); };
        c.onCancel = [this] { ++cancels; };
        return c;
    }
};

void press (juce::TextEditor& editor, int keyCode)
{
    editor.keyPressed (juce::KeyPress (keyCode));
}
} // namespace

class InlineValueEditor : public KitTest
{
protected:
    InlineValueEditor() { host.setBounds (0, 0, 200, 100); }

    juce::Component host;
    Outcome outcome;
};

TEST_F (InlineValueEditor, OpensOverTheBoundsWithItsTextSelected)
{
    auto config = outcome.config ("440 Hz");
    config.font = fontFor (6);
    auto editor = inline_value_editor::begin (host, { 20, 30, 80, 24 }, std::move (config));

    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getParentComponent(), &host);
    EXPECT_TRUE (editor->isVisible());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (20, 30, 80, 24));
    EXPECT_EQ (editor->getText(), "440 Hz");
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 6));
    EXPECT_FALSE (editor->isMultiLine());
    EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::centred);
    EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (1, 8, 1, 8));
    EXPECT_EQ (editor->getFont().getHeight(), fontFor (6).getHeight());

    // Typing replaces the whole text; Return does not start a new line.
    editor->insertTextAtCaret ("0.5");
    press (*editor, juce::KeyPress::returnKey);
    EXPECT_EQ (editor->getText(), "0.5");
    EXPECT_TRUE (outcome.commits.isEmpty()); // posted, not yet delivered
}

TEST_F (InlineValueEditor, ColoursFallBackToTheThemeUnlessGiven)
{
    const auto& theme = currentTheme();
    {
        auto editor = inline_value_editor::begin (host, { 0, 0, 80, 24 }, outcome.config ("1"));
        const auto text = theme.colour (ColourRole::textPrimary);
        EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), text);
        EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), text);
        EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), text);
        EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId),
                   theme.colour (ColourRole::accentPrimary).withAlpha (0.35f));
        // Background and outlines are the kit's text-field styling.
        EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId),
                   theme.colour (theme.surface (SurfaceRole::controlValue).fill));
        EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId), theme.colour (ColourRole::borderSubtle));
        EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId), theme.colour (ColourRole::borderFocus));
    }
    {
        auto config = outcome.config ("1");
        config.textColour = juce::Colours::red;
        config.highlightColour = juce::Colours::green;
        config.backgroundColour = juce::Colours::blue;
        config.outlineColour = juce::Colours::yellow;
        config.focusedOutlineColour = juce::Colours::pink;
        auto editor = inline_value_editor::begin (host, { 0, 0, 80, 24 }, std::move (config));
        EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colours::red);
        EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), juce::Colours::red);
        EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), juce::Colours::red);
        EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), juce::Colours::green);
        EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colours::blue);
        EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId), juce::Colours::yellow);
        EXPECT_EQ (editor->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::pink);
    }
}

TEST_F (InlineValueEditor, ReturnCommitsTheTextAndEscapeCancels)
{
    auto editor = inline_value_editor::begin (host, { 0, 0, 80, 24 }, outcome.config ("0.25"));
    editor->insertTextAtCaret ("2k");
    press (*editor, juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([&] { return outcome.commits.size() == 1; }));
    EXPECT_EQ (outcome.commits[0], "2k");
    EXPECT_EQ (outcome.cancels, 0);

    press (*editor, juce::KeyPress::escapeKey);
    ASSERT_TRUE (pumpUntil ([&] { return outcome.cancels == 1; }));
    EXPECT_EQ (outcome.commits.size(), 1);
}

TEST_F (InlineValueEditor, TheOwnerMayDeleteTheEditorInsideEitherCallback)
{
    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        std::unique_ptr<juce::TextEditor> editor;
        int calls = 0;
        inline_value_editor::Config config;
        config.onCommit = [&] (const juce::String&) { ++calls; editor.reset(); };
        config.onCancel = [&] { ++calls; editor.reset(); };
        editor = inline_value_editor::begin (host, { 0, 0, 80, 24 }, std::move (config));

        press (*editor, key);
        ASSERT_TRUE (pumpUntil ([&] { return editor == nullptr; })) << key;
        pump (30);
        EXPECT_EQ (calls, 1) << key;
        EXPECT_EQ (host.getNumChildComponents(), 0) << key;
    }
}

TEST_F (InlineValueEditor, WithoutCallbacksTheEditorStaysUntilItsOwnerRemovesIt)
{
    auto editor = inline_value_editor::begin (host, { 0, 0, 80, 24 }, {});
    editor->insertTextAtCaret ("7");
    press (*editor, juce::KeyPress::returnKey);
    press (*editor, juce::KeyPress::escapeKey);
    pump (50);
    EXPECT_EQ (editor->getParentComponent(), &host);
    EXPECT_EQ (editor->getText(), "7");
}

} // namespace skelda::widgets::test
