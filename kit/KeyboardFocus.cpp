#include "kit/KeyboardFocus.h"

#include "kit/TextField.h"

namespace skelda::widgets
{
// The system's answer, not the framework's: on X11 the framework reads a
// window's events only when its connection has new data, and the focus-in
// that a round trip to the server has already read in (the focus request
// makes one) waits for the next input, or for a QueuedXEventsWatcher's next
// tick. The owner of the field hands the focus on when that event arrives.
bool windowHasSystemFocus (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr && peer->isFocused();
}

namespace
{
// Polls until the window has the system focus, then runs the action; drops
// it when the component goes or the wait runs out first. Deletes itself
// after.
class PendingAction final : private juce::Timer
{
public:
    PendingAction (juce::Component& target, std::function<void()> toRun)
        : component (&target), action (std::move (toRun))
    {
        startTimer (windowFocusPollMilliseconds);
    }

private:
    void timerCallback() override
    {
        waited += windowFocusPollMilliseconds;
        const auto focused = component != nullptr && windowHasSystemFocus (*component);
        if (! focused && component != nullptr && waited < windowFocusPatienceMilliseconds)
            return;

        // A window still without the system focus when the wait runs out has
        // been left for another one (or for the host): the action's focus grab
        // would take the focus from there.
        stopTimer();
        const auto run = focused ? std::move (action) : std::function<void()>();
        delete this;
        if (run)
            run();
    }

    juce::Component::SafePointer<juce::Component> component;
    std::function<void()> action;
    int waited = 0;
};
} // namespace

void callWhenWindowIsActive (juce::Component& component, std::function<void()> action)
{
    auto* peer = component.getPeer();
    if (peer == nullptr || peer->isFocused())
    {
        if (action)
            action();
        return;
    }

    peer->grabFocus();
    new PendingAction (component, std::move (action));
}

//==============================================================================
bool passFocusToOpenField (juce::TextEditor* field)
{
    auto* tracked = dynamic_cast<TextField*> (field);
    if (tracked == nullptr || tracked->hasLostFocus() || ! tracked->isShowing())
        return false;
    if (! tracked->hasKeyboardFocus (false))
        tracked->grabKeyboardFocus();
    return tracked->hasKeyboardFocus (false);
}

} // namespace skelda::widgets
