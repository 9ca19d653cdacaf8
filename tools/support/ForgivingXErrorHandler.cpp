// Linked into every program the project builds besides the plug-ins: the
// tests, the tools and the benchmarks.
//
// Xlib's default error handler ends the process at the first X protocol
// error. The framework replaces it with one that ignores the error, but only
// in an application (the standalone), so a program built on
// ScopedJuceInitialiser_GUI keeps Xlib's. On a display without a window
// manager the framework then ends such a program as soon as it opens a
// window: it looks up atoms that only a window manager makes (WM_PROTOCOLS,
// _NET_WM_STATE, ...) and sets window properties named by the atom it did not
// find. Installing the application's kind of handler before main gives these
// programs the standalone's footing on any display.
//
// The plug-ins never get this: a process-wide handler belongs to the host.

#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// Xlib is linked here rather than loaded by the framework, so it stays loaded
// (and keeps this handler) when the framework unloads its own reference
// between two GUI initialisations.
[[maybe_unused]] const XErrorHandler xlibDefaultHandler = XSetErrorHandler (ignoreXError);
} // namespace
