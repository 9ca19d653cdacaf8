/*
 * Wraps the kit's source chip so that its colour comes from the modulation-source table and is
 * re-read whenever the palette changes. When a drag starts, the chip prunes its window's
 * registries of knobs and scrub fields and tints each registered one in the chip's colour; when
 * the drag ends, it clears those highlights. A click or activation runs the onClick callback if
 * one is set. Otherwise, once a parameter tree has been given, it opens the source-assignment
 * menu. setSource keeps the description and the inactive flag so that a palette change can redraw
 * the chip with the same content.
 */
#include "ui/editor/SourceChip.h"

#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/Palette.h"
#include "ui/editor/RoutingContext.h"

namespace velmora::ui::widgets
{

namespace
{
// The colour depends on the source's row index, so a source's colour follows its place in the
// source table rather than its id.
juce::Colour chipColour (const juce::String& sourceId)
{
    if (const auto* row = matrix::findModSource (sourceId))
        return matrix::sourceColour (row->index);
    return Palette::colour (palette_tokens::accentPrimary);
}

void tintRegisteredControls (matrix::RoutingContext& context, juce::Colour colour)
{
    // auto drops the reference, so these are copies of the target lists. Setting a highlight
    // therefore cannot disturb the lists being walked.
    const auto knobs = context.knobTargets;
    // Entries whose control is not a Knob (or, below, not a ScrubField) fail the dynamic_cast and
    // are skipped. A null control also yields null here.
    for (const auto& entry : knobs)
        if (auto* knob = dynamic_cast<skelda::widgets::Knob*> (entry.control.get()))
            knob->setDragHighlight (true, colour);
    const auto fields = context.scrubTargets;
    for (const auto& entry : fields)
        if (auto* field = dynamic_cast<skelda::widgets::ScrubField*> (entry.control.get()))
            field->setDragHighlight (true, colour);
}
} // namespace

SourceChip::SourceChip (juce::String sourceId, juce::String label)
    : skelda::widgets::SourceChip (sourceId, label)
{
    // The base constructor has already received the id and label. This call adds the table colour,
    // an empty description and the active state.
    skelda::widgets::SourceChip::setSource (sourceId, label, {}, chipColour (sourceId), false);

    // While a source is dragged, every control of its window that it could
    // land on shows its colour.
    const auto dragStart = [this] (const juce::String&, juce::Colour colour)
    {
        // The context is looked up from this chip at the moment the drag starts, so the tint
        // reaches the window the chip is in at that time.
        auto& context = matrix::RoutingContext::forComponent (*this);
        matrix::pruneKnobTargetRegistry (context);
        matrix::pruneScrubTargetRegistry (context);
        tintRegisteredControls (context, colour);
    };
    // Only a drag-start handler is installed; the second callback slot stays empty.
    setCallbacks (dragStart, nullptr);
    setOnActivate ([this] { clicked(); });
    onDragEnd = [this] (const juce::MouseEvent&) { matrix::clearDragHighlights (matrix::RoutingContext::forComponent (*this)); };
}

SourceChip::~SourceChip() = default;

void SourceChip::setSource (juce::String sourceId, juce::String label, juce::String newDescription, bool isInactive)
{
    description = newDescription;
    inactive = isInactive;
    // The colour must be taken before sourceId is moved into the base call below. After the move,
    // sourceId may be empty.
    const auto colour = chipColour (sourceId);
    // newDescription was copied into description above, before this move, so the stored copy is
    // unaffected.
    skelda::widgets::SourceChip::setSource (std::move (sourceId), std::move (label), std::move (newDescription), colour,
                                            isInactive);
}

// Replaying the current id, label and stored state makes setSource look up the colour again under
// the new palette.
void SourceChip::paletteChanged() { setSource (getSourceId(), getLabel(), description, inactive); }

void SourceChip::clicked()
{
    if (onClick)
    {
        // The callback is copied before it is called, so that if it replaces onClick while
        // running, the function object being executed is not destroyed in the middle of the call.
        const auto callback = onClick;
        callback();
    }
    else if (tree != nullptr)
    {
        matrix::showSourceAssignmentMenu (*this, *tree, getSourceId(), getTitle());
    }
}

} // namespace velmora::ui::widgets
