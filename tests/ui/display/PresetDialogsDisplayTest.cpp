// The unsaved-changes question and the save prompt take keyboard focus and
// answer to Return and Escape: needs a window on a display.

#include "support/EditorFixture.h"

#include "kit/Dialogs.h"
#include "ui/editor/EditorActions.h"

namespace velmora::test
{
namespace
{
template <typename Type>
Type* findChild (juce::Component& root, const juce::String& title = {})
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && (title.isEmpty() || child->getTitle() == title))
            return typed;
        if (auto* found = findChild<Type> (*child, title))
            return found;
    }
    return nullptr;
}

class PresetDialogsDisplayTest : public ShownEditorTest
{
protected:
    void SetUp() override
    {
        ShownEditorTest::SetUp();
        if (HasFatalFailure())
            return;

        processor.setPresetNameAndSource ("Live Set", {});
        auto* parameter = processor.parameters.getParameter ("filterReso");
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.1f : 0.9f);
    }


    // A key as the window receives it: the focused component first.
    void type (int keyCode)
    {
        editor->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
        settle();
    }

    juce::Component* newestDialog (const juce::Array<juce::Component*>& registry)
    {
        return registry.isEmpty() ? nullptr : registry.getLast();
    }

    // "Save preset as...": the prompt's field (null without one), given a
    // moment to take the keyboard focus.
    juce::TextEditor* openSavePromptField()
    {
        editor->saveCurrentPreset (true);
        auto* prompt = newestDialog (skelda::widgets::openNamePrompts());
        auto* field = prompt != nullptr ? findChild<juce::TextEditor> (*prompt) : nullptr;
        if (field != nullptr)
        {
            EXPECT_TRUE (pumpUntil ([field] { return field->hasKeyboardFocus (false); })) << "the name field never took the focus";
        }
        return field;
    }

    // The newest question opens with Cancel focused, so that a key meant for
    // the field before it never confirms; the key given closes it.
    void answerWithKeyOnCancel (int key)
    {
        auto* question = newestDialog (skelda::widgets::openConfirmDialogs());
        ASSERT_NE (question, nullptr);
        auto* cancel = findChild<juce::Button> (*question, "Cancel");
        ASSERT_NE (cancel, nullptr);
        EXPECT_TRUE (pumpUntil ([&] { return cancel->hasKeyboardFocus (false); }));

        type (key);
        EXPECT_TRUE (pumpUntil ([] { return skelda::widgets::openConfirmDialogs().isEmpty(); }));
    }

    int runs = 0;
};

TEST_F (PresetDialogsDisplayTest, TheUnsavedChangesQuestionFocusesCancelAndKeysNeverDiscard)
{
    for (const int key : { (int) juce::KeyPress::returnKey, (int) juce::KeyPress::escapeKey })
    {
        SCOPED_TRACE (key);
        editor->requestPresetReplacement ([this] { ++runs; });
        ASSERT_NO_FATAL_FAILURE (answerWithKeyOnCancel (key));
        EXPECT_EQ (runs, 0);
        EXPECT_TRUE (processor.presetDirty.load());
        EXPECT_EQ (editor->getActiveOverlay(), ui::OverlayPanel::none);
    }
}

TEST_F (PresetDialogsDisplayTest, TheSavePromptFocusesTheSelectedNameAndAnswersToKeys)
{
    const auto saved = ui::EditorActions::userPresetFolder().getChildFile ("Live Set.xml");
    for (const int key : { (int) juce::KeyPress::escapeKey, (int) juce::KeyPress::returnKey })
    {
        SCOPED_TRACE (key);
        auto* field = openSavePromptField();
        ASSERT_NE (field, nullptr);
        EXPECT_TRUE (field->hasKeyboardFocus (false));
        EXPECT_EQ (field->getHighlightedText(), "Live Set");

        type (key);
        EXPECT_TRUE (pumpUntil ([] { return skelda::widgets::openNamePrompts().isEmpty(); }));
        // Escape abandons the save; Return saves under the offered name.
        EXPECT_EQ (saved.existsAsFile(), key == juce::KeyPress::returnKey);
        EXPECT_EQ (processor.presetDirty.load(), key == juce::KeyPress::escapeKey);
    }
}

// Return typed twice in a row (the name, then at the question that follows)
// must not replace another preset.
TEST_F (PresetDialogsDisplayTest, TheReplaceQuestionFocusesCancelAndKeysNeverReplace)
{
    const auto other = ui::EditorActions::userPresetFileFor ("Live Set");
    ASSERT_TRUE (other.getParentDirectory().createDirectory());
    ASSERT_TRUE (other.replaceWithText ("<PARAMS displayName=\"Live Set\"/>"));

    for (const int key : { (int) juce::KeyPress::returnKey, (int) juce::KeyPress::escapeKey })
    {
        SCOPED_TRACE (key);
        auto* field = openSavePromptField();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->hasKeyboardFocus (false));
        type (juce::KeyPress::returnKey);
        ASSERT_NO_FATAL_FAILURE (answerWithKeyOnCancel (key));
        EXPECT_EQ (other.loadFileAsString(), "<PARAMS displayName=\"Live Set\"/>");
        EXPECT_TRUE (processor.presetDirty.load());
    }
}

TEST_F (PresetDialogsDisplayTest, SaveAsFromTheQuestionRunsTheReplacementAfterSaving)
{
    editor->requestPresetReplacement ([this] { ++runs; });
    auto* dialog = newestDialog (skelda::widgets::openConfirmDialogs());
    ASSERT_NE (dialog, nullptr);
    findChild<juce::Button> (*dialog, "Save As")->onClick();

    ASSERT_TRUE (pumpUntil ([] { return ! skelda::widgets::openNamePrompts().isEmpty(); }));
    auto* field = findChild<juce::TextEditor> (*newestDialog (skelda::widgets::openNamePrompts()));
    ASSERT_TRUE (pumpUntil ([&] { return field->hasKeyboardFocus (false); }));
    type (juce::KeyPress::returnKey);

    EXPECT_TRUE (pumpUntil ([this] { return runs == 1; }));
    EXPECT_TRUE (ui::EditorActions::userPresetFolder().getChildFile ("Live Set.xml").existsAsFile());
}

} // namespace
} // namespace velmora::test
