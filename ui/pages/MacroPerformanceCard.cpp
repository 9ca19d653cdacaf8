/*
 * Shows one macro as a performance card and lets the user play it. The card shows an editable
 * name, a randomise button, a value disc and depth bars for up to four assigned targets. It paints
 * only from its own cached copy of the processor's name, value and targets. refresh() re-reads
 * these and repaints only when something changed; during a drag the mouse handlers write the cache
 * directly, so the picture follows the pointer. A value drag sends setMacroValue a begin phase,
 * any number of set phases, then an end phase. A depth drag wraps setValueNotifyingHost on the
 * target's depth parameter in begin and end change gestures. Every layout helper derives from
 * content(), so painting, hit testing and cursors agree on where the disc and bars are.
 */
#include "ui/pages/MacroPerformanceCard.h"

#include "kit/Numeric.h"
#include "kit/ReadableColour.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"
#include "ui/editor/StatusFooter.h"
#include "ui/editor/Typography.h"
#include "ui/pages/MacroColour.h"

namespace velmora::ui::widgets
{

namespace
{
// Layout: inset, name strip and row, the disc column's limits and the disc's
// largest side, the gap before the targets, and the target rows.
constexpr int kInset = 16;
constexpr int kNameStrip = 28;
constexpr int kNameRow = 24;
constexpr int kButtonSide = 24;
constexpr int kMinColumn = 112;
constexpr int kMaxColumn = 160;
constexpr int kMaxDisc = 124;
constexpr int kTargetsGap = 16;
// Only this many assigned targets get rows; any further assigned targets are neither painted nor
// hit-tested.
constexpr int kShownTargets = 4;
// The pitch minus the row height gives the default 4-pixel gap between target rows.
constexpr int kRowPitch = 28;
constexpr int kRowHeight = 24;
// Every target row ends with a 48-pixel value column, preceded by a 48-pixel depth bar, and the
// bar is inset 5 pixels top and bottom.
constexpr int kValueColumn = 48;
constexpr int kBarWidth = 48;
constexpr int kBarInset = 5;
// The disc's hit area reaches this far beyond the disc on every side.
constexpr int kDiscGrab = 10;

// Pixels per unit of drag: a depth moves 1 over 120 pixels sideways, a value
// 1 over 210 pixels upwards; Shift halves both for fine moves.
constexpr float kDepthPixels = 120.0f;
constexpr float kValuePixels = 210.0f;
constexpr float kFineFactor = 2.0f;

// Third argument to setMacroValue: each value change is sent as one begin, any number of sets,
// then one end.
constexpr int phaseBegin = 0;
constexpr int phaseSet = 1;
constexpr int phaseEnd = 2;

// Index, name and assigned flag must match exactly, while depth only needs to match within
// rounding, so tiny float drift does not trigger a repaint.
bool sameTarget (const MacroTarget& a, const MacroTarget& b)
{
    return a.destIndex == b.destIndex && a.destName == b.destName && a.assigned == b.assigned
        && skelda::widgets::equalWithinRounding (a.depth, b.depth);
}
} // namespace

MacroPerformanceCard::MacroPerformanceCard (VelmoraAudioProcessor& p, int macroIndex)
    : processor (p),
      macro (macroIndex),
      randomiseButton ("Randomize macro value " + juce::String (macroIndex + 1),
                       makeIconPainter (IconKind::dice, 14))
{
    setWantsKeyboardFocus (true);
    const auto number = juce::String (macro + 1);
    setTitle ("Macro " + number + " performance control");

    // With these flags a single or double click opens the editor, and losing focus keeps the typed
    // text instead of discarding it.
    nameEditor.setEditable (true, true, false);
    nameEditor.setJustificationType (juce::Justification::centred);
    nameEditor.setColour (juce::Label::textColourId, Palette::colour (PaletteToken::textPrimary, 1.0f));
    nameEditor.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    nameEditor.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    nameEditor.setColour (juce::Label::textWhenEditingColourId, Palette::colour (PaletteToken::textPrimary, 1.0f));
    nameEditor.setColour (juce::Label::backgroundWhenEditingColourId, Palette::colour (PaletteToken::bgSurface2, 1.0f));
    nameEditor.setColour (juce::Label::outlineWhenEditingColourId,
                          Palette::colour (PaletteToken::accentSelection, 1.0f));
    nameEditor.setFont (fontForTextRole (2));
    nameEditor.setTooltip ("Macro name");
    // The name is trimmed before it is stored; a name of only spaces becomes empty, and refresh
    // then shows "M" plus the number.
    nameEditor.onTextChange = [this] { processor.setMacroName (macro, nameEditor.getText().trim()); };
    addAndMakeVisible (nameEditor);

    randomiseButton.setTitle ("Randomize macro " + number + " value");
    randomiseButton.setTooltip ("Randomize this macro's main value. Target amounts are changed by dragging their bars.");
    randomiseButton.onClick = [this]
    {
        // The object returned by beginAction is held in step until randomiseMacro returns, so its
        // lifetime spans the whole change.
        const auto step = processor.getUndoRecorder().beginAction ("Randomise macro " + juce::String (macro + 1));
        processor.randomiseMacro (macro, variationAmount);
    };
    addAndMakeVisible (randomiseButton);

    refresh();
}

MacroPerformanceCard::~MacroPerformanceCard() = default;

juce::String MacroPerformanceCard::depthParameterId (int target) const
{
    // Callers pass a 1-based target, so the first target of the second macro is
    // "macro2Target1Depth".
    return "macro" + juce::String (macro + 1) + "Target" + juce::String (target) + "Depth";
}

juce::RangedAudioParameter* MacroPerformanceCard::depthParameter (int target) const
{
    // Returns null for an id the tree does not have; every caller checks the result before use.
    return processor.parameters.getParameter (depthParameterId (target));
}

// The amount is clamped to 0..1 before any randomise call receives it.
void MacroPerformanceCard::setVariationAmount (float amount) { variationAmount = juce::jlimit (0.0f, 1.0f, amount); }

void MacroPerformanceCard::refresh()
{
    const auto name = processor.getMacroName (macro);
    const auto value = processor.getMacroValue (macro);
    const auto targets = processor.getMacroTargets (macro);

    // The target loop stops at the first difference; after any change, the name, value and all
    // targets are cached again together.
    bool same = name == cachedName && skelda::widgets::equalWithinRounding (value, cachedValue);
    for (size_t i = 0; same && i < targets.size(); ++i)
        same = sameTarget (targets[i], cachedTargets[i]);
    if (same)
        return;

    cachedName = name;
    cachedValue = value;
    cachedTargets = targets;
    // Setting a label's text closes its editor: host automation of the value
    // would throw away a name being typed.
    if (! nameEditor.isBeingEdited())
        nameEditor.setText (name.isEmpty() ? "M" + juce::String (macro + 1) : name, juce::dontSendNotification);
    repaint();
}

//==============================================================================

MacroPerformanceCard::Content MacroPerformanceCard::content() const
{
    const auto b = getLocalBounds();
    Content c;
    // The area is inset 16 pixels on each side, and its width and height never go below zero.
    c.area = { b.getX() + kInset, b.getY() + kInset, juce::jmax (0, b.getWidth() - 2 * kInset),
               juce::jmax (0, b.getHeight() - 2 * kInset) };
    const int cw = c.area.getWidth();
    // Narrow areas give the whole width to the disc column; otherwise the column takes 2/5 of the
    // width within 112..160. For example, 300 gives 120, 500 gives 160, and 100 gives 100, which
    // leaves the targets no width.
    c.columnWidth = cw < kMinColumn ? cw : juce::jlimit (kMinColumn, kMaxColumn, 2 * cw / 5);
    // The name strip never claims more than the area's height.
    c.nameStripHeight = juce::jmin (c.area.getHeight(), kNameStrip);
    return c;
}

juce::Rectangle<int> MacroPerformanceCard::discBounds() const
{
    const auto c = content();
    const juce::Rectangle<int> column (c.area.getX(), c.area.getY() + c.nameStripHeight,
                                       juce::jmin (c.area.getWidth(), c.columnWidth),
                                       c.area.getHeight() - c.nameStripHeight);
    if (column.isEmpty())
        return column;
    // The disc is the largest square up to 124 pixels that fits the column below the name strip,
    // centred in it.
    const int side = juce::jmax (0, juce::jmin (column.getWidth(), column.getHeight(), kMaxDisc));
    return { column.getX() + (column.getWidth() - side) / 2, column.getY() + (column.getHeight() - side) / 2, side,
             side };
}

juce::Rectangle<int> MacroPerformanceCard::targetsBounds() const
{
    const auto c = content();
    // The targets start one gap to the right of the column; when the area is narrower than that,
    // the offset stops at its width and the targets get zero width.
    const int offset = juce::jmin (c.columnWidth + kTargetsGap, c.area.getWidth());
    return { c.area.getX() + offset, c.area.getY() + c.nameStripHeight, c.area.getWidth() - offset,
             c.area.getHeight() - c.nameStripHeight };
}

// Counts every assigned target in the cache, including any beyond the four shown.
int MacroPerformanceCard::assignedCount() const
{
    int n = 0;
    for (const auto& t : cachedTargets)
        n += t.assigned ? 1 : 0;
    return n;
}

juce::Rectangle<int> MacroPerformanceCard::targetRowBounds (int row) const
{
    const auto area = targetsBounds();
    // At least one row is assumed, so with no assigned targets the division below still has a
    // divisor.
    const int shown = juce::jmax (1, juce::jmin (assignedCount(), kShownTargets));

    int rowHeight = kRowHeight;
    int gap = kRowPitch - kRowHeight;
    int top = area.getY();
    int height = area.getHeight();
    if (! area.isEmpty())
    {
        // A card too low for the full rows (editing targets leaves it little
        // height) narrows the gaps first, then the rows, so that every row
        // keeps its depth bar.
        rowHeight = juce::jmin (kRowHeight, area.getHeight() / shown);
        if (shown > 1)
            gap = juce::jmin (gap, (area.getHeight() - shown * rowHeight) / (shown - 1));
        height = shown * rowHeight + (shown - 1) * gap;
        // The rows are centred vertically. In a 200-pixel area with three targets, rows of 24 with
        // gaps of 4 give a height of 80, starting 60 pixels down. In a 60-pixel area with four
        // targets, rows shrink to 15 with no gap.
        top = area.getY() + (area.getHeight() - height) / 2;
    }
    // A row past the shown count is clamped to the bottom and gets zero height, which targetAt
    // treats as empty.
    const int offset = juce::jmin (row * (rowHeight + gap), height);
    return { area.getX(), top + offset, area.getWidth(), juce::jmin (height - offset, rowHeight) };
}

juce::Rectangle<int> MacroPerformanceCard::barBounds (juce::Rectangle<int> row) const
{
    const int valueWidth = juce::jmin (row.getWidth(), kValueColumn);
    const int barWidth = juce::jmin (row.getWidth() - valueWidth, kBarWidth);
    // The value column shrinks before the bar does: at a row width of 80 the value column takes 48
    // and the bar 32, and no width is left for the name.
    return { row.getRight() - valueWidth - barWidth, row.getY() + kBarInset, barWidth,
             juce::jmax (0, row.getHeight() - 2 * kBarInset) };
}

juce::Rectangle<int> MacroPerformanceCard::discHitArea() const { return discBounds().expanded (kDiscGrab); }

int MacroPerformanceCard::targetAt (juce::Point<int> point) const
{
    int row = 0;
    // Rows are numbered by counting only assigned targets, in the same walk paint uses, so a hit
    // always lands on the bar drawn there.
    for (size_t i = 0; i < cachedTargets.size() && row < kShownTargets; ++i)
    {
        if (! cachedTargets[i].assigned)
            continue;
        const auto bounds = targetRowBounds (row++);
        // The bar's hit box is widened 3 pixels sideways and 5 vertically; the result is an index
        // into cachedTargets, not a row number.
        if (! bounds.isEmpty() && barBounds (bounds).expanded (3, 5).contains (point))
            return (int) i;
    }
    return -1;
}

juce::MouseCursor MacroPerformanceCard::cursorAt (juce::Point<int> point) const
{
    // Depth bars are checked before the disc, in the same order mouseDown uses.
    if (targetAt (point) >= 0)
        return juce::MouseCursor::LeftRightResizeCursor;
    if (discHitArea().contains (point))
        return juce::MouseCursor::UpDownResizeCursor;
    return juce::MouseCursor::NormalCursor;
}

juce::MouseCursor MacroPerformanceCard::getMouseCursor() { return cursorAt (getMouseXYRelative()); }

//==============================================================================

void MacroPerformanceCard::resized()
{
    const auto c = content();
    auto row = c.area.withHeight (juce::jmin (c.area.getHeight(), kNameRow));
    // A strip as wide as the button is also removed on the left, so the name editor stays centred
    // on the card.
    randomiseButton.setBounds (row.removeFromRight (juce::jmin (row.getWidth(), kButtonSide)));
    row.removeFromLeft (juce::jmin (row.getWidth(), kButtonSide));
    nameEditor.setBounds (row);
}

juce::String MacroPerformanceCard::depthText (float depth)
{
    // Depths round to whole percents, so 0.004 shows "0%" and -0.126 shows "-13%", with the minus
    // sign coming from the number itself.
    const int percent = juce::roundToInt (depth * 100.0f);
    if (percent == 0)
        return "0%";
    return (percent > 0 ? "+" : "") + juce::String (percent) + "%";
}

void MacroPerformanceCard::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const auto colour = macroColour (macro);
    // Whether the macro has targets is asked of the processor on every paint, not taken from the
    // cache.
    const bool hasTargets = processor.macroHasTargets (macro);

    g.setColour (Palette::colour (PaletteToken::bgSurface, 1.0f));
    g.fillRoundedRectangle (b, 2.0f);
    // The border takes the macro colour while the card is hovered or its value is being dragged,
    // and thickens during the drag.
    g.setColour (hovered || valueDragging ? colour.withAlpha (0.84f)
                                          : Palette::colour (PaletteToken::borderHair, 0.86f));
    g.drawRoundedRectangle (b.reduced (0.5f), 2.0f, valueDragging ? 1.5f : 1.0f);

    g.setColour (colour.withAlpha (hasTargets ? 0.9f : 0.35f));
    g.fillRoundedRectangle (b.getX() + 12.0f, b.getY() + 12.0f, 32.0f, 3.0f, 1.5f);

    const auto disc = discBounds();
    MacroDialStyle style;
    style.fill = Palette::colour (PaletteToken::bgSurface2, 1.0f);
    style.track = Palette::colour (PaletteToken::borderHair, 0.72f);
    style.value = colour.withAlpha (hasTargets ? 0.92f : 0.36f);
    style.ringAlpha = 0.24f;
    style.inset = 4.0f;
    style.fillExtra = 4.0f;
    style.trackWidth = 3.0f;
    style.valueWidth = 4.0f;
    style.threshold = 0.0001f;
    paintMacroDial (g, disc.toFloat(), cachedValue, style);
    // Without targets the texts step down to the secondary colour, not the
    // disabled one: that all but vanished on the card (1.4:1 to 3.3:1), and
    // the dimmed accent bar and arc already say the macro does nothing.
    const auto idleText = Palette::colour (PaletteToken::textSecondary, 1.0f);
    // The value is shown as a rounded percent, so 0.456 reads "46%".
    drawRoleText (g, 13, juce::String (juce::roundToInt (cachedValue * 100.0f)) + "%", disc.toFloat(),
                  hasTargets ? Palette::colour (PaletteToken::textPrimary, 1.0f) : idleText,
                  juce::Justification::centred);

    const auto rowFont = fontForTextRoleInFace (5, 0);
    // The macro's colour as small text: moved just far enough to read on the card.
    const auto depthColour = skelda::widgets::readableOn (colour, Palette::colour (PaletteToken::bgSurface, 1.0f));
    int row = 0;
    for (size_t i = 0; i < cachedTargets.size() && row < kShownTargets; ++i)
    {
        const auto& target = cachedTargets[i];
        if (! target.assigned)
            continue;
        const auto bounds = targetRowBounds (row++);
        const auto bar = barBounds (bounds);
        // The value column is the rightmost 48 pixels of the row, or the whole row when the row is
        // narrower than that.
        const auto valueColumn = bounds.withTrimmedLeft (bounds.getWidth() - juce::jmin (bounds.getWidth(), kValueColumn));
        const auto nameColumn = bounds.withWidth (juce::jmax (0, bar.getX() - bounds.getX()));

        g.setFont (rowFont);
        g.setColour (depthColour);
        g.drawText (depthText (target.depth), valueColumn, juce::Justification::centredRight, true);

        g.setColour (Palette::colour (PaletteToken::textTertiary, 0.28f));
        g.fillRoundedRectangle (bar.toFloat(), 2.0f);

        const int cx = bar.getX() + bar.getWidth() / 2;
        // Half the bar's width stands for a full depth, so depths grow outward from the centre
        // line. With a 48-pixel bar, a depth of -0.5 fills 12 pixels to the left of the centre.
        const int length = juce::roundToInt ((float) bar.getWidth() * 0.5f * juce::jmin (std::abs (target.depth), 1.0f));
        if (length > 0)
        {
            const int left = target.depth >= 0.0f ? cx : cx - length;
            g.setColour (colour.withAlpha (0.86f));
            g.fillRoundedRectangle (juce::Rectangle<int> (left, bar.getY(), length, bar.getHeight()).toFloat(), 2.0f);
        }
        g.setColour (Palette::colour (PaletteToken::borderHair, 0.6f));
        g.drawVerticalLine (cx, (float) bar.getY(), (float) bar.getBottom());

        // Only the bar being dragged gets an outline in the macro colour.
        if (draggedTarget == (int) i)
        {
            g.setColour (colour.withAlpha (0.82f));
            g.drawRoundedRectangle ((float) bar.getX() - 2.0f, (float) bar.getY() - 3.0f, (float) bar.getWidth() + 4.0f,
                                    (float) bar.getHeight() + 6.0f, 3.0f, 1.0f);
        }

        g.setFont (rowFont);
        g.setColour (Palette::colour (PaletteToken::textSecondary, 1.0f));
        g.drawText (target.destName, nameColumn, juce::Justification::centredLeft, true);
    }

    // No row was drawn because no cached target is assigned.
    if (row == 0)
        drawRoleText (g, 5, "NO TARGETS", targetsBounds().toFloat(), idleText, juce::Justification::centred);
}

//==============================================================================

void MacroPerformanceCard::mouseDown (const juce::MouseEvent& e)
{
    // A right-click asks for a menu, not a macro value or a depth.
    if (e.mods.isPopupMenu())
        return;

    const auto p = e.getPosition();
    const int target = targetAt (p);
    // A press on neither a bar nor the disc sets no drag state, so the drags and release that
    // follow do nothing.
    if (target < 0)
    {
        if (! discHitArea().contains (p))
            return;
        dragStartValue = cachedValue;
        valueDragging = true;
        dragStartY = p.y;
        // The begin phase goes out with the unchanged value, opening the change before any
        // movement.
        processor.setMacroValue (macro, cachedValue, phaseBegin);
    }
    else
    {
        draggedTarget = target;
        dragStartDepth = cachedTargets[(size_t) target].depth;
        dragStartX = p.x;
        // Target indices are 0-based but parameter ids are 1-based, hence target + 1; without a
        // parameter no gesture is begun.
        if (auto* depth = depthParameter (target + 1))
            depth->beginChangeGesture();
    }
    repaint();
}

void MacroPerformanceCard::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // Holding Shift doubles the pixels needed per unit, so every move is half as large.
    const float fine = e.mods.isShiftDown() ? kFineFactor : 1.0f;
    if (draggedTarget >= 0)
    {
        // The depth is computed from the press position, not the last event. From 0.2, a drag 60
        // pixels right adds 0.5 to give 0.7, or 0.45 with Shift; the result is clamped to -1..1.
        const float d = juce::jlimit (-1.0f, 1.0f, (float) (p.x - dragStartX) / (kDepthPixels * fine) + dragStartDepth);
        if (auto* depth = depthParameter (draggedTarget + 1))
            depth->setValueNotifyingHost (depth->convertTo0to1 (d));
        // The cache is written directly so the bar follows the mouse without waiting for the
        // processor to be read.
        cachedTargets[(size_t) draggedTarget].depth = d;
        repaint();
    }
    else if (valueDragging)
    {
        // Upward movement raises the value: 105 pixels up adds 0.5, and the result is clamped to
        // 0..1.
        const float v = juce::jlimit (0.0f, 1.0f, (float) (dragStartY - p.y) / (kValuePixels * fine) + dragStartValue);
        cachedValue = v;
        processor.setMacroValue (macro, v, phaseSet);
        repaint();
    }
}

void MacroPerformanceCard::mouseUp (const juce::MouseEvent&)
{
    if (draggedTarget >= 0)
    {
        if (auto* depth = depthParameter (draggedTarget + 1))
            depth->endChangeGesture();
        draggedTarget = -1;
        // After the depth gesture ends, refresh replaces the dragged cache with whatever the
        // processor now holds.
        refresh();
        repaint();
    }
    else if (valueDragging)
    {
        valueDragging = false;
        // The end phase carries the last value the drag set.
        processor.setMacroValue (macro, cachedValue, phaseEnd);
        repaint();
    }
}

void MacroPerformanceCard::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || ! discHitArea().contains (e.getPosition()))
        return;

    // JUCE delivers this after the second click's press and release, whose
    // gesture is closed by then: the reset is a gesture of its own.
    cachedValue = 0.0f;
    // Begin, set and end are sent in this order, so the reset is one complete change at 0.
    processor.setMacroValue (macro, 0.0f, phaseBegin);
    processor.setMacroValue (macro, 0.0f, phaseSet);
    processor.setMacroValue (macro, 0.0f, phaseEnd);
    repaint();
}

void MacroPerformanceCard::mouseEnter (const juce::MouseEvent&)
{
    // The hover flag only switches the border colour in paint.
    hovered = true;
    repaint();
}

void MacroPerformanceCard::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

} // namespace velmora::ui::widgets
