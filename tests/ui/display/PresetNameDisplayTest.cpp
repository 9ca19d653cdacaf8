// Renaming the preset in the header as a user does it: a click on the name
// through the window, then Return or a click elsewhere. Needs a window on a
// display for the keyboard focus.

#include "support/EditorFixture.h"
#include "support/WindowMouse.h"

#include "ui/editor/EditorActions.h"

namespace velmora::test
{
namespace
{
class PresetNameDisplayTest : public ShownEditorTest
{
protected:
    skelda::widgets::PresetNavigator& navigator() { return editor->getHeader().getPresetNavigator(); }

    WindowMouse mouse;
};

// Clicking the name of a modified preset and leaving it as it opened, by
// Return or by a click elsewhere, again and again, leaves the name and the
// modified flag alone; a save then writes the plain name.
TEST_F (PresetNameDisplayTest, LeavingTheNameAsItOpenedKeepsThePreset)
{
    editor->loadPresetByIndex (2);
    const auto name = processor.getPresetName();
    auto* parameter = processor.parameters.getParameter ("filterReso");
    parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.1f : 0.9f);
    ASSERT_TRUE (pumpUntil ([this] { return navigator().isModified(); }));

    auto& elsewhere = editor->getFooter().getTab (ui::MainPage::sound);
    for (int click = 0; click < 4; ++click)
    {
        const bool byReturn = click % 2 == 0;
        SCOPED_TRACE (juce::String (click) + (byReturn ? ": Return" : ": a click elsewhere"));
        mouse.click (navigator());
        auto* field = navigator().getNameEditor();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (pumpUntil ([&] { return field->hasKeyboardFocus (false); }));
        EXPECT_EQ (field->getText(), name);

        if (byReturn)
            editor->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        else
            mouse.click (elsewhere);
        ASSERT_TRUE (pumpUntil ([this] { return ! navigator().isEditingName(); }));

        EXPECT_EQ (processor.getPresetName(), name);
        EXPECT_TRUE (processor.presetDirty.load());
        EXPECT_EQ (navigator().getPresetName(), name);
        EXPECT_TRUE (navigator().isModified());
    }

    editor->saveCurrentPreset (false);
    const auto saved = ui::EditorActions::userPresetFolder().findChildFiles (juce::File::findFiles, false, "*.xml");
    ASSERT_EQ (saved.size(), 1);
    EXPECT_EQ (saved[0].getFileName(), ui::EditorActions::sanitisePresetFileName (name) + ".xml");
    const auto document = juce::parseXML (saved[0]);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getStringAttribute ("displayName"), name);
    EXPECT_FALSE (navigator().isModified());
}

} // namespace
} // namespace velmora::test
