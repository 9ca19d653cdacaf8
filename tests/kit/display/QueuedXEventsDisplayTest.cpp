// Events that a round trip to the X server has read into Xlib's queue, with
// the connection's socket drained: real input from another client.

#include "kit/QueuedXEvents.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"
#include "kit/support/OtherXClient.h"

#include <functional>

namespace skelda::widgets::test
{
namespace
{
class PaintCounter final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }

    int paints = 0;
};

class QueuedXEventsDisplayTest : public KitTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay() || ! otherClient.isOpen())
            GTEST_SKIP() << "needs a display with the XTest extension";
        window.setBounds (100, 100, 300, 200);
        window.addAndMakeVisible (canvas);
        canvas.setBounds (window.getLocalBounds());
        canvas.addAndMakeVisible (button);
        button.setBounds (20, 20, 100, 40);
        button.onClick = [this] { ++clicks; };
        canvas.addAndMakeVisible (field);
        field.setBounds (20, 100, 100, 40);
        window.show();
        ASSERT_TRUE (pumpUntil ([this] { return canvas.paints > 0; })) << "the window never painted";
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        window.hide();
    }

    unsigned long xWindow() { return (unsigned long) (juce::pointer_sized_uint) window.getWindowHandle(); }

    juce::Point<int> onScreen (juce::Component& component)
    {
        return component.getScreenBounds().getCentre();
    }

    // The other client's input reaches the server and is sent to the
    // framework's connection; then a round trip on that connection (a focus
    // query) reads it into Xlib's queue without the framework's handler
    // running, as a menu's pointer polling or a focus request does.
    void sendAndReadIntoQueue (const std::function<void()>& send)
    {
        send();
        otherClient.sync();
        window.getPeer()->isFocused();
        EXPECT_TRUE (xEventsWaitInQueue()) << "the events wait in Xlib's queue";
    }

    // Hands the framework whatever waits in the queue with new data on its
    // connection (an expose of one pixel), so that setting up a case does
    // not depend on the watcher; the expose's repaint shows that the events
    // before it have been handled.
    void nudge()
    {
        const auto paintsBefore = canvas.paints;
        otherClient.sync();
        otherClient.sendExpose (xWindow(), { 0, 0, 1, 1 });
        otherClient.sync();
        EXPECT_TRUE (pumpUntil ([&] { return canvas.paints > paintsBefore; })) << "the nudging expose was never handled";
    }

    OtherXClient otherClient;
    DisplayWindow window;
    PaintCounter canvas;
    juce::TextButton button { "press" };
    Focusable field;
    int clicks = 0;
    int chosen = 0;
};

// The queue is emptied on the watcher's next tick; what the events start (a
// menu's result, a repaint) then runs on the framework's own next turn.
// Without the watcher they wait for more input, however long.
TEST_F (QueuedXEventsDisplayTest, EventsWaitingInXlibsQueueAreHandledWithoutFurtherInput)
{
    const QueuedXEventsWatcher watcher;

    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> send;
        std::function<bool()> handled;
    };
    const Case cases[] {
        { "a click on a button",
          [this] {
              otherClient.movePointerTo (onScreen (button));
              nudge();
          },
          [this] {
              otherClient.pressButton (1);
              otherClient.releaseButton (1);
          },
          [this] { return clicks == 1; } },
        { "a menu item's release",
          [this] {
              juce::PopupMenu menu;
              menu.addItem (1, "Enter value...");
              menu.showMenuAsync (juce::PopupMenu::Options()
                                      .withTargetScreenArea (juce::Rectangle<int> (150, 120, 1, 1))
                                      .withStandardItemHeight (30),
                                  [this] (int result) { chosen = result; });
              ASSERT_TRUE (pumpUntil (menuIsShowing));
              pump (300); // a menu takes no release in its first 250 ms
              auto* menuWindow = juce::ModalComponentManager::getInstance()->getModalComponent (0);
              ASSERT_NE (menuWindow, nullptr);
              otherClient.movePointerTo (menuWindow->getScreenBounds().getCentre());
              nudge();
              otherClient.pressButton (1);
              nudge();
          },
          [this] { otherClient.releaseButton (1); },
          [this] { return chosen == 1; } },
        { "a focus-in",
          [this] {
              otherClient.setInputFocus (xWindow());
              nudge();
              field.grabKeyboardFocus();
              nudge();
              ASSERT_TRUE (field.hasKeyboardFocus (false));
              otherClient.focusRoot();
              nudge();
              ASSERT_FALSE (field.hasKeyboardFocus (false)) << "the window has lost the focus";
          },
          [this] { otherClient.setInputFocus (xWindow()); },
          [this] { return field.hasKeyboardFocus (false); } },
        { "an expose",
          [this] {
              nudge();
              canvas.paints = 0;
          },
          [this] { otherClient.sendExpose (xWindow(), window.getLocalBounds()); },
          [this] { return canvas.paints > 0; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.prepare();
        if (HasFatalFailure())
            return;
        sendAndReadIntoQueue (c.send);
        EXPECT_TRUE (pumpUntil (c.handled)) << c.what << " waits for more input";
        nudge();
    }
}

} // namespace
} // namespace skelda::widgets::test
