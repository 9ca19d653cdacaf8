#include "kit/DirtyFlagNotifier.h"

#include <algorithm>
#include <vector>

namespace skelda::widgets
{

// The one timer that serves every notifier. Shared through a
// SharedResourcePointer, so it exists exactly while some notifier does.
class DirtyFlagNotifier::Poller final : private juce::Timer
{
public:
    ~Poller() override { stopTimer(); }

    void add (DirtyFlagNotifier& notifier)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        notifiers.push_back (&notifier);
        if (! isTimerRunning())
            startTimer (pollIntervalMs);
    }

    void remove (DirtyFlagNotifier& notifier)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        const auto found = std::find (notifiers.begin(), notifiers.end(), &notifier);
        if (found == notifiers.end())
            return;

        // A poll in progress walks the list by index: leave a hole that the
        // poll skips and removes afterwards, so no later notifier is missed.
        if (polling)
            *found = nullptr;
        else
            notifiers.erase (found);
    }

private:
    void timerCallback() override
    {
        // A delivery may destroy the last notifier and with it the poller's
        // last owner: this reference keeps the poller alive to the end.
        const juce::SharedResourcePointer<Poller> keepAlive;
        polling = true;
        // Notifiers made by a delivery join the list and are polled too.
        for (size_t i = 0; i < notifiers.size(); ++i)
            if (auto* notifier = notifiers[i])
                notifier->deliverPending();
        polling = false;

        notifiers.erase (std::remove (notifiers.begin(), notifiers.end(), nullptr), notifiers.end());
    }

    std::vector<DirtyFlagNotifier*> notifiers;
    bool polling = false;
};

DirtyFlagNotifier::DirtyFlagNotifier (int count, std::function<void (int)> deliverFn)
    : numFlags (std::max (count, 0)),
      flags (std::make_unique<std::atomic<bool>[]> (static_cast<size_t> (std::max (count, 1)))),
      deliver (std::move (deliverFn)),
      alive (std::make_shared<std::atomic<bool>> (true))
{
    for (int i = 0; i < numFlags; ++i)
        flags[static_cast<size_t> (i)].store (false, std::memory_order_relaxed);

    poller->add (*this);
}

DirtyFlagNotifier::~DirtyFlagNotifier()
{
    alive->store (false);
    poller->remove (*this);
}

void DirtyFlagNotifier::markDirty (int index) noexcept
{
    if (index < 0 || index >= numFlags)
        return;

    flags[static_cast<size_t> (index)].store (true, std::memory_order_release);
    anyDirty.store (true, std::memory_order_release);
}

void DirtyFlagNotifier::deliverPending()
{
    if (! anyDirty.exchange (false, std::memory_order_acq_rel))
        return;

    const auto token = alive;
    for (int i = 0; i < numFlags; ++i)
    {
        if (! flags[static_cast<size_t> (i)].exchange (false, std::memory_order_acq_rel))
            continue;

        if (deliver != nullptr)
        {
            // A copy: the callback may replace or destroy what holds it.
            const auto callback = deliver;
            callback (i);
        }

        if (! token->load())
            return;
    }
}

} // namespace skelda::widgets
