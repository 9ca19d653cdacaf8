/*
 * Turns the modulation routes' source values into amounts per destination, absolute overrides and
 * per-slot sums for the editor. evaluateModulationRoutes does all of this straight from the route
 * table. CompiledRoutes::compile instead packs the table once into routes and targets, with
 * "down"'s sign and each destination's scale folded into the depths, and splits the routes into
 * held ones (plain, with a source that changes only between chunks) and moving ones.
 * evaluateHeldRoutes runs the held routes into their own sums, and addMovingRoutes adds the moving
 * ones on top, through runRoutes or, when compileColumns succeeded, as dense columns of depths.
 * applyCloneRule then makes oscillator 2 follow oscillator 1.
 */
#include "dsp/ModulationMatrix.h"

#include <cstring>
#include <utility>

namespace velmora::dsp
{

namespace
{
// Sources whose values swing both ways; the shaping below treats every other source as 0..1,
// stretching it with 2v - 1 for "bidir".
bool isBipolar (int source) noexcept
{
    return source == modsource::lfo1 || source == modsource::noteRandom || source == modsource::smoothRandom
           || source == modsource::beatPhase;
}

// Sources that change only between chunks: at a note start or once per chunk.
bool holdsThroughChunk (int source) noexcept
{
    return source == modsource::velocity || source == modsource::key || source == modsource::noteRandom
           || (source >= modsource::macro1 && source <= modsource::macro4);
}

// The test-free form of a route's value (see routeValue below). Each form
// rounds as the tested one does: 2v - 1 and v * 1 - 0 alike, and v * 0.5 +
// 0.5 as (v + 1) * 0.5, since halving is exact; an unknown source's 0 * v
// gives the 0 it reads, made -1 by "bidir".
CompiledRoutes::MovingValue movingValueOf (const CompiledRoutes::Route& route) noexcept
{
    // The defaults are the identity: v * 1 + -0.0 is v exactly, a negative zero included (adding
    // +0.0 would turn -0 into +0), and shaped * (|shaped| * 0 + 1) is shaped for any finite value.
    CompiledRoutes::MovingValue m { route.sourceIndex, 1.0f, -0.0f, 0.0f, 1.0f, route.slot, route.depthSum, 0 };
    const bool bidir = route.mode == modmode::bidir;
    if (route.sourceIndex < 0)
    {
        // An unknown source reads sources[0] times 0, so for a finite sources[0] the value is the
        // offset alone: 0, or -1 for "bidir", as routeValue gives.
        m.sourceIndex = 0;
        m.scale = 0.0f;
        m.offset = bidir ? -1.0f : 0.0f;
    }
    else if (bidir && ! route.bipolar)
    {
        // A unipolar 0.25 becomes 0.25 * 2 - 1 = -0.5, the same bits as 2 * 0.25 - 1.
        m.scale = 2.0f;
        m.offset = -1.0f;
    }
    else if (! bidir && route.bipolar)
    {
        // A bipolar 0.6 becomes 0.6 * 0.5 + 0.5 = 0.8, the same as (0.6 + 1) * 0.5.
        m.scale = 0.5f;
        m.offset = 0.5f;
    }
    if (route.signedSquare)
    {
        // With squared 1 and unsquared 0 the final product is shaped * |shaped|: -0.5 becomes
        // -0.25, keeping its sign.
        m.squared = 1.0f;
        m.unsquared = 0.0f;
    }
    return m;
}
} // namespace

void evaluateModulationRoutes (const std::array<ModulationRoute, numModulationRoutes>& routes,
                               const std::array<float, modsource::count>& sources,
                               ModulationSums& sums,
                               AbsoluteOverrides& overrides,
                               std::array<float, numMatrixSlots>& slotSums) noexcept
{
    // Every output starts empty on each call, so a route switched off leaves nothing from the last
    // evaluation.
    sums.clear();
    overrides.clear();
    slotSums.fill (0.0f);

    for (size_t r = 0; r < routes.size(); ++r)
    {
        const auto& route = routes[r];
        if (route.source == modsource::off)
            continue;

        // A source the table does not know reads as 0.
        const bool known = route.source > modsource::off && route.source < modsource::count;
        float value = known ? sources[(size_t) route.source] : 0.0f;
        // A mode outside up..absolute is treated as "up".
        const int mode = route.mode >= modmode::up && route.mode <= modmode::absolute ? route.mode : modmode::up;

        // "bidir" swings a unipolar source both ways; the other modes fold a
        // bipolar source into 0..1.
        if (mode == modmode::bidir)
        {
            if (! isBipolar (route.source))
                value = 2.0f * value - 1.0f;
        }
        else if (isBipolar (route.source))
        {
            // A bipolar -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
            value = (value + 1.0f) * 0.5f;
        }

        if (route.curve == 1)
            value *= std::abs (value); // signed square

        float slotSum = 0.0f;
        for (const auto& target : route.targets)
        {
            // A target that is off or has no depth adds nothing, not even to the slot sum.
            if (target.destination == moddest::off || target.depth == 0.0f)
                continue;

            float amount = value * target.depth;
            if (mode == modmode::absolute)
            {
                // An absolute route's slot sum counts the value itself; when overrides.set refuses
                // the destination, the target falls through and also adds value * depth as "up"
                // would.
                slotSum += value;
                if (overrides.set (target.destination, value))
                    continue;
            }
            else if (mode == modmode::down)
            {
                amount = -amount;
            }

            slotSum += amount;
            // sums.add gets the signed depth, negative for "down", alongside the shaped value.
            sums.add (target.destination, amount, value, mode == modmode::down ? -target.depth : target.depth);
        }

        // Only the first numMatrixSlots routes have a slot to show.
        if (r < (size_t) numMatrixSlots)
            slotSums[r] = slotSum;
    }
}

void CompiledRoutes::compile (const std::array<ModulationRoute, numModulationRoutes>& from) noexcept
{
    // An unchanged table skips the work, so compile can be called every block for the cost of one
    // comparison.
    if (hasCompiled && from == compiledFrom)
        return;
    compiledFrom = from;
    hasCompiled = true;

    // The arrays are reused; only entries below the new counts are ever read.
    numRoutes = numHeld = numMoving = 0;
    sourceRead.fill (false);
    int numTargets = 0;
    for (size_t r = 0; r < from.size(); ++r)
    {
        const auto& route = from[r];
        if (route.source == modsource::off)
            continue;

        const bool known = route.source > modsource::off && route.source < modsource::count;
        // Compiled routes are packed without gaps; slot keeps the table row for the slot sums.
        auto& compiled = routes[(size_t) numRoutes++];
        compiled.slot = (int) r;
        compiled.sourceIndex = known ? route.source : -1;
        if (known)
            sourceRead[(size_t) route.source] = true;
        compiled.mode = route.mode >= modmode::up && route.mode <= modmode::absolute ? route.mode : modmode::up;
        compiled.bipolar = isBipolar (route.source);
        compiled.signedSquare = route.curve == 1;
        compiled.firstTarget = numTargets;
        compiled.depthSum = 0.0f;
        compiled.plain = compiled.mode != modmode::absolute;

        // value * -depth is exactly -(value * depth): a "down" route's sign goes into its depths.
        const bool down = compiled.mode == modmode::down;
        for (const auto& target : route.targets)
        {
            if (target.destination == moddest::off || target.depth == 0.0f)
                continue;
            const bool valid = isDestination (target.destination);
            const bool isAmp = target.destination == moddest::amp;
            // The lookup stays in range for an invalid destination; its scale of 0 and false flags
            // keep such a target from adding to any amount.
            const auto& spec = kDestinationSpecs[valid ? (size_t) target.destination : 0];
            const float depth = down ? -target.depth : target.depth;
            const float scale = valid ? spec.scale : 0.0f;
            // scaledDepth is worked out here, so a plain route costs one product per target when
            // it runs.
            targets[(size_t) numTargets++] = { target.destination, depth, scale, depth * scale, isAmp, valid,
                                               valid && spec.acceptsOverride };
            compiled.depthSum += depth;
            // A plain route is not absolute and has no amp or invalid target: it only adds
            // amounts.
            if (isAmp || ! valid)
                compiled.plain = false;
        }
        compiled.numTargets = numTargets - compiled.firstTarget;
        // A plain route from velocity, key, note random or a macro is evaluated once per chunk;
        // any other route is evaluated every time the moving routes run.
        compiled.held = compiled.plain && holdsThroughChunk (route.source);
        if (compiled.held)
            heldRoutes[(size_t) numHeld++] = numRoutes - 1;
        else
            movingRoutes[(size_t) numMoving++] = numRoutes - 1;
    }
    compileColumns();
}

void CompiledRoutes::compileColumns() noexcept
{
    // Stays false until the end, so every early return leaves the moving routes on the route loop.
    movingAsColumns = false;
    alignas (16) std::array<std::array<float, moddest::paddedCount>, numModulationRoutes> columns;
    std::array<int, numModulationRoutes> firstGroups;
    columnSpan = 0;
    for (int i = 0; i < numMoving; ++i)
    {
        const auto& route = routes[(size_t) movingRoutes[(size_t) i]];
        // A single moving route that is not plain sends every moving route through runRoutes.
        if (! route.plain)
            return;

        // A column has one place per destination: a route reaching one twice keeps the route loop.
        auto& column = columns[(size_t) i];
        column.fill (0.0f);
        std::array<bool, moddest::count> reached {};
        // Destinations are grouped in fours. Destinations 5 and 13 give groups 1 and 3, so
        // firstGroup 1, endGroup 4 and a span of 3.
        int firstGroup = moddest::numGroups, endGroup = 0;
        for (int t = route.firstTarget; t < route.firstTarget + route.numTargets; ++t)
        {
            const auto& target = targets[(size_t) t];
            if (reached[(size_t) target.destination])
                return;
            reached[(size_t) target.destination] = true;
            column[(size_t) target.destination] = target.scaledDepth;
            firstGroup = std::min (firstGroup, target.destination / 4);
            endGroup = std::max (endGroup, target.destination / 4 + 1);
        }
        firstGroups[(size_t) i] = firstGroup;
        // Every column is copied at the widest span, so one adder with a fixed span serves all
        // moving routes.
        columnSpan = std::max (columnSpan, endGroup - firstGroup);
        movingValues[(size_t) i] = movingValueOf (route);
    }

    // Columns narrower than the widest start early enough to end in the amounts.
    for (int i = 0; i < numMoving; ++i)
    {
        // Pulls a column back so its window ends within the amounts: were numGroups 10 and the
        // span 3, a route starting in group 9 would start in group 7, with depths of 0 in groups 7
        // and 8.
        const int firstGroup = std::min (firstGroups[(size_t) i], moddest::numGroups - columnSpan);
        movingValues[(size_t) i].firstAmount = 4 * firstGroup;
        // Columns lie back to back, columnSpan groups each, and addColumns steps through them with
        // a stride of Span.
        std::memcpy (&columnDepths[(size_t) (i * columnSpan)], columns[(size_t) i].data() + 4 * firstGroup,
                     (size_t) columnSpan * sizeof (FloatLanes));
    }
    movingAsColumns = true;
}

namespace
{
// A route's source value after its mode and curve.
float routeValue (const CompiledRoutes::Route& route, const std::array<float, modsource::count>& sources) noexcept
{
    // The same shaping as evaluateModulationRoutes, read from the compiled mode and flags.
    float value = route.sourceIndex >= 0 ? sources[(size_t) route.sourceIndex] : 0.0f;

    if (route.mode == modmode::bidir)
    {
        if (! route.bipolar)
            value = 2.0f * value - 1.0f;
    }
    else if (route.bipolar)
    {
        value = (value + 1.0f) * 0.5f;
    }

    if (route.signedSquare)
        value *= std::abs (value);
    return value;
}

// The moving routes as columns (see CompiledRoutes), route after route; with
// the span fixed, each column's groups are added in unrolled steps.
// A moving route's value from its source, in the test-free form.
float movingValue (const CompiledRoutes::MovingValue& m, const std::array<float, modsource::count>& sources) noexcept
{
    const float shaped = sources[(size_t) m.sourceIndex] * m.scale + m.offset;
    // The curve lives in squared and unsquared, so one formula serves both curves without a
    // branch.
    return shaped * (std::abs (shaped) * m.squared + m.unsquared);
}

template <int Span>
void addColumns (const CompiledRoutes& compiled, const std::array<float, modsource::count>& sources, ModulationSums& sums) noexcept
{
    const FloatLanes* depths = compiled.columnDepths.data();
    // Span equals compiled.columnSpan (columnAdders is indexed by it), so the inner loop has a
    // fixed trip count.
    for (int i = 0; i < compiled.numMoving; ++i, depths += Span)
    {
        const auto& m = compiled.movingValues[(size_t) i];
        const FloatLanes values = floatlanes::splat (movingValue (m, sources));
        float* amounts = sums.amount.data() + m.firstAmount;
        for (int g = 0; g < Span; ++g)
        {
            FloatLanes sum;
            // memcpy moves four floats at a time without any alignment required of amounts +
            // firstAmount.
            std::memcpy (&sum, amounts + 4 * g, sizeof sum);
            sum = sum + values * depths[g];
            std::memcpy (amounts + 4 * g, &sum, sizeof sum);
        }
    }
}

using ColumnAdder = void (*) (const CompiledRoutes&, const std::array<float, modsource::count>&, ModulationSums&) noexcept;

template <int... Span>
constexpr std::array<ColumnAdder, sizeof...(Span)> makeColumnAdders (std::integer_sequence<int, Span...>) noexcept
{
    // Entry i of the table is addColumns<i>.
    return { { &addColumns<Span>... } };
}

// One adder per column span, 0 to all the groups.
constexpr auto columnAdders = makeColumnAdders (std::make_integer_sequence<int, moddest::numGroups + 1> {});

// Runs the listed routes, in route order.
void runRoutes (const CompiledRoutes& compiled,
                const int* routeIndices,
                int numRouteIndices,
                const std::array<float, modsource::count>& sources,
                ModulationSums& sums,
                AbsoluteOverrides& overrides,
                std::array<float, numMatrixSlots>& slotSums) noexcept
{
    for (int i = 0; i < numRouteIndices; ++i)
    {
        const auto& route = compiled.routes[(size_t) routeIndices[i]];
        const float value = routeValue (route, sources);

        const auto* target = compiled.targets.data() + route.firstTarget;
        const auto* end = target + route.numTargets;
        float* amounts = sums.amount.data();

        // A plain route only adds: one product per target, and the slot sum
        // (shown by the editor) from the summed depths.
        if (route.plain)
        {
            // The depth is already signed and scaled, so a plain target is one multiply-add.
            for (; target != end; ++target)
                amounts[target->destination] += value * target->scaledDepth;
            // One product gives the slot sum, from the route's summed signed depths.
            if (route.slot < numMatrixSlots)
                slotSums[(size_t) route.slot] = value * route.depthSum;
            continue;
        }

        float slotSum = 0.0f;
        const bool absolute = route.mode == modmode::absolute;
        for (; target != end; ++target)
        {
            // The depth already carries "down"'s sign; the destination's scale is applied below.
            const float amount = value * target->depth;
            if (absolute)
            {
                slotSum += value;
                if (target->acceptsOverride)
                {
                    // The override is clamped to 0..1 and its target adds no amount; an absolute
                    // target that does not accept overrides goes on to add like any other.
                    overrides.value[(size_t) target->destination] = std::clamp (value, 0.0f, 1.0f);
                    overrides.isSet[(size_t) target->destination] = true;
                    continue;
                }
            }

            slotSum += amount;
            // A valid, non-amp destination takes the amount with its scale.
            if (! target->isAmp && target->isDestination)
            {
                amounts[target->destination] += target->scale * amount;
                continue;
            }
            if (target->isAmp)
                sums.ampFactor *= ModulationSums::ampFactorOf (value, target->depth);
        }

        if (route.slot < numMatrixSlots)
            slotSums[(size_t) route.slot] = slotSum;
    }
}
} // namespace

void evaluateHeldRoutes (const CompiledRoutes& compiled,
                         const std::array<float, modsource::count>& sources,
                         ModulationSums& heldSums,
                         std::array<float, numMatrixSlots>& heldSlotSums) noexcept
{
    heldSums.clear();
    heldSlotSums.fill (0.0f);
    // Held routes are plain, so runRoutes sets no override; this local only fills the parameter.
    AbsoluteOverrides none; // held routes never override
    runRoutes (compiled, compiled.heldRoutes.data(), compiled.numHeld, sources, heldSums, none, heldSlotSums);
}

void addMovingRoutes (const CompiledRoutes& compiled,
                      const std::array<float, modsource::count>& sources,
                      ModulationSums& sums,
                      AbsoluteOverrides& overrides) noexcept
{
    // Overrides are cleared, but the amounts in sums are kept and the moving routes add on top of
    // them.
    overrides.clear();
    if (compiled.movingAsColumns)
    {
        // On the column path every moving route is plain, so no override is set.
        columnAdders[(size_t) compiled.columnSpan](compiled, sources, sums);
        return;
    }
    // The route loop works out the slot sums on the way; nobody reads these.
    std::array<float, numMatrixSlots> unusedSlotSums;
    runRoutes (compiled, compiled.movingRoutes.data(), compiled.numMoving, sources, sums, overrides, unusedSlotSums);
}

void setMovingSlotSums (const CompiledRoutes& compiled,
                        const std::array<float, modsource::count>& sources,
                        std::array<float, numMatrixSlots>& slotSums) noexcept
{
    if (compiled.movingAsColumns)
    {
        for (int i = 0; i < compiled.numMoving; ++i)
        {
            const auto& m = compiled.movingValues[(size_t) i];
            // The routes here are plain, so each slot sum is the one product runRoutes would give.
            if (m.slot < numMatrixSlots)
                slotSums[(size_t) m.slot] = movingValue (m, sources) * m.depthSum;
        }
        return;
    }
    // These take the amounts the route loop produces on the way; only the slot sums are kept.
    ModulationSums unusedSums;
    AbsoluteOverrides unusedOverrides;
    runRoutes (compiled, compiled.movingRoutes.data(), compiled.numMoving, sources, unusedSums, unusedOverrides, slotSums);
}

void addMovingRoutes (const CompiledRoutes& compiled,
                      const std::array<float, modsource::count>& sources,
                      ModulationSums& sums,
                      AbsoluteOverrides& overrides,
                      std::array<float, numMatrixSlots>& slotSums) noexcept
{
    // Each moving route's value is worked out twice, once per call.
    addMovingRoutes (compiled, sources, sums, overrides);
    setMovingSlotSums (compiled, sources, slotSums);
}

void applyCloneRule (ModulationSums& sums, AbsoluteOverrides& overrides) noexcept
{
    auto& amount = sums.amount;
    // Oscillator 2's amount is replaced by oscillator 1's, whatever routes aimed at oscillator 2.
    auto follow = [&] (int oscillator2, int oscillator1, bool withOverride) {
        amount[(size_t) oscillator2] = amount[(size_t) oscillator1];
        if (withOverride)
            overrides.copy (oscillator1, oscillator2);
    };

    // DCW, pulse width and level also copy oscillator 1's override; semi, fine and the DCW
    // envelope stages copy only amounts.
    follow (moddest::osc2Dcw, moddest::osc1Dcw, true);
    follow (moddest::osc2Pw, moddest::osc1Pw, true);
    follow (moddest::osc2Level, moddest::osc1Level, true);
    follow (moddest::osc2Semi, moddest::osc1Semi, false);
    follow (moddest::osc2Fine, moddest::osc1Fine, false);
    // The four DCW envelope stages lie at consecutive destinations from each oscillator's
    // DcwAttack.
    for (int stage = 0; stage < 4; ++stage)
        follow (moddest::osc2DcwAttack + stage, moddest::osc1DcwAttack + stage, false);

    // These destinations take no modulation under this rule, and the two detune overrides are
    // dropped too.
    for (int d : { moddest::osc2Phase, moddest::osc2Detune, moddest::osc2DetuneHz, moddest::drift, moddest::reeseBeat,
                   moddest::reeseSpread })
        amount[(size_t) d] = 0.0f;
    overrides.isSet[moddest::osc2Detune] = false;
    overrides.isSet[moddest::osc2DetuneHz] = false;
}

} // namespace velmora::dsp
