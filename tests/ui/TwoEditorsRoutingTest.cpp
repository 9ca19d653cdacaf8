// Two instances open at once in one host, each with its own editor: the
// modulation routing of one window never reaches into the other, and
// closing one leaves the other working.

#include "support/EditorFixture.h"
#include "support/MatrixIndices.h"

#include "kit/Knob.h"
#include "kit/ModulationHooks.h"
#include "kit/QueuedXEvents.h"
#include "kit/ScrubField.h"
#include "kit/support/MouseEvents.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/RouteFunctions.h"

#include <set>

namespace velmora::test
{
namespace
{
using skelda::widgets::Knob;

// A is the base fixture's `editor` on `processor`, B is `second` on `otherProcessor`; both are
// open together from construction until a test or the destructor resets `second`.
class TwoEditorsTest : public EditorTest
{
protected:
    TwoEditorsTest()
    {
        // Both processors start with no route source and no macro target, so any modulation mark
        // seen later comes only from what the test itself assigns.
        for (auto* p : { &processor, &otherProcessor })
            clearRouting (*p);
        openEditor(); // A, on `processor`
        second = std::make_unique<ui::Editor> (otherProcessor); // B, opened while A is open
    }

    // B is destroyed in the destructor body, so it is gone before `otherProcessor` and before the
    // base fixture tears down A; a test that already reset `second` leaves this a no-op.
    ~TwoEditorsTest() override { second.reset(); }

    ui::Editor& first() { return *editor; }

    static void setUnits (VelmoraAudioProcessor& p, const juce::String& id, float units)
    {
        // The value is given in the parameter's own units and converted to the 0..1 range before
        // it is set; a failing ASSERT_NE here returns only from setUnits, not from the calling
        // test.
        auto* parameter = p.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
    }

    // No slot with a source, no macro target on a destination.
    static void clearRouting (VelmoraAudioProcessor& p)
    {
        using namespace ui::matrix;
        // Slots are numbered from 1 to kNumRouteSlots inclusive; a source of 0 units is what
        // counts here as no source.
        for (int slot = 1; slot <= kNumRouteSlots; ++slot)
            setUnits (p, slotSourceParamId (slot), 0.0f);
        // Four macros with eight targets each, every target's destination set to 0.
        for (int macro = 1; macro <= 4; ++macro)
            for (int target = 1; target <= 8; ++target)
                setUnits (p, "macro" + juce::String (macro) + "Target" + juce::String (target) + "Dest", 0.0f);
    }

    // Every live knob of the editor's own registry.
    static std::vector<Knob*> knobsOf (ui::Editor& e)
    {
        std::vector<Knob*> knobs;
        // Entries whose control is null or is not a Knob, such as other control types in the
        // registry, give a null cast and are skipped.
        for (const auto& entry : e.getRoutingContext().knobTargets)
            if (auto* knob = dynamic_cast<Knob*> (entry.control.get()))
                knobs.push_back (knob);
        return knobs;
    }

    static Knob& knobFor (ui::Editor& e, int destination)
    {
        for (const auto& entry : e.getRoutingContext().knobTargets)
            if (auto* knob = dynamic_cast<Knob*> (entry.control.get()); knob != nullptr && entry.destination == destination)
                return *knob;
        // Throwing fails the calling test instead of handing back a reference to nothing when the
        // editor has no knob for that destination.
        throw std::runtime_error ("no knob for the destination");
    }

    static ui::widgets::SourceChip& lfoChipOf (ui::Editor& e)
    {
        auto& footer = e.getFooter();
        // The chip is found by its source id, not by its position in the footer.
        for (int i = 0; i < ui::widgets::StatusFooter::numSourceChips; ++i)
            if (footer.getSourceChip (i).getSourceId() == "lfo1")
                return footer.getSourceChip (i);
        throw std::runtime_error ("no LFO 1 chip");
    }

    static int countTinted (ui::Editor& e)
    {
        int tinted = 0;
        // A knob counts as tinted while its drag highlight is on, which the drag test expects for
        // every knob of the dragging window.
        for (auto* knob : knobsOf (e))
            tinted += knob->isDragHighlighted() ? 1 : 0;
        return tinted;
    }

    // Both editors' 20 Hz timers get a few ticks, for the checks that a mark
    // does NOT show: a fixed time on purpose.
    static void letTimersRun() { pump (200); }

    VelmoraAudioProcessor otherProcessor;
    std::unique_ptr<ui::Editor> second;
};

TEST_F (TwoEditorsTest, EachEditorsTimerMarksItsOwnKnobsFromItsOwnProcessor)
{
    ASSERT_FALSE (knobsOf (first()).empty());
    ASSERT_FALSE (knobsOf (*second).empty());

    // The timers tick before the first check, so a missing mark is not just a timer that has not
    // run yet.
    letTimersRun();
    EXPECT_FALSE (knobFor (first(), kCutoff).isModulated());
    EXPECT_FALSE (knobFor (*second, kCutoff).isModulated());

    // The route goes into A's processor only; B is then checked after a fixed pump, since waiting
    // for a mark that must never appear has no end condition.
    ASSERT_TRUE (ui::matrix::assignRoute (processor, kLfo1, kCutoff));
    EXPECT_TRUE (pumpUntil ([&] { return knobFor (first(), kCutoff).isModulated(); })) << "A's route shows in A";
    letTimersRun();
    EXPECT_FALSE (knobFor (*second, kCutoff).isModulated()) << "and nowhere else";

    // With B closed, clearing A's routing must remove A's mark, which only happens if A's timer
    // still runs.
    second.reset();
    clearRouting (processor);
    EXPECT_TRUE (pumpUntil ([&] { return ! knobFor (first(), kCutoff).isModulated(); }))
        << "A keeps refreshing once B is closed";
}

TEST_F (TwoEditorsTest, RevealInMatrixSwitchesTheWindowOfTheControl)
{
    // The menu result is applied directly, as if "Reveal in matrix" were picked from the knob's
    // menu.
    knobFor (first(), kCutoff).handleMenuResult (skelda::widgets::modulation::menu_ids::revealInMatrix);
    EXPECT_EQ (first().getActivePage(), ui::MainPage::matrix);
    EXPECT_EQ (second->getActivePage(), ui::MainPage::sound);

    knobFor (*second, kCutoff).handleMenuResult (skelda::widgets::modulation::menu_ids::revealInMatrix);
    EXPECT_EQ (second->getActivePage(), ui::MainPage::matrix);
}

TEST_F (TwoEditorsTest, AChipsDragTintsOnlyTheControlsOfItsWindow)
{
    // Press then drag starts a chip drag; without a release the drag stays in progress, so the
    // tint can be counted mid-drag.
    const auto dragChip = [] (ui::Editor& e, bool release)
    {
        skelda::widgets::test::SyntheticMouse mouse (lfoChipOf (e));
        mouse.down ({ 10.0f, 10.0f });
        mouse.drag ({ 30.0f, 12.0f });
        if (release)
            mouse.up ({ 30.0f, 12.0f });
    };

    dragChip (first(), false);
    EXPECT_EQ (countTinted (first()), (int) knobsOf (first()).size());
    EXPECT_EQ (countTinted (*second), 0);
    // A new synthetic mouse on the same chip releases the drag, and every tint in A must clear.
    skelda::widgets::test::SyntheticMouse (lfoChipOf (first())).up ({ 30.0f, 12.0f });
    EXPECT_EQ (countTinted (first()), 0);

    second.reset();
    dragChip (first(), false);
    EXPECT_EQ (countTinted (first()), (int) knobsOf (first()).size()) << "A's chips still tint once B is closed";
}

TEST_F (TwoEditorsTest, RoutingModeFromAChipRoutesTheKnobsOfItsWindowOnly)
{
    // What the chip's menu does with its "Routing mode" item: the chip's own window is the one routed.
    auto& context = ui::matrix::RoutingContext::forComponent (lfoChipOf (first()));
    // The context is the one of the window holding the chip, so the destinations collected are
    // A's.
    const auto destinations = ui::matrix::collectDestinations (context);
    ui::matrix::handleSourceAssignmentResult (context, processor.parameters, kLfo1, destinations,
                                              ui::matrix::kRoutingModeMenuItem);

    EXPECT_TRUE (first().getRoutingContext().isRoutingModeOn());
    EXPECT_TRUE (knobFor (first(), kCutoff).isRoutingActive());
    EXPECT_FALSE (second->getRoutingContext().isRoutingModeOn());
    for (auto* knob : knobsOf (*second))
        EXPECT_FALSE (knob->isRoutingActive());

    // Escape in A leaves A's routing mode.
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_FALSE (first().getRoutingContext().isRoutingModeOn());
    EXPECT_FALSE (knobFor (first(), kCutoff).isRoutingActive());
}

TEST_F (TwoEditorsTest, AChipsMenuListsTheControlsOfItsWindowAfterTheOtherCloses)
{
    second.reset();
    const auto destinations = ui::matrix::collectDestinations (ui::matrix::RoutingContext::forComponent (lfoChipOf (first())));
    // A set keeps each destination once, even when a knob and a scrub field are both wired to it.
    std::set<int> wired;
    for (const auto* registry : { &first().getRoutingContext().knobTargets, &first().getRoutingContext().scrubTargets })
        for (const auto& entry : *registry)
            if (entry.control != nullptr && entry.destination > 0)
                wired.insert (entry.destination);
    EXPECT_EQ (destinations.size(), wired.size());
    // Without this, two empty lists would pass the size comparison.
    EXPECT_FALSE (destinations.empty());
}

#if JUCE_LINUX || JUCE_BSD
// The instances share one display: its queued events stay watched until the
// last editor closes, whichever closes first.
TEST_F (TwoEditorsTest, QueuedXEventsStayWatchedUntilTheLastEditorCloses)
{
    using skelda::widgets::QueuedXEventsWatcher;
    EXPECT_TRUE (QueuedXEventsWatcher::isWatching());
    // Closing A first must not stop the watching that B still needs.
    closeEditor();
    EXPECT_TRUE (QueuedXEventsWatcher::isWatching()) << "the second editor is still open";
    second.reset();
    EXPECT_FALSE (QueuedXEventsWatcher::isWatching());
    // Watching starts again when an editor opens after all were closed.
    openEditor();
    EXPECT_TRUE (QueuedXEventsWatcher::isWatching()) << "an editor opened again";
}
#endif

} // namespace
} // namespace velmora::test
