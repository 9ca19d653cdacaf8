/*
 * Builds juce::MouseEvent values by hand and calls a component's mouse handlers with them
 * directly, with no real input source involved. makeMouseEvent fills an event from a spec, using
 * the main mouse source, default pressure and tilt, and the target as both event and original
 * component. SyntheticMouse keeps press modifiers, press position, press time, drag flag and click
 * count between calls, so down, drag and up form one consistent sequence. Click, double click and
 * dragFromTo are built from those primitives.
 */
#include "kit/support/MouseEvents.h"

namespace skelda::widgets::test
{

juce::MouseEvent makeMouseEvent (juce::Component& target, const MouseEventSpec& spec)
{
    // The event time is now, while downTime comes from the spec, so a default spec reports a zero
    // Time for the press.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), spec.position, spec.modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, juce::Time::getCurrentTime(),
                             spec.downPosition, spec.downTime, spec.clicks, spec.dragged);
}

juce::MouseEvent SyntheticMouse::event (juce::Point<float> position, juce::ModifierKeys modifiers) const
{
    return makeMouseEvent (target, { position, modifiers, downPosition, downTime, clicks, dragged });
}

// Enter, move and exit carry no modifiers but still report the last press's position, time, clicks
// and drag flag.
void SyntheticMouse::enter (juce::Point<float> position) { target.mouseEnter (event (position, {})); }
void SyntheticMouse::move (juce::Point<float> position) { target.mouseMove (event (position, {})); }
void SyntheticMouse::exit (juce::Point<float> position) { target.mouseExit (event (position, {})); }

void SyntheticMouse::down (juce::Point<float> position, juce::ModifierKeys modifiers)
{
    // Stored so that drags and the release carry the press's buttons without the caller repeating
    // them.
    pressModifiers = modifiers;
    downPosition = position;
    downTime = juce::Time::getCurrentTime();
    // Each press starts undragged, whatever the last gesture did.
    dragged = false;
    target.mouseDown (event (position, modifiers));
}

void SyntheticMouse::drag (juce::Point<float> position)
{
    // Once true, the flag stays true until the next press; a move over 2 px from the press sets
    // it, e.g. from (10,10) to (12,11) is about 2.24.
    dragged = dragged || position.getDistanceFrom (downPosition) > 2.0f;
    target.mouseDrag (event (position, pressModifiers));
}

void SyntheticMouse::up (juce::Point<float> position)
{
    // As in the framework, a release still carries the buttons that were down.
    target.mouseUp (event (position, pressModifiers));
    // The next press reports a single click unless doubleClick raises the count again.
    clicks = 1;
}

void SyntheticMouse::click (juce::Point<float> position, juce::ModifierKeys modifiers)
{
    down (position, modifiers);
    up (position);
}

void SyntheticMouse::doubleClick (juce::Point<float> position, juce::ModifierKeys modifiers)
{
    click (position, modifiers);
    // The second press and its release report two clicks; down itself leaves the count alone.
    clicks = 2;
    down (position, modifiers);
    clicks = 2;
    // One event with two clicks serves both the release and the double-click call, in that order.
    const auto second = event (position, pressModifiers);
    target.mouseUp (second);
    target.mouseDoubleClick (second);
    // The count goes back to one, so a later press is single.
    clicks = 1;
}

void SyntheticMouse::wheel (juce::Point<float> position, float deltaY, juce::ModifierKeys modifiers)
{
    juce::MouseWheelDetails details;
    // Only vertical, notched, non-inertial wheel movement is sent.
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    target.mouseWheelMove (event (position, modifiers), details);
}

void SyntheticMouse::dragFromTo (juce::Point<float> from, juce::Point<float> to, int steps,
                                 juce::ModifierKeys modifiers)
{
    down (from, modifiers);
    // At least one step, so zero or a negative count neither divides by zero nor skips reaching
    // the end point.
    steps = std::max (1, steps);
    for (int i = 1; i <= steps; ++i)
        drag (from + (to - from) * (static_cast<float> (i) / static_cast<float> (steps)));
    up (to);
}

} // namespace skelda::widgets::test
