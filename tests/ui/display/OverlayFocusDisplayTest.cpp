// Overlays take keyboard focus and give it back: needs a window on a display.

#include "support/EditorFixture.h"

namespace velmora::test
{
namespace
{
using ui::MainPage;
using ui::OverlayPanel;

// Fixture on top of the shown editor: it can put keyboard focus on one component, and it names the
// Sound page as the control that focus is expected to return to.
class OverlayFocusDisplayTest : public ShownEditorTest
{
protected:
    // Returns whether the component itself got focus before pumpUntil gave up, so callers can
    // ASSERT on it. The false argument means focus held only by a child does not count.
    bool focusOn (juce::Component& component)
    {
        // The editor's window is brought forward and asked to take focus first, so that the grab
        // below can land on an active window.
        editor->toFront (true);
        component.grabKeyboardFocus();
        return pumpUntil ([&] { return component.hasKeyboardFocus (false); });
    }

    // Dereferences the host's Sound page without a check, so that page must exist in the editor.
    static juce::Component& remembered (ui::Editor& editor)
    {
        return *editor.getWorkspaceHost()->getPageComponent (MainPage::sound);
    }
};

TEST_F (OverlayFocusDisplayTest, OverlaysTakeFocusAndEscapeGivesItBack)
{
    // The lambdas below capture nothing, so each one converts to the plain function pointer in
    // this field.
    struct Row
    {
        OverlayPanel overlay;
        juce::Component* (*panel) (ui::Editor&);
    };
    const Row rows[] {
        { OverlayPanel::browser, [] (ui::Editor& e) -> juce::Component* { return e.getBrowseView(); } },
        { OverlayPanel::settings, [] (ui::Editor& e) -> juce::Component* { return &e.getSettingsPanel(); } },
        { OverlayPanel::help, [] (ui::Editor& e) -> juce::Component* { return &e.getHelpPanel(); } },
    };

    for (const auto& row : rows)
    {
        // Each failure is tagged with the overlay's number, so it shows which row of the table
        // failed.
        SCOPED_TRACE ((int) row.overlay);
        // Each row starts with focus on the Sound page, so the control to return to is the same
        // for all three overlays.
        ASSERT_TRUE (focusOn (remembered (*editor)));

        editor->showOverlayPanel (row.overlay);
        auto* panel = row.panel (*editor);
        // The true argument accepts focus on any child of the panel, such as a field inside it.
        EXPECT_TRUE (pumpUntil ([&] { return panel->hasKeyboardFocus (true); }));

        // keyPressed returns true only when the editor consumes Escape. The panel is hidden at
        // once, but the return of focus is waited for.
        EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (panel->isVisible());
        EXPECT_TRUE (pumpUntil ([&] { return remembered (*editor).hasKeyboardFocus (false); }));
    }
}

TEST_F (OverlayFocusDisplayTest, ASecondOverlayKeepsTheFocusRememberedByTheFirst)
{
    ASSERT_TRUE (focusOn (remembered (*editor)));

    editor->showOverlayPanel (OverlayPanel::settings);
    ASSERT_TRUE (pumpUntil ([this] { return editor->getSettingsPanel().hasKeyboardFocus (true); }));
    // Help opens over settings. Closing it must go back to the Sound page, not to the settings
    // panel, which held focus in between.
    editor->showOverlayPanel (OverlayPanel::help);
    ASSERT_TRUE (pumpUntil ([this] { return editor->getHelpPanel().hasKeyboardFocus (true); }));

    editor->closeOverlayPanel();
    EXPECT_TRUE (pumpUntil ([this] { return remembered (*editor).hasKeyboardFocus (false); }));
}

TEST_F (OverlayFocusDisplayTest, FocusGoesToTheCurrentPageWhenTheRememberedControlIsGone)
{
    // The navigator's first child, whatever it is, serves as a control that can be made to vanish
    // while an overlay is open.
    auto* button = editor->getHeader().getPresetNavigator().getChildComponent (0);
    ASSERT_NE (button, nullptr);
    ASSERT_TRUE (focusOn (*button));
    editor->showOverlayPanel (OverlayPanel::settings);
    ASSERT_TRUE (pumpUntil ([this] { return editor->getSettingsPanel().hasKeyboardFocus (true); }));

    // Hiding the control that was to get focus back forces the fallback, which the last line
    // expects to be the Sound page.
    button->setVisible (false);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpUntil ([this] { return remembered (*editor).hasKeyboardFocus (false); }));
}

TEST_F (OverlayFocusDisplayTest, EditorOpensAtItsScaledSizeOnScreen)
{
    // At scale 1.25 the expected 1710 by 1130 window is 1368 by 904 multiplied by 1.25.
    editor->setDisplayScale (1.25f);
    ASSERT_NE (editor->getPeer(), nullptr);
    // The peer resizes asynchronously, so the width is waited for first, and then both sides are
    // checked.
    EXPECT_TRUE (pumpUntil ([this] { return editor->getPeer()->getBounds().getWidth() == 1710; }))
        << "the window never took the scaled size";
    EXPECT_EQ (editor->getPeer()->getBounds().getWidth(), 1710);
    EXPECT_EQ (editor->getPeer()->getBounds().getHeight(), 1130);
}

} // namespace
} // namespace velmora::test
