/*
 * A slider drawn as a compact value field in one of six variants: scrubbed text fields (0 to 3), a
 * horizontal bar (4) and a vertical bar (5). Variants 0 to 3 leave presses and drags to the
 * framework's velocity mode, and Shift makes the drag finer. The bars map the pointer onto their
 * own drawn track through layOutBar and followPointer, with a trackGesture held from press to
 * release. paint works out the layout each time and stores valueTextBounds and valueJustification.
 * Hit tests, cursors and the inline editor all read these, so they follow the last painted layout.
 * Typed and pasted text goes through parse and then setValueAsGesture.
 */
#include "kit/ScrubField.h"

#include "common/ValueText.h"
#include "kit/Clipboard.h"
#include "kit/InlineValueEditor.h"
#include "kit/KeyboardFocus.h"
#include "kit/SurfaceState.h"
#include "kit/Typography.h"

#include <algorithm>
#include <cmath>

namespace skelda::widgets
{
namespace
{
constexpr TextStyle captionStyle = 13;
constexpr TextStyle valueStyle = 6;
// Between the caption group and the value: this much when there is room,
// never less than the minimum.
constexpr int captionGap = 8;
// Variants 1 and 2 always keep at least this gap between caption group and value when they measure
// the caption's room.
constexpr int minimumCaptionGap = 4;
constexpr int textSlop = 4; // px above and below the value text that still count as on it
constexpr int barRow = 24;   // variant 5's value and caption rows
constexpr float trackInset = 4.0f; // the track's ends in from the bar's, room for the thumb
// Velocity-mode sensitivity while Shift is held; it is 1.0 otherwise (see applyShiftSensitivity).
constexpr double fineSensitivity = 0.1;

struct VariantRow
{
    int variant, width, height;
};

// Initial size for each variant, indexed by variant itself. The constructor clamps the variant to
// 0..5 before indexing, so the rows must stay complete and in order.
constexpr VariantRow variantSizes[] = {
    { 0, 104, 24 },
    { 1, 160, 24 },
    { 2, 104, 24 },
    { 3, 104, 48 },
    { 4, 216, 24 },
    { 5, 48, 152 },
};

// Default formatter, also restored when setValueFormatter gets an empty function: 0.5 shows as
// "0.50".
juce::String twoDecimals (double value) { return juce::String (value, 2); }

// Variants 4 and 5 are the bars, whose thumb follows the pointer. Lower variants scrub by
// velocity.
bool followsPointer (int variant) { return variant >= 4; }

// The prefix getShownValueText puts before the value while modulation is wired. It is static, so
// every call returns the same string.
const juce::String& bullet()
{
    static const auto text = juce::String::fromUTF8 ("\xe2\x80\xa2 ");
    return text;
}
} // namespace

// The variant is clamped to 0..5, which keeps variantSizes and the switch in paint in range: a
// requested 9 becomes variant 5.
ScrubField::ScrubField (int v, bool isBipolar)
    : ModulationTarget (*this, modulation::highestScrubFieldSource),
      variant (juce::jlimit (0, 5, v)), bipolar (isBipolar), valueFormatter (twoDecimals)
{
    setSliderStyle (variant == 4 ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    // No modifier key may swap drag modes: Shift means fine, Alt means reset.
    setVelocityModeParameters (1.0, 1, 0.0, false);
    // The scrub variants (0 to 3) drag in velocity mode; the bars turn it off.
    setVelocityBasedMode (! followsPointer (variant));
    // A bar field reads presses and drags on its drawn track itself (see
    // mouseDown); the framework's modes still say how the field behaves.
    setSliderSnapsToMousePosition (followsPointer (variant));

    setMouseCursor (resizeCursor());
    setWantsKeyboardFocus (true);

    const auto& size = variantSizes[variant];
    setSize (size.width, size.height);
}

ScrubField::~ScrubField()
{
    // Teardown order: the pulse timer stops first so it cannot repaint mid-teardown, the track
    // gesture ends, then the editor goes, and the attachment goes last.
    pulseTimer.stopTimer();
    trackGesture.reset(); // ends through the attachment, before it goes
    inlineEditor.reset();
    attachment.reset();
}

void ScrubField::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // The old attachment goes before the new one is made, so two attachments never drive this
    // slider at once.
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, *this);
}

void ScrubField::setLabel (juce::String newLabel)
{
    label = std::move (newLabel);
    // The label doubles as the component's accessible title.
    setTitle (label);
    repaint();
}

void ScrubField::setBaseTooltip (juce::String tooltip)
{
    baseTooltip = std::move (tooltip);
    rebuildTooltip();
}

void ScrubField::setValueFormatter (std::function<juce::String (double)> formatter)
{
    // An empty formatter falls back to two decimals, so getValueText never calls an empty
    // function.
    valueFormatter = formatter != nullptr ? std::move (formatter) : twoDecimals;
    repaint();
}

void ScrubField::setValueParser (std::function<std::optional<double> (const juce::String&)> parser)
{
    // An empty parser leaves parse to velmora::parseValueText with the field's range.
    valueParser = std::move (parser);
}

void ScrubField::setMidiLearnPending (bool pending)
{
    midiLearnPending = pending;
    if (pending)
    {
        // The timer advances pulsePhase, which paint turns into the learn outline. Stopping resets
        // the phase to 0, which paint shows as pulse 0.5.
        pulseTimer.startTimerHz (pulseHz);
    }
    else
    {
        pulseTimer.stopTimer();
        pulsePhase = 0.0f;
    }
    repaint();
}

juce::Colour ScrubField::accentColour() const
{
    return currentTheme().colour (ColourRole::accentDisplay);
}

void ScrubField::modulationTextChanged()
{
    rebuildTooltip();
    repaint();
}

void ScrubField::rebuildTooltip()
{
    const auto summary = modulation::summaryOf (hooks);
    // A non-empty modulation summary gets a hint on where to set depth appended. composeTooltip
    // then joins the result with the base tooltip.
    const auto extra = summary.isNotEmpty() ? summary + "  -  click badge or right-click for depth" : juce::String();
    setTooltip (modulation::composeTooltip (baseTooltip, extra));
}

//==============================================================================
juce::String ScrubField::getValueText() const
{
    const auto value = getValue();
    auto text = valueFormatter (value);
    // A bipolar field shows positive values with a plus sign unless the formatter already gives
    // one: 0.25 shows as "+0.25". Zero and negative values stay as formatted.
    if (bipolar && value > 0.0 && ! text.startsWith ("+"))
        text = "+" + text;
    return text;
}

juce::String ScrubField::getShownValueText() const
{
    return hooks.modulationSummary != nullptr ? bullet() + getValueText() : getValueText();
}

bool ScrubField::isOverValueText (juce::Point<int> p) const
{
    // Hit test on the last painted value text: exact across, textSlop pixels looser above and
    // below. Empty bounds, as before the first paint, never match.
    return ! valueTextBounds.isEmpty() && p.x >= valueTextBounds.getX() && p.x < valueTextBounds.getRight()
        && p.y >= valueTextBounds.getY() - textSlop && p.y < valueTextBounds.getBottom() + textSlop;
}

juce::MouseCursor::StandardCursorType ScrubField::resizeCursor() const
{
    return variant == 4 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor;
}

void ScrubField::applyShiftSensitivity (const juce::ModifierKeys& mods)
{
    // Only velocity-mode variants take fine mode. Shift is read again at the press and at every
    // drag, so fine mode can be switched on or off mid-drag.
    if (! followsPointer (variant))
        setVelocityModeParameters (mods.isShiftDown() ? fineSensitivity : 1.0, 1, 0.0, false);
}

void ScrubField::mouseMove (const juce::MouseEvent& e)
{
    // The I-beam over the value text shows that a double-click there types a value. While the
    // editor is open the resize cursor stays.
    setMouseCursor (! editing && isOverValueText (e.getPosition()) ? juce::MouseCursor::IBeamCursor : resizeCursor());
    juce::Slider::mouseMove (e);
}

void ScrubField::mouseEnter (const juce::MouseEvent& e)
{
    hover = true;
    repaint();
    juce::Slider::mouseEnter (e);
}

void ScrubField::mouseExit (const juce::MouseEvent& e)
{
    hover = false;
    repaint();
    juce::Slider::mouseExit (e);
}

void ScrubField::mouseDown (const juce::MouseEvent& e)
{
    // A disabled field takes no input: no menu, no reset, no drag.
    if (! isEnabled())
    {
        juce::Slider::mouseDown (e);
        return;
    }

    // Right-click opens the menu before any change gesture begins.
    if (e.mods.isPopupMenu())
    {
        showContextMenu();
        return;
    }

    // Alt-click resets to the default instead of starting a drag, so no gesture opens.
    if (e.mods.isAltDown())
    {
        resetToDefault();
        return;
    }

    // A field that follows the pointer would jump to wherever its value text
    // happens to lie: a press there reads the value or leads to typing, and
    // only the track moves it. No change gesture opens.
    if (followsPointer (variant) && isOverValueText (e.getPosition()))
        return;

    // While the inline editor is open, a press neither marks the field pressed nor changes
    // sensitivity.
    if (! editing)
    {
        applyShiftSensitivity (e.mods);
        pressed = true;
        repaint();
    }

    // The framework would map the press over its own layout, the whole field
    // less a thumb's radius at each end, which is not where the track is
    // drawn: the thumb would land away from the pointer.
    if (followsPointer (variant))
    {
        // An empty range (minimum equal to maximum) has no proportion to map, so the press is
        // swallowed with no gesture.
        if (getMaximum() > getMinimum())
        {
            // The gesture stays open until mouseUp. The first followPointer puts the thumb under
            // the pointer at once.
            trackGesture.emplace (*this);
            followPointer (e.position);
        }
        // A bar's press never reaches the base class, so the framework's own position mapping
        // never runs for it.
        return;
    }

    juce::Slider::mouseDown (e);
}

void ScrubField::mouseDrag (const juce::MouseEvent& e)
{
    if (followsPointer (variant))
    {
        // Drags with no open gesture move nothing: a press on the value text, an empty range, or a
        // field disabled mid-drag.
        if (trackGesture.has_value() && isEnabled())
            followPointer (e.position);
        return;
    }

    if (! editing)
        applyShiftSensitivity (e.mods);
    juce::Slider::mouseDrag (e);
}

void ScrubField::mouseUp (const juce::MouseEvent& e)
{
    // Every release clears pressed and ends any track gesture, whichever path the press took.
    pressed = false;
    repaint();
    trackGesture.reset();
    juce::Slider::mouseUp (e);
}

void ScrubField::followPointer (juce::Point<float> position)
{
    // The bar is laid out again with the text as paint would show it, so the pointer maps onto the
    // same track paint draws. A missing or zero-length track, as in a field too narrow for one,
    // ignores the pointer.
    const auto track = layOutBar (currentDots().size(), textWidth (valueStyle, getShownValueText())).track;
    if (! track.has_value() || track->getLength() <= 0.0f)
        return;

    // On a horizontal track from x 100 to 200, a pointer at x 150 gives proportion 0.5.
    // proportionOfLengthToValue then maps it into the range.
    const auto proportion = static_cast<double> (track->findNearestProportionalPositionTo (position));
    // A synchronous notification lets listeners see each step of the drag at once.
    setValue (snapValue (proportionOfLengthToValue (proportion), absoluteDrag), juce::sendNotificationSync);
}

void ScrubField::mouseDoubleClick (const juce::MouseEvent& e)
{
    // As the knob: a right double-click is two menu clicks, not a reset.
    if (! isEnabled() || e.mods.isPopupMenu())
        return;

    // A double-click on the value text types a value; anywhere else it resets.
    if (isOverValueText (e.getPosition()))
        enterEditMode();
    else
        resetToDefault();
}

void ScrubField::focusGained (FocusChangeType)
{
    repaint();
    // As the knob: a window regaining its system focus returns it here from
    // the entry the context menu's choice opened.
    passFocusToOpenField (inlineEditor.get());
}

void ScrubField::focusLost (FocusChangeType) { repaint(); }

void ScrubField::resized()
{
    juce::Slider::resized();
    // An entry in the parent keeps to the field by itself.
    if (inlineEditor != nullptr && inlineEditor->getParentComponent() == this)
        inlineEditor->setBounds (widenedWithinField (inline_value_editor::fallbackBounds (getLocalBounds()),
                                                     inline_value_editor::entryWidth (fontFor (valueStyle), getShownValueText())));
}

//==============================================================================
void ScrubField::enterEditMode()
{
    // An open editor is never opened a second time, and a disabled field opens none.
    if (editing || ! isEnabled())
        return;

    editing = true;
    pressed = false;

    inline_value_editor::Config config;
    // The entry starts from the formatter's text alone, without the bipolar plus sign or the
    // modulation prefix of the shown text.
    config.text = valueFormatter (getValue());
    config.font = fontFor (valueStyle);
    config.justification = valueJustification;
    config.border = juce::BorderSize<int> (0);
    config.indentLeft = 0;
    config.indentTop = 0;

    // The callbacks hold a SafePointer, so a commit or cancel that arrives after the field is gone
    // does nothing.
    const juce::Component::SafePointer<ScrubField> safe (this);
    config.onCommit = [safe] (const juce::String& text)
    {
        if (auto* field = safe.getComponent())
            field->commitEdit (text);
    };
    config.onCancel = [safe]
    {
        if (auto* field = safe.getComponent())
            field->closeEditor();
    };

    // The value shown ("1/8") can be much narrower than what is typed over it
    // ("12.345 Hz"): the entry is as wide as the widest value or the shown
    // text, if the area over the value is not. A child is clipped to the
    // field, so an entry wider than the field opens in the parent.
    const auto overValue = valueTextBounds.isEmpty() ? inline_value_editor::fallbackBounds (getLocalBounds())
                                                     : valueTextBounds.expanded (4, 2);
    const auto shown = getShownValueText();
    const auto width = inline_value_editor::entryWidth (config.font, shown);
    // With a field 104 wide, an entry needing 120 opens in the parent, placed by entryCentre.
    // Otherwise it opens over the value when that area is wide enough, or inside the outline
    // widened by widenedWithinField.
    if (width > getWidth())
    {
        const auto room = inline_value_editor::textRoom (config.font, shown);
        inlineEditor = inline_value_editor::beginInParentOf (
            *this, room, [this, room] { return entryCentre (inline_value_editor::widthInParentOf (*this, room)); },
            std::move (config));
    }
    else if (overValue.getWidth() >= width)
    {
        inlineEditor = inline_value_editor::begin (*this, overValue, std::move (config));
    }
    else
    {
        inlineEditor = inline_value_editor::beginInsideOutline (*this, widenedWithinField (overValue, width),
                                                                std::move (config));
    }
    repaint();
}

bool ScrubField::isValueRightJustified() const
{
    return valueJustification.testFlags (juce::Justification::right);
}

// Widens the area to the given width inside the field. Right-justified values grow leftwards from
// the area's right edge; others grow evenly about the centre. Then x is clamped and the rows are
// cut to the field. Example: in a field 104 wide, a centred area at x 40 and 30 wide, widened to
// 60, gives x 25.
juce::Rectangle<int> ScrubField::widenedWithinField (juce::Rectangle<int> area, int width) const
{
    if (area.getWidth() >= width)
        return area;

    const auto local = getLocalBounds();
    // A width over the field's own is cut to it, so the clamp range 0..field width minus width
    // never turns negative.
    width = std::min (width, local.getWidth());
    const auto wide = isValueRightJustified() ? area.withLeft (area.getRight() - width)
                                              : area.withSizeKeepingCentre (width, area.getHeight());
    const auto rows = wide.getVerticalRange().getIntersectionWith (local.getVerticalRange());
    return { juce::jlimit (0, local.getWidth() - width, wide.getX()), rows.getStart(), width, rows.getLength() };
}

juce::Point<int> ScrubField::entryCentre (int width) const
{
    // Where the entry over the value would be: against the right end of the
    // area over the value, or centred on it.
    const auto y = valueTextBounds.isEmpty() ? getHeight() / 2 : valueTextBounds.getCentreY();
    if (isValueRightJustified())
        return { contentArea().getRight() + 4 - width + width / 2, y };
    // Centred values put the entry's centre on the field's centre.
    return { getWidth() / 2, y };
}

std::optional<double> ScrubField::parse (const juce::String& text) const
{
    std::optional<double> value;
    if (valueParser != nullptr)
        value = valueParser (text);
    else
        value = velmora::parseValueText (text, getMinimum(), getMaximum());

    // Infinity or NaN from a parser is refused like unparsable text, so the value stays unchanged.
    if (value && ! std::isfinite (*value))
        return std::nullopt;
    return value;
}

void ScrubField::commitEdit (const juce::String& text)
{
    // Unparsable text still closes the editor and leaves the value as it was.
    if (const auto value = parse (text))
        setValueAsGesture (*value);
    closeEditor();
}

void ScrubField::closeEditor()
{
    inlineEditor.reset();
    editing = false;
    repaint();
}

void ScrubField::beginTypedEntry()
{
    enterEditMode();
}

void ScrubField::pasteValue()
{
    // A disabled field ignores paste. Clipboard text goes through the same parse as typed text.
    if (! isEnabled())
        return;
    if (const auto value = parse (clipboard::read()))
        setValueAsGesture (*value);
}

void ScrubField::PulseTimer::timerCallback()
{
    // When midiLearnEndedElsewhere reports true, the pending state is cleared, which also stops
    // this timer.
    if (field.midiLearnEndedElsewhere())
    {
        field.setMidiLearnPending (false);
        return;
    }

    field.advancePulse();
    field.repaint();
}

//==============================================================================
juce::Rectangle<int> ScrubField::contentArea() const
{
    const auto b = getLocalBounds();
    // Inset 8 px at each side, full height. A field under 16 px wide gives width 0, never a
    // negative width.
    return { b.getX() + 8, b.getY(), std::max (b.getWidth() - 16, 0), std::max (b.getHeight(), 0) };
}

std::vector<SourceDot> ScrubField::currentDots() const
{
    // Source dots show only while modulation is wired and a dot provider is set.
    if (hooks.modulationSummary != nullptr && hooks.sourceDots != nullptr)
        return hooks.sourceDots();
    return {};
}

// Within room pixels at the left of the content row. A caption too long for
// the room is squeezed, then shortened: the value it labels comes first.
ScrubField::CaptionGroup ScrubField::layOutCaptionGroup (int room, size_t dotCount) const
{
    // An empty label gives a group of zero width, which leaves the whole row to the value.
    CaptionGroup group;
    if (label.isEmpty())
        return group;

    const auto C = contentArea();
    // At most three dots are drawn, and the rest show as a count: five sources give three dots and
    // "+2".
    group.shownDots = std::min<size_t> (dotCount, 3);
    if (dotCount > 3)
        group.more = "+" + juce::String (static_cast<int> (dotCount) - 3);
    group.moreWidth = group.more.isEmpty() ? 0 : textWidth (captionStyle, group.more);
    // The dots take a 5 px lead plus 5.5 px each. A count adds 2 px plus its own width.
    const auto dotsWidth = 5 + static_cast<int> (5.5f * static_cast<float> (group.shownDots))
                         + (group.more.isEmpty() ? 0 : 2 + group.moreWidth);

    const auto natural = textWidth (captionStyle, label.toUpperCase());
    // Example: with room 60, dots 21 wide (three, no count) and a caption naturally 50 wide, 71
    // exceeds 60, so the caption gets 39 px and is marked squeezed.
    group.captionWidth = natural + dotsWidth <= room ? natural : std::max (0, room - dotsWidth);
    group.squeezed = group.captionWidth < natural;

    group.dotsX = static_cast<float> (C.getX() + group.captionWidth + 5);
    const auto dotsEnd = group.dotsX + 5.5f * static_cast<float> (group.shownDots);
    auto end = static_cast<int> (dotsEnd);
    if (group.more.isNotEmpty())
    {
        group.moreX = static_cast<int> (dotsEnd + 2.0f);
        end = group.moreX + group.moreWidth;
    }
    // The width runs from the content's left edge to the end of the dots or count, plus
    // captionGap, capped at the content's width.
    group.width = std::min (C.getWidth(), end - C.getX() + captionGap);
    return group;
}

ScrubField::BarLayout ScrubField::layOutBar (size_t dotCount, int valueWidth) const
{
    BarLayout bar;
    if (variant == 4)
    {
        // Caption group, bar and value in a row: the value keeps its width,
        // the bar takes the rest less a gap.
        const auto C = contentArea();
        bar.captionGroup = layOutCaptionGroup (C.getWidth(), dotCount);
        auto rest = C.withTrimmedLeft (bar.captionGroup.width);
        // The value is cut from the right end. Up to 8 px more becomes the gap before the bar: a
        // 100 px rest leaves a 92 px bar and an 84 px track.
        bar.valueText = rest.removeFromRight (std::min (rest.getWidth(), valueWidth));
        const auto barWidth = rest.getWidth() - std::min (rest.getWidth(), 8);
        if (barWidth > 0 && C.getHeight() > 0)
        {
            const auto start = static_cast<float> (rest.getX()) + trackInset;
            const auto length = std::max (static_cast<float> (barWidth) - 2.0f * trackInset, 0.0f);
            const auto yc = static_cast<float> (C.getY()) + static_cast<float> (C.getHeight()) / 2.0f;
            bar.track = juce::Line<float> (start, yc, start + length, yc);
        }
    }
    else if (variant == 5)
    {
        // Value on top, caption at the bottom, the track in the height between.
        const auto L = getLocalBounds();
        const auto w5 = std::max (L.getWidth(), 0);
        // The column is inset 4 px at top and bottom. The value takes the top 24 px row, a
        // labelled field takes the bottom 24 px row, and the track runs between. At 152 px tall
        // the track is 88 px long.
        juce::Rectangle<int> column (L.getX(), L.getY() + 4, w5, std::max (L.getHeight() - 8, 0));
        bar.valueText = column.removeFromTop (std::min (column.getHeight(), barRow));
        if (label.isNotEmpty())
            bar.caption = column.removeFromBottom (std::min (column.getHeight(), barRow));

        const auto top = static_cast<float> (column.getY()) + trackInset;
        const auto length = std::max (static_cast<float> (column.getHeight()) - 2.0f * trackInset, 0.0f);
        const auto xc = static_cast<float> (L.getX()) + static_cast<float> (w5) / 2.0f;
        // The line runs from bottom to top, so the bottom end is proportion 0, the minimum.
        bar.track = juce::Line<float> (xc, top + length, xc, top);
    }
    return bar;
}

void ScrubField::paintCaptionGroup (juce::Graphics& g, const CaptionGroup& group, const std::vector<SourceDot>& dots) const
{
    if (label.isEmpty())
        return;

    const auto& theme = currentTheme();
    const auto C = contentArea();
    const auto captionColour = theme.colour (ColourRole::textMuted);
    const juce::Rectangle<int> caption (C.getX(), C.getY(), group.captionWidth, C.getHeight());
    // A caption that fits is drawn plainly. A squeezed one is drawn fitted, allowed down to 0.75
    // horizontal scale before shortening. A caption squeezed to zero width is not drawn.
    if (! group.squeezed)
    {
        drawText (g, captionStyle, label, caption.toFloat(), captionColour, juce::Justification::centredLeft);
    }
    else if (group.captionWidth > 0)
    {
        g.setColour (captionColour);
        g.setFont (fontFor (captionStyle));
        g.drawFittedText (label, caption, juce::Justification::centredLeft, 1, 0.75f);
    }

    // The dots are 3.5 px across, centred on the row (1.75 is half their size), and 5.5 px apart.
    const auto dotY = static_cast<float> (C.getY()) + static_cast<float> (C.getHeight()) / 2.0f - 1.75f;
    // shownDots never exceeds the dotCount the group was laid out with, so dots must be the same
    // vector the group was built from.
    for (size_t i = 0; i < group.shownDots; ++i)
    {
        g.setColour (dots[i].colour);
        g.fillEllipse (group.dotsX + 5.5f * static_cast<float> (i), dotY, 3.5f, 3.5f);
    }

    if (group.more.isNotEmpty())
        drawText (g, captionStyle, group.more, juce::Rectangle<int> (group.moreX, C.getY(), group.moreWidth, C.getHeight()).toFloat(),
                  theme.colour (ColourRole::indicatorModulation), juce::Justification::centredLeft);
}

void ScrubField::paintBar (juce::Graphics& g, const juce::Line<float>& track)
{
    const auto& theme = currentTheme();
    const auto hot = hover || pressed;
    const auto thumbColour = isEnabled() ? accentColour() : theme.colour (ColourRole::textDisabled);
    // 2 px across the track, between two points on it.
    const auto band = [vertical = variant == 5] (juce::Point<float> a, juce::Point<float> b)
    { return juce::Rectangle<float> (a, b).expanded (vertical ? 1.0f : 0.0f, vertical ? 0.0f : 1.0f); };

    const auto proportion = valueToProportionOfLength (getValue());
    // A non-finite proportion puts the thumb at the track's start; any other proportion is clamped
    // to 0..1.
    const auto thumb = track.getPointAlongLineProportionally (std::isfinite (proportion) ? static_cast<float> (juce::jlimit (0.0, 1.0, proportion))
                                                                                         : 0.0f);

    g.setColour (theme.colour (ColourRole::borderSubtle).withAlpha (0.62f));
    g.fillRoundedRectangle (band (track.getStart(), track.getEnd()), 1.0f);

    g.setColour (thumbColour.withAlpha (hot ? 0.92f : 0.74f));
    // The filled band runs to the thumb, from the track's middle for a bipolar field and from its
    // start otherwise.
    g.fillRoundedRectangle (band (track.getPointAlongLineProportionally (bipolar ? 0.5f : 0.0f), thumb), 1.0f);

    const auto radius = hot ? 5.0f : 4.0f;
    g.setColour (thumbColour);
    g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (thumb));
}

//==============================================================================
void ScrubField::paint (juce::Graphics& g)
{
    const auto& theme = currentTheme();
    const auto B = getLocalBounds().toFloat();
    // pulsePhase counts cycles: phase 0.25 gives sin (pi / 2) = 1, so the pulse is 1. The pulse
    // ranges over 0..1.
    const auto pulse = 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * pulsePhase);

    // Variant 5 draws no surface, and no surface is drawn while the inline editor is open.
    if (variant != 5 && ! editing)
    {
        SurfaceState state;
        state.highlighted = hover;
        state.down = pressed;
        state.focused = editing || hasKeyboardFocus (false);
        state.enabled = isEnabled();
        state.dropTarget = isDragHighlighted();
        state.dropHover = dragHover;
        state.learning = midiLearnPending;
        state.kind = SurfaceKind::scrubValue;
        state.component = this;
        paintSurfaceState (g, B, state);
    }

    // A drag hovering over the field outranks the plain drop-target highlight. A transparent
    // highlightColour means the default colour is used.
    if (dragHover)
        paintDropTargetHighlight (g, B, highlightColour.isTransparent() ? theme.colour (ColourRole::accentModRing) : highlightColour,
                                  true, false, 2.0f);
    else if (isDragHighlighted())
        paintDropTargetHighlight (g, B, highlightColour.isTransparent() ? juce::Colour (0xff55b9ff) : highlightColour.withAlpha (1.0f),
                                  false, false, 2.0f);

    if (midiLearnPending)
    {
        const auto accent = theme.colour (ColourRole::accentPrimary);
        // The learn outline's alpha swings between 0.5 and 1 with the pulse.
        g.setColour (accent.withMultipliedAlpha (0.5f + 0.5f * pulse));
        g.drawRoundedRectangle (juce::Rectangle<float> (B.getX() + 0.5f, B.getY() + 0.5f, std::max (0.0f, B.getWidth() - 1.0f),
                                                        std::max (0.0f, B.getHeight() - 1.0f)),
                                2.0f, 2.0f);
    }

    const auto wired = hooks.modulationSummary != nullptr;
    const auto shown = getShownValueText();
    const auto C = contentArea();
    const auto captionColour = theme.colour (ColourRole::textMuted);
    // Disabled wins over wired, and wired over the plain text colour.
    const auto valueColour = ! isEnabled() ? theme.colour (ColourRole::textDisabled)
                           : wired         ? theme.colour (ColourRole::indicatorModulation)
                                           : theme.colour (ColourRole::textPrimary);
    const auto vw = textWidth (valueStyle, shown);
    const auto dots = currentDots();

    // Each case sets valueTextBounds and valueJustification for isOverValueText, enterEditMode,
    // entryCentre and resized to read later.
    switch (variant)
    {
        case 0:
            // The hit area is only the text's own width, centred in the content.
            valueTextBounds = { C.getX() + C.getWidth() / 2 - vw / 2, C.getY(), vw, C.getHeight() };
            valueJustification = juce::Justification::centred;
            drawText (g, valueStyle, shown, C.toFloat(), valueColour, juce::Justification::centred);
            break;

        case 1:
        case 2:
        {
            // The value keeps its whole width; the caption group takes what
            // is left but the smallest gap.
            const auto group = layOutCaptionGroup (C.getWidth() - std::min (vw, C.getWidth()) - minimumCaptionGap, dots.size());
            paintCaptionGroup (g, group, dots);
            // The value's area starts where the caption group ends, but never so far right that
            // the value's width no longer fits.
            const auto rest = C.withTrimmedLeft (std::min (group.width, std::max (0, C.getWidth() - vw)));
            // Hit testing covers just the text at the right edge, not the whole rest.
            valueTextBounds = { C.getRight() - vw, C.getY(), vw, C.getHeight() };
            valueJustification = juce::Justification::centredRight;
            drawText (g, valueStyle, shown, rest.toFloat(), valueColour, juce::Justification::centredRight);
            break;
        }

        case 3:
        {
            // The caption row on top is at most 20 px; the value and its hit area take the rest.
            const auto r = std::min (C.getHeight(), 20);
            if (label.isNotEmpty())
                drawText (g, captionStyle, label, juce::Rectangle<int> (C.getX(), C.getY(), C.getWidth(), r).toFloat(),
                          captionColour, juce::Justification::centred);
            valueTextBounds = { C.getX(), C.getY() + r, C.getWidth(), C.getHeight() - r };
            valueJustification = juce::Justification::centred;
            drawText (g, valueStyle, shown, valueTextBounds.toFloat(), valueColour, juce::Justification::centred);
            break;
        }

        case 4:
        {
            const auto bar = layOutBar (dots.size(), vw);
            paintCaptionGroup (g, bar.captionGroup, dots);
            valueTextBounds = bar.valueText;
            valueJustification = juce::Justification::centredRight;
            drawText (g, valueStyle, shown, valueTextBounds.toFloat(), valueColour, juce::Justification::centredRight);
            // A bar too narrow for a track shows only caption and value.
            if (bar.track.has_value())
                paintBar (g, *bar.track);
            break;
        }

        default: // 5
        {
            const auto bar = layOutBar (dots.size(), vw);
            valueTextBounds = bar.valueText;
            valueJustification = juce::Justification::centred;
            drawText (g, valueStyle, shown, valueTextBounds.toFloat(), valueColour, juce::Justification::centred);
            if (label.isNotEmpty())
                drawText (g, captionStyle, label, bar.caption.toFloat(), captionColour, juce::Justification::centred);
            // Variant 5's layout always holds a track, though it may be zero length.
            paintBar (g, *bar.track);
            break;
        }
    }

    // Variants 0 to 3 get a 1 px accent underline, inset 6 px at each side, brighter while hovered
    // or pressed.
    if (variant <= 3)
    {
        g.setColour (accentColour().withAlpha (hover || pressed ? 0.68f : 0.34f));
        g.fillRoundedRectangle (B.getX() + 6.0f, B.getBottom() - 2.0f, std::max (B.getWidth() - 12.0f, 0.0f), 1.0f, 0.5f);
    }
}

} // namespace skelda::widgets
