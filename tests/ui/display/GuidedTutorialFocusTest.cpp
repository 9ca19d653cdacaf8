/*
 * Checks where keyboard focus goes when a tutorial is cancelled: back to the control that held it
 * before the tutorial started, or to the sound page once that control is gone.
 */
#include "support/EditorFixture.h"

#include "ui/editor/CoachOverlay.h"

namespace velmora::test
{
namespace
{
class GuidedTutorialFocusTest : public ShownEditorTest
{
};

TEST_F (GuidedTutorialFocusTest, CancellingGivesFocusBackOrToTheCurrentPageWhenTheControlIsGone)
{
    auto& coach = *editor->getCoachOverlay();
    auto control = std::make_unique<juce::Component>();
    control->setWantsKeyboardFocus (true);
    editor->getContent().addAndMakeVisible (*control);
    control->setBounds (0, 0, 10, 10);
    control->grabKeyboardFocus();
    // The control must hold the focus before the tutorial starts, or there is nothing for
    // cancelling to return to.
    ASSERT_TRUE (pumpUntil ([&] { return control->hasKeyboardFocus (false); }));

    editor->startTutorial ("modulate-filter-cutoff");
    ASSERT_TRUE (pumpUntil ([&] { return coach.hasKeyboardFocus (true); }));
    EXPECT_TRUE (coach.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (editor->getTutorialId().isEmpty());
    EXPECT_TRUE (pumpUntil ([&] { return control->hasKeyboardFocus (false); }));

    editor->startTutorial ("modulate-filter-cutoff");
    ASSERT_TRUE (pumpUntil ([&] { return coach.hasKeyboardFocus (true); }));
    // Destroying the control before cancelling leaves no earlier holder, so the focus must land on
    // the sound page.
    control.reset();
    coach.getCancelButton().triggerClick();
    auto* page = editor->getWorkspaceHost()->getPageComponent (ui::MainPage::sound);
    EXPECT_TRUE (pumpUntil ([&] { return page->hasKeyboardFocus (true); }));
}

} // namespace
} // namespace velmora::test
