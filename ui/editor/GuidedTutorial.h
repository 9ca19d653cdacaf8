#pragma once

#include "kit/DelayedCall.h"
#include "ui/editor/CoachOverlay.h"

#include <functional>

class VelmoraAudioProcessor;

namespace velmora::ui
{

// The guided tutorial: the coach walks the user through one modulation
// route, LFO 1 to the filter cutoff, on the Sound page. It ends when the
// route exists (made by hand or by "Assign for me"), when the user cancels or
// when another page comes to the front. Only "modulate-filter-cutoff" runs.
class GuidedTutorial
{
public:
    // The ids startTutorial runs; the learning file describes tutorials that
    // are not among them, and a start with any other id does nothing.
    static juce::StringArray runnableIds();

    // The coach lies over `content`, the editor's design-size content, and
    // the toasts show over it too. The footer's LFO 1 chip and the host's
    // filter-cutoff control are the two steps' targets.
    GuidedTutorial (VelmoraAudioProcessor& processor, juce::Component& content, Editor::CoachOverlay& coach,
                    widgets::StatusFooter& footer, views::WorkspaceHost* workspaceHost);

    // The editor's part of a start: no overlay panel, the Sound page in front.
    std::function<void()> onStart;
    // A running tutorial has ended; a drag it left half done loses its tint.
    std::function<void()> onEnd;

    // Refuses with a warning toast when the route could not be made.
    void startTutorial (const juce::String& id);
    void cancelTutorial (bool restoreFocus);
    // The coach's "Assign for me".
    void assignTutorialRoute();
    // A route made by hand ends the tutorial as well; the editor's timer asks.
    void finishTutorialWhenRouted();
    // Spreads the coach over the content and points it at the current step's
    // control; the editor calls it whenever its layout or page changes.
    void refreshTutorialCoachBounds();

    bool isRunning() const noexcept { return tutorialId.isNotEmpty(); }
    const juce::String& getTutorialId() const noexcept { return tutorialId; }

private:
    void endWithRoute();

    VelmoraAudioProcessor& processor;
    juce::Component& content;
    Editor::CoachOverlay& coachOverlay;
    widgets::StatusFooter& footer;
    views::WorkspaceHost* workspaceHost;

    juce::WeakReference<juce::Component> focusBeforeTutorial;
    juce::String tutorialId;
    int tutorialStep = 0;
    // The second hint, after the first has shown a while; a run's end
    // cancels it and a new run waits its own delay.
    skelda::widgets::DelayedCall secondHint;

    JUCE_DECLARE_NON_COPYABLE (GuidedTutorial)
};

} // namespace velmora::ui
