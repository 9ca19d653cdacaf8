#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace skelda::widgets
{

// Carries "something changed" from any thread to the message thread without
// allocating, locking or making a system call on the marking thread: a mark
// only sets an atomic flag. One shared message-thread timer polls every live
// notifier, in the order they were made, and delivers each flag that is set
// once, lowest index first; marks made between two polls give one delivery.
// Nothing is delivered after destruction, not even from inside a delivery
// that destroys the notifier.
//
// Construct and destroy on the message thread; markDirty from any thread.
class DirtyFlagNotifier
{
public:
    static constexpr int pollIntervalMs = 15;

    DirtyFlagNotifier (int numFlags, std::function<void (int index)> deliver);
    ~DirtyFlagNotifier();

    // Any thread, real-time safe. Indices outside 0..size()-1 are ignored.
    void markDirty (int index) noexcept;

    // Message thread: delivers what is pending now (the shared timer calls
    // this; owners may call it to flush early).
    void deliverPending();

    int size() const noexcept { return numFlags; }

private:
    class Poller;

    const int numFlags;
    std::unique_ptr<std::atomic<bool>[]> flags;
    std::atomic<bool> anyDirty { false };
    std::function<void (int)> deliver;
    // Cleared by the destructor; a delivery holds a copy to learn whether
    // the callback destroyed its notifier.
    std::shared_ptr<std::atomic<bool>> alive;
    juce::SharedResourcePointer<Poller> poller;

    JUCE_DECLARE_NON_COPYABLE (DirtyFlagNotifier)
};

} // namespace skelda::widgets
