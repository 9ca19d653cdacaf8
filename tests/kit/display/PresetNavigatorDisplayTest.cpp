// Keyboard focus moving elsewhere needs a window on a display (Xvfb in CI).
#include "kit/PresetNavigator.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
class PresetNavigatorOnDisplay : public KitTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display";

        window.setBounds (100, 100, 520, 120);
        window.addAndMakeVisible (navigator);
        window.addAndMakeVisible (elsewhere);
        navigator.setTopLeftPosition (0, 0);
        elsewhere.setBounds (460, 70, 50, 24);
        window.show();
    }

    void TearDown() override
    {
        window.hide();
    }

    DisplayWindow window;
    PresetNavigator navigator;
    Focusable elsewhere;
};

TEST_F (PresetNavigatorOnDisplay, ClickingElsewhereCommitsTheTypedName)
{
    juce::StringArray renames;
    navigator.setPresetName ("Old Name");
    navigator.onRename = [&] (juce::String name) { renames.add (name); };

    navigator.beginPresetNameEdit();
    auto* editor = navigator.getNameEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return editor->hasKeyboardFocus (false); }, 2000));
    editor->insertTextAtCaret (" Wobble Bass ");

    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return ! navigator.isEditingName(); }, 2000));
    EXPECT_EQ (renames, juce::StringArray ("Wobble Bass"));
    EXPECT_EQ (navigator.getPresetName(), "Wobble Bass");
}

} // namespace skelda::widgets::test
