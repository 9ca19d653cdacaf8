// The editor inside a host's window, as a plug-in's editor is embedded: its
// X window is a child of a top-level window of another client, which holds
// the X focus. Real input through XTest: a click on a text field, then keys
// typed at a person's pace. A host may leave its focus where it is, or take
// it to its top-level window at each button press and give it back to the
// editor's window a moment later. Needs a display with the XTest extension.

#include "support/EditorFixture.h"
#include "support/ShownMenus.h"
#include "support/XServerProbes.h"

#include "kit/Dialogs.h"
#include "kit/KeyboardFocus.h"
#include "kit/InlineChips.h"
#include "kit/Knob.h"
#include "kit/PresetNavigator.h"
#include "kit/support/OtherXClient.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/BrowseBody.h"
#include "ui/editor/EditorActions.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::OtherXClient;

// How the host treats its focus at each button press in the editor.
enum class HostFocus
{
    stays,         // on its own top-level window, until the plug-in asks for it
    takenBack,     // to its top-level window right after the press, back to the editor 15 ms later
    takenAtPress,  // the same, but moved before the press reaches the editor (a host
                   // that grabs the button and replays the press once it has moved it)
};

constexpr int focusReturnMilliseconds = 15;

juce::TextEditor* firstTextField (juce::Component& root)
{
    if (auto* field = dynamic_cast<juce::TextEditor*> (&root))
        return field;
    for (auto* child : root.getChildren())
        if (auto* found = firstTextField (*child))
            return found;
    return nullptr;
}
constexpr int keyIntervalMilliseconds = 70;

class HostWindowFieldsDisplayTest : public EditorTest
{
protected:
    void SetUp() override
    {
        if (! skelda::widgets::test::hasDisplay() || ! input.isOpen() || ! hostWindow.isOpen())
            GTEST_SKIP() << "needs a display with the XTest extension";

        // A preset load from the browser asks nothing about unsaved changes.
        home.writeSettings ({ { "suppressUnsavedChangesWarning", true } });
        openEditor();
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0, (void*) (juce::pointer_sized_uint) hostWindow.windowId());
        editor->setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); })) << "the editor never showed";
        ASSERT_TRUE (pumpUntil ([this] { return xWindowIsViewable (editorWindow()); }))
            << "the editor's window never became viewable";
        giveHostTheFocus();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }))
            << "a menu stayed open";
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    unsigned long editorWindow() const { return (unsigned long) (juce::pointer_sized_uint) editor->getWindowHandle(); }

    void giveHostTheFocus()
    {
        input.setInputFocus (hostWindow.windowId());
        input.sync();
        ASSERT_TRUE (pumpUntil ([this] { return hostWindow.hasFocus(); })) << "the host's window never took the focus";
        // The editor's window hears of it (if it had the focus) before any
        // input sent after this: the X server keeps the order.
        settle();
    }

    void closeBrowser()
    {
        if (auto* view = editor->getBrowseView(); view != nullptr && view->isShowing() && view->onClose)
            view->onClose();
        ASSERT_TRUE (pumpUntil ([this] { return editor->getBrowseView() == nullptr || ! editor->getBrowseView()->isShowing(); }))
            << "the browser never closed";
    }

    // One press and release of a button at a point on the screen, with the
    // host's focus moves that a press brings. The pumps are the pace of a
    // person's hand and the host's 15 ms, part of the input: what the click
    // opens, the caller waits for.
    void clickAt (juce::Point<int> screen, unsigned int button, HostFocus host, int clicks = 1)
    {
        input.movePointerTo (screen);
        input.sync();
        pump (40);
        for (int i = 0; i < clicks; ++i)
        {
            if (host == HostFocus::takenAtPress)
            {
                input.setInputFocus (hostWindow.windowId());
                input.sync();
            }
            input.pressButton (button);
            input.sync();
            if (host != HostFocus::stays)
            {
                input.setInputFocus (hostWindow.windowId());
                input.sync();
                pump (focusReturnMilliseconds);
                input.setInputFocus (editorWindow());
                input.sync();
            }
            pump (60);
            input.releaseButton (button);
            input.sync();
            pump (60);
        }
    }

    void clickOn (juce::Component& component, juce::Rectangle<int> area, HostFocus host, int clicks = 1,
                  unsigned int button = 1)
    {
        clickAt (component.localPointToGlobal (area.getCentre()), button, host, clicks);
    }

    // As a click on the item, once the menu shows it: a menu takes no
    // release in its first 250 ms, so that minimum passes first.
    void chooseFromMenu (const juce::String& text)
    {
        ASSERT_TRUE (pumpUntil ([&] { return shownMenuItem (text) != nullptr; })) << "no menu showed " << text;
        pump (300);
        auto* item = shownMenuItem (text);
        ASSERT_NE (item, nullptr);
        clickAt (item->getScreenBounds().getCentre(), 1, HostFocus::stays);
    }

    // Keys held together for 20 ms, pressed in order and released in
    // reverse, at the pace of a person's typing. The server times the hold.
    void chord (std::initializer_list<const char*> keys)
    {
        for (const auto* key : keys)
            ASSERT_TRUE (input.pressKey (key)) << key;
        auto holdMilliseconds = 20ul;
        for (auto it = std::rbegin (keys); it != std::rend (keys); ++it, holdMilliseconds = 0)
            input.releaseKey (*it, holdMilliseconds);
        input.sync();
        pump (keyIntervalMilliseconds);
    }

    void type (const juce::String& text)
    {
        for (const auto c : text)
        {
            const auto symbol = c == ' ' ? juce::String ("space") : c == '.' ? juce::String ("period") : juce::String::charToString (c);
            if (juce::CharacterFunctions::isUpperCase (c))
                chord ({ "Shift_L", symbol.toLowerCase().toRawUTF8() });
            else
                chord ({ symbol.toRawUTF8() });
        }
    }

    float valueOf (const char* paramId)
    {
        auto* parameter = processor.parameters.getParameter (paramId);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    skelda::widgets::Knob* cutoffKnob()
    {
        for (const auto& entry : editor->getRoutingContext().knobTargets)
            if (entry.destination == modDestinationForParamId ("filterCutoff"))
                if (auto* knob = dynamic_cast<skelda::widgets::Knob*> (entry.control.get()); knob != nullptr && knob->isShowing())
                    return knob;
        return nullptr;
    }

    // A text field as a user opens it with the mouse, the field itself,
    // whether the typed text and Return have reached it, and what it shows.
    struct ClickedField
    {
        const char* what;
        std::function<void (HostFocus)> open;
        std::function<juce::TextEditor*()> field;
        juce::String typed;
        std::function<bool()> committed;
        std::function<juce::String()> shown;
    };

    // Opens the field as a user does and waits until it is there.
    juce::TextEditor* openField (const ClickedField& c, HostFocus host)
    {
        c.open (host);
        if (HasFatalFailure())
            return nullptr;
        EXPECT_TRUE (pumpUntil ([&c] { return c.field() != nullptr; })) << "the click never opened the field";
        return c.field();
    }

    // Types the field's text and waits until the field shows it.
    void typeInto (juce::TextEditor& field, const ClickedField& c)
    {
        type (c.typed);
        EXPECT_TRUE (pumpUntil ([&] { return field.getText() == c.typed; }))
            << "the field never showed what was typed: " << field.getText();
    }

    // Return, and the wait for what it commits.
    void commit (const ClickedField& c)
    {
        chord ({ "Return" });
        EXPECT_TRUE (pumpUntil (c.committed)) << "Return never committed " << c.typed << ": " << c.shown();
    }

    // Each round types other names and values, so that none is there already.
    std::vector<ClickedField> clickedFields (int round)
    {
        const auto name = "Zed " + juce::String (round);
        const auto cutoff = 500.0f + 100.0f * (float) round;
        const auto tempo = 130.0f + (float) round;
        auto& header = editor->getHeader();
        auto& navigator = header.getPresetNavigator();
        auto& tempoChip = header.getBpmChip();
        auto* knob = cutoffKnob();
        const auto browser = [this]() -> ui::views::BrowseView::Impl* {
            auto* view = editor->getBrowseView();
            return view != nullptr && view->isShowing() ? &view->getBody() : nullptr;
        };
        const auto cutoffIs = [this] (float expected) {
            return [this, expected] { return std::abs (valueOf ("filterCutoff") - expected) <= expected * 1.0e-3f; };
        };
        const auto cutoffShown = [this] { return "the cutoff is " + juce::String (valueOf ("filterCutoff")); };
        const auto nameShown = [this] { return "the preset is " + processor.getPresetName(); };

        return {
            { "the browser's search field",
              [this, browser] (HostFocus host) {
                  if (browser() == nullptr)
                      editor->getHeader().onBrowse();
                  ASSERT_TRUE (pumpUntil ([&] { return browser() != nullptr; }));
                  giveHostTheFocus();
                  auto& search = browser()->getSearchField();
                  search.clear();
                  clickOn (search, search.getLocalBounds(), host);
              },
              [browser] { return browser() != nullptr ? &browser()->getSearchField() : nullptr; }, "acid",
              [this] { return processor.getPresetName().containsIgnoreCase ("acid"); }, nameShown },
            { "the header's preset name",
              [this, &navigator] (HostFocus host) { clickOn (navigator, navigator.nameArea(), host); },
              [&navigator] { return navigator.getNameEditor(); }, name + " Bass",
              [this, name] { return processor.getPresetName() == name + " Bass"; }, nameShown },
            { "a knob's value, double-clicked",
              [this, knob] (HostFocus host) { clickOn (*knob, knob->getValueTextBounds(), host, 2); },
              [knob] { return knob->getInlineEditor(); }, juce::String (cutoff), cutoffIs (cutoff), cutoffShown },
            { "the tempo chip, double-clicked",
              [this, &tempoChip] (HostFocus host) { clickOn (tempoChip, tempoChip.getLocalBounds(), host, 2); },
              [&tempoChip] { return tempoChip.getEditor(); }, juce::String (tempo),
              [this, tempo] { return std::abs (valueOf ("lfoSyncBpm") - tempo) <= 0.01f; },
              [this] { return "the tempo is " + juce::String (valueOf ("lfoSyncBpm")); } },
            { "the name prompt of \"Save preset as...\"",
              [this, &header] (HostFocus host) {
                  clickOn (header.getManageButton(), header.getManageButton().getLocalBounds(), host);
                  chooseFromMenu ("Save preset as...");
              },
              []() -> juce::TextEditor* {
                  const auto& prompts = skelda::widgets::openNamePrompts();
                  return prompts.isEmpty() ? nullptr : firstTextField (*prompts.getFirst());
              },
              name + " Saved",
              [name] { return ui::EditorActions::userPresetFolder().getChildFile (name + " Saved.xml").existsAsFile(); },
              [] { return juce::String ("no such file"); } },
            { "\"Enter value...\" of a knob's menu",
              [this, knob] (HostFocus host) {
                  clickOn (*knob, knob->getLocalBounds(), host, 1, 3);
                  chooseFromMenu ("Enter value...");
              },
              [knob] { return knob->getInlineEditor(); }, juce::String (cutoff + 50.0f), cutoffIs (cutoff + 50.0f),
              cutoffShown },
        };
    }

    OtherXClient input;
    OtherClientWindow hostWindow { { 40, 40, 1400, 940 } };
};

TEST_F (HostWindowFieldsDisplayTest, AClickedFieldTakesTheKeysTypedAfterIt)
{
    int round = 0;
    for (const auto host : { HostFocus::stays, HostFocus::takenBack, HostFocus::takenAtPress })
    {
        SCOPED_TRACE (host == HostFocus::stays       ? "the host keeps its focus"
                      : host == HostFocus::takenBack ? "the host takes its focus after the press and gives it back"
                                                     : "the host takes its focus before the press and gives it back");
        for (const auto& c : clickedFields (++round))
        {
            SCOPED_TRACE (c.what);
            closeBrowser();
            giveHostTheFocus();
            auto* field = openField (c, host);
            if (HasFatalFailure())
                return;
            ASSERT_NE (field, nullptr) << "the click opens the field";

            typeInto (*field, c);
            commit (c);
        }
    }
}

// A user who clicks a field and goes to another window at once keeps that
// window's focus: the field asks for the focus once, with the click, and
// takes it only while its own window has it.
TEST_F (HostWindowFieldsDisplayTest, AFieldLeftForAnotherWindowTakesNoFocusBack)
{
    OtherClientWindow other { { 1500, 40, 200, 120 } };
    ASSERT_TRUE (other.isOpen());
    const auto fields = clickedFields (0);
    const auto& search = fields.front();
    for (const auto host : { HostFocus::stays, HostFocus::takenAtPress })
    {
        closeBrowser();
        giveHostTheFocus();
        search.open (host);
        if (HasFatalFailure())
            return;
        other.takeFocus();
        // The field must NOT take the focus back while it waits for its
        // window: a fixed time on purpose, past its patience.
        pump (skelda::widgets::windowFocusPatienceMilliseconds + 200);

        EXPECT_TRUE (other.hasFocus());
        ASSERT_NE (search.field(), nullptr);
        EXPECT_FALSE (search.field()->hasKeyboardFocus (false));
    }
}

// The display scale keys and other Ctrl chords, pressed while a field is
// being typed in, leave its text and the value it commits as they were.
TEST_F (HostWindowFieldsDisplayTest, NoCtrlChordTypesIntoAField)
{
    struct Chord
    {
        const char* what;
        std::initializer_list<const char*> keys;
    };
    const Chord chords[] = {
        { "Ctrl with +", { "Control_L", "Shift_L", "equal" } },
        { "Ctrl with + of the keypad", { "Control_L", "KP_Add" } },
        { "Ctrl with =", { "Control_L", "equal" } },
        { "Ctrl with -", { "Control_L", "minus" } },
        { "Ctrl with _", { "Control_L", "Shift_L", "minus" } },
        { "Ctrl with 0", { "Control_L", "0" } },
        { "Ctrl with Shift+G", { "Control_L", "Shift_L", "g" } },
        { "Ctrl with a letter of no editing command", { "Control_L", "k" } },
    };

    for (const auto& c : clickedFields (0))
    {
        SCOPED_TRACE (c.what);
        closeBrowser();
        giveHostTheFocus();
        auto* field = openField (c, HostFocus::stays);
        if (HasFatalFailure())
            return;
        ASSERT_NE (field, nullptr) << "the click opens the field";

        typeInto (*field, c);
        for (const auto& chord : chords)
        {
            // Text that must NOT come: the chord's own pace is the time given.
            this->chord (chord.keys);
            EXPECT_EQ (field->getText(), c.typed) << chord.what;
        }
        commit (c);
    }
}

} // namespace
} // namespace velmora::test
