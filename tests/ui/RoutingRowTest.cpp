/*
 * Tests the matrix page's RoutingRow and the free functions behind it: slotRouteState,
 * slotHasSettings and routingRowColumns. Route states are 0 for an empty slot, 1 for an incomplete
 * one and 2 for an active one. The row drives its source chip, destination dropdown, depth bar,
 * mode and curve controls and clear button from that state. Routes are seeded as RouteSeed entries
 * of slot, source, target, destination and depth. makeRow settles pending parameter messages
 * before any check, and interaction tests use synthetic mouse events and gesture counters, while
 * paint tests record or rasterise the row's drawing.
 */
#include "kit/support/MouseEvents.h"
#include "kit/support/RecordingContext.h"
#include "support/RoutingFixture.h"
#include "support/MatrixIndices.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/Palette.h"
#include "ui/pages/RoutingRow.h"

#include <cmath>
#include <memory>
#include <vector>

namespace velmora::test
{
namespace
{
using namespace ui::matrix;
using ui::widgets::RoutingRow;
using ui::widgets::RoutingRowColumns;
using skelda::widgets::test::GestureCounter;
using skelda::widgets::test::makeMouseEvent;

constexpr float kAlphaStep = 1.0f / 255.0f; // components keep their opacity in eight bits

// Per-slot mode and curve ids, which clearing a slot resets along with its source and targets.
juce::String modeId (int slot) { return "matrix" + juce::String (slot) + "Mode"; }
juce::String curveId (int slot) { return "matrix" + juce::String (slot) + "Curve"; }

// Every slot cleared, modes and curves included (the fixture leaves those).
class RoutingRowTest : public RoutingFixture
{
protected:
    RoutingRowTest()
    {
        for (int slot = 1; slot <= 8; ++slot)
        {
            setUnits (modeId (slot), 0.0f);
            setUnits (curveId (slot), 0.0f);
        }
    }

    juce::AudioProcessorValueTreeState& tree() { return processor.parameters; }

    // A row of the given width after every pending parameter message reached it.
    std::unique_ptr<RoutingRow> makeRow (int slot, int width = 704)
    {
        // Sized before settling; 704 is also the width whose columns are checked below as the
        // row's own size.
        auto row = std::make_unique<RoutingRow> (tree(), slot);
        row->setBounds (0, 0, width, 96);
        settle();
        return row;
    }
};

TEST_F (RoutingRowTest, RouteStateFollowsSourceDestinationAndAudibleDepth)
{
    struct Case
    {
        const char* name;
        int source, mode;
        std::vector<RouteSeed> targets; // slot and source fields unused
        int expected;
    };
    // Any of a source, a destination or an audible depth makes the slot incomplete (1). It is
    // active (2) only with a source plus one target holding both a destination and an audible
    // depth. A mode alone or a depth of 0.00005 leaves it empty (0), while 0.001 is audible.
    const Case cases[] {
        { "nothing set", 0, 0, {}, 0 },
        { "only a mode", 0, 1, {}, 0 },
        { "depth below the silent threshold", 0, 0, { { 0, 0, 4, 0, 0.00005f } }, 0 },
        { "source alone", kLfo1, 0, {}, 1 },
        { "source and destination at depth 0", kLfo1, 0, { { 0, 0, 1, kCutoff, 0.0f } }, 1 },
        { "source and depth without destination", kLfo1, 0, { { 0, 0, 1, 0, 0.5f } }, 1 },
        { "destination and depth on different targets", kLfo1, 0, { { 0, 0, 1, kCutoff, 0.0f }, { 0, 0, 2, 0, 0.5f } }, 1 },
        { "destination without source", 0, 0, { { 0, 0, 3, kCutoff, 0.0f } }, 1 },
        { "depth without source", 0, 0, { { 0, 0, 3, 0, -0.2f } }, 1 },
        { "full route without source", 0, 0, { { 0, 0, 1, kCutoff, 0.5f } }, 1 },
        { "full route on target 1, negative depth", kLfo1, 0, { { 0, 0, 1, kCutoff, -0.4f } }, 2 },
        { "full route on target 8 only", 1, 0, { { 0, 0, 8, 2, 0.001f } }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearRouting();
        // Slot 4 carries each case; its mode is put back to 0 at the end so it cannot carry into
        // the next case.
        setUnits (modeId (4), (float) c.mode);
        setUnits (slotSourceParamId (4), (float) c.source);
        for (const auto& t : c.targets)
        {
            setUnits (targetDestParamId (4, t.target), (float) t.destination);
            setUnits (targetDepthParamId (4, t.target), t.depth);
        }
        EXPECT_EQ (ui::widgets::slotRouteState (tree(), 4), c.expected);
        EXPECT_EQ (ui::widgets::slotRouteState (tree(), 3), 0) << "other slots are untouched";
        setUnits (modeId (4), 0.0f);
    }
}

TEST_F (RoutingRowTest, SlotNumbersOutsideTheMatrixAreClamped)
{
    // Slot 0 reads as slot 1 (active) and 12 as slot 8 (incomplete: depth without source); -3 also
    // clamps to slot 1, which has settings.
    route ({ { 1, kLfo1, 1, kCutoff, 0.5f }, { 8, 0, 1, 0, 0.3f } });
    EXPECT_EQ (ui::widgets::slotRouteState (tree(), 0), 2);
    EXPECT_EQ (ui::widgets::slotRouteState (tree(), 12), 1);
    EXPECT_TRUE (ui::widgets::slotHasSettings (tree(), -3));
}

TEST_F (RoutingRowTest, SettingsAreAnythingClearingWouldReset)
{
    struct Case
    {
        const char* id;
        float units;
        bool expected;
    };
    // Mode, curve, source, a destination or a depth as small as -0.001 each count as settings.
    // 0.00005 falls under the silent threshold, and mod5 belongs to another slot.
    const Case cases[] {
        { nullptr, 0.0f, false },
        { "matrix6Mode", 1.0f, true },
        { "matrix6Curve", 1.0f, true },
        { "mod6Source", 12.0f, true },
        { "mod6Target8Dest", 3.0f, true },
        { "mod6Target5Depth", -0.001f, true },
        { "mod6Target5Depth", 0.00005f, false },
        { "mod5Target1Dest", 3.0f, false }, // another slot
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id != nullptr ? c.id : "nothing");
        clearRouting();
        if (c.id != nullptr)
            setUnits (c.id, c.units);
        EXPECT_EQ (ui::widgets::slotHasSettings (tree(), 6), c.expected);
        if (c.id != nullptr)
            setUnits (c.id, 0.0f);
    }
}

TEST_F (RoutingRowTest, ColumnsGiveUpDepthFirstThenModeCurveAndClear)
{
    struct Case
    {
        int width;
        RoutingRowColumns expected;
    };
    // Every column spans the full 96-pixel height; only x and width change.
    const auto full = [] (int x, int w) { return juce::Rectangle<int> (x, 0, w, 96); };
    // The fixed parts take 560 pixels: 8-pixel side margins, slot 32, source 104, destination 128,
    // mode 112, curve 72, clear 48, and six 8-pixel gaps. Depth gets the rest: 1000 - 560 = 440,
    // 704 - 560 = 144 and 664 - 560 = 104. At 250 the destination is cut to 250 - 8 - 160 = 82.
    const Case cases[] {
        // Wide: every column at its width, depth in between.
        { 1000, { full (8, 32), full (48, 104), full (160, 128), full (296, 440), full (744, 112), full (864, 72), full (944, 48) } },
        // The page's row at the design width: the depth column holds the bar's narrow track.
        { 664, { full (8, 32), full (48, 104), full (160, 128), full (296, 104), full (408, 112), full (528, 72), full (608, 48) } },
        // The row's own size at construction.
        { 704, { full (8, 32), full (48, 104), full (160, 128), full (296, 144), full (448, 112), full (568, 72), full (648, 48) } },
        // Narrow: the destination is cut and nothing is left for the right-hand columns.
        { 250, { full (8, 32), full (48, 104), full (160, 82), full (242, 0), full (242, 0), full (242, 0), full (242, 0) } },
        // Narrower than the side margins: nothing but empty columns.
        { 12, { full (8, 0), full (8, 0), full (8, 0), full (8, 0), full (8, 0), full (8, 0), full (8, 0) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto columns = ui::widgets::routingRowColumns ({ 0, 0, c.width, 96 });
        EXPECT_EQ (columns.slot, c.expected.slot);
        EXPECT_EQ (columns.source, c.expected.source);
        EXPECT_EQ (columns.destination, c.expected.destination);
        EXPECT_EQ (columns.depth, c.expected.depth);
        EXPECT_EQ (columns.mode, c.expected.mode);
        EXPECT_EQ (columns.curve, c.expected.curve);
        EXPECT_EQ (columns.clear, c.expected.clear);
    }
}

TEST_F (RoutingRowTest, RowShowsItsRouteStateInChipBarControlsAndClearButton)
{
    struct Case
    {
        const char* name;
        std::vector<RouteSeed> routes;
        int mode;
        int state;
        const char* chipLabel;
        float chipAlpha, dropdownAlpha, shapeAlpha;
        bool barVisible, clearVisible;
        float clearAlpha;
        const char* clearTooltip;
        const char* clearHelp;
    };
    // Active rows draw fully opaque with the clear button at 0.88. Incomplete rows dim to 0.95 and
    // 0.9 with the button at 0.58. A mode-only empty slot keeps the button at 0.36, and a wholly
    // empty one hides it. The bar shows only when a destination is set, even at depth 0.
    const Case cases[] {
        { "active", { { 2, kLfo1, 1, kCutoff, -0.4f } }, 0, 2, "LFO 1", 1.0f, 1.0f, 1.0f, true, true, 0.88f,
          "Clear modulation route", "Remove the source, destination, amount, mode, and curve from this slot." },
        // Built but not yet given a depth: the bar is how it gets one.
        { "source without depth", { { 2, 3, 1, kCutoff, 0.0f } }, 0, 1, "MWHL", 0.95f, 0.95f, 0.9f, true, true, 0.58f,
          "Clear incomplete route",
          "Remove the preconfigured source, destination, amount, mode, or curve from this slot." },
        { "source without destination", { { 2, 3, 1, 0, 0.0f } }, 0, 1, "MWHL", 0.95f, 0.95f, 0.9f, false, true, 0.58f,
          "Clear incomplete route",
          "Remove the preconfigured source, destination, amount, mode, or curve from this slot." },
        { "mode down only", {}, 1, 0, "OFF", 0.9f, 0.9f, 0.95f, false, true, 0.36f, "Clear preconfigured route",
          "Remove the preconfigured mode or curve from this empty slot." },
        { "nothing", {}, 0, 0, "OFF", 0.9f, 0.9f, 0.9f, false, false, 0.0f, "No route to clear",
          "This modulation slot is empty." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearRouting();
        route (c.routes);
        setUnits (modeId (2), (float) c.mode);
        auto row = makeRow (2);

        EXPECT_EQ (row->getRouteState(), c.state);
        EXPECT_EQ (row->getSourceChip().getLabel(), c.chipLabel);
        // The chip is inactive exactly when no route was seeded, and it is not draggable in any
        // case.
        EXPECT_EQ (row->getSourceChip().isInactive(), c.routes.empty());
        EXPECT_FALSE (row->getSourceChip().isDraggable());
        EXPECT_NEAR (row->getSourceChip().getAlpha(), c.chipAlpha, kAlphaStep);
        EXPECT_NEAR (row->getDestinationDropdown().getAlpha(), c.dropdownAlpha, kAlphaStep);
        ASSERT_NE (row->getModeControl(), nullptr);
        ASSERT_NE (row->getCurveControl(), nullptr);
        EXPECT_NEAR (row->getModeControl()->getAlpha(), c.shapeAlpha, kAlphaStep);
        EXPECT_NEAR (row->getCurveControl()->getAlpha(), c.shapeAlpha, kAlphaStep);
        EXPECT_EQ (row->getDepthBar().isVisible(), c.barVisible);
        EXPECT_EQ (row->getClearButton().isVisible(), c.clearVisible);
        // The clear button is enabled exactly when it is visible.
        EXPECT_EQ (row->getClearButton().isEnabled(), c.clearVisible);
        EXPECT_NEAR (row->getClearButton().getAlpha(), c.clearAlpha, kAlphaStep);
        EXPECT_EQ (row->getClearButton().getTooltip(), c.clearTooltip);
        EXPECT_EQ (row->getClearButton().getHelpText(), c.clearHelp);
        setUnits (modeId (2), 0.0f);
    }
}

TEST_F (RoutingRowTest, ActiveRowShowsTheSourceAndTheDepthMagnitude)
{
    route ({ { 1, kLfo1, 1, kCutoff, -0.4f } });
    auto row = makeRow (1);

    // The chip names the source through its id, tooltip and colour, and the row's accent takes the
    // same colour.
    EXPECT_EQ (row->getSourceChip().getSourceId(), "lfo1");
    EXPECT_TRUE (row->getSourceChip().getTooltip().contains ("LFO 1"));
    EXPECT_EQ (row->getSourceChip().getColour(), sourceColour (kLfo1));
    EXPECT_EQ (row->getAccentColour(), sourceColour (kLfo1));
    // The bar shows the depth's magnitude: -0.4 reads 0.4.
    EXPECT_NEAR (row->getDepthBar().getValue(), 0.4f, 1.0e-4f);
    EXPECT_EQ (row->getDestinationDropdown().getComboBox().getSelectedItemIndex(), kCutoff);

    // Writes made directly to the parameters reach the row asynchronously, so the test pumps until
    // the chip shows the new source.
    setUnits (targetDepthParamId (1, 1), 0.7f);
    setUnits (slotSourceParamId (1), 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return row->getSourceChip().getSourceId() == "velocity"; }));
    EXPECT_NEAR (row->getDepthBar().getValue(), 0.7f, 1.0e-4f) << "the row follows changes from elsewhere";
    EXPECT_EQ (row->getAccentColour(), sourceColour (1));
}

TEST_F (RoutingRowTest, DraggingTheBarStoresTheMagnitudeInOneGesture)
{
    route ({ { 1, kLfo1, 1, kCutoff, 0.5f } });
    // At 1000 pixels the depth column is 440 wide; at narrower widths it can shrink to nothing.
    auto row = makeRow (1, 1000); // wide enough for a depth column
    auto& bar = row->getDepthBar();
    ASSERT_GT (bar.getWidth(), 0);

    auto* depth = processor.parameters.getParameter (targetDepthParamId (1, 1));
    GestureCounter gestures (*depth);
    skelda::widgets::test::SyntheticMouse mouse (bar);
    const auto centre = bar.getLocalBounds().getCentre().toFloat();
    // Dragging from the centre to x 4 takes the bar to the negative side. The stored depth is its
    // magnitude, written in one begin/end gesture with no change outside it.
    mouse.dragFromTo (centre, centre.withX (4.0f));

    ASSERT_LT (bar.getValue(), -0.05f) << "the drag went to the negative side";
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    EXPECT_NEAR (units (targetDepthParamId (1, 1)), std::abs (bar.getValue()), 1.0e-3f);
}

TEST_F (RoutingRowTest, ARightClickOnTheBarLeavesTheRouteAlone)
{
    route ({ { 1, kLfo1, 1, kCutoff, 0.56f } });
    auto row = makeRow (1, 1000);
    auto& bar = row->getDepthBar();
    ASSERT_GT (bar.getWidth(), 0);

    GestureCounter gestures (*processor.parameters.getParameter (targetDepthParamId (1, 1)));
    skelda::widgets::test::SyntheticMouse mouse (bar);
    const auto centre = bar.getLocalBounds().getCentre().toFloat();
    // A popup click and a popup drag to the same point must neither open a gesture nor move the
    // stored 0.56 depth.
    mouse.click (centre.withX (4.0f), skelda::widgets::test::popupClick);
    mouse.dragFromTo (centre, centre.withX (4.0f), 4, skelda::widgets::test::popupClick);

    EXPECT_NEAR (units (targetDepthParamId (1, 1)), 0.56f, 1.0e-4f);
    EXPECT_NEAR (bar.getValue(), 0.56f, 1.0e-4f);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (gestures.values.empty());
}

TEST_F (RoutingRowTest, ClearingAModeOnlySlotResetsEachParameterInItsOwnGesture)
{
    // Only the mode is set, so the slot is empty but has settings, and it shows its clear button.
    setUnits (modeId (7), 1.0f);
    auto row = makeRow (7);
    ASSERT_TRUE (row->getClearButton().isVisible());

    // Source, mode, curve and each target's destination and depth make 19 parameters.
    std::vector<juce::String> ids { slotSourceParamId (7), modeId (7), curveId (7) };
    for (int target = 1; target <= 8; ++target)
    {
        ids.push_back (targetDestParamId (7, target));
        ids.push_back (targetDepthParamId (7, target));
    }
    std::vector<std::unique_ptr<GestureCounter>> counters;
    for (const auto& id : ids)
        counters.push_back (std::make_unique<GestureCounter> (*processor.parameters.getParameter (id)));

    // One click writes each of the 19 in its own begin/end pair, including those already at 0.
    skelda::widgets::test::SyntheticMouse (row->getClearButton()).click (row->getClearButton().getLocalBounds().getCentre().toFloat());

    for (size_t i = 0; i < ids.size(); ++i)
    {
        SCOPED_TRACE (ids[i]);
        EXPECT_EQ (counters[i]->begins, 1);
        EXPECT_EQ (counters[i]->ends, 1);
        EXPECT_EQ (counters[i]->changesOutsideGesture, 0);
    }
    EXPECT_EQ (units (modeId (7)), 0.0f);
    EXPECT_FALSE (ui::widgets::slotHasSettings (processor.parameters, 7));
    // The button hides only once the row takes in the change, which the test pumps for.
    EXPECT_TRUE (pumpUntil ([&] { return ! row->getClearButton().isVisible(); }));
    EXPECT_EQ (row->getClearButton().getTooltip(), "No route to clear");

    for (auto& counter : counters)
        counter->reset();
    // With no settings left, clearSlot writes nothing.
    row->clearSlot();
    for (auto& counter : counters)
        EXPECT_EQ (counter->begins, 0) << "an already clear slot is left alone";
}

TEST_F (RoutingRowTest, ClearingAnActiveSlotTakesEveryTarget)
{
    // Two targets in slot 3 plus a curve; clearing must reach target 6 too, not just target 1.
    route ({ { 3, kLfo1, 1, kCutoff, 0.5f }, { 3, kLfo1, 6, 2, -0.25f } });
    setUnits (curveId (3), 1.0f);
    auto row = makeRow (3);

    row->clearSlot();

    EXPECT_EQ (ui::widgets::slotRouteState (processor.parameters, 3), 0);
    EXPECT_FALSE (ui::widgets::slotHasSettings (processor.parameters, 3));
    EXPECT_EQ (units (targetDepthParamId (3, 6)), 0.0f);
}

TEST_F (RoutingRowTest, SourceMenuListsEverySourceAndSetsTheChoiceInOneGesture)
{
    route ({ { 5, kLfo1, 1, kCutoff, 0.5f } });
    auto row = makeRow (5);
    // The menu holds one item per kModSources entry, in order, with only the current source
    // ticked.
    auto menu = row->buildSourceMenu();

    std::vector<const juce::PopupMenu::Item*> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (&it.getItem());
    ASSERT_EQ (items.size(), kModSources.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (items[i]->text, kModSources[i].displayName);
        EXPECT_EQ (items[i]->isTicked, (int) i == kLfo1);
    }

    GestureCounter gestures (*processor.parameters.getParameter (slotSourceParamId (5)));
    // Choosing the current source again is skipped, while another source is written once, inside a
    // single gesture.
    items[(size_t) kLfo1]->action(); // the current source again
    EXPECT_EQ (gestures.begins, 0);

    items[1]->action(); // "Velocity"
    EXPECT_EQ (units (slotSourceParamId (5)), 1.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.values.size(), 1u);
}

TEST_F (RoutingRowTest, HoverReportsTheDestinationAndLightsTheClearButtonUntilThePointerLeaves)
{
    route ({ { 2, kLfo1, 1, 7, 0.5f } });
    auto row = makeRow (2);
    std::vector<juce::String> calls;
    // Callbacks are recorded in order to check what each mouse event reports.
    row->onHover = [&calls] (int destination) { calls.push_back ("hover " + juce::String (destination)); };
    row->onSelect = [&calls] { calls.push_back ("select"); };

    auto& relay = row->getHoverRelay();
    auto& chip = row->getSourceChip();
    const auto inChip = [&] { return makeMouseEvent (chip, { { 4.0f, 4.0f } }); };

    // Events go through the hover relay with coordinates inside the chip: enter and move each
    // report destination 7, and a press selects the row and reports it again.
    relay.mouseEnter (inChip());
    EXPECT_TRUE (row->isHovered());
    EXPECT_NEAR (row->getClearButton().getAlpha(), 1.0f, kAlphaStep);
    relay.mouseMove (inChip());
    relay.mouseDown (inChip());
    EXPECT_EQ (calls, (std::vector<juce::String> { "hover 7", "hover 7", "select", "hover 7" }));

    // Leaving the chip for a point still inside the row keeps the hover. Only an exit at y 120,
    // below the 96-pixel row, ends it and returns the clear button to 0.88.
    relay.mouseExit (inChip()); // from the chip onto the row
    EXPECT_TRUE (row->isHovered());
    relay.mouseExit (makeMouseEvent (*row, { { 10.0f, 120.0f } }));
    EXPECT_FALSE (row->isHovered());
    EXPECT_NEAR (row->getClearButton().getAlpha(), 0.88f, kAlphaStep);
}

TEST_F (RoutingRowTest, PaintShowsStateThroughStripSelectionAndBorder)
{
    using ui::Palette;
    using ui::PaletteToken;
    struct Case
    {
        const char* name;
        std::vector<RouteSeed> routes;
        juce::Colour strip;     // transparent: none
        juce::Colour selection; // of a selected row
        juce::Colour border;
    };
    const auto warn = Palette::colour (PaletteToken::semanticWarn);
    const auto selection = Palette::colour (PaletteToken::accentSelection);
    const auto hair = Palette::colour (PaletteToken::borderHair);
    // An active row's strip takes its source colour at 0.72 and an incomplete one the warning
    // colour at 0.38; an empty row draws none. Selection alpha falls from 0.86 to 0.66 to 0.48,
    // and the hairline from full to 0.62 to 0.34.
    const Case cases[] {
        { "active", { { 1, kLfo1, 1, kCutoff, 0.5f } }, sourceColour (kLfo1).withAlpha (0.72f), selection.withAlpha (0.86f), hair },
        { "incomplete", { { 1, kLfo1, 1, 0, 0.0f } }, warn.withAlpha (0.38f), selection.withAlpha (0.66f), hair.withAlpha (0.62f) },
        { "empty", {}, juce::Colours::transparentBlack, selection.withAlpha (0.48f), hair.withAlpha (0.34f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearRouting();
        route (c.routes);
        auto row = makeRow (1);
        row->setSelected (true);

        // Records drawing operations rather than pixels, so fills and outlines can be searched by
        // shape and colour.
        skelda::widgets::test::RecordingContext context;
        {
            juce::Graphics g (context);
            row->paint (g);
        }
        // The strip is told apart as a non-outline fill at most 3.5 wide and taller than 80.
        const auto stripFills = context.matching ([] (const auto& op)
                                                  { return op.isFill() && ! op.isOutline() && op.bounds().getWidth() <= 3.5f
                                                           && op.bounds().getHeight() > 80.0f; });
        if (c.strip.isTransparent())
            EXPECT_TRUE (stripFills.empty());
        else
        {
            ASSERT_EQ (stripFills.size(), 1u);
            EXPECT_EQ (stripFills[0].colour(), c.strip);
        }

        // True if some outline has the colour and a stroke width within 0.2 of the given one: 2
        // for the selection and 1 for the border.
        const auto outlineIn = [&] (juce::Colour colour, float width)
        {
            return ! context.matching ([&] (const auto& op)
                                       { return op.isOutline() && op.colour() == colour
                                                && std::abs (op.outlineWidth() - width) < 0.2f; })
                         .empty();
        };
        EXPECT_TRUE (outlineIn (c.selection, 2.0f)) << "selection outline";
        EXPECT_TRUE (outlineIn (c.border, 1.0f)) << "border";
    }
}

// The outline itself: PaintShowsStateThroughStripSelectionAndBorder.
TEST_F (RoutingRowTest, SelectionLeavesTheRowsFillAsItsRouteStateMakesIt)
{
    using skelda::widgets::test::meanColour;
    using skelda::widgets::test::paintToImage;
    struct Case
    {
        const char* name;
        std::vector<RouteSeed> routes;
    };
    const Case cases[] {
        { "empty", {} },
        { "incomplete", { { 1, kLfo1, 1, 0, 0.0f } } },
        { "active", { { 1, kLfo1, 1, kCutoff, 0.5f } } },
    };
    const juce::Colour ground (0xff101014);
    // Paints into a 704 by 96 image, the size makeRow gives the row, over the same opaque ground
    // each time.
    const auto paintRow = [&] (RoutingRow& row)
    { return paintToImage (704, 96, [&] (juce::Graphics& g) { row.paint (g); }, ground); };
    // Inside the row, clear of its outline, strip, slot number and connector.
    const juce::Rectangle<int> body (200, 10, 400, 30);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearRouting();
        route (c.routes);
        auto row = makeRow (1);
        // The same row is painted unselected, then selected; the body's mean colour must stay
        // within a tolerance of 1.
        const auto plain = paintRow (*row);
        row->setSelected (true);
        const auto selected = paintRow (*row);

        EXPECT_TRUE (skelda::widgets::test::coloursNear (meanColour (selected, body), meanColour (plain, body), 1))
            << "the selection changed the row's fill";
    }
}

} // namespace
} // namespace velmora::test
