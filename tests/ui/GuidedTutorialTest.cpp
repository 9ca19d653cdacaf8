/*
 * Checks the editor's guided tutorial for routing LFO 1 to filter cutoff, from its start
 * conditions through its two coach hints to its end. The fixture loads the init preset, empties
 * every route slot and only then opens the editor, so each test builds the matrix it needs with
 * setSlot. Tests start the tutorial by id, pump the message loop for timed hints and endings, and
 * read the tutorial id, the coach overlay, the active page and the toasts. An empty tutorial id
 * means no run is active.
 */
#include "support/EditorFixture.h"

#include "kit/Toast.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/CoachOverlay.h"
#include "ui/editor/RouteFunctions.h"

namespace velmora::test
{
namespace
{
using ui::MainPage;
namespace matrix = ui::matrix;

constexpr const char* kTutorial = "modulate-filter-cutoff";
// How long a run waits before its second hint.
constexpr int secondHintDelayMilliseconds = 1200;

class GuidedTutorialTest : public EditorTest
{
protected:
    GuidedTutorialTest()
    {
        // The slots are emptied before openEditor, so the editor opens on an empty matrix.
        processor.loadInitPreset();
        for (int slot = 1; slot <= matrix::kNumRouteSlots; ++slot)
            setSlot (slot, 0, {});
        openEditor();
    }

    // The slot's source and the destinations of its first targets; the rest are cleared.
    void setSlot (int slot, int source, std::initializer_list<int> destinations)
    {
        ui::setChoiceParameterIndex (processor.parameters, matrix::slotSourceParamId (slot), source);
        auto destination = destinations.begin();
        // Destinations go to targets in order; targets past the list get 0, and destinations
        // beyond the target count are ignored.
        for (int target = 1; target <= matrix::kNumRouteTargets; ++target)
            ui::setChoiceParameterIndex (processor.parameters, matrix::targetDestParamId (slot, target),
                                         destination != destinations.end() ? *destination++ : 0);
    }

    ui::Editor::CoachOverlay& coach() { return *editor->getCoachOverlay(); }
    static int cutoff() { return modDestinationForParamId ("filterCutoff"); }
    static int level() { return modDestinationForParamId ("osc1Level"); }
};

TEST_F (GuidedTutorialTest, AFullMatrixRefusesToStartWithAWarningAndNoCoach)
{
    // Every slot is given source 1 and a target, so the start is refused with the full-matrix
    // toast.
    for (int slot = 1; slot <= matrix::kNumRouteSlots; ++slot)
        setSlot (slot, 1, { level() });
    editor->setActivePage (MainPage::matrix);

    editor->startTutorial (kTutorial);
    EXPECT_TRUE (editor->getTutorialId().isEmpty());
    EXPECT_FALSE (coach().isVisible());
    EXPECT_EQ (editor->getActivePage(), MainPage::matrix);
    EXPECT_EQ (toasts(), juce::StringArray ("Matrix is full. Clear a route before adding another."));

    editor->startTutorial ("make-this-preset-yours");
    EXPECT_TRUE (editor->getTutorialId().isEmpty()) << "only the filter tutorial runs";
}

TEST_F (GuidedTutorialTest, ASlotOfLfoOneWithRoomLetsItStartOnTheSoundPageWithTwoHints)
{
    for (int slot = 1; slot <= matrix::kNumRouteSlots; ++slot)
        setSlot (slot, slot == 3 ? 5 : 1, { level() });
    editor->setActivePage (MainPage::matrix);
    // Both the open help panel and the matrix page are left behind when the tutorial starts.
    editor->showOverlayPanel (ui::OverlayPanel::help);

    editor->startTutorial (kTutorial);
    EXPECT_EQ (editor->getTutorialId(), kTutorial);
    EXPECT_EQ (editor->getActivePage(), MainPage::sound);
    EXPECT_EQ (editor->getActiveOverlay(), ui::OverlayPanel::none);
    EXPECT_TRUE (coach().isVisible());
    EXPECT_EQ (coach().getMessage(), "Start with LFO 1.");
    EXPECT_EQ (coach().getTarget(),
               coach().getLocalArea (&editor->getFooter(), editor->getFooter().lfoChipBounds()));
    EXPECT_FALSE (coach().getAssignButton().isVisible());

    // The second hint arrives on a timer, bringing the assign button and a target inside the
    // workspace.
    EXPECT_TRUE (pumpUntil ([&] { return coach().getMessage() == "Drag LFO 1 onto Filter Cutoff."; }));
    EXPECT_TRUE (coach().getAssignButton().isVisible());
    EXPECT_EQ (coach().getTarget(), coach().getLocalArea (editor->getWorkspaceHost(),
                                                          editor->getWorkspaceHost()->tutorialTargetBounds()));
    EXPECT_TRUE (toasts().isEmpty());
}

TEST_F (GuidedTutorialTest, AnExistingRouteEndsItOnTheNextTickWithTheSuccessToast)
{
    // Source 5 already routes to cutoff, so the goal is met from the start and the run ends at its
    // next check.
    setSlot (2, 5, { cutoff() });
    editor->startTutorial (kTutorial);
    EXPECT_EQ (editor->getTutorialId(), kTutorial);
    EXPECT_TRUE (pumpUntil ([&] { return editor->getTutorialId().isEmpty(); }));
    EXPECT_FALSE (coach().isVisible());
    EXPECT_EQ (toasts(), juce::StringArray ("LFO 1 now modulates Filter Cutoff"));
}

TEST_F (GuidedTutorialTest, AssignForMeFillsTheNextTargetOfTheLfoSlotOrWarnsWhenFull)
{
    setSlot (1, 5, { level() });
    editor->startTutorial (kTutorial);
    coach().getAssignButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return editor->getTutorialId().isEmpty(); })) << "assign for me never ended the tutorial";
    // Slot 1 already uses target 1 for the level, so the new route lands in target 2.
    EXPECT_EQ (matrix::choiceIndex (processor.parameters, matrix::targetDestParamId (1, 2)), cutoff());
    EXPECT_TRUE (editor->getTutorialId().isEmpty());
    EXPECT_EQ (toasts(), juce::StringArray ("LFO 1 now modulates Filter Cutoff"));

    // The matrix fills up after the start: the route cannot be made.
    GuidedTutorialTest::setSlot (1, 5, { level() });
    editor->startTutorial (kTutorial);
    ASSERT_EQ (editor->getTutorialId(), kTutorial);
    // Filling every slot after the start, slot 1 included, leaves assign for me nowhere to put the
    // route.
    for (int slot = 1; slot <= matrix::kNumRouteSlots; ++slot)
        setSlot (slot, 1, { level() });
    editor->assignTutorialRoute();
    EXPECT_TRUE (editor->getTutorialId().isEmpty());
    EXPECT_TRUE (toasts().contains ("Matrix is full. Clear a route before adding another."));
}

TEST_F (GuidedTutorialTest, LeavingTheSoundPageEndsItWithoutAToast)
{
    editor->startTutorial (kTutorial);
    ASSERT_EQ (editor->getTutorialId(), kTutorial);
    // Switching to another page cancels the run at once and hides the coach.
    editor->setActivePage (MainPage::effects);
    EXPECT_TRUE (editor->getTutorialId().isEmpty());
    EXPECT_FALSE (coach().isVisible());
    pump (100); // a toast that must NOT come: a fixed time on purpose
    EXPECT_TRUE (toasts().isEmpty());
}

TEST_F (GuidedTutorialTest, ARestartWaitsTheFullDelayForItsOwnSecondHint)
{
    for (const bool cancelFirst : { false, true })
    {
        SCOPED_TRACE (cancelFirst ? "cancelled, then started" : "started again while running");
        editor->startTutorial (kTutorial);
        // Most of the first run's delay passes before the restart: a time of
        // the scenario, not a wait for something.
        pump (800);
        if (cancelFirst)
            editor->cancelTutorial (false);
        editor->startTutorial (kTutorial);
        // Timed from the restart, so the check below measures only this run's delay.
        const auto restarted = juce::Time::getMillisecondCounter();
        EXPECT_EQ (coach().getMessage(), "Start with LFO 1.");
        EXPECT_FALSE (coach().getAssignButton().isVisible());

        // The first run's hint falls due some 400 ms after the restart; this
        // run's only its full delay after it. A busy machine can only make
        // the hint later, never earlier.
        EXPECT_TRUE (pumpUntil ([&] { return coach().getMessage() != "Start with LFO 1."; })) << "the second hint never came";
        EXPECT_EQ (coach().getMessage(), "Drag LFO 1 onto Filter Cutoff.");
        // A hint left over from the first run would come about 400 ms after the restart, far
        // inside the 1200 - 20 = 1180 ms this run must wait. The 20 ms slack is small against that
        // gap.
        EXPECT_GE (juce::Time::getMillisecondCounter() - restarted, (juce::uint32) secondHintDelayMilliseconds - 20)
            << "the first run's hint acted for the second run";
        // Cancelling here lets the next loop pass begin with no run active.
        editor->cancelTutorial (false);
    }
}

TEST_F (GuidedTutorialTest, AMadeRouteSwitchesASilentLfoOnAsAStepOfItsOwn)
{
    auto* depth = processor.parameters.getParameter ("lfo1Depth");
    // Depth in its own units, converted from the normalised value.
    const auto depthNow = [depth] { return depth->convertFrom0to1 (depth->getValue()); };
    // Slot numbers start at 1, so any result above 0 means some slot routes source 5 to cutoff.
    const auto routed = [this] { return matrix::findSlotForRoute (processor, 5, cutoff()) > 0; };

    struct Case
    {
        const char* name;
        float depthBefore;
        bool byHand;
    };
    const Case cases[] { { "assign for me, LFO off", 0.0f, false },
                         { "dropped by hand, LFO off", 0.0f, true },
                         { "LFO already on keeps its depth", 0.4f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setSlot (1, 0, {});
        ui::setParameterFromUnits (processor.parameters, "lfo1Depth", c.depthBefore);
        processor.parameters.copyState();
        // A new undo transaction after the setup keeps the depth change apart from the tutorial's
        // own step, so the undo below can only take back what the tutorial did.
        processor.undoManager.beginNewTransaction();

        editor->startTutorial (kTutorial);
        if (c.byHand)
        {
            ASSERT_TRUE (matrix::assignRoute (processor, 5, cutoff()));
            ASSERT_TRUE (pumpUntil ([&] { return editor->getTutorialId().isEmpty(); }));
        }
        else
        {
            coach().getAssignButton().triggerClick();
            ASSERT_TRUE (pumpUntil (routed)) << "assign for me never made the route";
        }

        ASSERT_TRUE (routed());
        // A silent LFO at depth 0 is switched on to 1.0; one already at 0.4 keeps its depth.
        const auto expected = c.depthBefore > 0.0f ? c.depthBefore : 1.0f;
        EXPECT_NEAR (depthNow(), expected, 1e-4f);
        if (c.depthBefore > 0.0f)
            continue;

        // Undo takes the LFO back off and leaves the route.
        settle();
        ASSERT_TRUE (editor->getActions().undo());
        EXPECT_NEAR (depthNow(), 0.0f, 1e-4f);
        EXPECT_TRUE (routed());
    }
}

TEST_F (GuidedTutorialTest, TheCardSitsBesideItsTargetAndOnlyItTakesTheMouse)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> coachBounds, target, card;
    };
    // The card is 300 by 128 and keeps 24 px from each edge. With no target it is centred at (534,
    // 388). A low target puts it 16 px above, at 800 - 16 - 128 = 656. A high target puts it 16 px
    // below, at 50 + 16 = 66. Centring on the bottom-edge target would give x 605 - 150 = 455 and
    // y 756, which the margin pulls up to 904 - 24 - 128 = 752.
    const Case cases[] {
        { "no target: centred", { 0, 0, 1368, 904 }, {}, { 534, 388, 300, 128 } },
        { "low target: above, kept right of the margin", { 0, 0, 1368, 904 }, { 100, 800, 40, 40 }, { 24, 656, 300, 128 } },
        { "high target: below, kept left of the margin", { 0, 0, 1368, 904 }, { 1300, 30, 40, 20 }, { 1044, 66, 300, 128 } },
        { "target at the bottom edge: kept on screen", { 0, 0, 1368, 904 }, { 600, 900, 10, 4 }, { 455, 752, 300, 128 } },
    };

    auto& overlay = coach();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        overlay.setBounds (c.coachBounds);
        overlay.setStep ("Hint", c.target, false);
        EXPECT_EQ (overlay.cardBounds(), c.card);
        EXPECT_TRUE (overlay.hitTest (c.card.getCentreX(), c.card.getCentreY()));
        EXPECT_FALSE (overlay.hitTest (c.card.getX() - 1, c.card.getY()));
        // Outside the card the overlay lets the mouse through, so the highlighted target stays
        // clickable. The check only applies when there is a target.
        EXPECT_FALSE (overlay.hitTest (c.target.getCentreX(), c.target.getCentreY()) && ! c.target.isEmpty());
    }

    overlay.setStep ("Hint", {}, true);
    // With the assign button, assign is 160 wide and cancel is 100, 8 px to its right. Without it,
    // cancel widens to 104 and sits 16 px above the card's bottom.
    EXPECT_EQ (overlay.getAssignButton().getWidth(), 160);
    EXPECT_EQ (overlay.getCancelButton().getWidth(), 100);
    EXPECT_EQ (overlay.getCancelButton().getX(), overlay.getAssignButton().getRight() + 8);
    overlay.setStep ("Hint", {}, false);
    EXPECT_EQ (overlay.getCancelButton().getWidth(), 104);
    EXPECT_EQ (overlay.getCancelButton().getBounds().getBottom(), overlay.cardBounds().getBottom() - 16);
}

} // namespace
} // namespace velmora::test
