// Text fields that a shown popup menu opens take the keyboard at once: typing
// and Return reach them through the window, with no click on the field.
// Needs a window on a display.

#include "support/EditorFixture.h"
#include "support/ShownMenus.h"
#include "support/WindowMouse.h"

#include "kit/Dialogs.h"
#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/EditorActions.h"
#include "ui/pages/MacroInlineStrip.h"

#include <functional>

namespace velmora::test
{
namespace
{
class MenuOpenedFieldsDisplayTest : public ShownEditorTest
{
protected:
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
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
        ASSERT_TRUE (pumpUntil ([&] { return shownMenuItem (text) != nullptr; }, 2000)) << text;
        pump (100);
        auto* item = shownMenuItem (text);
        ASSERT_NE (item, nullptr);
        item->getTopLevelComponent()->getPeer()->toFront (true);
        pump (50);
        ASSERT_TRUE (item->getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    }

    // Keys as the editor's window receives them: the focused component first.
    // A person starts typing a moment after the field shows, once the window
    // has settled its focus.
    void type (const juce::String& text)
    {
        pump (300);
        for (auto c : text)
        {
            editor->getPeer()->handleKeyPress (juce::KeyPress ((int) c, {}, c));
            pump (10);
        }
    }

    void pressKey (int keyCode)
    {
        editor->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
        pump (30);
    }

    template <typename Control>
    Control* registeredControl (const std::vector<ui::matrix::TargetRegistration>& registry, const char* paramId)
    {
        for (const auto& entry : registry)
            if (entry.destination == modDestinationForParamId (paramId))
                if (auto* control = dynamic_cast<Control*> (entry.control.get()); control != nullptr && control->isShowing())
                    return control;
        return nullptr;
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
          [this] { return registeredControl<skelda::widgets::Knob> (editor->getRoutingContext().knobTargets, "filterCutoff"); },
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

        ASSERT_TRUE (pumpUntil ([&] { return knob->getInlineEditor() != nullptr; }, 2000));
        type (c.typed);
        pressKey (juce::KeyPress::returnKey);

        EXPECT_TRUE (pumpUntil ([&] { return knob->getInlineEditor() == nullptr; }, 1000));
        auto* parameter = processor.parameters.getParameter (c.paramId);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), c.expected, c.expected * 1.0e-3f);
    }
}

TEST_F (MenuOpenedFieldsDisplayTest, EnterValueOnAScrubFieldTakesTypingAndEscapeCloses)
{
    auto* field = registeredControl<skelda::widgets::ScrubField> (editor->getRoutingContext().scrubTargets, "lfo1Rate");
    ASSERT_NE (field, nullptr);
    auto* rate = processor.parameters.getParameter ("lfo1Rate");

    for (const int key : { (int) juce::KeyPress::escapeKey, (int) juce::KeyPress::returnKey })
    {
        SCOPED_TRACE (key);
        const auto before = rate->getValue();
        click (*field, juce::ModifierKeys::rightButtonModifier);
        chooseFromMenu ("Enter value...");

        ASSERT_TRUE (pumpUntil ([&] { return field->isEditing(); }, 2000));
        type ("7.5");
        pressKey (key);

        EXPECT_TRUE (pumpUntil ([&] { return ! field->isEditing(); }, 1000)) << "no editor is left behind";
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

    ASSERT_TRUE (pumpUntil ([] { return ! skelda::widgets::openNamePrompts().isEmpty(); }, 2000));
    type ("Deep Wobble");
    pressKey (juce::KeyPress::returnKey);

    EXPECT_TRUE (pumpUntil ([] { return skelda::widgets::openNamePrompts().isEmpty(); }, 2000));
    EXPECT_TRUE (ui::EditorActions::userPresetFolder().getChildFile ("Deep Wobble.xml").existsAsFile());
}

} // namespace
} // namespace velmora::test
