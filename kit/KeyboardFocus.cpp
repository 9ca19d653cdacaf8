#include "kit/KeyboardFocus.h"

#include "kit/TextField.h"

namespace skelda::widgets
{
namespace
{
constexpr int pollMilliseconds = 10;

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

// Polls until the window has the system focus, then runs the action; drops
// it when the component goes or the wait runs out first. Deletes itself
// after.
class PendingAction final : private juce::Timer
{
public:
    PendingAction (juce::Component& target, std::function<void()> toRun)
        : component (&target), action (std::move (toRun))
    {
        startTimer (pollMilliseconds);
    }

private:
    void timerCallback() override
    {
        waited += pollMilliseconds;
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
namespace
{
// Keeps handing the keyboard focus to a field while its request lasts; see
// focusTextField. Deletes itself at the end.
class FieldFocusRequest final : private juce::Timer
{
public:
    explicit FieldFocusRequest (TextField& target) : field (&target), lossesAtStart (target.getFocusLossCount())
    {
        startTimer (pollMilliseconds);
    }

private:
    void timerCallback() override
    {
        waited += pollMilliseconds;
        auto* target = field.getComponent();
        if (target == nullptr || target->getFocusLossCount() != lossesAtStart || ! target->isShowing()
            || waited > windowFocusPatienceMilliseconds)
        {
            stopTimer();
            delete this;
            return;
        }

        if (! target->hasKeyboardFocus (false) && windowHasSystemFocus (*target))
            target->grabKeyboardFocus();
    }

    juce::Component::SafePointer<TextField> field;
    const int lossesAtStart;
    int waited = 0;
};
} // namespace

void focusTextField (TextField& field)
{
    field.grabKeyboardFocus();
    if (field.isShowing())
        new FieldFocusRequest (field);
}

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
