/*
 * Paints and drives compact one-line chips. paintInlineChip turns an InlineChipSpec into a themed
 * surface, an optional body (a well or track line for sliders, a switch for toggles) and label and
 * value text. The readout, slider and toggle each fill a spec from their own state in specForPaint
 * just before painting. The slider drags from an anchor it records itself. When attached to a
 * parameter, a double-click opens an inline editor, and its text is committed through the parser
 * inside one change gesture.
 */
#include "kit/InlineChips.h"

#include "common/ValueText.h"
#include "kit/InlineValueEditor.h"
#include "kit/SurfacePainter.h"
#include "kit/SurfaceState.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <cmath>

namespace skelda::widgets
{
namespace
{
constexpr int labelStyle = 14;
constexpr int editStyle = 6;

// Variant 2 wins over kind, so any chip with the status look gets the status surface. Kinds
// outside 0..2 fall to the value-input surface.
int surfaceKindFor (const InlineChipSpec& spec)
{
    if (spec.variant == 2)
        return SurfaceKind::statusChip;

    switch (spec.kind)
    {
        case 0: return SurfaceKind::scrubValue;
        case 1: return SurfaceKind::toggle;
        case 2: return SurfaceKind::readout;
        default: return SurfaceKind::valueInput;
    }
}

void paintWell (juce::Graphics& g, juce::Rectangle<float> b, const InlineChipSpec& spec, bool active)
{
    // The well sits 3 px inside the chip on every side; its size is clamped at zero for chips
    // under 6 px.
    const auto w = juce::Rectangle<float> (b.getX() + 3.0f, b.getY() + 3.0f, std::max (0.0f, b.getWidth() - 6.0f),
                                           std::max (0.0f, b.getHeight() - 6.0f));
    const auto black = juce::Colours::black;
    const auto white = juce::Colours::white;

    // A dark theme sinks the well into a darker field; a light theme lifts it
    // into a lighter one, as light themes draw their fields: the same black
    // shade read there as a pressed control.
    if (currentTheme().dark)
        g.setColour (black.withAlpha (! spec.enabled ? 0.10f : (spec.down ? 0.28f : 0.20f)));
    else
        g.setColour (themeColour (ColourRole::surfacePanel)
                         .withAlpha (! spec.enabled ? 0.3f : (spec.down ? 0.45f : 0.7f)));
    g.fillRoundedRectangle (w, 2.0f);
    g.setColour (themeShade (spec.enabled ? 0.38f : 0.16f));
    g.drawRoundedRectangle (w, 2.0f, 1.0f);

    // Truncating puts the top highlight on a whole-pixel row, one pixel below the well's top edge.
    const auto row = (float) (int) (w.getY() + 1.0f);
    g.setColour (white.withAlpha (! spec.enabled ? 0.025f : (active ? 0.11f : 0.055f)));
    g.drawLine (w.getX() + 2.0f, row, w.getX() + w.getWidth() - 2.0f, row, 1.0f);

    // Grip strength: 0.12 when disabled, 0.58 when active, otherwise 0.26. The second grip line
    // uses 72 % of it.
    const auto m = ! spec.enabled ? 0.12f : (active ? 0.58f : 0.26f);
    const auto cy = w.getY() + w.getHeight() / 2.0f;
    // The grip sits 8 px in from the well's right edge; variant 1 reserves 12 px of text width so
    // the value stays clear of it.
    const auto gx = std::round (w.getX() + w.getWidth() - 8.0f);
    g.setColour (themeColour (ColourRole::accentDisplay).withAlpha (m));
    g.drawLine (gx, cy - 5.0f, gx, cy + 5.0f, 1.0f);
    g.setColour (themeColour (ColourRole::borderSubtle).withAlpha (0.72f * m));
    g.drawLine (gx + 3.0f, cy - 4.0f, gx + 3.0f, cy + 4.0f, 1.0f);
}

void paintTrackLine (juce::Graphics& g, juce::Rectangle<float> b, const InlineChipSpec& spec, bool active)
{
    // Precedence: disabled first, then pressed, then active (hover or focus), then idle.
    const auto alpha = ! spec.enabled ? 0.10f : (spec.down ? 0.68f : (active ? 0.44f : 0.18f));
    g.setColour (themeColour (ColourRole::accentDisplay).withAlpha (alpha));
    // A 1 px line, 3 px above the bottom and inset 8 px at each side.
    g.fillRoundedRectangle ({ b.getX() + 8.0f, b.getBottom() - 3.0f, std::max (0.0f, b.getWidth() - 16.0f), 1.0f }, 0.5f);

    if (! active)
        return;

    const auto top = b.getBottom() - 7.0f;
    const auto length = spec.down ? 4.0f : 3.0f;
    for (const auto offset : { 0.0f, 3.0f, 6.0f })
    {
        // Three ticks 3 px apart, the first 12 px from the right edge. The plain slider reserves
        // 16 px of text width for them.
        const auto x = std::round (b.getX() + b.getWidth() - 12.0f) + offset;
        g.drawLine (x, top, x, top + length, 1.0f);
    }
}

void paintSwitch (juce::Graphics& g, juce::Rectangle<float> b, const InlineChipSpec& spec)
{
    // Unlike paintInlineChip, focus does not count as active for the switch, only hover and press.
    const auto active = spec.highlighted || spec.down;
    // A 20×10 track ending 6 px inside the right edge and centred vertically. Toggles reserve 26
    // px of text width for it.
    const juce::Rectangle<float> track (b.getRight() - 26.0f, b.getY() + b.getHeight() / 2.0f - 5.0f, 20.0f, 10.0f);

    if (spec.on)
    {
        g.setColour (themeColour (ColourRole::accentPrimary).withAlpha (spec.enabled ? 0.72f : 0.24f));
        g.fillRoundedRectangle (track, 5.0f);
    }
    else
    {
        const auto subtle = themeColour (ColourRole::borderSubtle);
        g.setColour (subtle.withAlpha (! spec.enabled ? 0.12f : (active ? 0.34f : 0.20f)));
        g.fillRoundedRectangle (track, 5.0f);
        g.setColour (subtle.withAlpha (! spec.enabled ? 0.14f : (active ? 0.42f : 0.28f)));
        g.drawRoundedRectangle (track.reduced (0.5f), 5.0f, 1.0f);
    }

    // The knob centre is 5 px from the track's left end when off and 5 px from its right end when
    // on.
    const auto knobX = track.getX() + (spec.on ? 15.0f : 5.0f);
    g.setColour (juce::Colours::white.withAlpha (! spec.enabled ? 0.24f : (spec.on ? 0.90f : 0.62f)));
    g.fillEllipse (knobX - 3.5f, track.getCentreY() - 3.5f, 7.0f, 7.0f);
}
} // namespace

void paintInlineChip (juce::Graphics& g, juce::Rectangle<int> bounds, const InlineChipSpec& spec)
{
    const auto b = bounds.toFloat();
    const auto active = spec.highlighted || spec.down || spec.focused;

    // Readouts clear drawSurface, so they paint text only.
    if (spec.drawSurface)
    {
        SurfaceState state;
        state.highlighted = spec.highlighted;
        state.down = spec.down;
        state.toggled = spec.on;
        state.focused = spec.focused;
        state.enabled = spec.enabled;
        state.kind = surfaceKindFor (spec);
        paintSurfaceState (g, b, state);

        if (spec.kind == 0 && spec.variant == 1)
            paintWell (g, b, spec, active);
        else if (spec.kind == 0)
            paintTrackLine (g, b, spec, active);
        else if (spec.kind == 1)
            paintSwitch (g, b, spec);
    }

    // Example: a plain slider 120 px wide has 104 px after the 8 px insets, then 88 px after its
    // 16 px reservation.
    auto text = juce::Rectangle<int> (bounds.getX() + 8, bounds.getY(), std::max (0, bounds.getWidth() - 16),
                                      std::max (0, bounds.getHeight()));
    const auto reserve = spec.kind == 0 ? (spec.variant == 1 ? 12 : 16) : (spec.kind == 1 ? 26 : 0);
    text.removeFromRight (std::min (reserve, text.getWidth()));

    if (spec.label.isNotEmpty())
    {
        const auto upper = spec.label.toUpperCase();
        const auto font = fontFor (labelStyle);
        const auto measured = textWidth (font, upper);
        // The label gets at most the text width less 16 px, so some room is left for the value; an
        // 8 px gap then follows it.
        const auto width = juce::jlimit (0, std::max (0, text.getWidth() - 16), measured);
        g.setFont (font);
        g.setColour (themeColour (spec.enabled ? ColourRole::textMuted : ColourRole::textDisabled));
        g.drawFittedText (upper, text.removeFromLeft (width), juce::Justification::centredLeft, 1);
        text.removeFromLeft (std::min (8, text.getWidth()));
    }

    // A toggle with under 48 px left after its label paints only the label and switch, with no
    // ON/OFF text.
    if (spec.kind == 1 && text.getWidth() < 48)
        return;

    // The explicit colour applies only once set; otherwise the colour role follows enablement.
    const auto colour = spec.hasValueColour
                            ? spec.valueColour
                            : themeColour (spec.enabled ? ColourRole::textPrimary : ColourRole::textDisabled);
    g.setFont (fontFor (spec.valueStyle));
    g.setColour (colour);
    // The value keeps its case: a unit reads as its formatter writes it ("ms", "dB").
    g.drawFittedText (spec.valueText, text, juce::Justification::centredRight, 1);
}

//==============================================================================
InlineChipReadout::InlineChipReadout (const juce::String& labelText) : label (labelText)
{
    setInterceptsMouseClicks (false, false);
}

InlineChipReadout::~InlineChipReadout() = default;

// Read-outs are fed from timers: a setter that changes nothing repaints nothing.
void InlineChipReadout::setLabel (const juce::String& text)
{
    if (text == label)
        return;
    label = text;
    repaint();
}

void InlineChipReadout::setValueText (const juce::String& text)
{
    if (text == valueText)
        return;
    valueText = text;
    repaint();
}

void InlineChipReadout::setValueColour (juce::Colour colour)
{
    // The first call always repaints, even if the colour equals the default-constructed one,
    // because it sets hasValueColour.
    if (hasValueColour && colour == valueColour)
        return;
    valueColour = colour;
    hasValueColour = true;
    repaint();
}

// Unlike the other setters, this repaints even when nothing changed.
void InlineChipReadout::setValueTextStyle (int style)
{
    valueStyle = style;
    repaint();
}

InlineChipSpec InlineChipReadout::specForPaint() const
{
    InlineChipSpec spec;
    spec.label = label;
    spec.valueText = valueText;
    spec.enabled = isEnabled();
    // Kind 2 with no surface gives the text-only readout look.
    spec.drawSurface = false;
    spec.kind = 2;
    spec.valueStyle = valueStyle;
    spec.valueColour = valueColour;
    spec.hasValueColour = hasValueColour;
    return spec;
}

void InlineChipReadout::paint (juce::Graphics& g)
{
    paintInlineChip (g, getLocalBounds(), specForPaint());
}

//==============================================================================
InlineChipSlider::InlineChipSlider (const juce::String& labelText)
    : juce::Slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox), label (labelText)
{
    // An interval of 0 means no step snapping from the range itself.
    setRange (0.0, 1.0, 0.0);
    // The chip drags its value itself (see mouseDrag): the framework's
    // velocity mode moved a tempo chip 2 BPM over 200 px.
    setVelocityBasedMode (false);
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (fullRangeDragPixels);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setTitle (label);
}

InlineChipSlider::~InlineChipSlider()
{
    editor.reset();
    attachment.reset();
}

void InlineChipSlider::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // The old attachment is dropped before the new one binds, so two never drive this slider at
    // once.
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, *this);
}

void InlineChipSlider::setLabel (const juce::String& text)
{
    label = text;
    setTitle (text);
    repaint();
}

void InlineChipSlider::setVariant (int newVariant)
{
    variant = newVariant;
    repaint();
}

void InlineChipSlider::setValueFormatter (Formatter formatter)
{
    valueFormatter = std::move (formatter);
    repaint();
}

void InlineChipSlider::setValueParser (Parser parser)
{
    valueParser = std::move (parser);
}

void InlineChipSlider::setValueTextStyle (int style)
{
    valueStyle = style;
    repaint();
}

void InlineChipSlider::setHorizontalDrag (bool horizontal)
{
    setSliderStyle (horizontal ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
    setMouseCursor (horizontal ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor);
}

juce::String InlineChipSlider::getValueText() const
{
    // With no formatter, the value is shown with two decimals.
    return valueFormatter ? valueFormatter (getValue()) : velmora::formatFixed (getValue(), 2);
}

InlineChipSpec InlineChipSlider::specForPaint() const
{
    InlineChipSpec spec;
    spec.label = label;
    spec.valueText = getValueText();
    spec.highlighted = hover;
    // hover and pressed are this chip's own flags, kept by its mouse handlers.
    spec.down = pressed;
    spec.focused = hasKeyboardFocus (false);
    spec.enabled = isEnabled();
    spec.variant = variant;
    spec.kind = 0;
    spec.valueStyle = valueStyle;
    return spec;
}

void InlineChipSlider::mouseEnter (const juce::MouseEvent& e)
{
    hover = true;
    repaint();
    juce::Slider::mouseEnter (e);
}

void InlineChipSlider::mouseExit (const juce::MouseEvent& e)
{
    hover = false;
    // Pressed is cleared on exit too, so the chip never stays painted pressed after the pointer
    // leaves.
    pressed = false;
    repaint();
    juce::Slider::mouseExit (e);
}

float InlineChipSlider::dragPosition (juce::Point<float> position) const
{
    // Up and right increase.
    return isHorizontal() ? position.x : -position.y;
}

void InlineChipSlider::anchorDrag (const juce::MouseEvent& e)
{
    dragAnchor = dragPosition (e.position);
    // The pointer position and the value's proportion are stored together. mouseDrag measures from
    // them, so a press with no movement leaves the value unchanged.
    dragAnchorProportion = valueToProportionOfLength (getValue());
    // Recorded so that mouseDrag notices Shift changing mid-drag and re-anchors.
    fineDrag = e.mods.isShiftDown();
}

void InlineChipSlider::mouseDown (const juce::MouseEvent& e)
{
    // The framework's slider drags on a right press when it has no menu.
    if (e.mods.isPopupMenu())
        return;

    // Only an enabled chip is painted pressed.
    if (isEnabled())
    {
        pressed = true;
        repaint();
    }
    // The framework opens the change gesture (and serves the owner's Alt-click
    // default); the drag itself is ours.
    juce::Slider::mouseDown (e);
    // Taken after the base call, so the anchor reads whatever value the framework left, such as an
    // Alt-click default.
    anchorDrag (e);
}

void InlineChipSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (getThumbBeingDragged() < 0) // no drag began: disabled, or an Alt-click default
        return;

    // Shift changes the scale from where the pointer is, so the value never jumps.
    if (e.mods.isShiftDown() != fineDrag)
        anchorDrag (e);

    // Example: 300 px per full range normally, 3000 px with Shift. A 30 px move up from proportion
    // 0.5 gives 0.6, or 0.51 with Shift.
    const auto pixels = fineDrag ? fullRangeDragPixels * fineDragFactor : fullRangeDragPixels;
    const auto proportion = juce::jlimit (0.0, 1.0, dragAnchorProportion
                                                        + (double) (dragPosition (e.position) - dragAnchor) / pixels);
    // The proportion is clamped to 0..1 and mapped back through the slider's own proportion
    // mapping and snapping. The synchronous notification reaches listeners before setValue
    // returns.
    setValue (snapValue (proportionOfLengthToValue (proportion), absoluteDrag), juce::sendNotificationSync);
}

void InlineChipSlider::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();
    juce::Slider::mouseUp (e);
}

void InlineChipSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Right-button double-clicks are ignored, as in mouseDown.
    if (! isEnabled() || e.mods.isPopupMenu())
        return;

    // Typing is offered only to attached chips; unattached ones use the framework's double-click
    // return when it is enabled.
    if (attachment != nullptr)
        openEditor();
    else if (isDoubleClickReturnEnabled())
        juce::Slider::mouseDoubleClick (e); // settings chips: back to the owner's default
}

void InlineChipSlider::commitText (const juce::String& text)
{
    // Without a custom parser, parseValueText gets the slider's minimum and maximum. A missing or
    // non-finite result leaves the value untouched and opens no gesture.
    const auto parsed = valueParser ? valueParser (text) : velmora::parseValueText (text, getMinimum(), getMaximum());
    if (parsed.has_value() && std::isfinite (*parsed))
    {
        // One change gesture, as a drag would make, so the host records an edit.
        const juce::Slider::ScopedDragNotification gesture (*this);
        setValue (*parsed, juce::sendNotificationSync);
    }
}

void InlineChipSlider::openEditor()
{
    if (! isEnabled())
        return;

    // The editor covers the chip, starts from the formatted value and is right-justified like the
    // painted value. Its 8 px left indent matches the text inset.
    inline_value_editor::Config config;
    config.text = getValueText();
    config.font = fontFor (editStyle);
    config.justification = juce::Justification::centredRight;
    config.indentLeft = 8;
    // Commit applies the text first and then closes; cancel only closes.
    config.onCommit = [this] (const juce::String& text)
    {
        commitText (text);
        closeEditor();
    };
    config.onCancel = [this] { closeEditor(); };

    // Any earlier editor is destroyed first, so at most one exists.
    editor.reset();
    editor = inline_value_editor::begin (*this, getLocalBounds(), std::move (config));
}

void InlineChipSlider::closeEditor()
{
    editor.reset(); // safe from inside the editor's own callbacks
    // The repaint shows the value as it now stands.
    repaint();
}

void InlineChipSlider::paint (juce::Graphics& g)
{
    paintInlineChip (g, getLocalBounds(), specForPaint());
}

//==============================================================================
InlineChipToggle::InlineChipToggle (const juce::String& label)
    : juce::Button (label), stateText ([] (bool on) { return juce::String (on ? "ON" : "OFF"); })
{
    // A click flips the state itself; an attached parameter then follows through the attachment.
    setClickingTogglesState (true);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (label);
}

InlineChipToggle::~InlineChipToggle()
{
    attachment.reset();
}

void InlineChipToggle::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    attachment.reset();
    // As with the slider, the old attachment goes before the new one binds.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, *this);
}

void InlineChipToggle::setValueTextStyle (int style)
{
    valueStyle = style;
    repaint();
}

InlineChipSpec InlineChipToggle::specForPaint (bool highlighted, bool down) const
{
    InlineChipSpec spec;
    spec.label = getButtonText();
    // stateText maps the toggle state to "ON" or "OFF".
    spec.valueText = stateText (getToggleState());
    spec.highlighted = highlighted;
    spec.down = down;
    spec.on = getToggleState();
    spec.focused = hasKeyboardFocus (false);
    spec.enabled = isEnabled();
    spec.kind = 1;
    spec.valueStyle = valueStyle;
    return spec;
}

void InlineChipToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The framework supplies hover and press here, so the toggle keeps no flags of its own for
    // them.
    paintInlineChip (g, getLocalBounds(), specForPaint (highlighted, down));
}

} // namespace skelda::widgets
