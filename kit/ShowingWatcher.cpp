/*
 * Turns the framework's visibility and peer notifications for a component and its ancestors into
 * one callback that fires only when isShowing() actually flips. The two static helpers build such
 * callbacks for timers and for catch-up work.
 */
#include "kit/ShowingWatcher.h"

namespace skelda::widgets
{

ShowingWatcher::ShowingWatcher (juce::Component& component, std::function<void (bool)> callback)
    : juce::ComponentMovementWatcher (&component),
      owner (component),
      onShowingChanged (std::move (callback)),
      showing (component.isShowing())
{
}

ShowingWatcher::~ShowingWatcher() = default;

std::function<void (bool)> ShowingWatcher::runningTimer (juce::Timer& timer, int frequencyHz)
{
    return [&timer, frequencyHz] (bool showing)
    {
        // A timer that is already running is left alone, so showing again does not restart its
        // countdown.
        if (! showing)
            timer.stopTimer();
        else if (! timer.isTimerRunning())
            timer.startTimerHz (frequencyHz);
    };
}

std::function<void (bool)> ShowingWatcher::whenShown (std::function<void()> catchUp)
{
    return [catchUp = std::move (catchUp)] (bool showing)
    {
        if (showing)
            catchUp();
    };
}

void ShowingWatcher::update()
{
    const bool now = owner.isShowing();
    if (now == showing)
        return;

    showing = now;
    if (onShowingChanged != nullptr)
        onShowingChanged (showing);
}

} // namespace skelda::widgets
