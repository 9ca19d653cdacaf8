/*
 * A rotary juce::Slider that is also a modulation target. A press goes one of three ways: to a
 * modulation-depth drag that calls the routing or hook callbacks, to a reset, or to the slider's
 * own value drag, where snapValue pulls values toward detents. paint builds a KnobPaintState,
 * hands it to paintKnob and stores the value-text bounds it returns; mouseMove, mouseDoubleClick
 * and beginInlineEdit read those bounds, so they stay empty until the first paint. One timer
 * drives both the MIDI-learn pulse and the modulation-assigned flash, and it stops only when
 * neither needs it.
 */
#include "kit/Knob.h"

#include "common/ValueText.h"
#include "kit/Clipboard.h"
#include "kit/InlineValueEditor.h"
#include "kit/KeyboardFocus.h"
#include "kit/Typography.h"

#include <cmath>
#include <limits>

namespace skelda::widgets
{
namespace
{
// How long the flash from flashModulationAssigned lasts before paint or the timer ends it.
constexpr juce::uint32 flashMilliseconds = 1000;
// Drag sensitivity: 250 px of vertical drag cover the whole value range.
constexpr double pixelsForFullRange = 250.0;
constexpr float depthPerPixel = 0.01f;     // 100 px upwards add 1.0
// With Shift a depth drag moves a quarter as fast: 100 px add 0.25.
constexpr float fineDepthPerPixel = 0.0025f;
constexpr double innerZone = 0.35;         // of the capture range: snaps fully
// With Shift the capture range of a detent shrinks to a quarter and its pull to 35 %, so fine
// drags can settle next to a detent.
constexpr double fineRangeScale = 0.25;
constexpr double fineStrengthScale = 0.35;
constexpr TextStyle valueEditStyle = 6;

// One row of the default-size table: a KnobSize and the component's width and height for it.
struct DefaultSize
{
    int size, width, height;
};

constexpr DefaultSize defaultSizes[] = {
    { KnobSize::small,  44, 104 },
    { KnobSize::medium, 104, 100 },
    { KnobSize::large,  104, 108 },
    { KnobSize::hero,   96, 132 },
};

// Linear search of the table; a size with no row gets the row indexed by KnobSize::medium.
DefaultSize defaultSizeFor (int size)
{
    for (const auto& row : defaultSizes)
        if (row.size == size)
            return row;
    return defaultSizes[KnobSize::medium];
}

// Default formatter, with fixed two decimals: 0.5 shows as "0.50".
juce::String twoDecimals (double value) { return juce::String (value, 2); }

// Rejects detents with a non-finite field or a capture range or strength of zero or below, so the
// weighting in snapToDetent only meets positive, finite numbers.
bool isUsable (const Knob::Detent& d)
{
    return std::isfinite (d.value) && std::isfinite (d.captureRange) && std::isfinite (d.strength)
        && d.captureRange > 0.0 && d.strength > 0.0;
}

// Depth callbacks may return NaN or infinity; those count as no depth.
float finiteOrZero (float value) { return std::isfinite (value) ? value : 0.0f; }
} // namespace

Knob::Knob (KnobSize knobSize, bool isBipolar, bool isModulated)
    : ModulationTarget (*this, modulation::highestKnobSource),
      size (knobSize), bipolar (isBipolar), modulated (isModulated), valueFormatter (twoDecimals)
{
    // The knob paints its own value text, so the slider gets no text box. Its range is 0 to 1 with
    // interval 0, which makes it continuous.
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRotaryParameters (knobStartAngle, knobEndAngle, true);
    setRange (0.0, 1.0, 0.0);

    // Absolute drags only: no key may switch the framework into velocity mode.
    setVelocityBasedMode (false);
    setVelocityModeParameters (1.0, 1, 0.0, false);
    setMouseDragSensitivity (static_cast<int> (pixelsForFullRange));

    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    // The starting size comes from the table for this knob's size; callers may resize later.
    const auto dimensions = defaultSizeFor (size);
    setSize (dimensions.width, dimensions.height);
}

Knob::~Knob()
{
    // The timer stops and the entry and attachment go first, explicitly, rather than in member
    // declaration order.
    stopTimer();
    inlineEditor.reset();
    attachment.reset();
}

void Knob::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // The old attachment lets go of the slider before the new one binds to it; otherwise two would
    // be live on the knob while make_unique runs.
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, *this);
}

void Knob::setLabel (juce::String newLabel)
{
    // An equal label costs no repaint. The label also becomes the component's title.
    if (newLabel == label)
        return;

    label = std::move (newLabel);
    setTitle (label);
    repaint();
}

void Knob::setCompactLabel (bool compact)
{
    if (compact == compactLabel)
        return;

    compactLabel = compact;
    repaint();
}

void Knob::setValueFormatter (std::function<juce::String (double)> formatter)
{
    // A null formatter restores the two-decimal default, so getValueText always has one to call.
    valueFormatter = formatter != nullptr ? std::move (formatter) : twoDecimals;
    repaint();
}

juce::String Knob::getValueText() const
{
    return valueFormatter (getValue());
}

void Knob::setValueParser (std::function<std::optional<double> (const juce::String&)> parser)
{
    // A null parser makes commitInlineEdit fall back to velmora::parseValueText with the knob's
    // range.
    valueParser = std::move (parser);
}

void Knob::setDetents (std::vector<Detent> newDetents)
{
    // Unusable detents are dropped and strength is capped at 1.0, so 2.5 becomes 1.0. The loop
    // copies each detent, leaving the caller's vector untouched.
    detents.clear();
    for (auto d : newDetents)
    {
        if (! isUsable (d))
            continue;
        d.strength = std::min (d.strength, 1.0);
        detents.push_back (d);
    }
}

void Knob::setTooltip (const juce::String& newTooltip)
{
    // The caller's tooltip is kept apart so that rebuildTooltip can append routing or modulation
    // text to it.
    baseTooltip = newTooltip;
    rebuildTooltip();
}

void Knob::setModulated (bool shouldBeModulated)
{
    if (shouldBeModulated == modulated)
        return;

    modulated = shouldBeModulated;
    rebuildTooltip();
    repaint();
}

void Knob::setLiveModulation (double position)
{
    // NaN or infinity reads as 0, and 1.4 clamps to 1.0.
    const auto clamped = std::isfinite (position) ? juce::jlimit (0.0, 1.0, position) : 0.0;
    // Fed on every tick of the editor's timer: a still source costs no paint.
    if (clamped == liveModulation)
        return;

    liveModulation = clamped;
    repaint();
}

void Knob::setMidiLearnPending (bool pending)
{
    if (pending == midiLearnPending)
        return;

    midiLearnPending = pending;
    // Starting the timer begins the pulse. Stopping it waits until no flash still needs the timer.
    if (pending)
    {
        startTimerHz (pulseHz);
    }
    else if (! flashActive)
    {
        stopTimer();
        pulsePhase = 0.0f;
    }
    repaint();
}

void Knob::flashModulationAssigned()
{
    flashActive = true;
    // The deadline is checked by paint and timerCallback, whichever comes first.
    flashDeadline = juce::Time::getMillisecondCounter() + flashMilliseconds;
    startTimerHz (pulseHz);
    repaint();
}

bool Knob::flashDeadlinePassed() const noexcept
{
    // Signed difference: the millisecond counter wraps after 49 days.
    return static_cast<juce::int32> (juce::Time::getMillisecondCounter() - flashDeadline) > 0;
}

void Knob::enterRoutingMode (int source, juce::Colour sourceColour, std::function<float()> getDepth,
                             std::function<void()> beginGesture, std::function<void (float)> setDepth,
                             std::function<void()> endGesture)
{
    // Routing is active only for a source above zero; the callbacks are stored either way.
    routingActive = source > 0;
    routingSource = source;
    routingColour = sourceColour;
    routingGetDepth = std::move (getDepth);
    routingBeginGesture = std::move (beginGesture);
    routingSetDepth = std::move (setDepth);
    routingEndGesture = std::move (endGesture);
    rebuildTooltip();
    repaint();
}

void Knob::exitRoutingMode()
{
    // A drag on the ordinary depth hooks carries on to its release.
    if (depthDragActive && depthDrag.routing)
        endDepthDrag();

    routingActive = false;
    routingSource = 0;
    routingGetDepth = nullptr;
    routingBeginGesture = nullptr;
    routingSetDepth = nullptr;
    routingEndGesture = nullptr;
    rebuildTooltip();
    repaint();
}

void Knob::setContextMenuExtender (std::function<void (juce::PopupMenu&)> extender)
{
    contextMenuExtender = std::move (extender);
}

void Knob::setModulationOverlayProvider (std::function<std::vector<ModulationOverlay>()> provider)
{
    modulationOverlays = std::move (provider);
    rebuildTooltip();
    repaint();
}

void Knob::rebuildTooltip()
{
    juce::String extra;
    // The routing hint wins over the modulation summary; an empty summary adds nothing.
    if (routingActive)
    {
        extra = "Routing mode - drag to set depth, Esc to exit";
    }
    else if (modulated)
    {
        const auto summary = modulation::summaryOf (hooks);
        if (summary.isNotEmpty())
            extra = summary + "  -  Cmd-drag to adjust, right-click for slots";
    }

    juce::SettableTooltipClient::setTooltip (modulation::composeTooltip (baseTooltip, extra));
}

//==============================================================================
void Knob::beginInlineEdit()
{
    // A disabled knob opens no entry. Both callbacks go through a SafePointer, and each closes the
    // entry from inside its own callback, which begin allows.
    if (! isEnabled())
        return;

    inline_value_editor::Config config;
    config.text = getValueText();
    config.font = fontFor (valueEditStyle);
    config.justification = juce::Justification::centred;

    const juce::Component::SafePointer<Knob> safe (this);
    config.onCommit = [safe] (const juce::String& text)
    {
        if (auto* knob = safe.getComponent())
            knob->commitInlineEdit (text);
    };
    config.onCancel = [safe]
    {
        if (auto* knob = safe.getComponent())
            knob->closeInlineEditor();
    };

    // When paint drew a read-out, the entry opens exactly over it, in the knob's own coordinates.
    if (! valueTextBounds.isEmpty())
    {
        inlineEditor = inline_value_editor::begin (*this, valueTextBounds, std::move (config));
        return;
    }

    // A knob that paints itself without a read-out (a macro dial) is often
    // narrower than its value, and a child is clipped to its parent: the entry
    // opens in the parent and may cover the neighbours while open. Its area
    // stays out of valueTextBounds, which the I-beam cursor and the
    // double-click read.
    const auto width = inline_value_editor::textRoom (config.font);
    // The centre is read each time the entry is placed, so it follows the dial as the knob moves
    // or resizes.
    inlineEditor = inline_value_editor::beginInParentOf (
        *this, width, [this] { return getDialCentre().roundToInt(); }, std::move (config));
}

juce::Point<float> Knob::getDialCentre() const
{
    // The dial's centre as the painter's geometry gives it for this size and bounds.
    return knobGeometry (size, getLocalBounds().toFloat()).centre;
}

void Knob::commitInlineEdit (const juce::String& text)
{
    // Text that is no value leaves the value alone; the editor closes anyway.
    const auto parsed = valueParser != nullptr ? valueParser (text)
                                               : velmora::parseValueText (text, getMinimum(), getMaximum());
    // A value outside the range is clamped: 1.5 on 0 to 1 becomes 1.0. A non-finite result is
    // dropped.
    if (parsed.has_value() && std::isfinite (*parsed))
        setValueAsGesture (juce::jlimit (getMinimum(), getMaximum(), *parsed));

    closeInlineEditor();
}

void Knob::closeInlineEditor()
{
    inlineEditor.reset();
    repaint();
}

//==============================================================================
juce::PopupMenu Knob::buildContextMenu()
{
    // The base class's modulation menu comes first; the extender's items follow after a separator.
    auto menu = ModulationTarget::buildContextMenu();
    if (contextMenuExtender != nullptr)
    {
        menu.addSeparator();
        contextMenuExtender (menu);
    }
    return menu;
}

void Knob::pasteValue()
{
    // The leading number of the text, as the framework reads it; "nan" and
    // "inf" read as numbers there and must never reach the parameter.
    const auto value = clipboard::read().getDoubleValue();
    if (! std::isfinite (value))
        return;

    // Clamped like a typed value and set as a gesture, so the host sees one edit.
    setValueAsGesture (juce::jlimit (getMinimum(), getMaximum(), value));
}

void Knob::modulationTextChanged()
{
    rebuildTooltip();
}

void Knob::beginTypedEntry()
{
    beginInlineEdit();
}

void Knob::modulationRouted (bool routed)
{
    setModulated (routed);
}

void Knob::sourceDropAccepted()
{
    // A dropped source marks the knob modulated and starts the one-second flash.
    setModulated (true);
    flashModulationAssigned();
}

//==============================================================================
double Knob::snapToDetent (double value, DragMode dragMode, bool fine, const std::vector<Detent>& detents)
{
    // Takes the nearest usable detent whose capture range, quartered when fine, contains the
    // value; a tie keeps the earlier one. Inside 35 % of that range it snaps fully. Beyond that a
    // smoothstep weighted by strength pulls toward the detent, fading to nothing at the range's
    // edge. Example: detent 0.5, range 0.1, strength 1. Then 0.53 gives 0.5, while 0.58 gives t ≈
    // 0.308, weight ≈ 0.226 and a result of ≈ 0.562.
    if (dragMode == notDragging || detents.empty() || ! std::isfinite (value))
        return value;

    const Detent* winner = nullptr;
    auto winnerDistance = 0.0;
    for (const auto& d : detents)
    {
        if (! isUsable (d))
            continue;

        const auto distance = std::abs (value - d.value);
        const auto capture = fine ? d.captureRange * fineRangeScale : d.captureRange;
        if (distance <= capture && (winner == nullptr || distance < winnerDistance))
        {
            winner = &d;
            winnerDistance = distance;
        }
    }

    if (winner == nullptr)
        return value;

    auto range = winner->captureRange;
    auto strength = winner->strength;
    if (fine)
    {
        range *= fineRangeScale;
        strength *= fineStrengthScale;
    }

    const auto inner = range * innerZone;
    if (winnerDistance <= inner)
        return winner->value;

    const auto t = juce::jlimit (0.0, 1.0, 1.0 - (winnerDistance - inner)
                                                     / std::max (range - inner, std::numeric_limits<double>::epsilon()));
    const auto weight = (3.0 - 2.0 * t) * t * t * juce::jlimit (0.0, 1.0, strength);
    return value + (winner->value - value) * weight;
}

double Knob::snapValue (double attemptedValue, DragMode dragMode)
{
    // The detent pull comes before the slider's own snapping. fine is whatever mouseDown or
    // mouseDrag last read from Shift.
    return juce::Slider::snapValue (snapToDetent (attemptedValue, dragMode, fine, detents), dragMode);
}

//==============================================================================
bool Knob::isOnModulationRing (juce::Point<float> position) const
{
    // A hit is within ringHitTolerance of the ring's radius, either inside or outside it.
    const auto geometry = knobGeometry (size, getLocalBounds().toFloat());
    const auto distance = position.getDistanceFrom (geometry.centre);
    return std::abs (distance - geometry.metrics.ringDiameter / 2.0f) <= geometry.metrics.ringHitTolerance;
}

void Knob::startDepthDrag (const juce::MouseEvent& e)
{
    depthDragActive = true;
    dragStartY = juce::roundToInt (e.position.y);

    // The starting depth comes from the routing getter, else the first overlay, else the hook. It
    // is clamped to -1 to 1, and NaN becomes 0.
    auto start = 0.0f;
    std::vector<ModulationOverlay> overlays;
    if (routingActive && routingGetDepth != nullptr)
        start = routingGetDepth();
    else if (modulationOverlays != nullptr && ! (overlays = modulationOverlays()).empty())
        start = overlays.front().depth;
    else if (hooks.getModulationDepth != nullptr)
        start = hooks.getModulationDepth();
    depthAtDragStart = juce::jlimit (-1.0f, 1.0f, finiteOrZero (start));

    // The setter and end callback are captured now, so a later change of mode does not redirect a
    // drag already under way.
    depthDrag = routingActive ? DepthDrag { true, routingSetDepth, routingEndGesture }
                              : DepthDrag { false, hooks.setModulationDepth, hooks.endDepthGesture };

    const juce::Component::SafePointer<Knob> safe (this);
    // The begin callback may delete the knob, so repaint only if it still exists.
    if (const auto begin = routingActive ? routingBeginGesture : hooks.beginDepthGesture)
        begin();
    if (safe != nullptr)
        repaint();
}

void Knob::endDepthDrag()
{
    // State is cleared before the end callback runs, so a callback that re-enters
    // (exitRoutingMode, say) finds no active drag.
    depthDragActive = false;
    const auto end = std::move (depthDrag.endGesture);
    depthDrag = {};

    const juce::Component::SafePointer<Knob> safe (this);
    if (end != nullptr)
        end();
    if (safe != nullptr)
        repaint();
}

void Knob::mouseMove (const juce::MouseEvent& e)
{
    // The I-beam shows only over painted value text outside routing mode, where a double-click
    // opens the entry.
    if (! isEnabled())
        setMouseCursor (juce::MouseCursor::NormalCursor);
    else if (! routingActive && ! valueTextBounds.isEmpty() && valueTextBounds.contains (e.getPosition()))
        setMouseCursor (juce::MouseCursor::IBeamCursor);
    else
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    juce::Slider::mouseMove (e);
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // Cleared on every press, so mouseDrag and mouseUp pass to the slider only presses the slider
    // itself saw.
    sliderOwnsPress = false;
    if (! isEnabled())
        return;

    if (e.mods.isPopupMenu())
    {
        showContextMenu();
        return;
    }

    // Priority order: context menu, then routing drag, Cmd-drag on a modulated knob, ring drag,
    // Alt reset, then the ordinary value drag.
    if (routingActive && routingSetDepth != nullptr)
    {
        startDepthDrag (e);
        return;
    }

    // A Cmd press on a modulated knob with no depth setter skips the ring test and goes on to the
    // Alt check or the value drag.
    if (modulated && e.mods.isCommandDown())
    {
        if (hooks.setModulationDepth != nullptr || routingSetDepth != nullptr || modulationOverlays != nullptr)
        {
            startDepthDrag (e);
            return;
        }
    }
    else if (modulated && hooks.getModulationDepth != nullptr && hooks.setModulationDepth != nullptr
             && isOnModulationRing (e.position))
    {
        startDepthDrag (e);
        return;
    }

    if (e.mods.isAltDown())
    {
        resetToDefault();
        return;
    }

    fine = e.mods.isShiftDown();
    sliderOwnsPress = true;
    juce::Slider::mouseDown (e);
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (depthDragActive)
    {
        // Example: from depth 0.2, dragging up 30 px gives 0.5, or 0.275 with Shift. The result is
        // clamped to -1 to 1.
        const auto k = e.mods.isShiftDown() ? fineDepthPerPixel : depthPerPixel;
        const auto depth = juce::jlimit (-1.0f, 1.0f, depthAtDragStart + (static_cast<float> (dragStartY) - e.position.y) * k);
        const juce::Component::SafePointer<Knob> safe (this);
        if (depthDrag.setDepth != nullptr)
            depthDrag.setDepth (depth);
        if (safe != nullptr)
            repaint();
        return;
    }

    // A press whose depth drag routing mode ended has nothing left to drag.
    if (! sliderOwnsPress)
        return;

    fine = e.mods.isShiftDown();
    juce::Slider::mouseDrag (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    if (depthDragActive)
    {
        endDepthDrag();
        return;
    }

    if (! sliderOwnsPress)
        return;

    sliderOwnsPress = false;
    juce::Slider::mouseUp (e);
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The second press of a right double-click is no reset: the first opened the menu.
    if (! isEnabled() || e.mods.isPopupMenu())
        return;

    // A double-click on the read-out opens the entry; anywhere else it resets the value.
    if (! valueTextBounds.isEmpty() && valueTextBounds.contains (e.getPosition()))
        beginInlineEdit();
    else
        resetToDefault();
}

void Knob::focusGained (FocusChangeType cause)
{
    juce::Slider::focusGained (cause);
    // A window that gets its system focus back returns it to the knob, which
    // had it when the context menu opened, even after the menu's choice has
    // opened the entry: typing belongs in the entry.
    passFocusToOpenField (inlineEditor.get());
}

//==============================================================================
KnobPaintState Knob::paintState()
{
    // A non-finite proportion paints as 0.
    KnobPaintState state;
    state.size = size;
    state.bipolar = bipolar;
    state.enabled = isEnabled();
    const auto proportion = valueToProportionOfLength (getValue());
    state.proportion = std::isfinite (proportion) ? juce::jlimit (0.0, 1.0, proportion) : 0.0;
    state.hot = isMouseOverOrDragging (true) || depthDragActive;
    state.pressed = isMouseButtonDown (true);
    state.focused = hasKeyboardFocus (false);
    state.modulated = modulated;
    state.dragHover = dragHover;
    state.dragHighlight = isDragHighlighted();
    state.highlightColour = highlightColour;
    state.flashActive = flashActive;
    state.pulsePhase = pulsePhase;
    state.midiLearnPending = midiLearnPending;
    state.depthDragActive = depthDragActive;
    state.routingActive = routingActive;
    state.routingColour = routingColour;
    state.liveModulation = liveModulation;
    state.modulationColour = hooks.modulationColour != nullptr ? hooks.modulationColour()
                                                               : juce::Colours::transparentBlack;

    if (modulated)
    {
        if (modulationOverlays != nullptr)
            state.overlays = modulationOverlays();
        // With no overlay provider, or an empty result, a modulated knob with a depth hook paints
        // one overlay built from that depth.
        if (state.overlays.empty() && hooks.getModulationDepth != nullptr)
            state.overlays.push_back ({ {}, juce::jlimit (-1.0f, 1.0f, finiteOrZero (hooks.getModulationDepth())), 0.0f, false });
        if (hooks.sourceDots != nullptr)
            state.sourceDots = hooks.sourceDots();
    }

    state.compactLabel = compactLabel;
    state.label = label;
    state.valueText = getValueText();
    state.valueShowsModulation = modulated
                              && (hooks.sourceDots != nullptr || hooks.getModulationDepth != nullptr
                                  || modulationOverlays != nullptr);
    return state;
}

void Knob::paint (juce::Graphics& g)
{
    if (flashActive && flashDeadlinePassed())
        flashActive = false;

    // The bounds the painter returns feed the cursor, the double-click and where the entry opens.
    valueTextBounds = paintKnob (g, *this, getLocalBounds(), paintState());
}

//==============================================================================
void Knob::timerCallback()
{
    // Clearing a pending MIDI learn may stop the timer when no flash is running; in that case this
    // tick ends without a pulse or repaint.
    if (midiLearnEndedElsewhere())
    {
        setMidiLearnPending (false);
        if (! isTimerRunning())
            return;
    }

    advancePulse();

    if (flashActive && flashDeadlinePassed())
        flashActive = false;

    // A flash that paint already ended must stop the timer too.
    if (! flashActive && ! midiLearnPending)
        stopTimer();

    // Every tick repaints, so the pulse animates and the flash's end is drawn.
    repaint();
}

} // namespace skelda::widgets
