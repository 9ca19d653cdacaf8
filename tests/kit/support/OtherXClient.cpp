// Xlib's macros (None, Bool, Status) clash with the framework's names: this
// file compiles on its own, outside the unity batches.
#include "kit/support/OtherXClient.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace skelda::widgets::test
{

// Keeps Xlib's Display type out of the header, so its includers never see Xlib's macros.
struct OtherXClient::Connection
{
    Display* display = nullptr;
};

OtherXClient::OtherXClient() : connection (std::make_unique<Connection>())
{
    // A null name opens the display given by the DISPLAY environment variable.
    connection->display = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The connection is kept only when XTest is present; otherwise it is closed and isOpen reports
    // false.
    if (connection->display != nullptr
        && ! XTestQueryExtension (connection->display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (connection->display);
        connection->display = nullptr;
    }
}

OtherXClient::~OtherXClient()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool OtherXClient::isOpen() const noexcept { return connection->display != nullptr; }

void OtherXClient::movePointerTo (juce::Point<int> screenPosition)
{
    // Screen -1 lets XTest use the pointer's current screen, and CurrentTime as the delay sends
    // the event without waiting.
    XTestFakeMotionEvent (connection->display, -1, screenPosition.x, screenPosition.y, CurrentTime);
}

void OtherXClient::pressButton (unsigned int button)
{
    // Button numbers are X's own: 1 left, 2 middle, 3 right.
    XTestFakeButtonEvent (connection->display, button, True, CurrentTime);
}

void OtherXClient::releaseButton (unsigned int button)
{
    XTestFakeButtonEvent (connection->display, button, False, CurrentTime);
}

namespace
{
bool sendKey (Display* display, const char* keySymbol, bool down, unsigned long delay)
{
    const auto symbol = XStringToKeysym (keySymbol);
    // An unknown name gives NoSymbol and an unmapped symbol gives keycode 0; either returns false
    // without sending anything.
    const auto code = symbol != NoSymbol ? XKeysymToKeycode (display, symbol) : 0;
    // The delay is in milliseconds and is applied by the server; XTest returns nonzero once the
    // request is queued.
    return code != 0 && XTestFakeKeyEvent (display, code, down ? True : False, delay) != 0;
}
} // namespace

bool OtherXClient::pressKey (const char* keySymbol) { return sendKey (connection->display, keySymbol, true, CurrentTime); }

bool OtherXClient::releaseKey (const char* keySymbol, unsigned long serverDelayMilliseconds)
{
    return sendKey (connection->display, keySymbol, false, serverDelayMilliseconds);
}

void OtherXClient::setInputFocus (unsigned long window)
{
    // The window is taken as unsigned long so the header needs no Xlib type; RevertToParent moves
    // focus to the parent if the window becomes unviewable.
    XSetInputFocus (connection->display, (Window) window, RevertToParent, CurrentTime);
}

void OtherXClient::focusRoot()
{
    XSetInputFocus (connection->display, DefaultRootWindow (connection->display), RevertToParent, CurrentTime);
}

void OtherXClient::sendExpose (unsigned long window, juce::Rectangle<int> area)
{
    XEvent event {};
    event.xexpose.type = Expose;
    event.xexpose.window = (Window) window;
    event.xexpose.x = area.getX();
    event.xexpose.y = area.getY();
    event.xexpose.width = area.getWidth();
    event.xexpose.height = area.getHeight();
    // A count of 0 marks this as the last expose of its series, so the receiver can repaint now.
    event.xexpose.count = 0;
    // Without propagation, only clients that selected exposure events on that window receive it.
    XSendEvent (connection->display, (Window) window, False, ExposureMask, &event);
}

// False keeps queued events rather than discarding them.
void OtherXClient::sync() { XSync (connection->display, False); }

} // namespace skelda::widgets::test
