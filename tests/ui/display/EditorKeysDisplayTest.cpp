// The editor's keys keep working after the control with the keyboard focus
// goes away, with the editor inside a window of its own (as the standalone's
// window and a plug-in wrapper hold it): keys then reach that window, not the
// editor. A text field being edited keeps its own keys. Needs a display.

#include "support/EditorFixture.h"
#include "support/MatrixIndices.h"
#include "support/ShownMenus.h"
#include "support/WindowMouse.h"

#include "kit/Dialogs.h"
#include "kit/FloatingPanel.h"
#include "kit/Knob.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/EditorActions.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/pages/MatrixPage.h"

#include <functional>
#include <map>

namespace velmora::test
{
namespace
{
using namespace ui::matrix;

class EditorKeysInAWindowTest : public EditorTest
{
protected:
    void SetUp() override
    {
        openEditor();
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        // Nothing has the keyboard focus until the framework hears from the X
        // server that the window has it (see ShownEditorTest).
        juce::Component::unfocusAllComponents();
        ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); })) << "the window never showed";
        ASSERT_TRUE (pumpUntil ([this] { return window.hasKeyboardFocus (true); }))
            << "the framework never heard that the window has the focus";
        settle();
        processor.getUndoRecorder().clearHistory();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }))
            << "a menu stayed open";
        window.removeFromDesktop();
    }

    juce::ComponentPeer& peer() { return *window.getPeer(); }

    // The X server's focus and the framework's agree: while the window has
    // the X focus, the framework has heard of it and focused a component.
    bool focusSettled() { return ! peer().isFocused() || juce::Component::getCurrentlyFocusedComponent() != nullptr; }

    // A key as the window receives it from the system, and what it posted.
    void sendKey (int code, juce::ModifierKeys modifiers = {}, juce::juce_wchar character = 0)
    {
        peer().handleKeyPress (juce::KeyPress (code, modifiers, character));
        settle();
    }

    // Ctrl with a lower-case letter as X11 delivers it: the letter's key
    // (upper case with Shift) and its control character.
    void sendCtrl (char letter, bool shift = false)
    {
        const auto key = shift ? juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) letter) : letter;
        sendKey ((int) key, ctrl (shift), (juce::juce_wchar) (letter & 0x1f));
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            sendKey ((int) c, {}, c);
    }

    using Values = std::map<juce::String, float>;

    Values allRaw()
    {
        Values values;
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    // The parameters whose values differ, by ID.
    static juce::String differences (const Values& a, const Values& b)
    {
        juce::StringArray ids;
        for (const auto& [id, value] : a)
            if (const auto other = b.find (id); other == b.end() || other->second != value)
                ids.add (id);
        return ids.joinIntoString (", ");
    }

    // One undo step, as an edit on a control makes it.
    void step (const juce::String& id, float units)
    {
        ui::setParameterFromUnits (processor.parameters, id, units);
        settle();
    }

    skelda::widgets::Knob* knobFor (const char* paramId)
    {
        for (const auto& entry : editor->getRoutingContext().knobTargets)
            if (entry.destination == modDestinationForParamId (paramId))
                if (auto* knob = dynamic_cast<skelda::widgets::Knob*> (entry.control.get());
                    knob != nullptr && knob->isShowing())
                    return knob;
        return nullptr;
    }

    static juce::Button* findButton (juce::Component& root, const juce::String& text)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&root); button != nullptr && button->getButtonText() == text)
            return button;
        for (auto* child : root.getChildren())
            if (auto* found = findButton (*child, text))
                return found;
        return nullptr;
    }

    static juce::TextEditor* findField (juce::Component& root)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;
            if (auto* found = findField (*child))
                return found;
        }
        return nullptr;
    }

    // The window holding the editor; declared after the editor, so it goes
    // first and lets the editor go.
    juce::Component window;
    WindowMouse mouse;
};

// Each row ends with its last change as an undo step and the keyboard focus
// wherever the framework leaves it after a control went away: nowhere after
// the clear button and the typed value, the first focusable control (the
// header's menu button) after the dialog and the menu, here.
TEST_F (EditorKeysInAWindowTest, UndoAndRedoKeysWorkAfterTheFocusedControlGoesAway)
{
    struct Row
    {
        const char* what;
        std::function<void()> prepare;
        // Makes the last step, then takes the focus away.
        std::function<void()> loseFocus;
    };
    const Row rows[] {
        { "the clear button of a routing row, which disables and hides itself",
          [this]
          {
              auto& tree = processor.parameters;
              ui::setChoiceParameterIndex (tree, slotSourceParamId (4), kLfo1);
              ui::setChoiceParameterIndex (tree, targetDestParamId (4, 1), kCutoff);
              ui::setParameterFromUnits (tree, targetDepthParamId (4, 1), 0.6f);
              editor->setActivePage (ui::MainPage::matrix);
              settle();
          },
          [this]
          {
              auto& tree = processor.parameters;
              auto& clear = editor->getWorkspaceHost()->getMatrixPage().getRow (4).getClearButton();
              ASSERT_TRUE (clear.isShowing());
              mouse.click (clear);
              EXPECT_TRUE (pumpUntil ([&] { return ! ui::widgets::slotHasSettings (tree, 4) && ! clear.isVisible(); }))
                  << "the click never cleared the slot and hid the button";
          } },
        { "a deleted child: a knob's typed value, committed with Return", [] {},
          [this]
          {
              auto* cutoffKnob = knobFor ("filterCutoff");
              ASSERT_NE (cutoffKnob, nullptr);
              auto& knob = *cutoffKnob;
              knob.beginInlineEdit();
              ASSERT_NE (knob.getInlineEditor(), nullptr);
              knob.getInlineEditor()->grabKeyboardFocus();
              ASSERT_TRUE (pumpUntil ([&] { return knob.getInlineEditor()->hasKeyboardFocus (false); }));
              knob.getInlineEditor()->selectAll();
              type ("2.5k");
              sendKey (juce::KeyPress::returnKey);
              EXPECT_EQ (knob.getInlineEditor(), nullptr);
              EXPECT_NEAR (processor.parameters.getParameter ("filterCutoff")->convertFrom0to1 (
                               processor.parameters.getParameter ("filterCutoff")->getValue()),
                           2500.0f, 1.0f);
          } },
        { "a closed floating panel: a dialog's Cancel", [] {},
          [this]
          {
              step ("filterCutoff", 900.0f);
              skelda::widgets::ConfirmDialog::Config config;
              config.title = "Replace preset?";
              skelda::widgets::ConfirmDialog::show (editor->getContent(), config, [] {}, [] {}, {});
              ASSERT_EQ (skelda::widgets::openConfirmDialogs().size(), 1);
              ASSERT_TRUE (pumpUntil ([] { return skelda::widgets::test::floatingPanelsAtRest (*skelda::widgets::openConfirmDialogs().getFirst()); }))
                  << "the dialog never finished opening";
              auto* button = findButton (*skelda::widgets::openConfirmDialogs().getFirst(), "Cancel");
              ASSERT_NE (button, nullptr);
              mouse.click (*button);
              EXPECT_TRUE (pumpUntil ([] { return skelda::widgets::openConfirmDialogs().isEmpty(); })) << "Cancel never closed the dialog";
              EXPECT_TRUE (pumpUntil ([this] { return focusSettled(); })) << "the window's focus never settled";
          } },
        { "a dismissed menu: the global menu, closed with Escape", [] {},
          [this]
          {
              step ("filterCutoff", 700.0f);
              mouse.click (editor->getHeader().getMenuButton());
              ASSERT_TRUE (pumpUntil ([] { return shownMenuItem ("Help") != nullptr; })) << "the menu never opened";
              // The menu's window has the keyboard, as after a click on it.
              auto* menuPeer = shownMenuItem ("Help")->getTopLevelComponent()->getPeer();
              menuPeer->toFront (true);
              ASSERT_TRUE (pumpUntil ([menuPeer] { return menuPeer->isFocused(); })) << "the menu's window never took the focus";
              menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
              ASSERT_TRUE (pumpUntil ([] { return shownMenuItem ("Help") == nullptr; })) << "Escape never closed the menu";
              EXPECT_TRUE (pumpUntil ([this] { return focusSettled(); })) << "the window's focus never settled";
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        editor->setActivePage (ui::MainPage::sound);
        settle();
        step ("filterResonance", 0.2f + 0.1f * (float) (&row - rows));
        row.prepare();
        const auto beforeLastStep = allRaw();

        row.loseFocus();
        if (HasFatalFailure())
            return;
        const auto afterLastStep = allRaw();
        ASSERT_NE (differences (afterLastStep, beforeLastStep), "");

        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        SCOPED_TRACE ("focus on " + (focused != nullptr ? "\"" + focused->getName() + "\"" : juce::String ("nothing")));

        sendCtrl ('z');
        EXPECT_EQ (differences (allRaw(), beforeLastStep), "") << "Ctrl+Z undoes the last step, once";
        sendCtrl ('z', true);
        EXPECT_EQ (differences (allRaw(), afterLastStep), "") << "Ctrl+Shift+Z redoes it";
        sendCtrl ('z');
        sendCtrl ('y');
        EXPECT_EQ (differences (allRaw(), afterLastStep), "") << "Ctrl+Y redoes it";
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), focused) << "the keys take no focus";
    }
}

TEST_F (EditorKeysInAWindowTest, EscapeLeavesTheMatrixPageAfterItsClearButtonHidItself)
{
    ui::setChoiceParameterIndex (processor.parameters, slotSourceParamId (2), kLfo1);
    editor->setActivePage (ui::MainPage::matrix);
    settle();
    auto& clear = editor->getWorkspaceHost()->getMatrixPage().getRow (2).getClearButton();
    mouse.click (clear);
    ASSERT_TRUE (pumpUntil ([&] { return ! clear.isVisible(); })) << "the click never hid the clear button";

    sendKey (juce::KeyPress::escapeKey);
    EXPECT_EQ (editor->getActivePage(), ui::MainPage::sound);
}

// While a question or the name prompt is open over the editor, no shortcut
// acts behind it, wherever the keyboard focus is when the key arrives at the
// window: on the dialog, nowhere (the window gets the key), or on a control
// of the window outside the editor. The dialog keeps its own keys: Tab moves
// inside it, Escape closes it and nothing else.
TEST_F (EditorKeysInAWindowTest, NoShortcutActsBehindADialog)
{
    juce::TextButton windowButton ("Window button");
    windowButton.setBounds (0, 0, 120, 24);
    windowButton.setWantsKeyboardFocus (true);
    window.addAndMakeVisible (windowButton);

    const auto nameField = []
    {
        auto* prompt = skelda::widgets::openNamePrompts().getLast();
        return prompt != nullptr ? findField (*prompt) : nullptr;
    };

    struct Dialog
    {
        const char* what;
        std::function<void()> open;
        const juce::Array<juce::Component*>& registry;
    };
    const Dialog dialogs[] {
        // As a user meets it: "Save preset as..." a name in use, typed, and Return.
        { "Replace preset?",
          [&]
          {
              editor->saveCurrentPreset (true);
              auto* field = nameField();
              ASSERT_NE (field, nullptr);
              ASSERT_TRUE (pumpUntil ([&] { return field->hasKeyboardFocus (false); })) << "the name field never took the focus";
              ASSERT_TRUE (pumpUntil ([] { return skelda::widgets::test::floatingPanelsAtRest (*skelda::widgets::openNamePrompts().getLast()); }))
                  << "the name prompt never finished opening";
              field->selectAll();
              type ("T1");
              ASSERT_EQ (field->getText(), "T1");
              sendKey (juce::KeyPress::returnKey);
              ASSERT_TRUE (skelda::widgets::openNamePrompts().isEmpty());
          },
          skelda::widgets::openConfirmDialogs() },
        { "the name prompt", [&] { editor->saveCurrentPreset (true); }, skelda::widgets::openNamePrompts() },
    };
    struct Focus
    {
        const char* what;
        std::function<void()> place;
    };
    const Focus places[] {
        { "on the dialog", [] {} },
        { "nowhere", [] { juce::Component::unfocusAllComponents(); } },
        { "on the window's own button", [&] { windowButton.grabKeyboardFocus(); } },
    };
    struct Shortcut
    {
        int code;
        bool shift;
        juce::juce_wchar character;
    };
    const Shortcut shortcuts[] {
        { 'Z', false, 0x1a }, { 'Z', true, 0x1a }, { 'Y', false, 0x19 }, { '+', false, '+' }, { '=', false, '=' },
        { '-', false, '-' },  { '_', false, '_' }, { '0', false, '0' },  { 'G', true, 0x07 },
    };

    ASSERT_TRUE (editor->getActions().saveUserPreset ("T1").wasOk());
    ASSERT_TRUE (editor->getActions().saveUserPreset ("T2").wasOk());
    const auto t1 = ui::EditorActions::userPresetFileFor ("T1").loadFileAsString();

    for (const auto& dialog : dialogs)
        for (const auto& focus : places)
        {
            SCOPED_TRACE (juce::String (dialog.what) + ", focus " + focus.what);
            editor->setActivePage (ui::MainPage::matrix);
            editor->setDisplayScale (1.0f);
            settle();
            // Something to undo and something to redo.
            step ("filterCutoff", 900.0f);
            step ("filterCutoff", 700.0f);
            ASSERT_TRUE (editor->getActions().undo());

            dialog.open();
            if (HasFatalFailure())
                return;
            ASSERT_TRUE (pumpUntil ([&] { return dialog.registry.size() == 1; })) << "the dialog never opened";
            ASSERT_TRUE (pumpUntil ([&] { return skelda::widgets::test::floatingPanelsAtRest (*dialog.registry.getLast()); }))
                << "the dialog never finished opening";
            focus.place();
            settle();
            const auto before = allRaw();

            for (const auto& shortcut : shortcuts)
            {
                SCOPED_TRACE (juce::String::charToString ((juce::juce_wchar) shortcut.code)
                              + (shortcut.shift ? " with Shift" : ""));
                sendKey (shortcut.code, ctrl (shortcut.shift), shortcut.character);
                EXPECT_EQ (differences (allRaw(), before), "");
                EXPECT_FLOAT_EQ (editor->getDisplayScale(), 1.0f);
                EXPECT_FALSE (editor->isDebugGridVisible());
                ASSERT_EQ (dialog.registry.size(), 1) << "the dialog waits for its answer";
            }

            // From the dialog, Tab keeps to the dialog.
            if (&focus == places)
            {
                auto* owner = dialog.registry.getLast();
                auto* focusedBefore = juce::Component::getCurrentlyFocusedComponent();
                sendKey (juce::KeyPress::tabKey, {}, '\t');
                auto* focused = juce::Component::getCurrentlyFocusedComponent();
                EXPECT_NE (focused, focusedBefore);
                EXPECT_TRUE (focused != nullptr && owner->isParentOf (focused));
            }

            sendKey (juce::KeyPress::escapeKey);
            ASSERT_TRUE (pumpUntil ([&] { return dialog.registry.isEmpty(); }));
            EXPECT_EQ (editor->getActivePage(), ui::MainPage::matrix) << "Escape was the dialog's";
            EXPECT_EQ (differences (allRaw(), before), "");
            EXPECT_EQ (ui::EditorActions::userPresetFileFor ("T1").loadFileAsString(), t1);
        }
}

// A field being typed in keeps Ctrl+Z and Ctrl+Shift+Z for its own text. Once
// it has nothing left to undo, the editor's field passes Ctrl+Z on to the
// editor, which undoes one step; a field of the window's own, outside the
// editor, is left its keys.
TEST_F (EditorKeysInAWindowTest, AFieldBeingTypedInKeepsItsKeys)
{
    juce::TextEditor windowField;
    windowField.setBounds (0, 0, 200, 24);
    window.addAndMakeVisible (windowField);

    struct Row
    {
        const char* what;
        std::function<juce::TextEditor&()> openField;
        bool editorUndoesOnceTheFieldCannot;
    };
    const Row rows[] {
        { "the preset name being renamed",
          [this]() -> juce::TextEditor&
          {
              auto& navigator = editor->getHeader().getPresetNavigator();
              navigator.beginPresetNameEdit();
              return *navigator.getNameEditor();
          },
          true },
        { "a field of the window outside the editor", [&]() -> juce::TextEditor& { return windowField; }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        step ("filterResonance", 0.3f);
        const auto beforeLastStep = allRaw();
        step ("filterCutoff", 800.0f);
        const auto afterLastStep = allRaw();

        auto& field = row.openField();
        field.grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([&] { return field.hasKeyboardFocus (false); }));
        const auto original = field.getText();
        field.selectAll();
        type ("Dark");
        const auto typed = field.getText();
        ASSERT_NE (typed, original);

        sendCtrl ('z');
        EXPECT_EQ (field.getText(), original);
        sendCtrl ('z', true);
        EXPECT_EQ (field.getText(), typed);
        EXPECT_EQ (differences (allRaw(), afterLastStep), "") << "the synth's steps stay";

        sendCtrl ('z');
        sendCtrl ('z');
        EXPECT_EQ (field.getText(), original);
        EXPECT_TRUE (field.hasKeyboardFocus (false));
        EXPECT_EQ (differences (allRaw(), row.editorUndoesOnceTheFieldCannot ? beforeLastStep : afterLastStep), "");
    }
}

} // namespace
} // namespace velmora::test
