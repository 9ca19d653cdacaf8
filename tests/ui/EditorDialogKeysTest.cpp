// While a question or the name prompt is open over the editor, the editor's
// shortcuts change nothing behind it: the dialog's answer must apply to the
// state it asked about. They still count as used, so no host acts on them.

#include "support/EditorFixture.h"

#include "kit/Dialogs.h"
#include "kit/FloatingPanel.h"

#include <functional>

namespace velmora::test
{
namespace
{
using ui::MainPage;
using ui::OverlayPanel;

class EditorDialogKeysTest : public EditorTest
{
protected:
    EditorDialogKeysTest() { openEditor(); }
    ~EditorDialogKeysTest() override { dismissDialogs(); }

    static int openDialogs()
    {
        return skelda::widgets::openConfirmDialogs().size() + skelda::widgets::openNamePrompts().size();
    }

    static void dismissDialogs()
    {
        for (auto* registry : { &skelda::widgets::openConfirmDialogs(), &skelda::widgets::openNamePrompts() })
            while (! registry->isEmpty())
                if (auto* panel = dynamic_cast<skelda::widgets::FloatingPanel*> (registry->getLast()->getChildComponent (0)))
                    panel->dismiss();
    }

    // Everything the editor's keys change, as one line to compare.
    juce::String seen (ui::Editor& e) const
    {
        return "cutoff " + juce::String (processor.parameters.getParameter ("filterCutoff")->getValue(), 4)
               + ", scale " + juce::String (e.getDisplayScale(), 2) + ", grid " + juce::String ((int) e.isDebugGridVisible())
               + ", tutorial " + e.getTutorialId() + ", overlay " + juce::String ((int) e.getActiveOverlay())
               + ", page " + juce::String ((int) e.getActivePage()) + ", routing "
               + juce::String ((int) e.getRoutingContext().isRoutingModeOn());
    }

    // A user's edit: one gesture, one undo step.
    void moveCutoff()
    {
        auto* cutoff = processor.parameters.getParameter ("filterCutoff");
        cutoff->beginChangeGesture();
        cutoff->setValueNotifyingHost (cutoff->getValue() > 0.5f ? 0.2f : 0.8f);
        cutoff->endChangeGesture();
    }

    // Back to an editor that no key of the table acts on yet.
    void reset()
    {
        dismissDialogs();
        editor->cancelTutorial (false);
        editor->closeOverlayPanel();
        editor->getRoutingContext().routingSource = 0;
        editor->setActivePage (MainPage::sound);
        editor->setDisplayScale (1.0f);
        if (editor->isDebugGridVisible())
            press ('G', ctrl (true), 'G');
        processor.getUndoRecorder().clearHistory();
    }
};

struct Dialog
{
    const char* what;
    std::function<void (ui::Editor&)> open;
};

struct Key
{
    const char* what;
    int code;
    juce::ModifierKeys modifiers;
    juce::juce_wchar character;
    // Puts the editor where the key acts; the key is then expected to act
    // without a dialog (or, when `used` is false, to be left to others).
    std::function<void (ui::Editor&)> prepare;
    bool used = true;
};

TEST_F (EditorDialogKeysTest, ShortcutsDoNothingBehindADialogButAreUsed)
{
    const Dialog dialogs[] {
        // The editor's own: "Load init preset?", or "Unsaved changes" when modified.
        { "a question", [] (ui::Editor& e) { e.confirmLoadInitPreset(); } },
        { "the name prompt", [] (ui::Editor& e) { e.saveCurrentPreset (true); } },
    };
    const auto ctrlKey = ctrl();
    const auto ctrlShift = ctrl (true);
    const Key keys[] {
        { "Ctrl+Z undoes", 'z', ctrlKey, 'z', [this] (ui::Editor&) { moveCutoff(); } },
        { "Ctrl+Z as X11 sends it", 'Z', ctrlKey, 0x1a, [this] (ui::Editor&) { moveCutoff(); } },
        { "Ctrl+Shift+Z redoes", 'Z', ctrlShift, 'Z',
          [this] (ui::Editor& e)
          {
              moveCutoff();
              e.getActions().undo();
          } },
        { "Ctrl+Y redoes", 'y', ctrlKey, 'y',
          [this] (ui::Editor& e)
          {
              moveCutoff();
              e.getActions().undo();
          } },
        { "Ctrl++ scales up", '+', ctrlKey, '+', [] (ui::Editor&) {} },
        { "Ctrl+= scales up", '=', ctrlKey, '=', [] (ui::Editor&) {} },
        { "Ctrl+- scales down", '-', ctrlKey, '-', [] (ui::Editor&) {} },
        { "Ctrl+_ scales down", '_', ctrlKey, '_', [] (ui::Editor&) {} },
        { "Ctrl+0 goes back to 100 %", '0', ctrlKey, '0', [] (ui::Editor& e) { e.setDisplayScale (1.25f); } },
        { "Ctrl+Shift+G shows the grid", 'G', ctrlShift, 'G', [] (ui::Editor&) {} },
        { "Escape cancels the tutorial", juce::KeyPress::escapeKey, {}, 0,
          [] (ui::Editor& e) { e.startTutorial ("modulate-filter-cutoff"); } },
        { "Escape closes an overlay", juce::KeyPress::escapeKey, {}, 0,
          [] (ui::Editor& e) { e.showOverlayPanel (OverlayPanel::settings); } },
        { "Escape leaves a page other than Sound and routing mode", juce::KeyPress::escapeKey, {}, 0,
          [] (ui::Editor& e)
          {
              e.setActivePage (MainPage::matrix);
              e.getRoutingContext().routingSource = 2;
          } },
        { "Escape leaves routing mode", juce::KeyPress::escapeKey, {}, 0,
          [] (ui::Editor& e) { e.getRoutingContext().routingSource = 1; } },
        // Not the editor's keys: left to others with or without a dialog.
        { "Escape with nothing to leave", juce::KeyPress::escapeKey, {}, 0, [] (ui::Editor&) {}, false },
        { "Ctrl+Q", 'q', ctrlKey, 'q', [] (ui::Editor&) {}, false },
        { "Z without Ctrl", 'z', {}, 'z', [this] (ui::Editor&) { moveCutoff(); }, false },
        { "Tab", juce::KeyPress::tabKey, {}, '\t', [] (ui::Editor&) {}, false },
    };

    for (const auto& dialog : dialogs)
        for (const auto& key : keys)
        {
            SCOPED_TRACE (juce::String (key.what) + " behind " + dialog.what);
            reset();
            key.prepare (*editor);
            const auto before = seen (*editor);

            dialog.open (*editor);
            ASSERT_EQ (openDialogs(), 1);
            EXPECT_EQ (press (key.code, key.modifiers, key.character), key.used);
            EXPECT_EQ (seen (*editor), before);
            EXPECT_EQ (openDialogs(), 1) << "the dialog stays for its answer";

            // Once it is answered, the same key acts (or is still not the editor's).
            dismissDialogs();
            EXPECT_EQ (seen (*editor), before);
            EXPECT_EQ (press (key.code, key.modifiers, key.character), key.used);
            if (key.used)
                EXPECT_NE (seen (*editor), before);
            else
                EXPECT_EQ (seen (*editor), before);
        }
}

// Only a dialog over this editor holds its keys: one over another editor in
// the process (a second plug-in window) or over a component of no editor
// leaves them working.
TEST_F (EditorDialogKeysTest, ADialogElsewhereLeavesTheKeysWorking)
{
    ui::Editor other (processor);
    juce::Component elsewhere;
    elsewhere.setSize (600, 400);

    const std::pair<const char*, std::function<void()>> dialogs[] {
        { "a question over another editor",
          [&] { skelda::widgets::ConfirmDialog::show (other.getContent(), {}, nullptr, nullptr, nullptr); } },
        { "the name prompt over another editor", [&] { other.saveCurrentPreset (true); } },
        { "a question over no editor",
          [&] { skelda::widgets::ConfirmDialog::show (elsewhere, {}, nullptr, nullptr, nullptr); } },
    };
    for (const auto& [what, open] : dialogs)
    {
        SCOPED_TRACE (what);
        reset();
        moveCutoff();
        open();
        ASSERT_EQ (openDialogs(), 1);

        const auto before = seen (*editor);
        EXPECT_TRUE (press ('z', ctrl(), 'z'));
        EXPECT_TRUE (press ('+', ctrl(), '+'));
        EXPECT_NE (seen (*editor), before);
        EXPECT_FLOAT_EQ (editor->getDisplayScale(), 1.25f);
        EXPECT_FALSE (processor.getUndoRecorder().canUndo());

        // And the other editor's own keys wait for its dialog.
        const auto otherBefore = seen (other);
        EXPECT_TRUE (other.keyPressed (juce::KeyPress ('-', ctrl(), '-')));
        if (other.isParentOf (skelda::widgets::openConfirmDialogs().getLast())
            || other.isParentOf (skelda::widgets::openNamePrompts().getLast()))
            EXPECT_EQ (seen (other), otherBefore);
        else
            EXPECT_NE (seen (other), otherBefore);
        dismissDialogs();
        other.setDisplayScale (1.0f);
    }
}

} // namespace
} // namespace velmora::test
