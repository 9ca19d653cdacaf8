#pragma once

// Asks the X server itself: what a window shows, the windows inside it
// included (what a user sees, however the program painted it: in software,
// through OpenGL, or not at all), which error handler Xlib calls, and where
// the keyboard focus is, with another client's window to take it. And asks a
// window to close, as a window manager's close button does.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace velmora::test
{

// The window's pixels (opaque RGB) as the server shows them now; a null image
// when there is no display or the window cannot be read (unmapped, gone).
juce::Image captureXWindow (unsigned long window);

// Whether the X window and every window above it are mapped, so that it can
// take input and the focus.
bool xWindowIsViewable (unsigned long window);

// The first top-level window titled `title` (another process's too); 0 when
// there is none.
unsigned long findTopLevelXWindow (const juce::String& title);

// Sends the window the request a window manager sends when the user clicks
// its close button (WM_DELETE_WINDOW). False when there is no display.
bool closeXWindow (unsigned long window);

// How many different colours the image holds: 1 for a blank window.
int countDistinctColours (const juce::Image& image);

// True when Xlib's error handler after `action` is the one before it. Xlib
// has one handler for the whole process: a plug-in that leaves its own in
// place changes how its host survives X errors.
bool keepsXErrorHandler (const std::function<void()>& action);

// A window of another client on the display, as another application's
// window would be (or a host's window that a plug-in's editor is put into):
// it can take the keyboard focus and says whether it holds it. Not open when
// there is no display.
class OtherClientWindow
{
public:
    explicit OtherClientWindow (juce::Rectangle<int> bounds = { 0, 0, 120, 80 });
    ~OtherClientWindow();
    OtherClientWindow (const OtherClientWindow&) = delete;
    OtherClientWindow& operator= (const OtherClientWindow&) = delete;

    bool isOpen() const noexcept;
    // Sets the X focus on this window at once, as a click on it would.
    void takeFocus();
    bool hasFocus() const;
    // The X window's id, for a native parent or a focus request.
    unsigned long windowId() const noexcept;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace velmora::test
