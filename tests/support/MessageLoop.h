#pragma once

// Turning the message loop from a test. The rule for waiting is written
// beside KitTest::pumpUntil (tests/kit/support/KitFixture.h); tests without
// the kit's fixture (processor and plug-in tests) wait through these.

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace velmora::test
{

// How long a test waits for something asynchronous before it fails: seconds,
// since a busy machine can hold a timer or a posted message back far longer
// than a quiet one; a wait that is met returns at once.
inline constexpr int waitMilliseconds = 10000;

// Turns the message loop for the given time. Not a way to wait for
// something: see pumpMessagesUntil.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Turns the message loop until the condition holds or the time runs out;
// returns the condition.
[[nodiscard]] inline bool pumpMessagesUntil (const std::function<bool()>& condition,
                                             int timeoutMilliseconds = waitMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        pumpMessages (5);
    }
    return true;
}

// Turns the message loop until everything posted to it before this call
// (callAsync, an AsyncUpdater, a change broadcaster's message) has been
// delivered: the queue is first in, first out, so a message posted now comes
// after them. Timers are not covered: they post only when they fire.
[[nodiscard]] inline bool pumpPostedMessages (int timeoutMilliseconds = waitMilliseconds)
{
    auto reached = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    return pumpMessagesUntil ([reached] { return reached->load(); }, timeoutMilliseconds);
}

} // namespace velmora::test
