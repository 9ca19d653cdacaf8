#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets
{

// Tells its owner when a component starts or stops showing on screen. The
// framework tells a component when it is shown or hidden itself, but not
// when an ancestor is (a page switch hides the page alone): this watches
// every ancestor. Views use it to run their timers only while they show (a
// hidden view's timer still wakes the message thread on every tick) and to
// catch up on what changed while they were hidden. A minimised window tells
// no component: timer callbacks still check isShowing().
class ShowingWatcher : private juce::ComponentMovementWatcher
{
public:
    // The callback runs on every change, never from the constructor.
    ShowingWatcher (juce::Component& component, std::function<void (bool showing)> onShowingChanged);
    ~ShowingWatcher() override;

    // A timer for `timer` at `frequencyHz`, running exactly while `component` shows.
    static std::function<void (bool)> runningTimer (juce::Timer& timer, int frequencyHz);
    // Runs `catchUp` each time the component starts showing: a view that
    // follows its sources only while it shows takes in what it missed.
    static std::function<void (bool)> whenShown (std::function<void()> catchUp);

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { update(); }
    void componentVisibilityChanged() override { update(); }
    void update();

    juce::Component& owner;
    std::function<void (bool)> onShowingChanged;
    bool showing = false;

    JUCE_DECLARE_NON_COPYABLE (ShowingWatcher)
};

} // namespace skelda::widgets
