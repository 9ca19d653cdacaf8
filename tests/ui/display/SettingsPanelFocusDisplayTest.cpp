// Keyboard focus through the settings panel: needs a window on a display.

#include "support/EditorFixture.h"

namespace velmora::test
{
namespace
{
using SettingsPanelFocusDisplayTest = ShownEditorTest;

TEST_F (SettingsPanelFocusDisplayTest, TabbingReachesTheButtonsAndChipsButNotTheViewport)
{
    editor->showOverlayPanel (ui::OverlayPanel::settings);
    auto& panel = editor->getSettingsPanel();
    ASSERT_TRUE (pumpUntil ([&] { return panel.hasKeyboardFocus (false); }));

    // Walk the focus order forward from the panel until it leaves it.
    juce::Array<juce::Component*> visited;
    for (int step = 0; step < 40; ++step)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        if (! panel.isParentOf (focused) && focused != &panel)
            break;
        visited.addIfNotAlreadyThere (focused);
        focused->moveKeyboardFocusToSibling (true);
        ASSERT_TRUE (pumpPostedMessages()) << "the message loop never turned";
    }

    juce::Component* expected[] { &panel.getImportButton(),      &panel.getThemesFolderButton(),
                                  &panel.getBrightnessChip(),    &panel.getContrastChip(),
                                  &panel.getResetAdjustButton(), &panel.getPresetFolderButton(),
                                  &panel.getResetWarningsButton() };
    for (auto* component : expected)
        EXPECT_TRUE (visited.contains (component)) << component->getTitle();
    EXPECT_FALSE (visited.contains (&panel.getViewport()));

    // The buttons keep their order down the panel.
    EXPECT_LT (visited.indexOf (&panel.getImportButton()), visited.indexOf (&panel.getResetWarningsButton()));
}

} // namespace
} // namespace velmora::test
