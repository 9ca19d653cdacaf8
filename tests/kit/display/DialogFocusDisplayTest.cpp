// Keyboard focus inside modal panels and dialogs needs a window on a display
// (Xvfb in CI).
#include "kit/Dialogs.h"
#include "kit/FloatingPanel.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"

#include <set>

namespace skelda::widgets::test
{
namespace
{
juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }
} // namespace

class FocusOnDisplay : public KitTest
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";

        window.setBounds (100, 100, 800, 600);
        window.addAndMakeVisible (before);
        before.setBounds (10, 10, 40, 24);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        window.toFront (true);
        before.grabKeyboardFocus();
        ASSERT_TRUE (pumpUntil ([this] { return before.hasKeyboardFocus (false); }));
    }

    void TearDown() override
    {
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    // Tab (or Shift-Tab) as the window would handle an unused key.
    static void tab (bool forwards)
    {
        if (auto* current = focused())
            current->moveKeyboardFocusToSibling (forwards);
    }

    // "Save preset" over the window, its field holding "Rubber Floor";
    // accepted names are collected in `accepted`.
    void showNamePrompt()
    {
        NamePromptDialog::Config config;
        config.title = "Save preset";
        config.initialText = "Rubber Floor";
        NamePromptDialog::show (window, config, [this] (juce::String name) { accepted.add (name); }, {});
    }

    // The prompt's card has faded in: what its opening left for the message
    // loop to do has run.
    static bool promptHasOpened()
    {
        auto* owner = openNamePrompts().getFirst();
        if (owner == nullptr)
            return false;
        for (auto* child : owner->getChildren())
            if (auto* panel = dynamic_cast<FloatingPanel*> (child))
                return panel->getAlpha() >= 1.0f && ! juce::Desktop::getInstance().getAnimator().isAnimating (panel);
        return false;
    }

    juce::Component window;
    Focusable before;
    juce::StringArray accepted;
};

TEST_F (FocusOnDisplay, PanelKeepsTabInsideAndGivesTheFocusBack)
{
    FloatingPanel panel;
    juce::Component content;
    Focusable first, second;
    content.addAndMakeVisible (first);
    content.addAndMakeVisible (second);
    first.setBounds (0, 0, 40, 24);
    second.setBounds (50, 0, 40, 24);
    window.addChildComponent (panel);
    panel.setContent (&content);
    panel.setPreferredSize (200, 100);

    panel.present();
    ASSERT_TRUE (pumpUntil ([&] { return focused() == &first; }));

    tab (true);
    EXPECT_EQ (focused(), &second);
    tab (true);
    EXPECT_EQ (focused(), &first); // wraps instead of leaving
    tab (false);
    EXPECT_EQ (focused(), &second);
    tab (false);
    EXPECT_EQ (focused(), &first);

    panel.dismiss();
    EXPECT_TRUE (pumpUntil ([&] { return before.hasKeyboardFocus (false); }));
}

TEST_F (FocusOnDisplay, ConfirmationOpensOnCancelAndTabCyclesThroughTheCard)
{
    ConfirmDialog::Config config;
    config.title = "Unsaved changes";
    config.confirmLabel = "Discard";
    config.alternativeLabel = "Save As";
    config.checkboxLabel = "Don't show again";
    config.tone = 1;
    int cancels = 0;
    ConfirmDialog::show (window, config, {}, [&] { ++cancels; }, {});
    ASSERT_EQ (openConfirmDialogs().size(), 1);
    auto* owner = openConfirmDialogs().getFirst();

    ASSERT_TRUE (pumpUntil ([] { return focused() != nullptr && focused()->getTitle() == "Cancel"; }));

    std::set<juce::String> seen;
    for (int i = 0; i < 8; ++i)
    {
        tab (i < 4);
        ASSERT_NE (focused(), nullptr);
        EXPECT_TRUE (owner->isParentOf (focused())) << i;
        seen.insert (focused()->getTitle());
    }
    // The card's content itself takes part in the cycle.
    EXPECT_EQ (seen, (std::set<juce::String> { "Unsaved changes", "Cancel", "Save As", "Discard", "Don't show again" }));

    // Return on the focused cancel button answers cancel.
    while (focused()->getTitle() != "Cancel")
        tab (true);
    EXPECT_TRUE (focused()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (pumpUntil ([&] { return cancels == 1; }));
    EXPECT_TRUE (openConfirmDialogs().isEmpty());
    EXPECT_TRUE (pumpUntil ([&] { return before.hasKeyboardFocus (false); }));
}

TEST_F (FocusOnDisplay, AccessibilityActionsAnswerTheDialog)
{
    struct Case
    {
        juce::AccessibilityActionType action;
        const char* expected;
    };
    const Case cases[] = { { juce::AccessibilityActionType::press, "confirm" },
                           { juce::AccessibilityActionType::toggle, "cancel" } };
    for (const auto& c : cases)
    {
        ConfirmDialog::Config config;
        config.title = "Clear pattern?";
        config.message = "All steps are cleared.";
        juce::StringArray answers;
        ConfirmDialog::show (window, config, [&] { answers.add ("confirm"); }, [&] { answers.add ("cancel"); }, {});
        ASSERT_TRUE (pumpUntil ([] { return focused() != nullptr && focused()->getTitle() == "Cancel"; }));

        auto* handler = focused()->getParentComponent()->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::dialogWindow);
        EXPECT_EQ (handler->getTitle(), "Clear pattern?");
        EXPECT_EQ (handler->getDescription(), "All steps are cleared.");
        EXPECT_TRUE (handler->getActions().invoke (c.action));
        EXPECT_EQ (answers, juce::StringArray (c.expected));
        EXPECT_TRUE (openConfirmDialogs().isEmpty());
    }
}

TEST_F (FocusOnDisplay, NamePromptOpensWithItsTextSelected)
{
    showNamePrompt();

    juce::TextEditor* field = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (field = dynamic_cast<juce::TextEditor*> (focused())) != nullptr; }));
    EXPECT_EQ (field->getHighlightedText(), "Rubber Floor");
    // A turn of the loop before typing, as with any real keys.
    ASSERT_TRUE (pumpPostedMessages()) << "the message loop never turned";
    field->insertTextAtCaret ("Night Bass ");
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([&] { return accepted.size() == 1; }));
    EXPECT_EQ (accepted.joinIntoString ("|"), "Night Bass");
    EXPECT_TRUE (openNamePrompts().isEmpty());
}

// A prompt can get keys before the message loop next turns (X events queued
// behind the click or the timer tick that opened it): what they typed over
// the selected name stays, and so does what follows.
TEST_F (FocusOnDisplay, NamePromptKeepsKeysTypedBeforeTheMessageLoopTurns)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    showNamePrompt();

    auto* field = dynamic_cast<juce::TextEditor*> (focused());
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getHighlightedText(), "Rubber Floor");
    peer->handleKeyPress (juce::KeyPress ('Z', {}, 'Z'));
    ASSERT_TRUE (pumpUntil (promptHasOpened)) << "the prompt never finished opening";
    EXPECT_EQ (field->getText(), "Z");
    peer->handleKeyPress (juce::KeyPress ('e', {}, 'e'));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([&] { return accepted.size() == 1; }));
    EXPECT_EQ (accepted.joinIntoString ("|"), "Ze");
}

// Keys that reach the card while its field should have them go to the field
// only until the user has moved the focus away from it.
TEST_F (FocusOnDisplay, NamePromptTakesBackItsKeysOnlyUntilTheFieldLosesTheFocus)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // The window regains its focus after the prompt opened, and gives it to
    // the control that had it before, behind the card.
    peer->handleFocusLoss();
    showNamePrompt();
    ASSERT_TRUE (pumpPostedMessages()) << "the message loop never turned";
    peer->handleFocusGain();
    ASSERT_EQ (focused(), &before);
    peer->handleKeyPress (juce::KeyPress ('N', {}, 'N'));
    auto* field = dynamic_cast<juce::TextEditor*> (focused());
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "N");

    // Tab moves on to a button: a letter is no longer the field's.
    tab (true);
    ASSERT_NE (focused(), field);
    peer->handleKeyPress (juce::KeyPress ('x', {}, 'x'));
    EXPECT_NE (focused(), field);
    EXPECT_EQ (field->getText(), "N");

    field->grabKeyboardFocus();
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([&] { return accepted.size() == 1; }));
    EXPECT_EQ (accepted.joinIntoString ("|"), "N");
}

} // namespace skelda::widgets::test
