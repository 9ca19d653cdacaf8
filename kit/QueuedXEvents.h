#pragma once

namespace skelda::widgets
{

// On X11 the framework reads the display's events only when its connection
// has new data. A round trip to the server made anywhere else (a popup menu
// polling the pointer, a focus query or request, a sync) reads the events
// that have already arrived into Xlib's queue, where they wait for the next
// data: a click, a menu item's release, a focus-in or an expose would wait
// for the next mouse motion or key.
//
// While any watcher lives (each open editor holds one), one timer for the
// whole process hands such waiting events to the display's event handler
// every queuedXEventsIntervalMilliseconds: plug-in instances share the
// display. Elsewhere than on Linux it does nothing. Message thread only.
class QueuedXEventsWatcher final
{
public:
    QueuedXEventsWatcher();
    ~QueuedXEventsWatcher();

    QueuedXEventsWatcher (const QueuedXEventsWatcher&) = delete;
    QueuedXEventsWatcher& operator= (const QueuedXEventsWatcher&) = delete;

    // Whether the process-wide timer runs (some watcher lives, on Linux).
    static bool isWatching();
};

constexpr int queuedXEventsIntervalMilliseconds = 10;

// True when events wait in Xlib's queue of the framework's display; asks
// without any I/O. False with no display, and elsewhere than on Linux.
bool xEventsWaitInQueue();

} // namespace skelda::widgets
