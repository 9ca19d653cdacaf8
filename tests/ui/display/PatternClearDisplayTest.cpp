// CLEAR asks before it removes notes: the question is a modal dialog over
// the editor's window, so it needs a display.

#include "../PatternPageFixture.h"

#include "kit/Dialogs.h"

namespace velmora::test
{
namespace
{
// Fixture that puts the Pattern page alone in its own temporary window, rather than the whole
// editor, so its confirm dialog has a window to sit over.
class PatternClearDisplayTest : public PatternPageTest
{
protected:
    // The page must be showing before any test clicks, or CLEAR could not open its question.
    void SetUp() override
    {
        openPage();
        page->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        page->toFront (false);
        ASSERT_TRUE (pumpUntil ([this] { return page->isShowing(); }));
    }

    // Dialogs are cancelled before the page leaves the desktop, so no question is left over a
    // window that is gone.
    void TearDown() override
    {
        for (auto* dialog : skelda::widgets::openConfirmDialogs())
            if (auto* cancel = findComponent<juce::Button> (*dialog, [] (const juce::Button& b)
                                                            { return b.getButtonText() == "Cancel"; }))
                cancel->triggerClick();
        EXPECT_TRUE (pumpUntil ([] { return skelda::widgets::openConfirmDialogs().isEmpty(); })) << "a question stayed open";
        if (page != nullptr)
            page->removeFromDesktop();
    }

    // Searches only the newest dialog; null when no dialog is open or it has no button with that
    // text.
    juce::Button* dialogButton (const juce::String& text)
    {
        const auto& dialogs = skelda::widgets::openConfirmDialogs();
        if (dialogs.isEmpty())
            return nullptr;
        return findComponent<juce::Button> (*dialogs.getLast(),
                                            [&text] (const juce::Button& b) { return b.getButtonText() == text; });
    }

    // All 128 steps are checked, whatever the current length. For a 16-step pattern, a note at
    // step 20 still counts as not empty.
    bool patternIsEmpty()
    {
        for (int i = 0; i < 128; ++i)
            if (processor.getSeqStepNote (i) >= 0)
                return false;
        return true;
    }
};

TEST_F (PatternClearDisplayTest, AnEmptyPatternClearsAtOnceWithoutAsking)
{
    // Only a step beyond the length holds a note: the shown pattern is empty.
    writePattern (16, { { 20, { 40, false, false, 0.72f } } });
    page->setVisible (false);
    page->setVisible (true); // shown again, the page reads the pattern

    // CLEAR must act without a dialog and still wipe step 20, beyond the length, while the length
    // stays 16 and the CLEAR button is left untoggled.
    click ("CLEAR");
    EXPECT_TRUE (skelda::widgets::openConfirmDialogs().isEmpty());
    EXPECT_TRUE (patternIsEmpty());
    EXPECT_EQ (processor.getSeqStepCount(), 16) << "the length stays";
    EXPECT_FALSE (button ("CLEAR").getToggleState());
}

TEST_F (PatternClearDisplayTest, WithNotesItAsksAndCancelKeepsEveryStep)
{
    // Three steps are edited through the grid, so the processor and the grid both hold notes to
    // compare after Cancel.
    grid().setStepFromEdit (0, { 40, false, true, 0.9f });
    grid().setStepFromEdit (5, { 44, false, false, 0.6f });
    grid().setStepFromEdit (6, { 44, true, false, 0.6f });

    click ("CLEAR");
    // Exactly one question opens; a second dialog would mean CLEAR asked twice.
    ASSERT_EQ (skelda::widgets::openConfirmDialogs().size(), 1);
    auto* cancel = dialogButton ("Cancel");
    ASSERT_NE (cancel, nullptr);
    cancel->triggerClick();
    ASSERT_TRUE (pumpUntil ([] { return skelda::widgets::openConfirmDialogs().isEmpty(); }));

    EXPECT_EQ (processorStep (0), (Step { 40, false, true, 0.9f }));
    EXPECT_EQ (processorStep (5), (Step { 44, false, false, 0.6f }));
    EXPECT_EQ (processorStep (6), (Step { 44, true, false, 0.6f }));
    EXPECT_EQ (grid().getStep (5).note, 44);

    // After a cancel, CLEAR must ask again. Confirming empties both the processor and the grid,
    // and shows the page's empty state.
    click ("CLEAR");
    auto* confirm = dialogButton ("Clear");
    ASSERT_NE (confirm, nullptr);
    confirm->triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return patternIsEmpty(); }));
    EXPECT_EQ (grid().getStep (0).note, -1);
    // findComponent's result is dereferenced without a check, so the page must contain an
    // EmptyState.
    EXPECT_TRUE (findComponent<skelda::widgets::EmptyState> (*page)->isVisible());
}

} // namespace
} // namespace velmora::test
