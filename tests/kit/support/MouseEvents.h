#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets::test
{

// The left button alone and with a modifier key held.
inline const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
inline const juce::ModifierKeys shift = left.withFlags (juce::ModifierKeys::shiftModifier);
inline const juce::ModifierKeys alt = left.withFlags (juce::ModifierKeys::altModifier);
// The click that asks for a popup menu: the right button here (on macOS a
// Ctrl-click too).
inline const juce::ModifierKeys popupClick = juce::ModifierKeys::rightButtonModifier;

// A mouse event for a component, built by hand: no display, no real mouse.
// Positions are in the component's coordinates.
struct MouseEventSpec
{
    juce::Point<float> position {};
    juce::ModifierKeys modifiers {};
    juce::Point<float> downPosition {};
    juce::Time downTime {};
    int clicks = 1;
    bool dragged = false;
};

juce::MouseEvent makeMouseEvent (juce::Component& target, const MouseEventSpec& spec);

// Drives one component through enter, move, press, drag, release, wheel and
// exit by calling its mouse handlers with synthetic events. Keeps the press
// position, time and drag flag between calls as the framework would.
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& target) : target (target) {}

    void enter (juce::Point<float> position);
    void move (juce::Point<float> position);
    void exit (juce::Point<float> position);
    void down (juce::Point<float> position,
               juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier);
    void drag (juce::Point<float> position);
    void up (juce::Point<float> position);
    void click (juce::Point<float> position,
                juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier);
    void doubleClick (juce::Point<float> position,
                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier);
    void wheel (juce::Point<float> position, float deltaY, juce::ModifierKeys modifiers = {});

    // Press, drag in steps to the end point, release.
    void dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps = 4,
                     juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier);

private:
    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys modifiers) const;

    juce::Component& target;
    juce::ModifierKeys pressModifiers;
    juce::Point<float> downPosition;
    juce::Time downTime;
    int clicks = 1;
    bool dragged = false;
};

} // namespace skelda::widgets::test
