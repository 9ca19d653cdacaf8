#include "kit/QueuedXEvents.h"

// The framework's X11 layer (its display, its lock and Xlib's functions) is
// declared only with Xlib's headers, on Linux; no other source of the kit
// needs them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
// Internal to the framework and pinned to its 7.0.5 name: the same call hands
// a socket's readiness to the framework when a VST3 host runs the loop.
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

#include <memory>

namespace skelda::widgets
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* frameworkDisplay()
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowing != nullptr ? windowing->getDisplay() : nullptr;
}

class QueuedEventsTimer final : private juce::Timer
{
public:
    QueuedEventsTimer() { startTimer (queuedXEventsIntervalMilliseconds); }
    ~QueuedEventsTimer() override { stopTimer(); }

private:
    void timerCallback() override
    {
        // The handler may run a nested message loop (a modal dialog) in which
        // this timer fires again: the handler is not entered twice from here.
        if (dispatching)
            return;

        auto* display = frameworkDisplay();
        if (display == nullptr)
            return;

        int connection = -1;
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            auto* x11 = juce::X11Symbols::getInstance();
            if (x11->xEventsQueued (display, QueuedAlready) <= 0)
                return;
            connection = x11->xConnectionNumber (display);
        }

        const juce::ScopedValueSetter<bool> busy (dispatching, true);
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    }

    bool dispatching = false;
};

int watchers = 0;
std::unique_ptr<QueuedEventsTimer> timer;
} // namespace

QueuedXEventsWatcher::QueuedXEventsWatcher()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (watchers++ == 0)
        timer = std::make_unique<QueuedEventsTimer>();
}

QueuedXEventsWatcher::~QueuedXEventsWatcher()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (--watchers == 0)
        timer.reset();
}

bool QueuedXEventsWatcher::isWatching() { return timer != nullptr; }

bool xEventsWaitInQueue()
{
    auto* display = frameworkDisplay();
    if (display == nullptr)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
}

#else
QueuedXEventsWatcher::QueuedXEventsWatcher() = default;
QueuedXEventsWatcher::~QueuedXEventsWatcher() = default;
bool QueuedXEventsWatcher::isWatching() { return false; }
bool xEventsWaitInQueue() { return false; }
#endif

} // namespace skelda::widgets
