// Every surface kind in every effective state, some layered states, and the
// drop-target highlight. Focus is shown through the state flag: no real focus.
#include "tools/gallery/Gallery.h"

#include "kit/SurfaceState.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <vector>

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;
using S = sw::SurfaceState;
using Flag = bool S::*;

// One column of the state table: flags holds pointers to the SurfaceState bools that makeState
// sets to true, and enabled is cleared only for the disabled column.
struct StateColumn
{
    const char* caption;
    std::vector<Flag> flags;
    bool enabled = true;
};

// One column per effective state, each reached by the flags a control would set.
const StateColumn stateColumns[] = {
    { "normal", {} },
    { "highlighted", { &S::highlighted } },
    { "down", { &S::highlighted, &S::down } },
    { "focused", { &S::focused } },
    { "selected", { &S::selected } },
    { "toggled", { &S::toggled } },
    { "disabled", {}, false },
    { "dimmed", { &S::dimmed } },
    { "inactive", { &S::inactive } },
    { "caution", { &S::caution } },
    { "warning", { &S::warning } },
    { "error", { &S::error } },
    { "live", { &S::live } },
    { "dragging", { &S::draggable, &S::dragging } },
    { "drop target", { &S::dropTarget } },
    { "drop hover", { &S::dropTarget, &S::dropHover } },
    { "invalid", { &S::invalid } },
    { "learning", { &S::learning } },
    { "armed", { &S::armed } },
    { "modulated", { &S::modulated } },
};

// Sets each listed flag on a default state and then sets enabled and kind. Listing a flag twice
// just sets it true twice.
S makeState (const std::vector<Flag>& flags, bool enabled, int kind)
{
    S state;
    for (auto flag : flags)
        state.*flag = true;
    state.enabled = enabled;
    state.kind = kind;
    return state;
}

// A control body in a state, lit through its cell, with a text sample in the
// colour the state gives text (destructive commands use their own variant).
Sheet::Painter stateCell (S state, int variant, const juce::String& label)
{
    // The state is copied into the painter, and the lambda is mutable because each paint writes
    // the cell into that copy. The cell is only known at paint time, not when the painter is
    // built.
    return [state, variant, label] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component& cell) mutable
    {
        state.component = &cell;
        sw::paintSurfaceState (g, body, state);
        // Text style 9, centred, in the colour textRoleForSurfaceState picks for this state and
        // variant.
        sw::drawText (g, 9, label, body, sw::textRoleForSurfaceState (state, variant), juce::Justification::centred);
    };
}

void buildSurfaceStatesSheet (Sheet& sheet)
{
    // The captions come from stateColumns in the same order as the cells of each row, so every
    // header sits over its own state.
    juce::StringArray captions;
    for (const auto& column : stateColumns)
        captions.add (column.caption);

    sheet.table ("Every kind in every effective state", captions, 120, 56, 28);
    for (int kind = 0; kind < sw::surface_kinds::count; ++kind)
    {
        std::vector<Sheet::Painter> cells;
        // Variant 2 only for destructive commands; all other kinds get variant 0.
        const auto variant = kind == sw::SurfaceKind::destructiveCommand ? 2 : 0;
        for (const auto& column : stateColumns)
            cells.push_back (stateCell (makeState (column.flags, column.enabled, kind), variant, "Aa"));
        sheet.row (juce::String (kind) + " " + sw::surfaceKindName (kind), cells);
    }

    struct Layered
    {
        const char* caption;
        int kind;
        std::vector<Flag> flags;
        bool enabled = true;
    };
    // Each case pairs one kind with two flags, or one flag plus disabled, to show how the states
    // combine.
    const Layered layered[] = {
        { "toggle: toggled, hover", sw::SurfaceKind::toggle, { &S::toggled, &S::highlighted } },
        { "toggle: toggled, selected", sw::SurfaceKind::toggle, { &S::toggled, &S::selected } },
        { "toggle: toggled, disabled", sw::SurfaceKind::toggle, { &S::toggled }, false },
        { "command: toggled, hover", sw::SurfaceKind::command, { &S::toggled, &S::highlighted } },
        { "choice: toggled, focused", sw::SurfaceKind::choice, { &S::toggled, &S::focused } },
        { "scrub: modulated, hover", sw::SurfaceKind::scrubValue, { &S::modulated, &S::highlighted } },
        { "scrub: learning, focused", sw::SurfaceKind::scrubValue, { &S::learning, &S::focused } },
        { "value: warning, dimmed", sw::SurfaceKind::value, { &S::warning, &S::dimmed } },
        { "chip: live, dragging", sw::SurfaceKind::statusChip, { &S::live, &S::dragging } },
        { "row: selected, armed", sw::SurfaceKind::row, { &S::selected, &S::armed } },
    };

    sheet.section ("Layered states", 150, 32);
    for (const auto& c : layered)
        sheet.painter (c.caption, stateCell (makeState (c.flags, c.enabled, c.kind), 0, "Label"));

    sheet.section ("Destructive text by state (variant 2)", 150, 32);
    // The destructive command in four states, with text variant 2 in each.
    for (const auto& column : { StateColumn { "normal", {} }, StateColumn { "down", { &S::highlighted, &S::down } },
                                StateColumn { "selected", { &S::selected } }, StateColumn { "disabled", {}, false } })
        sheet.painter (column.caption,
                       stateCell (makeState (column.flags, column.enabled, sw::SurfaceKind::destructiveCommand), 2, "Delete"));

    struct DropCase
    {
        const char* caption;
        juce::Colour colour;
        bool active, error;
    };
    // The first three cases leave the colour transparent and vary the active and error flags; the
    // last two repeat the waiting and under-the-drag cases with a source colour.
    const DropCase drops[] = {
        { "waiting", juce::Colours::transparentBlack, false, false },
        { "under the drag", juce::Colours::transparentBlack, true, false },
        { "refused", juce::Colours::transparentBlack, true, true },
        { "source colour, waiting", juce::Colour (255, 122, 25), false, false },
        { "source colour, under", juce::Colour (255, 122, 25), true, false },
    };

    sheet.section ("Drop-target highlight", 150, 56);
    for (const auto& d : drops)
        sheet.painter (d.caption, [d] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component& cell)
                       {
                           const auto area = body.reduced (10, 8);
                           // A default state of the value kind, with only the cell set, is the
                           // plain surface under every highlight.
                           sw::SurfaceState state;
                           state.kind = sw::SurfaceKind::value;
                           state.component = &cell;
                           sw::paintSurfaceState (g, area, state);
                           // The highlight is drawn over the surface with radius 4, driven by the
                           // case's colour and its active and error flags.
                           sw::paintDropTargetHighlight (g, area, d.colour, d.active, d.error, 4.0f);
                       });
}
} // namespace

// The registration object receives the sheet's id, its title and the builder above.
const SheetRegistration surfaceStatesSheet { "surface-states", "Surface states", buildSurfaceStatesSheet };

} // namespace velmora::gallery
