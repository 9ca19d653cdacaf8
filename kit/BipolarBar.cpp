/*
 * Draws a horizontal bar for a signed amount in -1..1, filled outward from its centre, with an
 * optional percentage readout to its right. Drags, double-clicks, the wheel and keys all funnel
 * into setValueFromUser, which clamps and calls onValueChange. Discrete steps go through userStep,
 * so each is bracketed by onDragStart and onDragEnd like a drag. paint recomputes chipArea each
 * pass, and the inline editor's hit tests use that last painted area; setValue lets owners push
 * values without any callback.
 */
#include "kit/BipolarBar.h"

#include "common/ValueText.h"
#include "kit/InlineValueEditor.h"
#include "kit/Numeric.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

namespace skelda::widgets
{
namespace
{
// Value change per arrow key press, 2% of full scale; the wheel scales it too.
constexpr float keyStep = 0.02f;
constexpr int readoutStyle = 6;

juce::String signedInteger (int n)
{
    // Negatives already carry their minus sign, so only positives get a plus: 5 gives "+5", -5
    // gives "-5".
    return n > 0 ? "+" + juce::String (n) : juce::String (n);
}
} // namespace

BipolarBar::BipolarBar()
{
    setSize (328, 44);
    setTitle ("Bipolar amount");
    setTooltip ("Adjust signed amount.");
    setWantsKeyboardFocus (false);
}

BipolarBar::~BipolarBar() = default;

void BipolarBar::setValue (float newValue)
{
    // Owners feed it from timers: an unchanged value costs no paint.
    const auto v = juce::jlimit (-1.0f, 1.0f, newValue);
    if (v == value)
        return;

    value = v;
    repaint();
}

void BipolarBar::setValueFromUser (float newValue)
{
    const auto v = juce::jlimit (-1.0f, 1.0f, newValue);
    // A rounding-tolerant check keeps repeated drag events at the same spot from firing
    // onValueChange again.
    if (equalWithinRounding (v, value))
        return;

    value = v;
    repaint();
    if (onValueChange)
        onValueChange (value);
}

void BipolarBar::setInteractive (bool shouldBeInteractive)
{
    if (shouldBeInteractive == interactive)
        return;

    interactive = shouldBeInteractive;
    setMouseCursor (interactive ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    setWantsKeyboardFocus (interactive);
    repaint();
}

void BipolarBar::setShowValueChip (bool show)
{
    showValueChip = show;
    repaint();
}

void BipolarBar::setTrackWidth (int width)
{
    trackWidth = std::max (1, width);
    repaint();
}

float BipolarBar::valueForPointerX (int x) const noexcept
{
    const auto half = (float) trackWidth / 2.0f;
    if (half <= 0.0f)
        return 0.0f;
    // Maps the track's left edge to -1, its middle to 0 and its right edge to +1: with a 200 pixel
    // track, x = 150 gives (150 - 100) / 100 = 0.5; x beyond either edge clamps.
    return juce::jlimit (-1.0f, 1.0f, ((float) x - half) / half);
}

juce::String BipolarBar::readoutText (float v)
{
    const auto percent = juce::roundToInt (v * 100.0f);
    // Rounds to whole percent first, so 0.254 reads "+25%" and -0.004 rounds to 0 and reads "0%"
    // with no sign.
    return percent == 0 ? juce::String ("0%") : signedInteger (percent) + "%";
}

void BipolarBar::userStep (float target)
{
    if (onDragStart)
        onDragStart();
    setValueFromUser (target);
    if (onDragEnd)
        onDragEnd();
}

bool BipolarBar::overChip (juce::Point<float> position) const
{
    // chipArea comes from the last paint, so before any paint or with the chip hidden nothing
    // counts as over it.
    return showValueChip && ! chipArea.isEmpty() && chipArea.contains (position.toInt());
}

void BipolarBar::mouseMove (const juce::MouseEvent& e)
{
    if (! interactive)
        return;
    setMouseCursor (overChip (e.position) ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::LeftRightResizeCursor);
}

void BipolarBar::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void BipolarBar::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();

    // A drag cut short still closes the owner's gesture.
    if (std::exchange (dragging, false) && onDragEnd)
        onDragEnd();
}

void BipolarBar::mouseDown (const juce::MouseEvent& e)
{
    // A right-click asks for a menu, not a depth: the bar has none to show.
    if (! interactive || e.mods.isPopupMenu())
        return;

    // Set before onDragStart so mouseUp and mouseExit know a start was sent and must send its end.
    dragging = true;
    if (onDragStart)
        onDragStart();
    setValueFromUser (valueForPointerX (e.getPosition().x));
}

void BipolarBar::mouseDrag (const juce::MouseEvent& e)
{
    if (interactive && dragging)
        setValueFromUser (valueForPointerX (e.getPosition().x));
}

void BipolarBar::mouseUp (const juce::MouseEvent&)
{
    if (! interactive || ! dragging)
        return;

    dragging = false;
    if (onDragEnd)
        onDragEnd();
}

void BipolarBar::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! interactive || e.mods.isPopupMenu())
        return;

    if (overChip (e.position))
        openEditor();
    else
        userStep (0.0f);
}

void BipolarBar::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! interactive)
        return;

    const auto s = wheel.isReversed ? -keyStep : keyStep;
    // Each unit of deltaY moves the value by 0.1, e.g. deltaY 0.25 moves it by 0.025; reversed
    // wheels invert the direction.
    userStep (value + s * wheel.deltaY * 5.0f);
}

bool BipolarBar::keyPressed (const juce::KeyPress& key)
{
    if (! interactive)
        return false;

    // Left and down lower, right and up raise, return and space reset to zero; any other key
    // returns false so it is passed on.
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        userStep (value - keyStep);
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        userStep (value + keyStep);
    else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
        userStep (0.0f);
    else
        return false;
    return true;
}

void BipolarBar::focusGained (FocusChangeType)
{
    repaint();
}

void BipolarBar::focusLost (FocusChangeType)
{
    repaint();
}

void BipolarBar::commitText (const juce::String& text)
{
    // Input is read as percent in -100..100 and scaled to the bar's range, so "+25" becomes 0.25;
    // text that yields no value leaves the bar unchanged.
    if (const auto n = velmora::parseValueText (text, -100.0, 100.0))
        userStep ((float) (*n * 0.01));
}

void BipolarBar::openEditor()
{
    const auto percent = juce::roundToInt (value * 100.0f);

    inline_value_editor::Config config;
    config.text = percent == 0 ? juce::String ("0") : signedInteger (percent);
    config.font = fontFor (readoutStyle);
    config.justification = juce::Justification::centredLeft;
    config.onCommit = [this] (const juce::String& text)
    {
        commitText (text);
        editor.reset();
        repaint();
    };
    config.onCancel = [this]
    {
        editor.reset();
        repaint();
    };

    editor.reset();
    editor = inline_value_editor::begin (*this, chipArea, std::move (config));
}

void BipolarBar::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const auto tw = std::min (b.getWidth(), (float) trackWidth);
    const juce::Rectangle<float> bar (b.getX(), b.getY() + (b.getHeight() - 8.0f) / 2.0f, tw, 8.0f);

    g.setColour (themeColour (ColourRole::borderSubtle));
    g.fillRoundedRectangle (bar, 2.0f);

    const auto focused = hasKeyboardFocus (false);
    if (interactive && (hover || dragging || focused))
    {
        g.setColour (themeColour (focused ? ColourRole::borderFocus : ColourRole::textMuted));
        g.drawRoundedRectangle ({ b.getX() - 2.0f, bar.getY() - 2.0f, std::max (0.0f, tw + 4.0f), 12.0f }, 2.0f,
                                focused ? 2.0f : 1.0f);
    }

    const auto cx = b.getX() + tw / 2.0f;
    const auto extent = std::abs (value) * tw / 2.0f;
    g.setColour (themeColour (ColourRole::accentDisplay));
    // Positive values fill rightward from the centre, negative ones leftward: with tw = 200 and
    // value -0.5, extent is 50 and the fill spans cx - 50 to cx.
    g.fillRoundedRectangle ({ value >= 0.0f ? cx : cx - extent, bar.getY(), extent, 8.0f }, 2.0f);

    g.setColour (themeColour (ColourRole::textMuted));
    g.fillRect (juce::Rectangle<float> (cx - 0.5f, b.getY() + b.getHeight() / 2.0f - 11.0f, 1.0f, 22.0f));

    if (! showValueChip)
    {
        chipArea = {};
        return;
    }

    const auto rest = b.getWidth() - tw;
    const auto gap = std::min (rest, 8.0f);
    // The readout sits up to 8 pixels right of the track and is at most 48 pixels wide, shrinking
    // to whatever width the component has left.
    const juce::Rectangle<int> text (juce::roundToInt (b.getX() + tw + gap), juce::roundToInt (b.getY()),
                                     juce::roundToInt (std::min (rest - gap, 48.0f)), juce::roundToInt (b.getHeight()));
    const auto grown = text.expanded (2);
    // Stored for hit tests, grown by 2 pixels around the text so clicks at its edge still count.
    chipArea = grown.withSize (std::max (0, grown.getWidth()), std::max (0, grown.getHeight()));

    g.setFont (fontFor (readoutStyle));
    g.setColour (themeColour (ColourRole::textPrimary));
    g.drawText (readoutText (value), text, juce::Justification::centredLeft, false);
}

} // namespace skelda::widgets
