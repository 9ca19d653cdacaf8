/*
 * Tests for the modulation-source side of the editor. They cover finding a source by its exact id,
 * source colours read from the live palette, and the destination list gathered from wired
 * controls. They also cover the per-source assignment popup menu with its result handler, source
 * chips, and routing mode, where dragging a wired knob sets a route depth for the chosen source.
 * Each test wires its own knobs and fields into the fixture's context through the helpers, and
 * erasing one from the fixture's vectors drops it from what collectDestinations reports. Routing
 * mode starts with enterRoutingMode and ends with leaveRoutingMode or a source of 0.
 */
#include "support/RoutingFixture.h"
#include "support/MatrixIndices.h"

#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "kit/support/MouseEvents.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/Palette.h"
#include "ui/editor/SourceChip.h"

#include <memory>

namespace velmora::test
{
namespace
{
using namespace ui::matrix;
using skelda::widgets::Knob;
using skelda::widgets::ScrubField;
using Destinations = std::vector<std::pair<int, juce::String>>;

// Destination index of the resonance parameter, looked up by parameter id because, unlike kCutoff
// and kDrive, no named constant is used for it.
const int reso = modDestinationForParamId ("filterReso");

class ModSourcesTest : public RoutingFixture
{
protected:
    // Makes a small knob owned by the fixture and wires it with the given destination. The bound
    // parameter is always filterCutoff, so only the destination tells these knobs apart, and a
    // destination of 0 leaves the knob out of destination lists and routing mode.
    Knob& knob (int destination, const juce::String& label = {})
    {
        knobs.push_back (std::make_unique<Knob> (skelda::widgets::KnobSize::small, false, false));
        // 44 pixels wide, so the x of 22 used by dragDown is the knob's horizontal centre; the
        // 104-pixel height leaves room below the press point for the drags.
        knobs.back()->setBounds (0, 0, 44, 104);
        if (label.isNotEmpty())
            knobs.back()->setLabel (label);
        wireKnob (*knobs.back(), processor, "filterCutoff", destination);
        return *knobs.back();
    }

    // The scrub-field counterpart of knob, always bound to drive; fields come after knobs in
    // collectDestinations.
    ScrubField& field (int destination, const juce::String& label = {})
    {
        fields.push_back (std::make_unique<ScrubField> (0, false));
        if (label.isNotEmpty())
            fields.back()->setLabel (label);
        wireScrubField (*fields.back(), processor, "drive", destination);
        return *fields.back();
    }

    // A left-button drag on the knob, downwards by the given pixels.
    static void dragDown (Knob& target, float pixels)
    {
        skelda::widgets::test::SyntheticMouse mouse (target);
        mouse.down ({ 22.0f, 40.0f });
        // The release comes at the last drag position, so the up event adds no movement beyond the
        // given pixels.
        mouse.drag ({ 22.0f, 40.0f + pixels * 0.5f });
        mouse.drag ({ 22.0f, 40.0f + pixels });
        mouse.up ({ 22.0f, 40.0f + pixels });
    }

    // One popup entry flattened for comparison; the defaulted == lets a whole expected menu be
    // written as a literal vector.
    struct MenuItem
    {
        int id;
        juce::String text;
        bool header, separator;
        bool operator== (const MenuItem&) const = default;
    };

    // Walks the menu's items in order. It also checks that each item is enabled and unticked, so a
    // disabled or ticked item fails the calling test even when the texts and ids match.
    static std::vector<MenuItem> items (const juce::PopupMenu& menu)
    {
        std::vector<MenuItem> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isTicked);
            result.push_back ({ item.itemID, item.text, item.isSectionHeader, item.isSeparator });
        }
        return result;
    }

    // Erasing an entry destroys its widget, and a destroyed widget no longer appears in
    // collectDestinations (see the destinations test).
    std::vector<std::unique_ptr<Knob>> knobs;
    std::vector<std::unique_ptr<ScrubField>> fields;
};

TEST_F (ModSourcesTest, SourcesAreFoundByTheirExactId)
{
    struct Row
    {
        const char* id;
        int index; // -1: none
    };
    // Lookup is exact: a change of case, an inner or trailing space, the empty id and a macro past
    // macro4 all find nothing.
    const Row rows[] { { "off", 0 },       { "velocity", 1 }, { "lfo1", 5 },   { "dcw2Env", 7 },  { "beatPhase", 12 },
                       { "macro4", 16 },   { "LFO1", -1 },    { "lfo 1", -1 }, { "Velocity", -1 }, { "", -1 },
                       { "macro5", -1 },   { "lfo1 ", -1 } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        const auto* found = findModSource (row.id);
        if (row.index < 0)
        {
            EXPECT_EQ (found, nullptr);
            continue;
        }
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found->index, row.index);
        EXPECT_STREQ (found->id, row.id);
    }
    // Each table entry's index equals its position, so an index can be used directly to look up
    // kModSources.
    for (int i = 0; i < (int) kModSources.size(); ++i)
        EXPECT_EQ (kModSources[(size_t) i].index, i);
}

TEST_F (ModSourcesTest, SourceColoursComeFromTheLivePalette)
{
    using namespace ui::palette_tokens;
    // Index 17 and -1 give accentModRing, the same as source 0, and several sources share a token:
    // 10 with 4, 11 with 3, 12 with 5.
    const std::pair<int, ui::PaletteToken> rows[] {
        { 0, accentModRing },    { 1, sourceVelocity }, { 2, sourceKeyTrack }, { 3, sourceModWheel },
        { 4, sourceAftertouch }, { 5, sourceLfo },      { 6, sourceDcwA },     { 7, sourceDcwB },
        { 8, sourceFilterEnv },  { 9, sourceAmpEnv },   { 10, sourceAftertouch }, { 11, sourceModWheel },
        { 12, sourceLfo },       { 13, accentEmber },   { 14, accentModRing }, { 15, accentDisplay },
        { 16, accentLive },      { 17, accentModRing }, { -1, accentModRing },
    };
    for (const auto& [index, token] : rows)
        EXPECT_EQ (sourceColour (index), ui::Palette::colour (token)) << index;

    // Read at the call: a theme change shows at once.
    const auto saved = ui::Palette::live().base();
    auto changed = saved;
    // Only the LFO token changes; source 5 maps to it per the table above.
    changed[sourceLfo] = juce::Colour (0xff123456);
    ui::setPalette (changed);
    EXPECT_EQ (sourceColour (5), juce::Colour (0xff123456));
    ui::setPalette (saved);
}

// Named as the Matrix page names them, not by the controls' captions; a
// destination that two controls stand for is offered once.
TEST_F (ModSourcesTest, DestinationsListKnobsFirstOnceEachByTheirDestinationNames)
{
    field (kDrive, "AMOUNT");
    knob (kCutoff, "CUTOFF");
    field (reso);
    knob (reso, "RESO");
    // Destination 0: not offered.
    knob (0, "Phase"); // no destination: skipped
    auto& gone = knob (modDestinationForParamId ("lfo1Rate"), "Gone");
    // Destroys the "Gone" knob so that its lfo1Rate destination must be missing from the result.
    knobs.erase (std::find_if (knobs.begin(), knobs.end(), [&gone] (auto& k) { return k.get() == &gone; }));

    // Knobs come first (cutoff, then reso), then fields (drive). Resonance is listed once,
    // although a field and a knob both target it, and under RESONANCE rather than the RESO
    // caption.
    EXPECT_EQ (collectDestinations (context),
               (Destinations { { kCutoff, "CUTOFF" }, { reso, "RESONANCE" }, { kDrive, "DRIVE" } }));
    EXPECT_EQ (destinationName (modDestinationForParamId ("osc1Level")), "OSC1 LEVEL");
    EXPECT_EQ (destinationName (modDestinationForParamId ("ampAttack")), "AMP ATK");
    EXPECT_EQ (destinationName (0), "OFF");
    EXPECT_EQ (destinationName (59), "");
}

TEST_F (ModSourcesTest, AssignmentMenuHasItsHeaderRoutingModeAndDestinations)
{
    const Destinations destinations { { kCutoff, "Cutoff" }, { kDrive, "Drive" } };
    // The header has id 0, the routing-mode item 199, then a separator, then the destinations
    // numbered from 200 in the order given.
    EXPECT_EQ (items (buildSourceAssignmentMenu ("lfo1", "LFO 1", destinations)),
               (std::vector<MenuItem> { { 0, "Assign LFO 1", true, false },
                                        { 199, "Routing mode - click destinations to set depth", false, false },
                                        { 0, "", false, true },
                                        { 200, "Cutoff", false, false },
                                        { 201, "Drive", false, false } }));

    // "off" and ids outside the table have no routing mode.
    for (const char* id : { "off", "nothing" })
        EXPECT_EQ (items (buildSourceAssignmentMenu (id, "X", destinations)),
                   (std::vector<MenuItem> { { 0, "Assign X", true, false },
                                            { 200, "Cutoff", false, false },
                                            { 201, "Drive", false, false } }))
            << id;
}

TEST_F (ModSourcesTest, AChosenDestinationGetsTheRouteAndRoutingModeStartsFromItsItem)
{
    auto& target = knob (kDrive, "Drive");
    const Destinations destinations { { kCutoff, "Cutoff" }, { kDrive, "Drive" } };

    // With two destinations only 199, 200 and 201 mean anything; 0, the values just outside that
    // range and a negative id change nothing.
    for (int ignored : { 0, 198, 202, -5 })
        handleSourceAssignmentResult (context, processor.parameters, 5, destinations, ignored);
    EXPECT_EQ (findSlotForDestination (processor, kCutoff), 0);
    EXPECT_EQ (findSlotForDestination (processor, kDrive), 0);
    EXPECT_FALSE (context.isRoutingModeOn());

    // 201 is the second destination, kDrive; the route for source 5 lands in slot 1.
    handleSourceAssignmentResult (context, processor.parameters, 5, destinations, 201);
    EXPECT_EQ (findSlotForRoute (processor, 5, kDrive), 1);
    EXPECT_EQ (findSlotForDestination (processor, kCutoff), 0);

    // 199 starts routing mode for the source and lights the wired knob.
    handleSourceAssignmentResult (context, processor.parameters, 5, destinations, 199);
    EXPECT_EQ (context.routingSource, 5);
    EXPECT_TRUE (target.isRoutingActive());
    leaveRoutingMode (context);
}

TEST_F (ModSourcesTest, AChipWithATreeButNoWiredControlOpensNoMenu)
{
    ui::widgets::SourceChip chip ("lfo1", "LFO 1");
    chip.setValueTreeState (processor.parameters);
    EXPECT_TRUE (collectDestinations (context).empty());
    // With no wired control there is nothing to list, so this key press must not open a menu.
    chip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // would crash off-screen if a menu opened
    SUCCEED();
}

TEST_F (ModSourcesTest, AChipsClickCallbackReplacesTheMenu)
{
    knob (kCutoff, "Cutoff");
    ui::widgets::SourceChip chip ("velocity", "Velocity");
    chip.setValueTreeState (processor.parameters);
    int clicks = 0;
    chip.setOnClick ([&clicks] { ++clicks; });
    // With a click callback set, space runs it once in place of the menu.
    chip.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (clicks, 1);

    EXPECT_EQ (chip.getColour(), sourceColour (1));
    // An unknown id shows accentPrimary, not the accentModRing that sourceColour gives for an
    // index with no source.
    chip.setSource ("unknown", "?", "", true);
    EXPECT_EQ (chip.getColour(), ui::Palette::colour (ui::palette_tokens::accentPrimary));
    chip.setSource ("off", "Off", "", false);
    EXPECT_EQ (chip.getColour(), sourceColour (0));
}

TEST_F (ModSourcesTest, RoutingModeCreatesAMissingRouteThenSetsASignedDepth)
{
    auto& target = knob (kCutoff);
    // Destination 0, so routing mode must leave this knob alone.
    auto& unrouted = knob (0);
    field (kDrive);
    enterRoutingMode (context, processor, 5);
    EXPECT_EQ (context.routingSource, 5);
    EXPECT_TRUE (target.isRoutingActive());
    EXPECT_EQ (target.getRoutingSource(), 5);
    EXPECT_FALSE (unrouted.isRoutingActive()) << "controls without a destination stay out";

    // Slot 1, target 1 is where the route created by the drag below ends up, so its gestures are
    // the ones counted.
    skelda::widgets::test::GestureCounter gestures (*processor.parameters.getParameter (targetDepthParamId (1, 1)));
    dragDown (target, 50.0f); // 0.01 per pixel from no route (0): -0.5
    // The route did not exist before the drag; it was created in the first slot.
    EXPECT_EQ (findSlotForRoute (processor, 5, kCutoff), 1);
    EXPECT_NEAR (units (targetDepthParamId (1, 1)), -0.5f, 1e-3f);
    EXPECT_TRUE (gestures.balanced()) << "the route's creation opens the drag's gesture";
    EXPECT_GE (gestures.begins, 1);

    // A later source takes the knobs over; 0 leaves routing mode.
    enterRoutingMode (context, processor, 1);
    EXPECT_EQ (target.getRoutingSource(), 1);
    enterRoutingMode (context, processor, 0);
    EXPECT_FALSE (target.isRoutingActive());
    EXPECT_EQ (context.routingSource, 0);
}

TEST_F (ModSourcesTest, RoutingModeMovesOnlyTheTargetUnderTheDraggedKnob)
{
    // Both routes are in slot 1 from source 5: target 1 on cutoff at 0.2 and target 2 on drive at
    // 0.3.
    route ({ { 1, 5, 1, kCutoff, 0.2f }, { 1, 5, 2, kDrive, 0.3f } });
    knob (kCutoff);
    auto& onDrive = knob (kDrive);
    enterRoutingMode (context, processor, 5);

    skelda::widgets::test::GestureCounter gestures (*processor.parameters.getParameter (targetDepthParamId (1, 2)));
    // At 0.01 per pixel, 60 pixels down takes 0.6 off 0.3, giving -0.3.
    dragDown (onDrive, 60.0f); // 0.3 - 0.6
    EXPECT_NEAR (units (targetDepthParamId (1, 2)), -0.3f, 1e-3f);
    // The other target in the same slot keeps its 0.2.
    EXPECT_NEAR (units (targetDepthParamId (1, 1)), 0.2f, 1e-4f);
    // Exactly one begin and one end: the drag is a single gesture.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    leaveRoutingMode (context);
}

TEST_F (ModSourcesTest, RoutingModeOnAFullMatrixChangesNothing)
{
    // All 8 slots and all 8 targets of each are filled with drive routes from source 1, so no
    // route for cutoff can be created.
    for (int slot = 1; slot <= 8; ++slot)
        for (int target = 1; target <= 8; ++target)
            route ({ { slot, 1, target, kDrive, 0.1f } });
    auto& target = knob (kCutoff);
    enterRoutingMode (context, processor, 5);
    dragDown (target, 40.0f);
    // The drag found no free place, so no slot gained a cutoff route.
    EXPECT_EQ (findSlotForDestination (processor, kCutoff), 0);
    leaveRoutingMode (context);
}

} // namespace
} // namespace velmora::test
