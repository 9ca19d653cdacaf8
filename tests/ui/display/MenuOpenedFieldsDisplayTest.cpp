// Text fields that a shown popup menu opens take the keyboard at once: typing
// and Return reach them through the window, with no click on the field.
// Needs a window on a display.

#include "support/EditorFixture.h"
#include "support/ShownMenus.h"
#include "support/TargetControls.h"
#include "support/WindowMouse.h"
#include "support/XServerProbes.h"

#include "kit/Dialogs.h"
#include "kit/KeyboardFocus.h"
#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/EditorActions.h"
#include "ui/editor/EditorMenus.h"
#include "ui/pages/MacroInlineStrip.h"

#include <functional>
#include <vector>

namespace velmora::test
{
namespace
{
class MenuOpenedFieldsDisplayTest : public ShownEditorTest
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE (closeShownMenus()) << "a menu stayed open";
        ShownEditorTest::TearDown();
    }

    // A press and release through the window the component is on.
    void click (juce::Component& component, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        ASSERT_NE (component.getTopLevelComponent()->getPeer(), nullptr);
        mouse.click (component, button);
    }

    // As a click on the item under X11: the press brings the menu's window to
    // the front with the keyboard focus, the release chooses the item.
    void chooseFromMenu (const juce::String& text)
    {
        ASSERT_TRUE (pumpUntil ([&] { return shownMenuItem (text) != nullptr; })) << "no menu showed " << text;
        auto* item = shownMenuItem (text);
        ASSERT_NE (item, nullptr);
        auto* menuPeer = item->getTopLevelComponent()->getPeer();
        menuPeer->toFront (true);
        ASSERT_TRUE (pumpUntil ([menuPeer] { return menuPeer->isFocused(); })) << "the menu's window never took the focus";
        ASSERT_TRUE (item->getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    }

    // Keys as the editor's window receives them: the focused component first.
    // A person starts typing a moment after the field shows, once the window
    // has settled its focus: the window has the X focus back from the menu
    // and a text field has the keyboard focus.
    void type (const juce::String& text)
    {
        ASSERT_TRUE (pumpUntil ([this] { return editor->getPeer()->isFocused() && focusedField() != nullptr; }))
            << "the field never had the focus to type into";
        for (auto c : text)
        {
            editor->getPeer()->handleKeyPress (juce::KeyPress ((int) c, {}, c));
            ASSERT_TRUE (pumpPostedMessages()) << "the message loop never turned";
        }
    }

    void pressKey (int keyCode)
    {
        editor->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
        ASSERT_TRUE (pumpPostedMessages()) << "the message loop never turned";
    }

    static juce::TextEditor* focusedField()
    {
        return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    }

    static ui::widgets::MacroDiscKnob* shownMacroDial (juce::Component& root, int macro)
    {
        auto* dial = dynamic_cast<ui::widgets::MacroDiscKnob*> (&root);
        if (dial != nullptr && dial->isShowing() && dial->getMacro() == macro)
            return dial;
        for (auto* child : root.getChildren())
            if (auto* found = shownMacroDial (*child, macro))
                return found;
        return nullptr;
    }

    // A field as a menu's choice opens it from the control the menu was shown
    // for, and how to tell it took what was typed.
    struct MenuField
    {
        const char* what;
        std::function<juce::Component*()> control;
        std::function<void (juce::Component&)> choose;
        std::function<bool()> isOpen;
        const char* typed;
        std::function<void()> expectTaken;
    };

    std::vector<MenuField> menuFields()
    {
        using skelda::widgets::Knob;
        using skelda::widgets::ScrubField;
        const auto enterValue = [] (juce::Component& control)
        {
            if (auto* knob = dynamic_cast<Knob*> (&control))
                knob->handleMenuResult (skelda::widgets::modulation::menu_ids::enterValue);
            else if (auto* field = dynamic_cast<ScrubField*> (&control))
                field->handleMenuResult (skelda::widgets::modulation::menu_ids::enterValue);
        };
        const auto expectValue = [this] (const char* paramId, float expected)
        {
            return [this, paramId, expected]
            {
                auto* parameter = processor.parameters.getParameter (paramId);
                EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), expected, expected * 1.0e-3f);
            };
        };

        auto* cutoff = shownTargetControl<Knob> (editor->getRoutingContext().knobTargets, "filterCutoff");
        auto* dial = shownMacroDial (*editor, 1);
        auto* rate = shownTargetControl<ScrubField> (editor->getRoutingContext().scrubTargets, "lfo1Rate");
        return {
            { "a knob with a read-out", [cutoff] { return cutoff; }, enterValue,
              [cutoff] { return cutoff->getInlineEditor() != nullptr; }, "2.5k", expectValue ("filterCutoff", 2500.0f) },
            { "a macro dial", [dial] { return dial; }, enterValue, [dial] { return dial->getInlineEditor() != nullptr; },
              "0.5", expectValue ("macro2Value", 0.5f) },
            { "a scrub field", [rate] { return rate; }, enterValue, [rate] { return rate->isEditing(); }, "7.5",
              expectValue ("lfo1Rate", 7.5f) },
            { "the name prompt", [this] { return &editor->getHeader().getManageButton(); },
              [this] (juce::Component&) { editor->handlePresetActionsMenuResult (ui::menus::preset_items::saveAs); },
              [] { return ! skelda::widgets::openNamePrompts().isEmpty(); }, "Deep Wobble",
              []
              {
                  EXPECT_TRUE (ui::EditorActions::userPresetFolder().getChildFile ("Deep Wobble.xml").existsAsFile());
              } },
        };
    }

    WindowMouse mouse;
};

// A knob's entry opens over its read-out; a macro dial paints none, and its
// entry opens over the dial instead.
TEST_F (MenuOpenedFieldsDisplayTest, EnterValueOnAKnobOrAMacroDialTakesTypingAndReturn)
{
    struct Case
    {
        const char* what;
        std::function<skelda::widgets::Knob*()> find;
        const char* typed;
        const char* paramId;
        float expected;
    };
    const Case cases[] = {
        { "a knob with a read-out",
          [this] { return shownTargetControl<skelda::widgets::Knob> (editor->getRoutingContext().knobTargets, "filterCutoff"); },
          "2.5k", "filterCutoff", 2500.0f },
        { "a macro dial", [this] { return shownMacroDial (*editor, 1); }, "0.5", "macro2Value", 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* knob = c.find();
        ASSERT_NE (knob, nullptr);
        click (*knob, juce::ModifierKeys::rightButtonModifier);
        chooseFromMenu ("Enter value...");

        ASSERT_TRUE (pumpUntil ([&] { return knob->getInlineEditor() != nullptr; }));
        type (c.typed);
        pressKey (juce::KeyPress::returnKey);

        EXPECT_TRUE (pumpUntil ([&] { return knob->getInlineEditor() == nullptr; }));
        auto* parameter = processor.parameters.getParameter (c.paramId);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), c.expected, c.expected * 1.0e-3f);
    }
}

TEST_F (MenuOpenedFieldsDisplayTest, EnterValueOnAScrubFieldTakesTypingAndEscapeCloses)
{
    auto* field = shownTargetControl<skelda::widgets::ScrubField> (editor->getRoutingContext().scrubTargets, "lfo1Rate");
    ASSERT_NE (field, nullptr);
    auto* rate = processor.parameters.getParameter ("lfo1Rate");

    for (const int key : { (int) juce::KeyPress::escapeKey, (int) juce::KeyPress::returnKey })
    {
        SCOPED_TRACE (key);
        const auto before = rate->getValue();
        click (*field, juce::ModifierKeys::rightButtonModifier);
        chooseFromMenu ("Enter value...");

        ASSERT_TRUE (pumpUntil ([&] { return field->isEditing(); }));
        type ("7.5");
        pressKey (key);

        EXPECT_TRUE (pumpUntil ([&] { return ! field->isEditing(); })) << "no editor is left behind";
        if (key == juce::KeyPress::escapeKey)
            EXPECT_EQ (rate->getValue(), before);
        else
            EXPECT_NEAR (rate->convertFrom0to1 (rate->getValue()), 7.5f, 0.01f);
    }
}

TEST_F (MenuOpenedFieldsDisplayTest, SavePresetAsFromManageTakesTheTypedName)
{
    click (editor->getHeader().getManageButton());
    chooseFromMenu ("Save preset as...");

    ASSERT_TRUE (pumpUntil ([] { return ! skelda::widgets::openNamePrompts().isEmpty(); }));
    type ("Deep Wobble");
    pressKey (juce::KeyPress::returnKey);

    EXPECT_TRUE (pumpUntil ([] { return skelda::widgets::openNamePrompts().isEmpty(); }));
    EXPECT_TRUE (ui::EditorActions::userPresetFolder().getChildFile ("Deep Wobble.xml").existsAsFile());
}

// The menu's window took the X focus, and the framework saved the focused
// control. The X focus is back on the window when the choice runs, or comes
// back on the wait's request; either way the framework hears of it only
// with the first typed key, and then gives the focus back to the saved
// control.
TEST_F (MenuOpenedFieldsDisplayTest, AFieldOpenedBeforeTheWindowHandledItsFocusTakesTheKeys)
{
    OtherClientWindow other;
    ASSERT_TRUE (other.isOpen());
    auto* peer = editor->getPeer();

    for (const bool focusBackAtTheChoice : { true, false })
    {
        SCOPED_TRACE (focusBackAtTheChoice ? "X focus back when the choice runs" : "X focus back on the wait's request");
        for (const auto& c : menuFields())
        {
            SCOPED_TRACE (c.what);
            ASSERT_TRUE (pumpUntil ([peer] { return peer->isFocused(); })) << "the X server gives the window the focus";
            auto* control = c.control();
            ASSERT_NE (control, nullptr);
            control->grabKeyboardFocus();
            ASSERT_TRUE (pumpUntil ([control] { return control->hasKeyboardFocus (false); }));

            if (! focusBackAtTheChoice)
            {
                other.takeFocus();
                ASSERT_TRUE (pumpUntil ([peer] { return ! peer->isFocused(); }));
            }
            peer->handleFocusLoss();
            ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

            skelda::widgets::callWhenWindowIsActive (*control, [&c, control] { c.choose (*control); });
            EXPECT_TRUE (pumpUntil ([&c] { return c.isOpen(); })) << "opens once the X server says the window has the focus";
            EXPECT_TRUE (pumpUntil ([] { return focusedField() != nullptr; })) << "the open field never took the focus";

            peer->handleFocusGain();
            for (auto ch : juce::String (c.typed))
                peer->handleKeyPress (juce::KeyPress ((int) ch, {}, ch));
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));

            EXPECT_TRUE (pumpUntil ([&c] { return ! c.isOpen(); })) << "Return closes the field";
            c.expectTaken();
        }
    }
}

// The window asks for the focus back after the choice, but another window
// takes it meanwhile: that window keeps it, and no field opens to take it.
TEST_F (MenuOpenedFieldsDisplayTest, AChoiceWhoseWindowNeverGetsTheFocusBackOpensNothing)
{
    OtherClientWindow other;
    ASSERT_TRUE (other.isOpen());
    auto* peer = editor->getPeer();
    const auto field = menuFields().front();
    auto* control = field.control();
    ASSERT_NE (control, nullptr);
    control->grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([control] { return control->hasKeyboardFocus (false); }));

    other.takeFocus();
    ASSERT_TRUE (pumpUntil ([peer] { return ! peer->isFocused(); })) << "the X server moved the focus";
    peer->handleFocusLoss();
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);

    skelda::widgets::callWhenWindowIsActive (*control, [&field, control] { field.choose (*control); });
    ASSERT_TRUE (peer->isFocused()) << "the window asked for the focus back (a round trip: the request has gone)";
    other.takeFocus();
    // No field may open, nor the focus move: a fixed time on purpose, past
    // the wait's patience.
    pump (skelda::widgets::windowFocusPatienceMilliseconds + 300);

    EXPECT_TRUE (other.hasFocus());
    EXPECT_FALSE (field.isOpen());
}

} // namespace
} // namespace velmora::test
