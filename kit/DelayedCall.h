#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace skelda::widgets
{

// One call on the message thread after a delay, held by the object it calls
// back: it ends with its owner, and a new start replaces the call still
// waiting. juce::Timer::callAfterDelay cannot be cancelled and outlives
// everything, so its call needs a guard and is still pending at exit.
class DelayedCall final : private juce::Timer
{
public:
    DelayedCall() = default;
    ~DelayedCall() override { stopTimer(); }

    void start (int delayMs, std::function<void()> callback)
    {
        pending = std::move (callback);
        startTimer (delayMs);
    }

    void cancel()
    {
        stopTimer();
        pending = nullptr;
    }

    bool isPending() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        stopTimer();
        // The call may start the next one.
        auto call = std::move (pending);
        pending = nullptr;
        if (call)
            call();
    }

    std::function<void()> pending;

    JUCE_DECLARE_NON_COPYABLE (DelayedCall)
};

} // namespace skelda::widgets
