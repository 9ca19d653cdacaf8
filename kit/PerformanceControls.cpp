/*
 * Implements the shared pointer, keyboard and frame handling of the performance controls, plus the
 * body each of the three kinds draws. Every change of value goes through applyValue, which clamps
 * to the range, ignores moves within rounding, repaints and only then calls onValueChange when
 * asked to. A press grabs focus, sets dragging, calls onDragStart and reads the pointer's height;
 * the release may spring to 0 before dragging is cleared and onDragEnd runs. paint draws the
 * panel, the focus border, the value strip and the caption, and calls the subclass's paintBody
 * between the two texts.
 */
#include "kit/PerformanceControls.h"

#include "kit/Numeric.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <algorithm>
#include <cmath>

namespace skelda::widgets
{
namespace
{
// Arrow keys move the value by this much, so 20 presses cross the slider's range and 40 the
// wheel's.
constexpr float keyStep = 0.05f;
constexpr float corner = 2.0f;
constexpr int valueTextStyle = 5;
constexpr int captionTextStyle = 13;

// Slider and wheel share one track: what is left between the value strip and
// the caption, less 4 px of air above and below.
juce::Rectangle<float> trackBounds (juce::Rectangle<float> bounds, float strip)
{
    // room is clamped at 0 and the further 24 px is taken with jmin, so a short control gets a
    // zero-height track, never a negative one. For 44 x 96 with a 24 px strip: room 64, travel 40,
    // track at x 11, y 28, 22 wide and 40 high.
    const auto room = juce::jmax (bounds.getHeight() - strip - 8.0f, 0.0f);
    const auto travel = room - juce::jmin (room, 24.0f);
    return { bounds.getX() + 11.0f, bounds.getY() + strip + 4.0f, juce::jmax (bounds.getWidth() - 22.0f, 0.0f), travel };
}
} // namespace

PerformanceControl::PerformanceControl (Behaviour behaviour, const juce::String& defaultCaption,
                                        const juce::String& title, const juce::MouseCursor& cursor,
                                        int width)
    : bipolar (behaviour.bipolar),
      springsBack (behaviour.springsBack),
      doubleClickResets (behaviour.doubleClickResets),
      caption (defaultCaption)
{
    // The height is fixed at 96 for every kind; only the width is chosen by the subclass.
    setSize (width, 96);
    setMouseCursor (cursor);
    // Keyboard focus is needed for keyPressed to receive the arrows, space and return.
    setWantsKeyboardFocus (true);
    setTitle (title);
}

PerformanceControl::~PerformanceControl() = default;

void PerformanceControl::setLabel (const juce::String& text)
{
    caption = text;
    setTitle (text);
    setHelpText (text);
    repaint();
}

void PerformanceControl::setValueFormatter (std::function<juce::String (float)> newFormatter)
{
    // An empty function tests false in valueText, which then falls back to the percent text.
    formatter = std::move (newFormatter);
    repaint();
}

void PerformanceControl::setValue (float newValue, bool notify)
{
    applyValue (newValue, notify);
}

void PerformanceControl::applyValue (float newValue, bool notify)
{
    // Clamping comes before the comparison, so a push past an end that is already reached (value
    // 1, up key asks 1.05, clamped to 1) changes nothing and notifies nobody.
    newValue = juce::jlimit (getMinimum(), getMaximum(), newValue);
    if (equalWithinRounding (newValue, value))
        return;

    // The value is stored before the callback runs, so a callback reading getValue sees the new
    // value.
    value = newValue;
    repaint();
    if (notify && onValueChange)
        onValueChange (value);
}

juce::String PerformanceControl::valueText() const
{
    if (formatter)
        return formatter (value);

    // Rounded to whole percent; a bipolar control gets a plus on positive values: 0.5 shows "+50",
    // -0.25 shows "-25", 0 shows "0", and a unipolar 0.5 shows "50".
    const auto percent = juce::roundToInt (value * 100.0f);
    return (bipolar && percent > 0 ? "+" : "") + juce::String (percent);
}

void PerformanceControl::setFromPointer (float y)
{
    const auto h = (float) getHeight();
    // A height of 0 or 1 would make the divisor below zero or negative.
    if (h <= 1.0f)
    {
        // No travel to read: the wheel rests at its centre, the others keep their value.
        if (bipolar)
            applyValue (0.0f, true);
        return;
    }

    // The pointer is read over the whole component height, not the track: y 0 gives 1, y h-1 gives
    // 0 (or -1 when bipolar), and points beyond are clamped by applyValue. For h 96, y 47.5 gives
    // fraction 0.5, so 0 on the wheel and 0.5 on the slider or pad.
    const auto fraction = y / (h - 1.0f);
    applyValue (bipolar ? 1.0f - 2.0f * fraction : 1.0f - fraction, true);
}

void PerformanceControl::mouseDown (const juce::MouseEvent& event)
{
    // A right-click plays nothing: it is no bend, pressure or modulation.
    if (event.mods.isPopupMenu())
        return;

    grabKeyboardFocus();
    // dragging is set before onDragStart, so the callback already sees isDragging true.
    dragging = true;
    if (onDragStart)
        onDragStart();
    setFromPointer (event.position.y);
    // Repainted even when the value did not move, because the value text and body colours depend
    // on dragging.
    repaint();
}

void PerformanceControl::mouseDrag (const juce::MouseEvent& event)
{
    // Only a press that passed the right-click check set dragging, so drags of a popup-menu press
    // change nothing.
    if (dragging)
        setFromPointer (event.position.y);
}

void PerformanceControl::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    // The spring-back runs while dragging is still true and before onDragEnd, so the owner
    // receives the 0 as a value change first; the slider keeps its value.
    if (springsBack)
        applyValue (0.0f, true);
    dragging = false;
    if (onDragEnd)
        onDragEnd();
    repaint();
}

void PerformanceControl::mouseEnter (const juce::MouseEvent&)
{
    hovering = true;
    repaint();
}

void PerformanceControl::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    repaint();
}

void PerformanceControl::mouseDoubleClick (const juce::MouseEvent& event)
{
    // The pad has no double-click reset; the slider and wheel return to 0.
    if (doubleClickResets && ! event.mods.isPopupMenu())
        applyValue (0.0f, true);
}

bool PerformanceControl::keyPressed (const juce::KeyPress& key)
{
    // Returning false for other keys lets them go on to the parent; key changes never start a
    // drag, so nothing springs back after them.
    if (key.isKeyCode (juce::KeyPress::upKey))
        applyValue (value + keyStep, true);
    else if (key.isKeyCode (juce::KeyPress::downKey))
        applyValue (value - keyStep, true);
    else if (key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey))
        applyValue (0.0f, true);
    else
        return false;
    return true;
}

void PerformanceControl::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto strip = stripHeight();

    g.setColour (themeColour (ColourRole::surfacePanel));
    g.fillRoundedRectangle (bounds, corner);

    // Inset by half a pixel so the 1 px stroke falls on whole pixels.
    const auto outline = juce::Rectangle<float> (bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                                 juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                                                 juce::jmax (bounds.getHeight() - 1.0f, 0.0f));
    if (hasKeyboardFocus (false))
    {
        g.setColour (themeColour (ColourRole::borderFocus));
        g.drawRoundedRectangle (outline, corner, 2.0f);
    }
    else
    {
        g.setColour (themeColour (ColourRole::borderSubtle));
        g.drawRoundedRectangle (outline, corner, 1.0f);
    }

    // The read-out brightens while dragging, the caption while hovering.
    drawText (g, valueTextStyle, valueText(), bounds.withHeight (strip),
              themeColour (dragging ? ColourRole::textPrimary : ColourRole::textMuted), juce::Justification::centred);

    paintBody (g);

    drawText (g, captionTextStyle, caption, bounds.withTrimmedTop (bounds.getHeight() - strip),
              themeColour (hovering ? ColourRole::textPrimary : ColourRole::textMuted), juce::Justification::centred);
}

// Unipolar, keeps its value on release, resets on double-click, 44 px wide.
PerformanceSlider::PerformanceSlider()
    : PerformanceControl ({ false, false, true }, "MOD", "Performance slider",
                          juce::MouseCursor::UpDownResizeCursor, 44)
{
}

void PerformanceSlider::paintBody (juce::Graphics& g)
{
    const auto track = trackBounds (getLocalBounds().toFloat(), stripHeight());
    g.setColour (themeColour (ColourRole::borderSubtle).withAlpha (0.45f));
    g.fillRoundedRectangle (track, corner);

    // The fill grows up from the track's bottom: value 0.25 on a 40 px track trims 30 px off the
    // top and leaves 10 px.
    const auto fill = track.withTrimmedTop (track.getHeight() - getValue() * track.getHeight());
    g.setColour (isDragging() ? themeColour (ColourRole::accentLive)
                              : themeColour (ColourRole::accentDisplay).withAlpha (0.85f));
    g.fillRoundedRectangle (fill, corner);
}

// Bipolar, springs back to 0 on release, resets on double-click, 44 px wide.
PerformanceWheel::PerformanceWheel()
    : PerformanceControl ({ true, true, true }, "PITCH", "Performance wheel", juce::MouseCursor::UpDownResizeCursor,
                          44)
{
}

void PerformanceWheel::paintBody (juce::Graphics& g)
{
    const auto track = trackBounds (getLocalBounds().toFloat(), stripHeight());
    const auto dragging = isDragging();
    g.setColour (themeColour (ColourRole::borderSubtle).withAlpha (0.45f));
    g.fillRoundedRectangle (track, corner);

    const auto centre = track.getY() + track.getHeight() / 2.0f;
    g.setColour (themeColour (ColourRole::textMuted).withAlpha (0.65f));
    g.fillRect (track.getX() - 4.0f, centre, track.getWidth() + 8.0f, 1.0f);

    // Value 1 puts the thumb at the track's top and -1 at its bottom: with the track at y 28 and
    // 40 high, centre is 48 and value 0.5 gives 38.
    const auto thumb = centre - getValue() * track.getHeight() / 2.0f;
    // min and max let the band run between centre and thumb for either sign of the value.
    const auto band = juce::Rectangle<float>::leftTopRightBottom (track.getX(), juce::jmin (centre, thumb),
                                                                  track.getRight(), juce::jmax (centre, thumb));
    g.setColour (dragging ? themeColour (ColourRole::accentPrimary).withAlpha (0.55f)
                          : themeColour (ColourRole::accentDisplay).withAlpha (0.32f));
    g.fillRoundedRectangle (band, corner);

    g.setColour (themeColour (dragging ? ColourRole::accentLive : ColourRole::accentDisplay));
    g.fillRoundedRectangle (track.getX() - 6.0f, thumb - 4.0f, track.getWidth() + 12.0f, 8.0f, corner);
}

// Unipolar, springs back to 0, no double-click reset, 96 px wide; the base gets an empty cursor.
PressurePad::PressurePad()
    : PerformanceControl ({ false, true, false }, "PRESS", "Pressure pad", {}, 96)
{
    // The pad's own hand is built after the base.
    setMouseCursor (closedHand.cursor());
}

void PressurePad::paintBody (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto strip = stripHeight();
    const auto pressed = isDragging();
    const auto value = getValue();

    g.setColour (themeColour (ColourRole::accentSecondary).withAlpha (0.35f));
    g.drawRoundedRectangle (bounds.getX() + 3.5f, bounds.getY() + 3.5f, bounds.getWidth() - 7.0f,
                            bounds.getHeight() - 7.0f, corner, 1.0f);

    // For 96 x 96 with a 24 px strip: room 68, pad 44 high at y 26, x 8, 80 wide.
    const auto room = juce::jmax (bounds.getHeight() - strip - 4.0f, 0.0f);
    const auto padHeight = room - juce::jmin (room, 24.0f);
    const juce::Rectangle<float> pad { bounds.getX() + 8.0f, bounds.getY() + strip + 2.0f,
                                       juce::jmax (bounds.getWidth() - 16.0f, 0.0f), padHeight };

    g.setColour (themeColour (ColourRole::borderSubtle).withAlpha (0.35f));
    g.fillRect (pad.getX(), pad.getCentreY(), pad.getWidth(), 1.0f);
    g.fillRect (pad.getCentreX(), pad.getY(), 1.0f, pad.getHeight());

    // The level well is drawn only above zero.
    if (value > 0.0f)
    {
        const auto well = pad.reduced (3.0f);
        g.setColour (themeColour (ColourRole::accentSecondary).withAlpha (pressed ? 0.34f : 0.22f));
        g.fillRoundedRectangle (well.withTrimmedTop (well.getHeight() - value * well.getHeight()), corner);
    }

    // The circle stays inside the pad: at full pressure it would cover the
    // read-out above it, at rest the caption below.
    const auto radius = value * 16.0f + 6.0f;
    const auto lowest = pad.getBottom() - radius;
    // highest is held at or below lowest so jlimit gets an ordered range; when the pad is shorter
    // than the circle the centre sits at lowest. With the pad at y 26 and bottom 70: value 1 gives
    // radius 22, both bounds 48, centre 48; value 0 gives radius 6 and clamps the centre from 70
    // to 64.
    const auto highest = std::min (pad.getY() + radius, lowest);
    const auto cy = juce::jlimit (highest, lowest, pad.getY() + pad.getHeight() * (1.0f - value));
    g.setColour (themeColour (pressed ? ColourRole::accentLive : ColourRole::accentSecondary));
    g.fillEllipse (pad.getCentreX() - radius, cy - radius, radius * 2.0f, radius * 2.0f);
}

} // namespace skelda::widgets
