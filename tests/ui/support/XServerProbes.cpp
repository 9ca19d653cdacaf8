// Xlib's macros (None, Bool, Status) clash with the framework's names: this
// file compiles on its own, outside the unity batches.
#include "support/XServerProbes.h"

#include "support/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <memory>
#include <unordered_set>

namespace velmora::test
{

namespace
{
// An X error (a window that went away while read) is an answer here, not a
// reason for Xlib's default handler to end the test process.
bool captureErrorSeen = false;

// Only raises the flag. Xlib calls this handler for an error on any connection in the process, so
// it cannot tell which request failed: callers clear the flag, send their requests, XSync, then
// read it.
int noteCaptureError (Display*, XErrorEvent*)
{
    captureErrorSeen = true;
    return 0;
}

// One channel of a TrueColor pixel, scaled to 8 bits whatever the depth.
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    // A zero mask would make countr_zero return the word's full width and the division below
    // divide by zero, so it yields 0 first.
    if (mask == 0)
        return 0;
    // Shifts the channel down to bit 0, then rescales its range to 0..255. For a 565 pixel, red
    // mask 0xF800 gives shift 11 and range 31: a red field of 16 becomes 16 * 255 / 31 = 131, and
    // 31 becomes 255. A 24-bit mask 0xFF0000 has range 255, so values pass through unchanged.
    const auto shift = std::countr_zero (mask);
    return (juce::uint8) (((pixel & mask) >> shift) * 255 / (mask >> shift));
}

// The deleter lets unique_ptr close the connection. unique_ptr never calls it for a null pointer,
// so a failed XOpenDisplay is never passed to XCloseDisplay.
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

// A connection of its own, with errors noted while it is open.
class CaptureConnection
{
public:
    // The error handler is process-wide. From here until destruction, errors from any connection
    // set captureErrorSeen instead of reaching the previous handler.
    CaptureConnection() : display (XOpenDisplay (nullptr))
    {
        captureErrorSeen = false;
        previous = XSetErrorHandler (noteCaptureError);
    }

    // XSync comes before the handler is put back, so errors for requests still in flight reach
    // noteCaptureError. Without it they would reach the previous handler, and Xlib's default one
    // ends the process. The display closes after this body, when the member is destroyed.
    ~CaptureConnection()
    {
        if (display != nullptr)
            XSync (display.get(), False);
        XSetErrorHandler (previous);
    }

    // A copy would close the display twice and restore the handler twice.
    CaptureConnection (const CaptureConnection&) = delete;
    CaptureConnection& operator= (const CaptureConnection&) = delete;

    Display* get() const noexcept { return display.get(); }

private:
    std::unique_ptr<Display, DisplayCloser> display;
    XErrorHandler previous = nullptr;
};
} // namespace

// Short-circuits on a missing display or window 0 before asking the server. A failed
// XGetWindowAttributes returns 0, and the error goes to noteCaptureError. IsViewable means the
// window and all its ancestors are mapped.
bool xWindowIsViewable (unsigned long window)
{
    const CaptureConnection connection;
    auto* display = connection.get();
    XWindowAttributes attributes {};
    return display != nullptr && window != 0 && XGetWindowAttributes (display, window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

juce::Image captureXWindow (unsigned long window)
{
    const CaptureConnection connection;
    auto* display = connection.get();
    if (display == nullptr || window == 0)
        return {};

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    // The window may vanish between the attribute query and this call.
    auto* pixels = XGetImage (display, window, 0, 0, (unsigned int) attributes.width,
                              (unsigned int) attributes.height, AllPlanes, ZPixmap);
    // XSync makes sure any error from XGetImage has been delivered before captureErrorSeen is
    // read.
    XSync (display, False);
    if (pixels == nullptr || captureErrorSeen)
    {
        if (pixels != nullptr)
            XDestroyImage (pixels);
        return {};
    }

    // The image is not cleared, because the loop below writes every pixel.
    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (pixels, x, y);
            image.setPixelAt (x, y,
                              juce::Colour (channel (pixel, pixels->red_mask), channel (pixel, pixels->green_mask),
                                            channel (pixel, pixels->blue_mask)));
        }
    XDestroyImage (pixels);
    return image;
}

unsigned long findTopLevelXWindow (const juce::String& title)
{
    const CaptureConnection connection;
    auto* display = connection.get();
    if (display == nullptr)
        return 0;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // XQueryTree lists root's direct children in stacking order, bottom-most first, so the first
    // match is the lowest such window.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return 0;

    unsigned long found = 0;
    // The loop stops at the first match because found is no longer 0.
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        // The framework names its windows in UTF-8, which XFetchName refuses.
        XTextProperty name {};
        if (XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            // The length comes from nitems, so the comparison does not depend on a terminating
            // null.
            if (juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems) == title)
                found = children[i];
            XFree (name.value);
        }
    }
    if (children != nullptr)
        XFree (children);
    return found;
}

bool closeXWindow (unsigned long window)
{
    const CaptureConnection connection;
    auto* display = connection.get();
    if (display == nullptr || window == 0)
        return false;

    // A WM_PROTOCOLS client message in 32-bit format, carrying WM_DELETE_WINDOW and a timestamp.
    // With an empty event mask, XSendEvent delivers it to the client that created the window.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XSync (display, False);
    // False also when the server reported an error, such as a window id that no longer exists.
    return ! captureErrorSeen;
}

// Counts full ARGB values, so images with alpha count it too. An empty image gives 0.
int countDistinctColours (const juce::Image& image)
{
    std::unordered_set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}

namespace
{
int sentinelErrorHandler (Display*, XErrorEvent*) { return 0; }
} // namespace

bool keepsXErrorHandler (const std::function<void()>& action)
{
    // XSetErrorHandler returns the handler it replaces. `after` is therefore whatever action left
    // installed, and the original is put back whatever the result.
    const auto original = XSetErrorHandler (sentinelErrorHandler);
    action();
    const auto after = XSetErrorHandler (original);
    return after == sentinelErrorHandler;
}

//==============================================================================
// A connection of its own, so the server sees another client; its errors go
// to whatever handler the process has (the framework's, once it has a window).
struct OtherClientWindow::Connection
{
    // A window of 0 means no window was created.
    std::unique_ptr<Display, DisplayCloser> display { XOpenDisplay (nullptr) };
    Window window = 0;
};

// If the display fails to open, the constructor returns with window 0, so isOpen stays false.
OtherClientWindow::OtherClientWindow (juce::Rectangle<int> bounds) : connection (std::make_unique<Connection>())
{
    auto* display = connection->display.get();
    if (display == nullptr)
        return;

    const auto screen = DefaultScreen (display);
    // No border, with a white background.
    connection->window = XCreateSimpleWindow (display, RootWindow (display, screen), bounds.getX(), bounds.getY(),
                                              (unsigned int) bounds.getWidth(), (unsigned int) bounds.getHeight(), 0,
                                              BlackPixel (display, screen), WhitePixel (display, screen));
    XStoreName (display, connection->window, "Other client");
    // XSync sends the map request to the server before polling starts.
    XMapRaised (display, connection->window);
    XSync (display, False);

    // A window manager maps it in its own time; the focus needs it viewable.
    // Nothing else waits on this thread meanwhile, so a plain poll will do.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitMilliseconds;
    // If the deadline passes, the window still exists and isOpen is true, even though it may not
    // be viewable yet.
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, connection->window, &attributes) != 0 && attributes.map_state == IsViewable)
            return;
        juce::Thread::sleep (10);
    }
}

OtherClientWindow::~OtherClientWindow()
{
    // The connection closes after this body, when the unique_ptr member is destroyed.
    if (auto* display = connection->display.get(); display != nullptr && connection->window != 0)
        XDestroyWindow (display, connection->window);
}

bool OtherClientWindow::isOpen() const noexcept
{
    return connection->display.get() != nullptr && connection->window != 0;
}

void OtherClientWindow::takeFocus()
{
    if (! isOpen())
        return;
    auto* display = connection->display.get();
    // With RevertToParent, the focus goes to the parent (here the root) if this window becomes
    // unviewable. XSync makes the server act on the request before the call returns.
    XSetInputFocus (display, connection->window, RevertToParent, CurrentTime);
    XSync (display, False);
}

unsigned long OtherClientWindow::windowId() const noexcept { return connection->window; }

bool OtherClientWindow::hasFocus() const
{
    if (! isOpen())
        return false;
    Window focused = 0;
    int revert = 0;
    XGetInputFocus (connection->display.get(), &focused, &revert);
    // True only when this exact window has the focus, not a window inside it.
    return focused == connection->window;
}

} // namespace velmora::test
