/*
 * Edits and draws a monophonic step phrase on a note-by-step grid, with a key column on the left,
 * an optional beat strip on top and scroll bars at the right and bottom. computeLayout derives
 * every rectangle from the current size and settings, and the hit tests, scrolling and painting
 * each call it, so no geometry is cached between calls. Edits go through setStepFromEdit, which
 * stores a clamped step and reports it through onStepChanged, while setStep loads a step without
 * reporting it. Steps tied to an identical predecessor form runs that are drawn as one bar and can
 * be resized by their end handle. Pressing keys or placing notes sounds a single preview note
 * through onPreviewNoteOn and onPreviewNoteOff.
 */
#include "kit/StepPhraseGrid.h"

#include "kit/ReadableColour.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <cmath>

namespace skelda::widgets
{
namespace
{
constexpr float scrollBarThickness = 10.0f;
constexpr float beatStripHeight = 20.0f;
constexpr float keyColumnShare = 0.18f;
constexpr float keyColumnMaxWidth = 56.0f;
constexpr float corner = 2.0f;
constexpr float auditionVelocity = 0.85f;
constexpr float defaultVelocity = 0.72f;
constexpr float minVelocity = 0.05f;
constexpr int velocityDragThreshold = 3;
// A horizontal wheel delta of 0.5 moves the view by 3 steps.
constexpr int wheelStepsPerUnit = 6;
// One bit for each of the 12 pitch classes; a mask equal to this means no scale is applied.
constexpr int allNotesMask = 0x0FFF;

const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

bool isBlackKey (int pitchClass)
{
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

juce::String noteName (int note, bool withOctave)
{
    // Expects a note of 0 or more; 60 gives C4 with the octave and C without it.
    const juce::String name = noteNames[note % 12];
    return withOctave ? name + juce::String (note / 12 - 1) : name;
}
} // namespace

StepPhraseGrid::StepPhraseGrid()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    setTitle ("Step phrase grid");
    setHelpText ("Edit a short monophonic audition phrase. Drag up on a placed note to raise its velocity.");

    for (auto* bar : { &horizontalBar, &verticalBar })
    {
        // Shown and hidden by the window's size, not by the bar's own rule.
        bar->setAutoHide (false);
        bar->addListener (this);
        addAndMakeVisible (*bar);
    }
    // After the bars exist, so that the first layout decides whether they show.
    setSize (888, 412);
}

StepPhraseGrid::~StepPhraseGrid()
{
    horizontalBar.removeListener (this);
    verticalBar.removeListener (this);
}

// ---- settings

void StepPhraseGrid::setNoteRange (int newBaseNote, int newRows)
{
    baseNote = juce::jlimit (0, 127, newBaseNote);
    // Rows are at least 1, at most maxRows, and must fit above the base note, so base 120 with 24
    // rows requested keeps at most 8.
    rows = newRows < 1 ? 1 : juce::jmin (newRows, maxRows, 128 - baseNote);
    updateScrollBars();
    repaint();
}

void StepPhraseGrid::setNumSteps (int count)
{
    stepCount = juce::jlimit (1, maxSteps, count);
    // Steps past the new count stay stored but are not shown; a playhead among them is hidden too.
    if (playheadStep >= stepCount)
        playheadStep = -1;
    updateScrollBars();
    repaint();
}

void StepPhraseGrid::setStepsPerBeat (int newSteps)
{
    stepsPerBeat = juce::jmax (1, newSteps);
    repaint();
}

void StepPhraseGrid::setBeatsPerBar (int beats)
{
    beatsPerBar = juce::jmax (1, beats);
    repaint();
}

void StepPhraseGrid::setEditMode (int mode)
{
    if (mode == editMode)
        return;
    editMode = mode;
    setMouseCursor (editMode == eraseMode ? juce::MouseCursor::CrosshairCursor
                                          : juce::MouseCursor::PointingHandCursor);
    repaint();
}

void StepPhraseGrid::setPlayheadStep (int step)
{
    // Any negative step hides the playhead; a step past the end is pinned to the last step.
    const auto newStep = step < 0 ? -1 : juce::jmin (step, stepCount - 1);
    if (newStep == playheadStep)
        return;
    playheadStep = newStep;
    repaint();
}

void StepPhraseGrid::setRootNote (int note)
{
    const auto newRoot = juce::jlimit (0, 127, note);
    if (newRoot == rootNote)
        return;
    rootNote = newRoot;
    repaint();
}

void StepPhraseGrid::setScale (int root, int mask)
{
    // A root of -1 becomes 11, and 14 becomes 2.
    scaleRoot = ((root % 12) + 12) % 12;
    scaleMask = (std::uint16_t) (mask & allNotesMask);
    repaint();
}

void StepPhraseGrid::setShowBeatNumbers (bool show)
{
    if (show == showBeatNumbers)
        return;
    showBeatNumbers = show;
    repaint();
}

void StepPhraseGrid::setSquareCells (bool square)
{
    if (square == squareCells)
        return;
    squareCells = square;
    repaint();
}

// ---- steps

StepPhraseGrid::Step StepPhraseGrid::clampedForStorage (Step step) const
{
    // Only the MIDI range: notes outside the visible rows belong to the
    // pattern too, and moving them would rewrite it on the next edit.
    step.note = step.note < 0 ? -1 : juce::jmin (step.note, 127);
    step.velocity = juce::jlimit (minVelocity, 1.0f, step.velocity);
    return step;
}

void StepPhraseGrid::setStep (int index, Step step)
{
    if (index < 0 || index >= stepCount)
        return;
    // Loads a step without calling onStepChanged, unlike setStepFromEdit.
    steps[(size_t) index] = clampedForStorage (step);
    repaint();
}

StepPhraseGrid::Step StepPhraseGrid::getStep (int index) const
{
    // An index out of range yields a default-constructed Step.
    if (index < 0 || index >= stepCount)
        return {};
    return steps[(size_t) index];
}

void StepPhraseGrid::clearSteps()
{
    // Clears every stored step, including those past the current count.
    steps.fill ({});
    playheadStep = -1;
    repaint();
}

void StepPhraseGrid::setStepFromEdit (int index, Step step)
{
    if (index < 0 || index >= stepCount)
        return;
    // The callback receives the stored, clamped step, not the one passed in.
    const auto stored = steps[(size_t) index] = clampedForStorage (step);
    repaint();
    if (onStepChanged)
        onStepChanged (index, stored);
}

void StepPhraseGrid::previewNote (int note, float velocity)
{
    note = juce::jlimit (0, 127, note);
    // Only one preview sounds at a time: the same note again is ignored, so a drag within one row
    // does not retrigger it, and a new note first ends the old one.
    if (note == previewNoteNumber)
        return;

    endPreview();
    previewNoteNumber = note;
    if (onPreviewNoteOn)
        onPreviewNoteOn (note, juce::jlimit (minVelocity, 1.0f, velocity));
}

void StepPhraseGrid::endPreview()
{
    if (previewNoteNumber < 0)
        return;
    const auto sounding = previewNoteNumber;
    // The note is cleared before the callback, so a preview started from inside the callback is
    // not ended here.
    previewNoteNumber = -1;
    if (onPreviewNoteOff)
        onPreviewNoteOff (sounding);
}

// ---- geometry

StepPhraseGrid::Layout StepPhraseGrid::computeLayout() const
{
    auto rest = getLocalBounds().toFloat();
    const auto w = rest.getWidth();
    const auto h = rest.getHeight();
    // The bar strips are reserved even while the bars are hidden, so the grid does not jump when
    // they appear.
    rest.removeFromRight (juce::jmin (w, scrollBarThickness));
    rest.removeFromBottom (juce::jmin (h, scrollBarThickness));

    Layout layout;
    if (showBeatNumbers)
        layout.beatStrip = rest.removeFromTop (juce::jmin (rest.getHeight(), beatStripHeight));
    // The key column takes 18% of the full width, up to 56 pixels; at 888 wide, 159.8 is cut to
    // 56.
    layout.keyColumn = rest.removeFromLeft (juce::jmin (rest.getWidth(), juce::jmin (keyColumnShare * w, keyColumnMaxWidth)));
    layout.grid = rest;

    if (rest.getWidth() <= 0.0f || rest.getHeight() <= 0.0f || stepCount <= 0 || rows <= 0)
        return layout;

    // Cell size counts every step, not only the visible ones, and is used only for square cells
    // and for the velocity drag scale.
    layout.cellSize = juce::jmin (rest.getHeight() / (float) rows, rest.getWidth() / (float) stepCount);

    if (squareCells && layout.cellSize > 0.0f)
    {
        // The grid shrinks to whole cells and is centred in the space; the key column follows it
        // vertically and the beat strip follows it horizontally.
        layout.grid = juce::Rectangle<float> ((float) stepCount * layout.cellSize, (float) rows * layout.cellSize)
                          .withCentre (rest.getCentre());
        layout.keyColumn = layout.keyColumn.withY (layout.grid.getY()).withHeight (layout.grid.getHeight());
    }

    if (showBeatNumbers)
        layout.beatStrip = layout.beatStrip.withX (layout.grid.getX()).withWidth (layout.grid.getWidth());
    return layout;
}

int StepPhraseGrid::visibleSteps() const
{
    const auto width = computeLayout().grid.getWidth();
    if (width <= 0.0f)
        return stepCount;
    // With a 600-pixel grid and a minimum column width of 24 this shows 25 steps, capped by the
    // step count and never below 1; a zero-width grid shows every step.
    return juce::jmin (stepCount, juce::jmax (1, (int) std::floor (width / (float) minColumnWidth)));
}

int StepPhraseGrid::endStep() const
{
    return juce::jmin (firstVisibleStep + visibleSteps(), stepCount);
}

int StepPhraseGrid::stepForX (float x) const
{
    const auto grid = computeLayout().grid;
    if (grid.getWidth() <= 0.0f || x < grid.getX() || x >= grid.getRight())
        return -1;

    const auto visible = visibleSteps();
    // The visible steps share the grid evenly: a grid at x 56 and 800 wide, with 16 visible from
    // step 0, maps x = 106 to step 1.
    const auto step = firstVisibleStep + (int) ((x - grid.getX()) / grid.getWidth() * (float) visible);
    return juce::jlimit (firstVisibleStep, juce::jmax (firstVisibleStep, endStep() - 1), step);
}

int StepPhraseGrid::rowForY (float y) const
{
    const auto grid = computeLayout().grid;
    if (grid.getHeight() <= 0.0f)
        return 0;
    // Row 0 is the top row; a y above or below the grid yields the nearest edge row.
    return juce::jlimit (0, rows - 1, (int) ((y - grid.getY()) / grid.getHeight() * (float) rows));
}

int StepPhraseGrid::noteForY (float y) const
{
    // The top row holds the highest note: base 48 with 24 rows gives 71 for row 0 and 48 for the
    // bottom row.
    return juce::jlimit (0, 127, baseNote + rows - 1 - rowForY (y));
}

bool StepPhraseGrid::inScale (int note) const noexcept
{
    if (scaleMask == allNotesMask)
        return true;
    // The degree counts up from the scale root: root 2 and note 64 give degree 2, which is tested
    // against bit 2.
    const auto degree = ((note - scaleRoot) % 12 + 12) % 12;
    return (scaleMask >> degree) & 1;
}

// ---- scrolling

void StepPhraseGrid::updateScrollBars()
{
    // The guard stops re-entry while the bars are being set, and scrollBarMoved ignores moves made
    // in the meantime.
    if (updatingScrollBars)
        return;
    const juce::ScopedValueSetter<bool> guard (updatingScrollBars, true);

    const auto visible = visibleSteps();
    // A smaller step count or a wider view can leave the first visible step too far on; it is
    // pulled back so the view stays full.
    firstVisibleStep = juce::jlimit (0, juce::jmax (0, stepCount - visible), firstVisibleStep);
    // The horizontal thumb spans the visible steps out of all steps, and the bar shows only when
    // not every step fits.
    horizontalBar.setRangeLimits (0.0, (double) stepCount, juce::dontSendNotification);
    horizontalBar.setCurrentRange ((double) firstVisibleStep, (double) visible, juce::dontSendNotification);
    horizontalBar.setVisible (visible < stepCount);

    // The bar's window starts at the lowest visible note: moving the thumb
    // down shows higher notes.
    baseNote = juce::jlimit (0, juce::jmax (0, 128 - rows), baseNote);
    verticalBar.setRangeLimits (0.0, 128.0, juce::dontSendNotification);
    verticalBar.setCurrentRange ((double) baseNote, (double) rows, juce::dontSendNotification);
    verticalBar.setVisible (rows < 128);
}

void StepPhraseGrid::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (updatingScrollBars)
        return;

    // The bars report fractional starts; rounding and clamping keep the view on whole steps or
    // notes.
    const auto start = (int) std::round (newRangeStart);
    if (bar == &horizontalBar)
        firstVisibleStep = juce::jlimit (0, juce::jmax (0, stepCount - visibleSteps()), start);
    else
        baseNote = juce::jlimit (0, juce::jmax (0, 128 - rows), start);

    // The cell and note under the pointer change with the view, so the hover mark and any preview
    // are dropped.
    hoverStep = -1;
    endPreview();
    repaint();
}

void StepPhraseGrid::resized()
{
    auto bounds = getLocalBounds();
    // The vertical bar takes the full height at the right and the horizontal bar runs below the
    // rest; visibleSteps may then have changed with the width.
    verticalBar.setBounds (bounds.removeFromRight (juce::jmin (bounds.getWidth(), (int) scrollBarThickness)));
    horizontalBar.setBounds (bounds.removeFromBottom (juce::jmin (bounds.getHeight(), (int) scrollBarThickness)));
    updateScrollBars();
}

void StepPhraseGrid::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The larger axis wins, so a diagonal swipe scrolls in one direction only.
    if (std::abs (wheel.deltaX) > std::abs (wheel.deltaY))
    {
        const auto limit = juce::jmax (0, stepCount - visibleSteps());
        // A positive deltaX moves toward earlier steps.
        const auto first = juce::jlimit (0, limit, firstVisibleStep - juce::roundToInt (wheel.deltaX * wheelStepsPerUnit));
        if (first == firstVisibleStep)
            return;
        firstVisibleStep = first;
        updateScrollBars();
        hoverStep = -1;
        endPreview();
        repaint();
    }
    else if (wheel.deltaY != 0.0f)
    {
        // Each vertical event moves by one note whatever its size; a positive deltaY raises the
        // base note and shows higher notes.
        const auto base = juce::jlimit (0, 128 - rows, baseNote + (wheel.deltaY > 0.0f ? 1 : -1));
        if (base == baseNote)
            return;
        baseNote = base;
        updateScrollBars();
        repaint();
        hoverRow = -1;
        endPreview();
    }
}

// ---- editing

int StepPhraseGrid::runStartOf (int step) const
{
    // A run is a note followed by tied steps of the same note: with an untied 60 at step 3 and
    // tied 60s at steps 4 and 5, the run of step 5 starts at 3 and the run of step 3 ends at 5.
    while (step > 0 && steps[(size_t) step].tie && steps[(size_t) step - 1].note == steps[(size_t) step].note)
        --step;
    return step;
}

int StepPhraseGrid::runEndOf (int step) const
{
    while (step + 1 < stepCount && steps[(size_t) step + 1].tie
           && steps[(size_t) step + 1].note == steps[(size_t) step].note)
        ++step;
    return step;
}

bool StepPhraseGrid::isOnRunEndHandle (int step, float x, const Layout& layout) const
{
    // Only the last step of a run has a handle.
    if (runEndOf (step) != step)
        return false;
    const auto stepWidth = layout.grid.getWidth() / (float) visibleSteps();
    const auto rightEdge = layout.grid.getX() + (float) (step - firstVisibleStep + 1) * stepWidth;
    // The handle is the right quarter of the step, at most 8 pixels: 8 for a 50-pixel step and 5
    // for a 20-pixel one.
    return x <= rightEdge && x >= rightEdge - juce::jmin (stepWidth * 0.25f, 8.0f);
}

bool StepPhraseGrid::resizeRunTo (int b)
{
    const auto head = steps[(size_t) resizeRunStart];
    const auto note = head.note;
    if (note < 0)
    {
        // A run whose head has become a rest cannot be resized, so the resize ends.
        resizeRunStart = -1;
        return false;
    }

    // The run may grow over rests and its own continuations, up to the next other note.
    auto limit = stepCount - 1;
    for (int i = resizeRunStart + 1; i < stepCount; ++i)
    {
        const auto& s = steps[(size_t) i];
        if (s.note >= 0 && ! (s.tie && s.note == note))
        {
            // Step i holds another note or a fresh hit of the same note, so the run can end at i -
            // 1 at most.
            limit = i - 1;
            break;
        }
    }
    // The end never passes the head or the limit: a head at 3, a drag to 7 and a 64 at step 6 give
    // an end of 5.
    const auto newEnd = juce::jmin (juce::jmax (b, resizeRunStart), limit);

    // Continuations past the new end become rests; then every step up to the end becomes a
    // continuation carrying the head's note and velocity.
    for (int i = newEnd + 1; i < stepCount && steps[(size_t) i].tie && steps[(size_t) i].note == note; ++i)
        setStepFromEdit (i, {});
    for (int i = resizeRunStart + 1; i <= newEnd; ++i)
        setStepFromEdit (i, { note, true, false, head.velocity });
    return true;
}

void StepPhraseGrid::editAt (const juce::MouseEvent& event, bool isDown)
{
    const auto b = stepForX (event.position.x);
    if (b < 0)
        return;

    const auto shift = event.mods.isShiftDown();
    const auto alt = event.mods.isAltDown();
    const auto right = event.mods.isRightButtonDown();
    const auto layout = computeLayout();
    const auto y = event.position.y;

    if (isDown)
    {
        // A press starts a fresh gesture, dropping whatever the previous one left behind.
        lastEditedStep = pendingRemoveStep = resizeRunStart = -1;
        const auto pressed = getStep (b);
        dragStartVelocity = pressed.velocity;
        // Pressing on an existing note arms a velocity drag from that note's current velocity.
        velocityDragStep = pressed.note >= 0 ? b : -1;
        dragAnchor = event.getPosition();

        // In note mode, a plain press on a note in its own row does not edit at once: it either
        // grabs the run's end handle or waits to see whether the press becomes a drag.
        if (editMode == noteMode && ! shift && ! alt && ! right && pressed.note >= 0 && pressed.note == noteForY (y))
        {
            if (isOnRunEndHandle (b, event.position.x, layout))
            {
                resizeRunStart = runStartOf (b);
                lastEditedStep = b;
                velocityDragStep = -1;
                return;
            }
            // A click that ends without a drag removes the note on release.
            pendingRemoveStep = b;
            lastEditedStep = b;
            return;
        }
    }
    else
    {
        if (resizeRunStart >= 0)
        {
            // While resizing, each drag position only moves the run's end.
            resizeRunTo (b);
            return;
        }
        // Moving more than 3 pixels vertically on the armed step turns the gesture into a velocity
        // drag and cancels the pending removal.
        if (b == velocityDragStep && std::abs (dragAnchor.y - event.getPosition().y) > velocityDragThreshold)
        {
            pendingRemoveStep = -1;
            auto step = getStep (b);
            // Upward motion raises the velocity: with 20-pixel cells, 80 pixels cover the full
            // range, so 40 pixels up from 0.5 reaches 1.0.
            step.velocity = juce::jlimit (minVelocity, 1.0f,
                                          dragStartVelocity + (float) (dragAnchor.y - event.getPosition().y)
                                                                  / juce::jmax (4.0f * layout.cellSize, 20.0f));
            setStepFromEdit (b, step);
            return;
        }
    }

    // Each cell is edited once per pass of the pointer.
    if (b == lastEditedStep)
        return;
    lastEditedStep = b;
    pendingRemoveStep = -1;
    auto step = getStep (b);

    // Modifiers and modes are tried in this order, so Alt wins over Shift and Shift wins over the
    // right button.
    if (alt || editMode == eraseMode)
    {
        setStepFromEdit (b, {});
        velocityDragStep = -1;
    }
    else if ((shift || editMode == tieMode) && step.note >= 0)
    {
        // This is reached only on a note; Shift over a rest falls through to the accent or
        // note-placing branches.
        step.tie = ! step.tie;
        setStepFromEdit (b, step);
    }
    else if (right || editMode == accentMode)
    {
        step.accent = ! step.accent;
        setStepFromEdit (b, step);
    }
    else
    {
        // The note under the pointer replaces whatever the step held, a velocity under 0.1 becomes
        // 0.72, and the new note arms its own velocity drag.
        step.note = noteForY (y);
        step.velocity = step.velocity < 0.1f ? defaultVelocity : step.velocity;
        setStepFromEdit (b, step);
        previewNote (step.note, step.velocity);
        velocityDragStep = b;
        dragAnchor = event.getPosition();
        dragStartVelocity = step.velocity;
    }
}

// ---- mouse

void StepPhraseGrid::mouseDown (const juce::MouseEvent& event)
{
    const auto layout = computeLayout();
    const auto& keys = layout.keyColumn;
    const auto x = event.position.x;
    const auto y = event.position.y;
    // A press on the key column, between the grid's whole-pixel top and bottom, only auditions
    // that row's note.
    if (x >= keys.getX() && x < keys.getRight() && y >= std::trunc (layout.grid.getY())
        && y <= std::trunc (layout.grid.getBottom()))
    {
        previewNote (noteForY (y), auditionVelocity);
        return;
    }
    editAt (event, true);
}

void StepPhraseGrid::mouseDrag (const juce::MouseEvent& event)
{
    const auto step = stepForX (event.position.x);
    if (previewNoteNumber >= 0 && step < 0)
        previewNote (noteForY (event.position.y), auditionVelocity); // a glissando over the key column
    else
        editAt (event, false);

    // Hover follows the drag so that the bracket tracks the pointer.
    const auto row = rowForY (event.position.y);
    if (step != hoverStep || row != hoverRow)
    {
        hoverStep = step;
        hoverRow = row;
        repaint();
    }
}

void StepPhraseGrid::mouseUp (const juce::MouseEvent&)
{
    // The removal is committed only now, once no drag has cancelled it.
    if (pendingRemoveStep >= 0)
        setStepFromEdit (pendingRemoveStep, {});
    endPreview();
    // Every gesture field is reset so that the next press starts with nothing armed.
    lastEditedStep = velocityDragStep = pendingRemoveStep = resizeRunStart = -1;
}

void StepPhraseGrid::mouseMove (const juce::MouseEvent& event)
{
    const auto x = event.position.x;
    const auto y = event.position.y;
    const auto step = stepForX (x);
    const auto row = rowForY (y);
    if (step != hoverStep || row != hoverRow)
    {
        hoverStep = step;
        hoverRow = row;
        repaint();
    }

    auto cursor = editMode == eraseMode ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::PointingHandCursor;
    if (editMode == noteMode && step >= 0)
    {
        const auto s = getStep (step);
        // The resize cursor appears only in note mode, on a note in its own row, over its run's
        // end handle, which matches where mouseDown grabs the handle.
        if (s.note >= 0 && s.note == noteForY (y) && isOnRunEndHandle (step, x, computeLayout()))
            cursor = juce::MouseCursor::LeftRightResizeCursor;
    }
    setMouseCursor (cursor);
}

void StepPhraseGrid::mouseExit (const juce::MouseEvent&)
{
    // Leaving the component ends any preview, so no note keeps sounding.
    endPreview();
    if (hoverStep >= 0 || hoverRow >= 0)
    {
        hoverStep = hoverRow = -1;
        repaint();
    }
}

// ---- painting

void StepPhraseGrid::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (themeColour (ColourRole::surfaceRaised));
    g.fillRoundedRectangle (bounds, corner);

    const auto layout = computeLayout();
    const auto grid = layout.grid;

    if (grid.getWidth() > 0.0f && grid.getHeight() > 0.0f)
    {
        const auto visible = visibleSteps();
        const auto end = endStep();
        const auto stepWidth = grid.getWidth() / (float) visible;
        const auto rowHeight = grid.getHeight() / (float) rows;
        const auto scaled = scaleMask != allNotesMask;
        const auto columnX = [&] (int step) { return grid.getX() + (float) (step - firstVisibleStep) * stepWidth; };
        const auto rowY = [&] (int row) { return grid.getY() + (float) row * rowHeight; };
        const auto rowOf = [&] (int note) { return baseNote + rows - 1 - note; };

        // Row backgrounds, C lines and root bars.
        for (int r = 0; r < rows; ++r)
        {
            const auto n = baseNote + rows - 1 - r;
            const auto pc = n % 12;
            const auto row = juce::Rectangle<float> (grid.getX(), rowY (r), grid.getWidth(), rowHeight);
            const auto isRoot = rootNote >= 0 && pc == rootNote % 12;

            // Out-of-scale rows are darkened; with a scale set, in-scale rows are tinted and C
            // rows more strongly; with no scale, black keys are shaded and C rows are tinted.
            if (! inScale (n))
                g.setColour (themeColour (ColourRole::surfaceBase).withAlpha (0.65f));
            else if (scaled)
                g.setColour (themeColour (ColourRole::accentPrimary).withAlpha (pc == 0 ? 0.10f : 0.06f));
            else if (isBlackKey (pc))
                g.setColour (themeColour (ColourRole::surfaceBase).withAlpha (0.22f));
            else if (pc == 0)
                g.setColour (themeColour (ColourRole::accentPrimary).withAlpha (0.08f));
            else
                g.setColour (juce::Colours::transparentBlack);
            g.fillRect (row);

            if (isRoot)
            {
                g.setColour (themeColour (ColourRole::accentLive).withAlpha (0.13f));
                g.fillRect (row);
            }
            if (pc == 0)
            {
                g.setColour (themeColour (ColourRole::accentPrimary).withAlpha (0.36f));
                g.fillRect (row.withHeight (1.0f));
            }
            if (isRoot)
            {
                g.setColour (themeColour (ColourRole::accentLive).withAlpha (0.9f));
                g.fillRect (row.withWidth (3.0f));
            }

            const auto label = juce::Rectangle<float> (layout.keyColumn.getX(), row.getY(), layout.keyColumn.getWidth(),
                                                       row.getHeight())
                                   .toNearestInt()
                                   .toFloat();
            // The accents are made for marks: as note names they are pushed
            // as far as the key column needs to read.
            const auto keyColumn = themeColour (ColourRole::surfaceRaised);
            // The root row shows its octave only when the root is a C; other C rows always show
            // it, and every other row shows the bare note name.
            if (isRoot)
                drawText (g, 13, noteName (n, pc == 0), label,
                          readableOn (themeColour (ColourRole::accentLive), keyColumn), juce::Justification::centred);
            else if (pc == 0)
                drawText (g, 13, noteName (n, true), label,
                          readableOn (themeColour (ColourRole::accentPrimary), keyColumn), juce::Justification::centred);
            else
                drawText (g, 5, noteName (n, false), label,
                          themeColour (inScale (n) ? ColourRole::textPrimary : ColourRole::textDisabled),
                          juce::Justification::centred);
        }

        g.setColour (themeColour (ColourRole::borderSubtle).withAlpha (0.6f));
        g.fillRect (layout.keyColumn.getRight() - 1.0f, grid.getY(), 1.0f, grid.getHeight());

        if (showBeatNumbers && layout.beatStrip.getHeight() > 0.0f)
        {
            // Beats count from 1 to beatsPerBar: with 4 steps per beat and 4 beats per bar, step
            // 20 is labelled 2.
            for (int i = firstVisibleStep; i < end; ++i)
                if (i % stepsPerBeat == 0)
                    drawText (g, 13, juce::String ((i / stepsPerBeat) % beatsPerBar + 1),
                              { columnX (i), layout.beatStrip.getY(), stepWidth * (float) stepsPerBeat,
                                layout.beatStrip.getHeight() },
                              themeColour (ColourRole::textMuted), juce::Justification::centred);
        }

        g.setColour (themeColour (ColourRole::borderSubtle).withAlpha (0.32f));
        for (int j = 1; j < rows; ++j)
            g.fillRect (grid.getX(), rowY (j) - 0.5f, grid.getWidth(), 1.0f);

        const auto bar = stepsPerBeat * beatsPerBar;
        for (int j = firstVisibleStep; j <= end; ++j)
        {
            const auto width = j % bar == 0 ? 2.5f : j % stepsPerBeat == 0 ? 1.4f : 1.0f;
            const auto alpha = j % bar == 0 ? 0.95f : j % stepsPerBeat == 0 ? 0.65f : 0.28f;
            g.setColour (themeColour (ColourRole::borderSubtle).withAlpha (alpha));
            g.fillRect (columnX (j) - width / 2.0f, grid.getY(), width, grid.getHeight());
        }

        if (playheadStep >= firstVisibleStep && playheadStep < end)
        {
            const auto column = juce::Rectangle<float> (columnX (playheadStep), grid.getY(), stepWidth, grid.getHeight());
            g.setColour (themeColour (ColourRole::accentLive).withAlpha (0.16f));
            g.fillRect (column);
            g.setColour (themeColour (ColourRole::accentLive));
            g.fillRect (column.withWidth (2.0f));
        }

        const auto isShown = [&] (int note) { return note >= baseNote && note < baseNote + rows; };
        bool anyNoteShown = false;
        for (int k = firstVisibleStep; k < end; ++k)
            anyNoteShown = anyNoteShown || isShown (steps[(size_t) k].note);

        // With no note in view and nothing hovered, faint pills are drawn every stepsPerBeat steps
        // from the first visible one.
        if (! anyNoteShown && hoverStep == -1)
        {
            const auto pillWidth = juce::jmax (stepWidth * 0.45f, 10.0f);
            const auto pillHeight = juce::jmax (rowHeight * 0.28f, 5.0f);
            g.setColour (themeColour (ColourRole::textMuted).withAlpha (0.12f));
            for (int i = firstVisibleStep; i < end; i += stepsPerBeat)
                g.fillRoundedRectangle (juce::Rectangle<float> (pillWidth, pillHeight)
                                            .withCentre ({ columnX (i) + stepWidth / 2.0f, grid.getCentreY() }),
                                        corner);
        }

        if (hoverStep >= firstVisibleStep && hoverStep < end && hoverRow >= 0)
        {
            const auto cellWidth = stepWidth;
            const auto cellHeight = rowHeight;
            const auto cell = juce::Rectangle<float> (columnX (hoverStep), rowY (hoverRow), cellWidth, cellHeight)
                                  .reduced (2.0f, 1.5f);
            // The corner brackets reach 35% of the cell's smaller inner side.
            const auto arm = juce::jmax (0.0f, juce::jmin (cellWidth - 4.0f, cellHeight - 3.0f)) * 0.35f;
            g.setColour (themeColour (editMode == eraseMode ? ColourRole::semanticError : ColourRole::borderFocus)
                             .withAlpha (0.7f));
            const auto l = cell.getX(), t = cell.getY(), r = cell.getRight(), b = cell.getBottom();
            g.fillRect (l, t, arm, 1.0f);
            g.fillRect (l, t, 1.0f, arm);
            g.fillRect (r - arm, t, arm, 1.0f);
            g.fillRect (r - 1.0f, t, 1.0f, arm);
            g.fillRect (l, b - 1.0f, arm, 1.0f);
            g.fillRect (l, b - arm, 1.0f, arm);
            g.fillRect (r - arm, b - 1.0f, arm, 1.0f);
            g.fillRect (r - 1.0f, b - arm, 1.0f, arm);
        }

        for (int k = firstVisibleStep; k < end; ++k)
        {
            const auto& step = steps[(size_t) k];
            if (! isShown (step.note))
                continue;

            // A continuation lies under the bar its run's head already drew
            // across it; drawing it again would cover the head's label.
            if (k > firstVisibleStep && step.tie && steps[(size_t) k - 1].note == step.note)
                continue;

            // A run's bar spans its tied steps up to the last visible one; a run scrolled partly
            // out of view is drawn from its first visible step at the grid's left.
            int span = 1;
            while (k + span < end && steps[(size_t) (k + span)].tie && steps[(size_t) (k + span)].note == step.note)
                ++span;

            // Velocity sets the bar's share of the row height: clamped to 0.2..1 it gives 0.56..1,
            // so a velocity of 0.72 gives about 0.85 of the row.
            const auto factor = juce::jlimit (0.45f, 1.0f, 0.45f + 0.55f * juce::jlimit (0.2f, 1.0f, step.velocity));
            const auto barHeight = juce::jmax (factor * rowHeight - 3.0f, 0.0f);
            const auto row = rowOf (step.note);
            const juce::Rectangle<float> noteBar { columnX (k) + 2.0f,
                                                   rowY (row) + (rowHeight - barHeight) / 2.0f,
                                                   juce::jmax ((float) span * stepWidth - 4.0f, 0.0f), barHeight };
            g.setColour (themeColour (ColourRole::accentPrimary));
            g.fillRoundedRectangle (noteBar, corner);

            if (step.accent)
            {
                g.setColour (themeColour (ColourRole::accentLive));
                g.fillRect (noteBar.withWidth (juce::jmin (3.0f, noteBar.getWidth())));
            }

            // The note name is drawn once the bar is at least 24 by 14 pixels, and its octave once
            // the bar is 36 wide.
            if (noteBar.getWidth() >= 24.0f && noteBar.getHeight() >= 14.0f)
                drawText (g, 13, noteName (step.note, noteBar.getWidth() >= 36.0f), noteBar.reduced (4.0f, 0.0f),
                          themeColour (ColourRole::surfaceBase), juce::Justification::centred);
        }
    }

    g.setColour (themeColour (ColourRole::borderSubtle));
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bounds.getHeight() - 1.0f, 0.0f), corner, 1.0f);
}

} // namespace skelda::widgets
