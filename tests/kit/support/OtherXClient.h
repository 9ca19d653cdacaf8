#pragma once

// Input that another X client sends to the display, as a user's mouse, the
// window manager or the server itself would: through a connection of its
// own, so the framework's connection sees only the events it is sent.

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace skelda::widgets::test
{

class OtherXClient
{
public:
    OtherXClient();
    ~OtherXClient();
    OtherXClient (const OtherXClient&) = delete;
    OtherXClient& operator= (const OtherXClient&) = delete;

    // Not open without a display or without the XTest extension.
    bool isOpen() const noexcept;

    // Real input through XTest, at a screen position in pixels.
    void movePointerTo (juce::Point<int> screenPosition);
    void pressButton (unsigned int button);
    void releaseButton (unsigned int button);
    // A key by its X key symbol name ("a", "Return", "plus", "Control_L"),
    // pressed or released as the keyboard would; false when the keyboard
    // map has no such key.
    bool pressKey (const char* keySymbol);
    // A release may wait on the server, after the requests sent before it:
    // a hold timed there stays as short as asked however late this process
    // runs, where a hold timed here could outlast the server's auto-repeat
    // delay on a busy machine and type the key again.
    bool releaseKey (const char* keySymbol, unsigned long serverDelayMilliseconds = 0);

    void setInputFocus (unsigned long window);
    // Focus on the root window, away from every application's window.
    void focusRoot();
    void sendExpose (unsigned long window, juce::Rectangle<int> area);

    // Returns once the server has handled every request sent so far, and
    // so has sent their events to the clients they are for.
    void sync();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace skelda::widgets::test
