/*
 * Tests the RoutingContext that links knobs and scrub fields to matrix destinations, and the
 * indicator refresh that feeds the processor's matrix, macros and slot outputs into those knobs.
 * RoutingContextTest installs its own context as the active one for its lifetime. It owns the
 * knobs it registers, so a test can destroy one to leave a dead registry entry.
 * ModulationIndicatorTest adds a real processor with every slot source, target destination and
 * macro target destination zeroed, so only each case's own routes decide which knobs read as
 * modulated.
 */
#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "support/HeldNote.h"
#include "ui/editor/Editor.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/RoutingContext.h"

#include <functional>
#include <memory>
#include <vector>

namespace velmora::test
{
namespace
{
using namespace ui::matrix;
using skelda::widgets::Knob;
using skelda::widgets::ScrubField;

// A context of its own made active for the test, and a few knobs.
class RoutingContextTest : public skelda::widgets::test::KitTest
{
protected:
    // Made active on construction and reset to null on destruction, so the global pointer does not
    // outlive this fixture's context.
    RoutingContextTest() { RoutingContext::setActive (&context); }
    ~RoutingContextTest() override { RoutingContext::setActive (nullptr); }

    Knob& addKnob (int destination)
    {
        // Owned through unique_ptr so a test can reset one and leave its registry entry referring
        // to a destroyed control.
        knobs.push_back (std::make_unique<Knob> (skelda::widgets::KnobSize::medium, false, true));
        context.registerKnob (*knobs.back(), destination);
        return *knobs.back();
    }

    // Destinations in registry order, for checking that re-registering and pruning keep the order.
    std::vector<int> registeredDestinations() const
    {
        std::vector<int> destinations;
        for (const auto& entry : context.knobTargets)
            destinations.push_back (entry.destination);
        return destinations;
    }

    RoutingContext context;
    std::vector<std::unique_ptr<Knob>> knobs;
};

TEST_F (RoutingContextTest, SelectedSlotIsClampedAndListenersHearOnlyChanges)
{
    std::vector<int> heard;
    // Installing a listener reports the current selection at once, and the selection starts at
    // slot 1.
    context.setSlotListener ([&heard] (int slot) { heard.push_back (slot); });
    EXPECT_EQ (heard, std::vector<int> { 1 }) << "a new listener hears the current slot at once";

    struct Row
    {
        int requested, selected;
        bool heard;
    };
    // Requests clamp to 1..8, and the listener hears only real changes. 0 clamps to 1, which is
    // already selected, so nothing is heard. 12 becomes 8 and is heard, and -4 clamps to 1 from 3
    // and is heard.
    const Row rows[] { { 0, 1, false }, { 12, 8, true }, { 8, 8, false }, { 3, 3, true }, { -4, 1, true } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.requested);
        heard.clear();
        context.setSelectedSlot (row.requested);
        EXPECT_EQ (context.getSelectedSlot(), row.selected);
        EXPECT_EQ (heard, row.heard ? std::vector<int> { row.selected } : std::vector<int> {});
    }

    heard.clear();
    // With no listener, a change still updates the selection.
    context.setSlotListener (nullptr);
    context.setSelectedSlot (5);
    EXPECT_TRUE (heard.empty());
    EXPECT_EQ (context.getSelectedSlot(), 5);
}

TEST_F (RoutingContextTest, RevealLetsTheMatrixPageSelectFirstAndOpensItWithOrWithoutOne)
{
    std::vector<juce::String> calls;
    // Without a reveal handler, revealInMatrix calls openMatrix directly with the destination.
    context.openMatrix = [&calls] (int d) { calls.push_back ("open " + juce::String (d)); };

    context.revealInMatrix (7);
    EXPECT_EQ (calls, std::vector<juce::String> { "open 7" });

    calls.clear();
    // A handler that returns false is called first, and the matrix is still opened after it, in
    // that order.
    context.setRevealHandler ([&calls] (int d)
                              {
                                  calls.push_back ("reveal " + juce::String (d));
                                  return false;
                              });
    EXPECT_TRUE (calls.empty()) << "installing a handler calls nothing";
    context.revealInMatrix (9);
    EXPECT_EQ (calls, (std::vector<juce::String> { "reveal 9", "open 9" }));

    context.openMatrix = nullptr;
    context.setRevealHandler (nullptr);
    context.revealInMatrix (9); // nothing installed: nothing happens
}

TEST_F (RoutingContextTest, PruningDropsDeadAndDestinationlessEntriesInOrder)
{
    addKnob (4);
    auto& rewired = addKnob (5);
    addKnob (6);
    addKnob (0);
    addKnob (8);
    // Registering a known knob again updates its entry in place, so destination 15 keeps the
    // second position.
    context.registerKnob (rewired, 15);
    EXPECT_EQ (registeredDestinations(), (std::vector<int> { 4, 15, 6, 0, 8 })) << "wiring again changes the destination only";

    knobs[2].reset();
    // Pruning drops the destroyed knob's entry (destination 6) and the entry with destination 0,
    // and keeps the rest in order.
    pruneKnobTargetRegistry();
    EXPECT_EQ (registeredDestinations(), (std::vector<int> { 4, 15, 8 }));

    // The field registered as gone is destroyed at the end of the block, so only alive survives
    // the pruning.
    ScrubField alive (0, false);
    {
        ScrubField gone (0, false);
        context.registerScrubField (gone, 3);
        context.registerScrubField (alive, 2);
    }
    pruneScrubTargetRegistry();
    ASSERT_EQ (context.scrubTargets.size(), 1u);
    EXPECT_EQ (context.scrubTargets[0].control.get(), &alive);
}

TEST_F (RoutingContextTest, LeavingRoutingModeAndEndingADragResetEveryLiveControl)
{
    auto& first = addKnob (3);
    auto& second = addKnob (4);
    addKnob (5);
    ScrubField field (0, false);
    context.registerScrubField (field, 6);

    for (auto* knob : { &first, &second })
    {
        // Both live knobs enter routing mode and get a drag tint, so each reset below can be seen;
        // the third knob is destroyed to check that dead entries are skipped.
        knob->enterRoutingMode (2, juce::Colours::orange, [] { return 0.0f; }, [] {}, [] (float) {}, [] {});
        knob->setDragHighlight (true, juce::Colours::orange);
    }
    field.setDragHighlight (true, juce::Colours::orange);
    context.routingSource = 2;
    knobs[2].reset(); // a dead entry is skipped by both walks

    // clearDragHighlights removes the tint from knobs and scrub fields alike.
    clearDragHighlights (context);
    EXPECT_FALSE (first.isDragHighlighted());
    EXPECT_FALSE (second.isDragHighlighted());
    EXPECT_FALSE (field.isDragHighlighted());
    EXPECT_EQ (context.knobTargets.size(), 3u) << "clearing tints does not prune";

    // Leaving routing mode turns the routing source off and takes each live knob out of routing
    // mode. It also prunes, leaving only destinations 3 and 4.
    leaveRoutingMode (context);
    EXPECT_FALSE (context.isRoutingModeOn());
    EXPECT_FALSE (first.isRoutingActive());
    EXPECT_FALSE (second.isRoutingActive());
    EXPECT_EQ (registeredDestinations(), (std::vector<int> { 3, 4 }));
}

//==============================================================================
// The indicator refresh on a real processor, with the matrix and the macro
// targets seeded by each case.
class ModulationIndicatorTest : public RoutingContextTest
{
protected:
    // Zeroes what decides routing: each slot's source and target destinations, and each macro
    // target's destination; depths keep their values.
    ModulationIndicatorTest()
    {
        for (int slot = 1; slot <= 8; ++slot)
        {
            set (slotSourceParamId (slot), 0.0f);
            for (int target = 1; target <= 8; ++target)
                set (targetDestParamId (slot, target), 0.0f);
        }
        for (int macro = 1; macro <= 4; ++macro)
            for (int target = 1; target <= 8; ++target)
                set (macroTarget (macro, target, "Dest"), 0.0f);
    }

    // Builds a macro target id from the macro number, target number and a suffix such as Dest or
    // Depth.
    static juce::String macroTarget (int macro, int target, const char* suffix)
    {
        return "macro" + juce::String (macro) + "Target" + juce::String (target) + suffix;
    }

    void set (const juce::String& id, float units)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
    }

    // Sets a slot's source and one target's destination; the depth keeps whatever value it has.
    void route (int slot, int source, int target, int destination)
    {
        set (slotSourceParamId (slot), (float) source);
        set (targetDestParamId (slot, target), (float) destination);
    }

    VelmoraAudioProcessor processor;
};

TEST_F (ModulationIndicatorTest, KnobsShowTheSummedSlotAndMacroModulationOfTheirDestination)
{
    route (2, 5, 1, 1);         // slot 2 drives destination 1
    route (3, 6, 4, 2);         // slot 3 names destination 2, output 0
    route (4, 7, 1, 3);         // two slots on destination 3, clamped at the top
    route (5, 8, 2, 3);
    route (6, 0, 1, 4);         // source off: destination 4 is not routed
    // Slot 7 names destination 4 but its source stays at 0, so destination 4 remains unrouted.
    set (targetDestParamId (7, 1), 4.0f);
    set (macroTarget (1, 3, "Dest"), 5.0f); // macro 1 at 0 still marks destination 5
    set (macroTarget (1, 3, "Depth"), 0.8f);
    set (macroTarget (2, 1, "Dest"), 6.0f); // macro 2 at 0.5 x depth 0.6
    set (macroTarget (2, 1, "Depth"), 0.6f);
    set (macroTarget (3, 8, "Dest"), 7.0f); // macro 3 below the threshold
    set (macroTarget (3, 8, "Depth"), 1.0f);
    // Going by the expectations for destinations 6 and 7, first argument 1 reaches the macro-2
    // target and 2 the macro-3 target.
    processor.setMacroValue (1, 0.5f, 1);
    processor.setMacroValue (2, 0.0005f, 1);

    // Outputs are indexed from zero, so slotOutputs[1] is slot 2's output.
    std::array<float, 8> slotOutputs {};
    slotOutputs[1] = 0.4f;
    slotOutputs[2] = 0.0f;
    slotOutputs[3] = 0.9f;
    slotOutputs[4] = 0.8f;
    slotOutputs[5] = 0.7f; // the off slot's output is ignored

    struct Row
    {
        int destination;
        bool modulated;
        double live;
    };
    // Unmodulated knobs rest at 0.5. Destination 3 sums 0.9 and 0.8 and clamps to 1.0. Destination
    // 6's 0.65 is 0.5 plus half of 0.5 x 0.6.
    const Row rows[] {
        { 1, true, 0.7 }, { 2, true, 0.5 }, { 3, true, 1.0 }, { 4, false, 0.5 },
        { 5, true, 0.5 }, { 6, true, 0.65 }, { 7, true, 0.5 }, { 8, false, 0.5 },
    };
    for (const auto& row : rows)
        addKnob (row.destination);

    // Runs once with parameters looked up by id and once after bindProcessor; both passes must
    // give the same results.
    for (bool bound : { false, true })
    {
        SCOPED_TRACE (bound ? "parameters bound once" : "parameters looked up per refresh");
        if (bound)
            context.bindProcessor (processor);
        // Flipping every flag first proves that the refresh sets each flag, rather than leaving
        // the earlier value.
        for (auto& knob : knobs)
            knob->setModulated (! knob->isModulated());

        ui::refreshModulationIndicators (context, processor, slotOutputs);
        for (size_t i = 0; i < std::size (rows); ++i)
        {
            SCOPED_TRACE (rows[i].destination);
            EXPECT_EQ (knobs[i]->isModulated(), rows[i].modulated);
            EXPECT_NEAR (knobs[i]->getLiveModulation(), rows[i].live, 1.0e-4);
        }
    }
}

TEST_F (ModulationIndicatorTest, TheEnginesSnapshotFeedsTheRefreshAndRestsAfterAReset)
{
    route (1, 1, 1, 1); // velocity
    set (targetDepthParamId (1, 1), 0.5f);
    auto& knob = addKnob (1);

    // Plays a held note so the engine fills its modulation snapshot.
    playHeldNote (processor, 48, 8);

    const auto& snapshot = processor.getEngine().getModulationSnapshot();
    // Element 17 is the snapshot value this route's knob follows: its live value is the 0.5 rest
    // plus depth 0.5 times that element.
    EXPECT_GT (snapshot[17].load(), 0.1f);
    ui::refreshModulationIndicators (context, processor);
    EXPECT_TRUE (knob.isModulated());
    EXPECT_NEAR (knob.getLiveModulation(), 0.5 + 0.5 * snapshot[17].load(), 1.0e-6);

    // After the reset, elements 17 to 24 read 0, so the knob falls back to its 0.5 rest.
    processor.getEngine().reset();
    for (int element = 17; element <= 24; ++element)
        EXPECT_EQ (snapshot[(size_t) element].load(), 0.0f) << element;
    ui::refreshModulationIndicators (context, processor);
    EXPECT_NEAR (knob.getLiveModulation(), 0.5, 1.0e-6);
    processor.releaseResources();
}

// Twenty refreshes a second: a knob repaints when its ring or flag moves,
// and every knob when what the overlays are drawn from moves.
TEST_F (ModulationIndicatorTest, OnlyAMovedRingOrRoutingRepaints)
{
    route (1, 5, 1, 1);
    set (targetDepthParamId (1, 1), 0.5f);
    // Bound once, so each refresh in the steps below uses the bound parameters.
    context.bindProcessor (processor);
    auto& routed = addKnob (1);
    auto& plain = addKnob (2);
    routed.setVisible (true);
    plain.setVisible (true);
    // Both knobs are shown so their repaint requests can be counted.
    auto& routedRepaints = skelda::widgets::test::installRepaintCounter (routed);
    auto& plainRepaints = skelda::widgets::test::installRepaintCounter (plain);

    std::array<float, 8> outputs {};
    // A first refresh brings both knobs up to date, so the first step starts with nothing pending.
    ui::refreshModulationIndicators (context, processor, outputs);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool routedRepaints, plainRepaints;
    };
    // outputs[0] is slot 1's output, the source of the routed knob. A depth or macro change moves
    // what every knob's overlay is drawn from, so it repaints the plain knob too.
    const Step steps[] {
        { "nothing moved", [] {}, false, false },
        { "the routed source moved", [&] { outputs[0] = 0.3f; }, true, false },
        { "still", [] {}, false, false },
        { "a route's depth moved", [this] { set (targetDepthParamId (1, 1), -0.25f); }, true, true },
        { "a macro moved", [this] { processor.setMacroValue (3, 0.4f, 1); }, true, true },
        { "still again", [] {}, false, false },
    };
    for (const auto& step : steps)
    {
        routedRepaints.reset();
        plainRepaints.reset();
        step.change();
        ui::refreshModulationIndicators (context, processor, outputs);
        EXPECT_EQ (routedRepaints.count() > 0, step.routedRepaints) << step.what;
        EXPECT_EQ (plainRepaints.count() > 0, step.plainRepaints) << step.what;
    }
}

} // namespace
} // namespace velmora::test
