/*
 * Runs the filter-cutoff tutorial against the processor's modulation matrix. startTutorial first
 * checks that the route can exist, then shows the coach over the content.
 * refreshTutorialCoachBounds steps the coach from the LFO chip hint to the drag hint on a delayed
 * call. Every run ends in cancelTutorial: called directly, through a failed assign, or through
 * endWithRoute once the route exists. That route can come from assignTutorialRoute or be found by
 * finishTutorialWhenRouted. tutorialId is the run state: non-empty means running, and
 * cancelTutorial clears it, cancels the pending hint and hides the coach.
 */
#include "ui/editor/GuidedTutorial.h"

#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/EditorToast.h"
#include "ui/editor/RouteFunctions.h"

namespace velmora::ui
{

namespace
{
constexpr int kLfoOneSource = 5;
const char* const kFilterTutorial = "modulate-filter-cutoff";
const char* const kMatrixFullText = "Matrix is full. Clear a route before adding another.";
const char* const kRouteMadeText = "LFO 1 now modulates Filter Cutoff";

int filterCutoffDestination() { return modDestinationForParamId ("filterCutoff"); }

// LFO 1 is off while its depth is 0, and a route from it then moves nothing.
// The tutorial switches it on at full depth, as the LFO card's power toggle
// does, in an undo step of its own so that undo leaves the route in place.
void switchSilentLfoOn (VelmoraAudioProcessor& processor)
{
    auto* depth = processor.parameters.getParameter ("lfo1Depth");
    // A missing parameter or a depth already above zero leaves the LFO untouched.
    if (depth == nullptr || depth->convertFrom0to1 (depth->getValue()) > 0.0f)
        return;

    const auto step = processor.getUndoRecorder().beginAction ("Switch LFO 1 on");
    setParameterFromUnits (processor.parameters, "lfo1Depth", 1.0f);
}

// A slot that is off, or already carries LFO 1 with a free target, can take
// the tutorial's route.
bool matrixHasRoomForLfoRoute (VelmoraAudioProcessor& processor)
{
    for (int slot = 1; slot <= matrix::kNumRouteSlots; ++slot)
    {
        const int source = matrix::choiceIndex (processor.parameters, matrix::slotSourceParamId (slot));
        // One usable slot is enough; with every slot carrying another source, or LFO 1 with no
        // free target, the search fails.
        if (source == 0 || (source == kLfoOneSource && matrix::findEmptyTargetInSlot (processor, slot) > 0))
            return true;
    }
    return false;
}
} // namespace

GuidedTutorial::GuidedTutorial (VelmoraAudioProcessor& p, juce::Component& contentToCover,
                                Editor::CoachOverlay& coach, widgets::StatusFooter& statusFooter,
                                views::WorkspaceHost* host)
    : processor (p), content (contentToCover), coachOverlay (coach), footer (statusFooter), workspaceHost (host)
{
}

juce::StringArray GuidedTutorial::runnableIds() { return { kFilterTutorial }; }

void GuidedTutorial::startTutorial (const juce::String& id)
{
    if (! runnableIds().contains (id))
        return;

    const int destination = filterCutoffDestination();
    // destination at or below zero means the filter cutoff has no modulation destination, and the
    // tutorial refuses.
    const bool routeExists = destination > 0 && matrix::findSlotForRoute (processor, kLfoOneSource, destination) > 0;
    // An existing route does not refuse the start; finishTutorialWhenRouted will find it and end
    // the run.
    if (destination <= 0 || (! routeExists && ! matrixHasRoomForLfoRoute (processor)))
    {
        showEditorToast (content, kMatrixFullText, false);
        return;
    }

    // Taken before onStart, which changes the page and panel, so cancelTutorial can give focus
    // back to what had it.
    focusBeforeTutorial = juce::Component::getCurrentlyFocusedComponent();
    if (onStart)
        onStart();
    tutorialId = id;
    tutorialStep = 0;
    coachOverlay.setVisible (true);
    coachOverlay.toFront (false);
    refreshTutorialCoachBounds();
    coachOverlay.grabKeyboardFocus();
}

void GuidedTutorial::cancelTutorial (bool restoreFocus)
{
    if (! isRunning())
        return;

    // Cleared first so isRunning is already false when onEnd runs, and a second cancel returns
    // early.
    tutorialId.clear();
    tutorialStep = 0;
    // Stops the pending second hint so its callback cannot set a step after the run has ended.
    secondHint.cancel();
    coachOverlay.setVisible (false);
    if (onEnd)
        onEnd();

    if (restoreFocus)
    {
        // The weak reference is null if that component was deleted; a hidden one is skipped as
        // well, and the page takes focus instead.
        if (auto* before = focusBeforeTutorial.get(); before != nullptr && before->isShowing())
            before->grabKeyboardFocus();
        else if (workspaceHost != nullptr)
            workspaceHost->focusCurrentPage();
    }
    focusBeforeTutorial = nullptr;
}

void GuidedTutorial::assignTutorialRoute()
{
    const int destination = filterCutoffDestination();
    if (destination <= 0 || ! matrix::assignRoute (processor, kLfoOneSource, destination))
    {
        showEditorToast (content, kMatrixFullText, false);
        cancelTutorial (true);
        return;
    }

    // endWithRoute cancels without restoring focus, so the current page takes it here instead.
    endWithRoute();
    if (workspaceHost != nullptr)
        workspaceHost->focusCurrentPage();
}

void GuidedTutorial::finishTutorialWhenRouted()
{
    // Returns early when no run or another tutorial is active, since an empty id never matches.
    if (tutorialId != kFilterTutorial)
        return;

    const int destination = filterCutoffDestination();
    if (destination > 0 && matrix::findSlotForRoute (processor, kLfoOneSource, destination) > 0)
        endWithRoute();
}

void GuidedTutorial::endWithRoute()
{
    // The LFO is switched on before the run ends, so the new route is audible when the success
    // toast shows.
    switchSilentLfoOn (processor);
    showEditorToast (content, kRouteMadeText, true);
    cancelTutorial (false);
}

void GuidedTutorial::refreshTutorialCoachBounds()
{
    // The bounds are set even when no run is active, so the overlay always matches the content's
    // size.
    coachOverlay.setBounds (content.getLocalBounds());
    if (! isRunning())
        return;

    // The first refresh of a run shows the chip hint and moves to step 1; the delayed call then
    // sets 2 and refreshes. Any step past 0 points at the cutoff control.
    if (tutorialStep == 0)
    {
        // Converts the footer's chip rectangle into the coach's coordinates.
        const auto chip = coachOverlay.getLocalArea (&footer, footer.lfoChipBounds());
        coachOverlay.setStep ("Start with LFO 1.", chip, false);
        tutorialStep = 1;

        // The second hint follows on its own while this run lasts.
        secondHint.start (1200, [this]
        {
            tutorialStep = 2;
            refreshTutorialCoachBounds();
        });
        return;
    }

    // Without a host the drag hint gets an empty target rectangle.
    const auto cutoff = workspaceHost != nullptr
                            ? coachOverlay.getLocalArea (workspaceHost, workspaceHost->tutorialTargetBounds())
                            : juce::Rectangle<int>();
    coachOverlay.setStep ("Drag LFO 1 onto Filter Cutoff.", cutoff, true);
}

} // namespace velmora::ui
