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

// Focus loss commits: a typed name renames, the name as the field opened
// with it (the plain name of a modified preset) renames nothing.
TEST_F (PresetNavigatorOnDisplay, ClickingElsewhereCommitsTheTypedName)
{
    struct Row
    {
        const char* typed; // nothing typed when null
        const char* renamedTo; // no rename when null
    };
    const Row rows[] { { nullptr, nullptr }, { " Wobble Bass ", "Wobble Bass" } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.typed != nullptr ? row.typed : "(untouched)");
        juce::StringArray renames;
        navigator.setPresetName ("Old Name");
        navigator.setModified (true);
        navigator.onRename = [&] (juce::String name) { renames.add (name); };

        navigator.beginPresetNameEdit();
        auto* editor = navigator.getNameEditor();
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (pumpUntil ([&] { return editor->hasKeyboardFocus (false); }));
        if (row.typed != nullptr)
            editor->insertTextAtCaret (row.typed);

        elsewhere.grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&] { return ! navigator.isEditingName(); }));
        const juce::String expected (row.renamedTo != nullptr ? row.renamedTo : "Old Name");
        EXPECT_EQ (renames, row.renamedTo != nullptr ? juce::StringArray (row.renamedTo) : juce::StringArray());
        EXPECT_EQ (navigator.getPresetName(), expected);
        EXPECT_TRUE (navigator.isModified());
    }
}

} // namespace skelda::widgets::test
