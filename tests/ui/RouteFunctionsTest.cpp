/*
 * Exercises the matrix route helpers against a real processor: assignRoute, the slot and target
 * finders, clearRoutesToDestination and the two parameter writers. Each test seeds all 8 slots and
 * their 8 targets through the fixture, which converts plain units to normalised host values. It
 * then reads the results back as choice indices, or as depths in units. Gesture counters on single
 * parameters check that writes come as begin/end pairs, and that refused or unchanged writes start
 * none.
 */
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/RouteFunctions.h"

#include <vector>

namespace velmora::test
{
namespace
{
using namespace ui::matrix;
using skelda::widgets::test::GestureCounter;

// A route target as seeded: its number in the slot, destination and depth.
struct TargetSeed
{
    int target;
    int destination;
    float depth;
};

// A slot as seeded: its number, its source choice index and the targets to write; an empty target
// list leaves all its targets as seed cleared them.
struct SlotSeed
{
    int slot;
    int source;
    std::vector<TargetSeed> targets;
};

// Every test sets the whole matrix itself: the defaults already route
// velocity to the amplifier.
class RouteFunctionsTest : public skelda::widgets::test::KitTest
{
protected:
    RouteFunctionsTest() { clearMatrix(); }

    // Converts a value in the parameter's own units to the 0..1 range before writing it. An
    // unknown id fails the assertion, which in a void helper ends only this call, not the test.
    void setRaw (const juce::String& id, float units)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
    }

    // Zeroes the source of each of the 8 slots and the destination and depth of each of their 8
    // targets.
    void clearMatrix()
    {
        for (int slot = 1; slot <= 8; ++slot)
        {
            setRaw (slotSourceParamId (slot), 0.0f);
            for (int target = 1; target <= 8; ++target)
            {
                setRaw (targetDestParamId (slot, target), 0.0f);
                setRaw (targetDepthParamId (slot, target), 0.0f);
            }
        }
    }

    // Clears first so no row of a table test inherits the previous row's routes, then writes each
    // listed slot's source and targets; slots not listed stay at source 0.
    void seed (const std::vector<SlotSeed>& slots)
    {
        clearMatrix();
        for (const auto& slot : slots)
        {
            setRaw (slotSourceParamId (slot.slot), (float) slot.source);
            for (const auto& target : slot.targets)
            {
                setRaw (targetDestParamId (slot.slot, target.target), (float) target.destination);
                setRaw (targetDepthParamId (slot.slot, target.target), target.depth);
            }
        }
    }

    // Read-backs: source and destination as choice indices, depth in units.
    int source (int slot) { return choiceIndex (processor.parameters, slotSourceParamId (slot)); }
    int destination (int slot, int target) { return choiceIndex (processor.parameters, targetDestParamId (slot, target)); }
    float depth (int slot, int target) { return parameterValueInUnits (processor, targetDepthParamId (slot, target)); }

    // Normalised values of every processor parameter in order, so a refused call can be shown to
    // have written nothing at all.
    std::vector<float> allParameterValues()
    {
        std::vector<float> values;
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    VelmoraAudioProcessor processor;
};

// Eight targets of a slot, all in use, on destinations first..first+7.
std::vector<TargetSeed> fullTargets (int first)
{
    // For example fullTargets (20) fills targets 1 to 8 with destinations 20 to 27, each at depth
    // 0.2.
    std::vector<TargetSeed> targets;
    for (int t = 1; t <= 8; ++t)
        targets.push_back ({ t, first + t - 1, 0.2f });
    return targets;
}

TEST_F (RouteFunctionsTest, AssignRouteReusesTheSourcesSlotThenTakesTheFirstFreeOne)
{
    // lfo is the source being routed and b its destination; a only occupies targets in the seeded
    // matrices.
    constexpr int lfo = 5, a = 10, b = 11;
    struct Row
    {
        const char* what;
        std::vector<SlotSeed> matrix;
        int slot, target; // where the route must end up
        float depth;
    };
    // Each row traces the search order. In the fourth, slot 1 has lfo but targets 1 to 8 are
    // taken, and slot 2 carries source 3. So slot 3, the first with its source off, gets target 1
    // at the 0.35 default depth.
    const std::vector<Row> rows {
        { "empty matrix: slot 1, target 1", {}, 1, 1, 0.35f },
        { "the source's slot gets its next free target", { { 1, lfo, { { 1, a, 0.5f } } } }, 1, 2, 0.35f },
        { "the first slot with the source and a free target wins over a later existing route",
          { { 2, lfo, { { 1, a, 0.5f } } }, { 4, lfo, { { 1, b, 0.6f } } } }, 2, 2, 0.35f },
        { "a source slot with every target used is passed over for a free slot",
          { { 1, lfo, fullTargets (20) }, { 2, 3, { { 1, b, 0.5f } } } }, 3, 1, 0.35f },
        { "a slot of another source is not reused", { { 1, 3, { { 2, 0, 0.0f } } } }, 2, 1, 0.35f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        seed (row.matrix);
        // findSlotForRoute must then find the route in the same slot it was written to.
        ASSERT_TRUE (assignRoute (processor, lfo, b));
        EXPECT_EQ (source (row.slot), lfo);
        EXPECT_EQ (destination (row.slot, row.target), b);
        EXPECT_NEAR (depth (row.slot, row.target), row.depth, 1.0e-4f);
        EXPECT_EQ (findSlotForRoute (processor, lfo, b), row.slot);
    }
}

TEST_F (RouteFunctionsTest, AFreeSlotGetsOnlyItsSourceAndFirstTarget)
{
    // Targets left behind by earlier edits come back under the new source.
    seed ({ { 1, 0, { { 1, 40, 0.7f }, { 2, 30, 0.2f } } } });
    // Slot 1's source is off, so it is taken as free although targets are set. Target 1 is
    // overwritten (40 at 0.7 becomes 10 at 0.35), while target 2 keeps 30 at 0.2.
    ASSERT_TRUE (assignRoute (processor, 5, 10));
    EXPECT_EQ (source (1), 5);
    EXPECT_EQ (destination (1, 1), 10);
    EXPECT_NEAR (depth (1, 1), 0.35f, 1.0e-4f);
    EXPECT_EQ (destination (1, 2), 30);
    EXPECT_NEAR (depth (1, 2), 0.2f, 1.0e-4f);
}

TEST_F (RouteFunctionsTest, ReassigningRaisesOnlyASilentRoutesDepth)
{
    struct Row
    {
        float before, after;
    };
    // Depths of magnitude up to 0.0009 count as silent and are raised to the 0.35 default; -0.5,
    // 0.002 and 0.8 are kept as they are, sign included.
    const Row rows[] { { 0.0f, 0.35f }, { 0.0005f, 0.35f }, { -0.0009f, 0.35f }, { -0.5f, -0.5f }, { 0.002f, 0.002f }, { 0.8f, 0.8f } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.before);
        // The route sits on target 2, behind another destination on target 1.
        seed ({ { 3, 5, { { 1, 40, 0.0f }, { 2, 10, row.before } } } });
        ASSERT_TRUE (assignRoute (processor, 5, 10));
        EXPECT_NEAR (depth (3, 2), row.after, 1.0e-4f);
        EXPECT_EQ (depth (3, 1), 0.0f) << "the other target keeps its depth";
        // Targets 1 and 2 remain the only used ones: the existing route on target 2 was updated in
        // place rather than duplicated onto target 3.
        EXPECT_EQ (findEmptyTargetInSlot (processor, 3), 3) << "no target was added";
    }
}

TEST_F (RouteFunctionsTest, AFullMatrixRefusesAndChangesNothing)
{
    // Slot 1 holds source 5 with every target full; slots 2 to 8 hold source 3, or 6 for slot 5,
    // so no slot has source 5 with room and none is free.
    std::vector<SlotSeed> matrix { { 1, 5, fullTargets (20) } };
    for (int slot = 2; slot <= 8; ++slot)
        matrix.push_back ({ slot, slot == 5 ? 6 : 3, { { 1, slot, 0.1f } } });
    seed (matrix);

    const auto before = allParameterValues();
    GestureCounter gestures (*processor.parameters.getParameter (slotSourceParamId (2)));
    EXPECT_FALSE (assignRoute (processor, 5, 10));
    EXPECT_EQ (allParameterValues(), before);
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (RouteFunctionsTest, FindersScanInOrderAndOnlyTheSlotFindersLookAtSources)
{
    seed ({ { 1, 0, { { 1, 10, 0.5f } } },
            { 2, 4, { { 1, 12, 0.1f }, { 3, 10, 0.4f } } },
            { 5, 6, { { 2, 10, 0.9f } } } });

    // The slot finders skip a slot whose source is off, while findTargetInSlot and
    // findEmptyTargetInSlot look only at the slot's targets.
    EXPECT_EQ (findSlotForDestination (processor, 10), 2) << "slot 1's source is off";
    EXPECT_EQ (findTargetInSlot (processor, 1, 10), 1) << "the target finder ignores the source";
    EXPECT_EQ (findTargetInSlot (processor, 2, 10), 3);
    EXPECT_EQ (findEmptyTargetInSlot (processor, 2), 2);
    EXPECT_EQ (findSlotForRoute (processor, 6, 10), 5);
    // 0 means no match: slot 5 routes only destination 10, and the route to 12 in slot 2 belongs
    // to source 4.
    EXPECT_EQ (findSlotForRoute (processor, 6, 12), 0);
    EXPECT_EQ (findSlotForDestination (processor, 33), 0);

    // The depth parameter comes from slot 2 target 3, the first routed match, not from slot 5's
    // later route to 10.
    auto* depthParameter = routeDepthParameter (processor, 10);
    ASSERT_NE (depthParameter, nullptr);
    EXPECT_EQ (depthParameter->getParameterID(), targetDepthParamId (2, 3));
    EXPECT_EQ (routeDepthParameter (processor, 33), nullptr);

    seed ({ { 1, 5, fullTargets (1) } });
    EXPECT_EQ (findEmptyTargetInSlot (processor, 1), 0);
    // Destination 0 is off, so it matches nothing even though slot 1 has a source.
    EXPECT_EQ (findSlotForDestination (processor, 0), 0) << "no slot routes 'off'";

    // choiceIndex gives -1 both for an unknown id and for a parameter that is not a choice.
    EXPECT_EQ (choiceIndex (processor.parameters, "noSuchParameter"), -1);
    EXPECT_EQ (choiceIndex (processor.parameters, targetDepthParamId (1, 1)), -1) << "not a choice";
    EXPECT_EQ (findTargetInSlot (processor, 9, 10), 0) << "a slot without parameters matches nothing";
}

TEST_F (RouteFunctionsTest, ClearingADestinationKeepsTheSlotsAndTheirOtherRoutes)
{
    seed ({ { 1, 5, { { 1, 10, 0.5f }, { 2, 12, 0.3f } } }, { 4, 2, { { 3, 10, -0.4f } } } });
    // Every target routed to 10 is reset to destination 0 and depth 0, whatever its slot or
    // source; nothing else in those slots changes.
    clearRoutesToDestination (processor, 10);

    EXPECT_EQ (findSlotForDestination (processor, 10), 0);
    for (auto [slot, target] : { std::pair { 1, 1 }, std::pair { 4, 3 } })
    {
        EXPECT_EQ (destination (slot, target), 0);
        EXPECT_EQ (depth (slot, target), 0.0f);
    }
    EXPECT_EQ (source (1), 5);
    EXPECT_EQ (source (4), 2);
    EXPECT_EQ (destination (1, 2), 12);
    EXPECT_NEAR (depth (1, 2), 0.3f, 1.0e-4f);
}

TEST_F (RouteFunctionsTest, ParameterWritesAreOneGestureEachAndChoicesSkipNoChanges)
{
    const auto sourceId = slotSourceParamId (2), depthId = targetDepthParamId (2, 1);
    GestureCounter sourceGestures (*processor.parameters.getParameter (sourceId));
    GestureCounter depthGestures (*processor.parameters.getParameter (depthId));

    // The fixture cleared slot 2's source to index 0, so writing 0 is skipped without a gesture.
    ui::setChoiceParameterIndex (processor.parameters, sourceId, 0);
    EXPECT_EQ (sourceGestures.begins, 0) << "already at that index";

    ui::setChoiceParameterIndex (processor.parameters, sourceId, 7);
    EXPECT_EQ (source (2), 7);
    EXPECT_EQ (sourceGestures.begins, 1);
    EXPECT_TRUE (sourceGestures.balanced());
    EXPECT_EQ (sourceGestures.changesOutsideGesture, 0);

    struct Row
    {
        float value, stored;
    };
    // Depth writes clamp to the parameter's range, so 3 is stored as 1 and -7 as -1; writing 0.25
    // a second time still opens a gesture.
    const Row rows[] { { 0.25f, 0.25f }, { 0.25f, 0.25f }, { 3.0f, 1.0f }, { -7.0f, -1.0f } };
    int expectedGestures = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        ui::setParameterFromUnits (processor.parameters, depthId, row.value);
        EXPECT_NEAR (depth (2, 1), row.stored, 1.0e-5f);
        EXPECT_EQ (depthGestures.begins, ++expectedGestures) << "a gesture even when the value stays";
        EXPECT_TRUE (depthGestures.balanced());
    }
    EXPECT_EQ (depthGestures.changesOutsideGesture, 0);

    // Missing parameters are skipped.
    ui::setChoiceParameterIndex (processor.parameters, "noSuchParameter", 1);
    ui::setParameterFromUnits (processor.parameters, "noSuchParameter", 1.0f);
    // A missing parameter reads as 0 in units rather than failing.
    EXPECT_EQ (parameterValueInUnits (processor, "noSuchParameter"), 0.0f);
}

} // namespace
} // namespace velmora::test
