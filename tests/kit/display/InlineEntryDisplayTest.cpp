// Keyboard focus moving elsewhere needs a window on a display (Xvfb in CI).
#include "kit/InlineValueEditor.h"
#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"

#include <functional>

namespace skelda::widgets::test
{
// A knob that paints itself without a read-out, as a macro's disc does: its
// value text has no area however often (or seldom) its window has painted it.
class DiscKnob final : public Knob
{
public:
    using Knob::Knob;

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::grey);
        g.fillEllipse (getLocalBounds().toFloat());
    }
};

class InlineEntryOnDisplay : public ParameterKitTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display";

        window.setBounds (100, 100, 300, 200);
        window.addAndMakeVisible (elsewhere);
        elsewhere.setBounds (200, 10, 60, 24);
        window.show();
    }

    void TearDown() override
    {
        window.hide();
    }

    DisplayWindow window;
    Focusable elsewhere;
};

TEST_F (InlineEntryOnDisplay, MovingTheFocusElsewhereCommitsTheTypedText)
{
    juce::StringArray commits;
    int cancels = 0;
    inline_value_editor::Config config;
    config.text = "1.00";
    config.onCommit = [&] (const juce::String& text) { commits.add (text); };
    config.onCancel = [&] { ++cancels; };

    auto editor = inline_value_editor::begin (window, { 10, 10, 80, 24 }, std::move (config));
    ASSERT_TRUE (pumpUntil ([&] { return editor->hasKeyboardFocus (false); }));
    editor->insertTextAtCaret ("2.5 k");

    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return commits.size() == 1; }));
    EXPECT_EQ (commits[0], "2.5 k");
    EXPECT_EQ (cancels, 0);
}

TEST_F (InlineEntryOnDisplay, AKnobKeepsWhatWasTypedWhenTheUserClicksAway)
{
    Knob knob (KnobSize::medium, false, false);
    knob.attach (tree, ids::cutoff);
    window.addAndMakeVisible (knob);
    knob.setTopLeftPosition (0, 0);
    GestureCounter gestures (processor.parameter (ids::cutoff));

    snapshot (knob); // the read-out area is known once painted
    knob.beginInlineEdit();
    auto* editor = knob.getInlineEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return editor->hasKeyboardFocus (false); }));
    EXPECT_EQ (editor->getHighlightedRegion().getLength(), editor->getTotalNumChars());
    editor->insertTextAtCaret ("2.5k");

    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return knob.getInlineEditor() == nullptr; }));
    EXPECT_NEAR (knob.getValue(), 2500.0, 0.5);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
}

// A knob that paints no read-out, and a scrub field narrower than its entry,
// open the entry in the window beside them; the entry still takes the focus,
// commits what was typed when the focus leaves it (elsewhere, or because the
// control hides or leaves the window) and cancels on Escape.
TEST_F (InlineEntryOnDisplay, AnEntryBesideTheControlCommitsOnFocusLossAndCancelsOnEscape)
{
    DiscKnob knob (KnobSize::small, false, false);
    knob.attach (tree, ids::amount);
    ScrubField field (1, false);
    field.attach (tree, ids::amount);

    struct Control
    {
        const char* what;
        juce::Slider& slider;
        juce::Rectangle<int> bounds;
        std::function<void()> open;
        std::function<juce::TextEditor*()> entry;
    };
    const Control controls[] {
        { "knob", knob, { 0, 0, 44, 104 }, [&] { knob.beginInlineEdit(); }, [&] { return knob.getInlineEditor(); } },
        { "scrub field", field, { 0, 0, 40, 24 },
          [&] { snapshot (field); field.enterEditMode(); }, [&] { return field.getInlineEditor(); } },
    };

    for (const auto& control : controls)
    {
        struct Case
        {
            const char* what;
            std::function<void()> leave;
            double expected;
        };
        const Case cases[] {
            { "focus elsewhere", [&] { elsewhere.grabKeyboardFocus(); }, 0.6 },
            { "the control hides", [&] { control.slider.setVisible (false); }, 0.6 },
            { "the control leaves the window", [&] { window.removeChildComponent (&control.slider); }, 0.6 },
            { "Escape", [&] { control.entry()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 0.25 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (control.what) + ", " + c.what);
            window.addAndMakeVisible (control.slider);
            control.slider.setBounds (control.bounds);
            control.slider.setValue (0.25, juce::sendNotificationSync);
            control.open();
            auto* editor = control.entry();
            ASSERT_NE (editor, nullptr);
            ASSERT_EQ (editor->getParentComponent(), &window);
            ASSERT_TRUE (pumpUntil ([&] { return editor->hasKeyboardFocus (false); })) << "the entry never took the focus";
            editor->insertTextAtCaret ("0.6");

            c.leave();
            ASSERT_TRUE (pumpUntil ([&] { return control.entry() == nullptr; })) << "the entry never closed";
            EXPECT_NEAR (control.slider.getValue(), c.expected, 1.0e-6);
            EXPECT_EQ (window.getIndexOfChildComponent (editor), -1);
            control.slider.setVisible (true);
        }
        window.removeChildComponent (&control.slider);
    }
}

} // namespace skelda::widgets::test
