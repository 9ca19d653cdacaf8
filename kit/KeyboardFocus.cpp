#include "kit/KeyboardFocus.h"

namespace skelda::widgets
{
namespace
{
constexpr int pollMilliseconds = 10;

bool windowHoldsFocus (juce::Component& component)
{
    auto* window = component.getTopLevelComponent();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == window || window->isParentOf (focused));
}

bool windowHasSystemFocus (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr && peer->isFocused();
}

// On X11 the framework reads the window's events only when its connection
// has new data, and an event that a round trip to the server has already
// read in (as the focus request itself makes) waits for the next data: in a
// window that paints nothing, the focus it asked for can arrive long after
// the action gave the focus to a field, and then takes it back. A repaint of
// one pixel, the same pixel again, brings the server's answer to the paint
// and with it the waiting events.
void nudgeWindow (juce::Component& component)
{
    component.getTopLevelComponent()->repaint (0, 0, 1, 1);
}

// Polls until the framework has given the window's focus to one of its
// components, or the wait runs out, then runs the action or drops it;
// deletes itself after.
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
        if (component != nullptr && ! windowHoldsFocus (*component) && waited < windowFocusPatienceMilliseconds)
        {
            nudgeWindow (*component);
            return;
        }

        stopTimer();
        // A window still without the system focus when the wait runs out has
        // been left for another one (or for the host): the action's focus grab
        // would take the focus from there, so it is dropped.
        const auto mayRun = component != nullptr && (windowHoldsFocus (*component) || windowHasSystemFocus (*component));
        const auto run = mayRun ? std::move (action) : std::function<void()>();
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
    nudgeWindow (component);
    new PendingAction (component, std::move (action));
}

//==============================================================================
void FocusTrackingTextEditor::focusLost (FocusChangeType cause)
{
    lostFocus = true;
    juce::TextEditor::focusLost (cause);
}

bool passFocusToOpenField (juce::TextEditor* field)
{
    auto* tracked = dynamic_cast<FocusTrackingTextEditor*> (field);
    if (tracked == nullptr || tracked->hasLostFocus() || ! tracked->isShowing())
        return false;
    if (! tracked->hasKeyboardFocus (false))
        tracked->grabKeyboardFocus();
    return tracked->hasKeyboardFocus (false);
}

} // namespace skelda::widgets
