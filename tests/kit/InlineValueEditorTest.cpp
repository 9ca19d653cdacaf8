/*
 * Tests the inline value editor that is opened over a control to type a value. begin places a
 * single-line text editor over given bounds in a host, and beginInParentOf puts it in a control's
 * parent and keeps it over that control. Each test builds its config through Outcome, whose
 * callbacks record every commit and cancel. It then drives the editor with direct key presses and
 * pumps the message loop, because Return and Escape report only after the key call has returned.
 * The fixture's 200 by 100 host is the parent unless a test sets up another one.
 */
#include "kit/InlineValueEditor.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

#include <functional>
#include <memory>

namespace skelda::widgets::test
{
namespace
{
// Records what an inline editor reports.
struct Outcome
{
    // Each committed text in arrival order, so a test can tell one commit from two.
    juce::StringArray commits;
    int cancels = 0;

    // The callbacks capture this Outcome, so it must outlive every editor built from the config;
    // as a fixture member it outlives the editors each test body owns.
    inline_value_editor::Config config (const juce::String& text)
    {
        inline_value_editor::Config c;
        c.text = text;
        c.onCommit = [this] (const juce::String& committed) { commits.add (committed); };
        c.onCancel = [this] { ++cancels; };
        return c;
    }
};

// Calls keyPressed directly, so the editor needs neither keyboard focus nor an on-screen peer.
void press (juce::TextEditor& editor, int keyCode)
{
    editor.keyPressed (juce::KeyPress (keyCode));
}
} // namespace

class InlineValueEditor : public KitTest
{
protected:
    // A real size, so bounds inside the host mean something and the in-parent test can push the
    // editor inward at the host's right edge.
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
    // With no border in the config the editor gets 1 px top and bottom and 8 px at each side.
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
        // One text colour serves the text, the selected text and the caret, so all three always
        // match.
        const auto text = theme.colour (ColourRole::textPrimary);
        EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), text);
        EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), text);
        EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), text);
        // The selection is the theme's primary accent at alpha 0.35, not the accent itself.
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
        // Given colours win over the theme; the single text colour again drives the selected text
        // and the caret.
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
    // Each key reports asynchronously, so the counts are awaited with pumpUntil instead of being
    // checked straight after press.
    auto editor = inline_value_editor::begin (host, { 0, 0, 80, 24 }, outcome.config ("0.25"));
    editor->insertTextAtCaret ("2k");
    press (*editor, juce::KeyPress::returnKey);
    ASSERT_TRUE (pumpUntil ([&] { return outcome.commits.size() == 1; }));
    EXPECT_EQ (outcome.commits[0], "2k");
    EXPECT_EQ (outcome.cancels, 0);

    // The same editor stays usable after a commit: Escape then adds one cancel and no second
    // commit.
    press (*editor, juce::KeyPress::escapeKey);
    ASSERT_TRUE (pumpUntil ([&] { return outcome.cancels == 1; }));
    EXPECT_EQ (outcome.commits.size(), 1);
}

TEST_F (InlineValueEditor, TheOwnerMayDeleteTheEditorInsideEitherCallback)
{
    // Both keys run the same check, since either callback may be where the owner ends the editor.
    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        std::unique_ptr<juce::TextEditor> editor;
        int calls = 0;
        inline_value_editor::Config config;
        // Resetting the unique_ptr deletes the editor from inside its own callback; the single
        // call count and the empty host afterwards show it does nothing more once deleted.
        config.onCommit = [&] (const juce::String&) { ++calls; editor.reset(); };
        config.onCancel = [&] { ++calls; editor.reset(); };
        editor = inline_value_editor::begin (host, { 0, 0, 80, 24 }, std::move (config));

        press (*editor, key);
        ASSERT_TRUE (pumpUntil ([&] { return editor == nullptr; })) << key << ": the editor was never deleted";
        pump (30); // a second call must NOT come: a fixed time on purpose
        EXPECT_EQ (calls, 1) << key;
        // Deleting the editor also takes it out of the host, so nothing is left behind.
        EXPECT_EQ (host.getNumChildComponents(), 0) << key;
    }
}

TEST_F (InlineValueEditor, WithoutCallbacksTheEditorStaysUntilItsOwnerRemovesIt)
{
    // An empty config has neither callback, so Return and Escape report nothing and the typed text
    // stays.
    auto editor = inline_value_editor::begin (host, { 0, 0, 80, 24 }, {});
    editor->insertTextAtCaret ("7");
    press (*editor, juce::KeyPress::returnKey);
    press (*editor, juce::KeyPress::escapeKey);
    pump (50); // the editor must NOT go by itself: a fixed time on purpose
    EXPECT_EQ (editor->getParentComponent(), &host);
    EXPECT_EQ (editor->getText(), "7");
}

// An editor in a control's parent stays where an editor inside the control
// would be: over the control (within the parent) as either moves or resizes,
// shown and enabled only while the control is and only while the control is
// in that parent; it outlives either without touching them again.
TEST_F (InlineValueEditor, InAControlsParentItKeepsToTheControl)
{
    // The control is 40 by 60 at (80, 20), so its point (20, 24) lies at (100, 44) in host
    // coordinates.
    juce::Component control;
    host.addAndMakeVisible (control);
    control.setBounds (80, 20, 40, 60);
    auto config = outcome.config ("0.50");
    config.font = fontFor (6);
    config.border = juce::BorderSize<int> (1, 8, 1, 8);
    // 50 is the asked text width, and the lambda gives the point in control coordinates that the
    // editor centres on.
    auto editor = inline_value_editor::beginInParentOf (control, 50, [] { return juce::Point<int> (20, 24); },
                                                        std::move (config));

    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getParentComponent(), &host);
    EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (0, 2, 0, 2)) << "clear of the 2 px focus outline";
    EXPECT_EQ (editor->getText(), "0.50");
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 4));
    // One line of the 13 px font plus 2 px above and below, centred on the
    // control's point, as wide as asked with the side borders (the fallback is
    // only 24 px).
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (73, 36, 54, 17));

    struct Step
    {
        const char* what;
        std::function<void()> change;
        juce::Rectangle<int> bounds;
        bool visible, enabled;
    };
    // The steps run in order, each from the state the last one left. The move puts the centre at x
    // 170, so x = 143. Narrowing the host to 180 pushes the 54 wide editor back to 180 - 54 = 126.
    // With the control at (0, 0, 90, 60) the centre is (20, 24); the editor widens to 74 and is
    // kept at x 0.
    const Step steps[] {
        { "the control moves", [&] { control.setTopLeftPosition (150, 20); }, { 143, 36, 54, 17 }, true, true },
        { "the parent narrows: moved inward", [&] { host.setSize (180, 100); }, { 126, 36, 54, 17 }, true, true },
        { "the control widens past the asked width", [&] { control.setBounds (0, 0, 90, 60); }, { 0, 16, 74, 17 }, true, true },
        { "the control hides", [&] { control.setVisible (false); }, { 0, 16, 74, 17 }, false, true },
        { "the control shows", [&] { control.setVisible (true); }, { 0, 16, 74, 17 }, true, true },
        { "the control is disabled", [&] { control.setEnabled (false); }, { 0, 16, 74, 17 }, true, false },
        { "the control is enabled", [&] { control.setEnabled (true); }, { 0, 16, 74, 17 }, true, true },
        { "the control leaves the parent", [&] { host.removeChildComponent (&control); }, { 0, 16, 74, 17 }, false, false },
        { "the control comes back", [&] { host.addAndMakeVisible (control); }, { 0, 16, 74, 17 }, true, true },
    };
    for (const auto& step : steps)
    {
        step.change();
        EXPECT_EQ (editor->getParentComponent(), &host) << step.what;
        EXPECT_EQ (editor->getBounds(), step.bounds) << step.what;
        EXPECT_EQ (editor->isVisible(), step.visible) << step.what;
        EXPECT_EQ (editor->isEnabled(), step.enabled) << step.what;
    }
    EXPECT_TRUE (outcome.commits.isEmpty());
    EXPECT_EQ (outcome.cancels, 0);

    // Resetting the editor removes it from the host.
    editor.reset();
    EXPECT_EQ (host.getNumChildComponents(), 1) << "only the control is left";

    // The parent goes first: the editor is left without one and hears nothing more.
    {
        auto parent = std::make_unique<juce::Component>();
        parent->setSize (100, 100);
        parent->addAndMakeVisible (control);
        // The editor goes into a heap parent that is deleted while the editor lives on; it must
        // stay valid with no parent and ignore the control's later moves.
        editor = inline_value_editor::beginInParentOf (control, 50, [] { return juce::Point<int> (20, 24); }, {});
        parent.reset();
        EXPECT_EQ (editor->getParentComponent(), nullptr);
        host.addAndMakeVisible (control);
        control.setTopLeftPosition (5, 5);
        EXPECT_EQ (editor->getParentComponent(), nullptr);
        EXPECT_FALSE (editor->isVisible());
        editor.reset();
    }

    // The control goes first.
    {
        auto gone = std::make_unique<juce::Component>();
        host.addAndMakeVisible (*gone);
        // Here the control is deleted first; resizing the host afterwards must not reach the
        // deleted control, and the editor ends up hidden.
        editor = inline_value_editor::beginInParentOf (*gone, 50, [] { return juce::Point<int> (20, 24); }, {});
        gone.reset();
        host.setSize (150, 100);
        EXPECT_FALSE (editor->isVisible());
        editor.reset();
    }

    // A control without a parent opens it over its own fallback area.
    host.removeChildComponent (&control);
    control.setBounds (0, 0, 40, 60);
    // With no parent the editor goes inside the control itself, over fallbackBounds of its local
    // area and with no border.
    editor = inline_value_editor::beginInParentOf (control, 50, [] { return juce::Point<int> (20, 24); }, {});
    EXPECT_EQ (editor->getParentComponent(), &control);
    EXPECT_EQ (editor->getBounds(), inline_value_editor::fallbackBounds (control.getLocalBounds()));
    EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (0));
}

} // namespace skelda::widgets::test
