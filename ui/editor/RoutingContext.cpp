/*
 * Keeps the routing contexts of open editors on a process-wide list, newest last, with a static
 * fallback for when none is open, and gives each control the context of its window through
 * forComponent or get. Knobs and scrub fields register under a destination number, and pruning
 * drops entries whose control is gone or whose destination is 0 or less.
 * refreshModulationIndicators reads the routing parameters, either through a table bound once to
 * the context or through one built for that call. It sums each destination's slot outputs and
 * macro contributions, then sets every registered knob's modulated flag and live ring. It also
 * packs the routing into a flat array and repaints every knob when that array changes.
 */
#include "ui/editor/RoutingContext.h"

#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "processor/ParameterTables.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/RouteFunctions.h"

#include <cmath>
#include <optional>

namespace velmora::ui::matrix
{

namespace
{
// The contexts of the editors that are open, oldest first. Message thread only.
std::vector<RoutingContext*>& openContexts()
{
    static std::vector<RoutingContext*> contexts;
    return contexts;
}

// The fallback's destructor calls close, which erases from this list, so the list must still exist
// when the fallback is destroyed.
RoutingContext& fallbackContext()
{
    // The list is made first so that it outlives the fallback, which leaves
    // it as it is destroyed at exit.
    openContexts();
    static RoutingContext fallback;
    return fallback;
}

// Destination sums are indexed by destination; 1..63 are the ones written.
constexpr int kDestinationTableSize = 64;
// Snapshot entries before this index belong to the sources; the eight slot outputs are read
// starting here.
constexpr int kFirstSlotOutput = dsp::modsource::count;

// Registrations are matched by control address, so a control that registers twice keeps one entry
// with the newer destination. Registering with destination 0 leaves the entry in place until the
// next prune removes it.
void registerControl (std::vector<TargetRegistration>& registry, juce::Component& control, int destination)
{
    for (auto& entry : registry)
    {
        if (entry.control.get() == &control)
        {
            entry.destination = destination;
            return;
        }
    }
    registry.push_back ({ &control, destination });
}

// Weak references go null when their control is destroyed, so pruning is the only step that
// shrinks a registry.
void prune (std::vector<TargetRegistration>& registry)
{
    std::erase_if (registry, [] (const TargetRegistration& entry)
                   { return entry.control.get() == nullptr || entry.destination <= 0; });
}

// A missing parameter reads as -1, and callers that ask for a value above 0 treat it as unrouted.
int indexOf (const juce::AudioParameterChoice* choice) { return choice != nullptr ? choice->getIndex() : -1; }

bool isTableDestination (int destination) { return destination >= 1 && destination < kDestinationTableSize; }

// A missing depth parameter reads as -1, a value that a normalised depth never takes, so it still
// shows up as a change in the display array.
float valueOf (const juce::RangedAudioParameter* parameter) { return parameter != nullptr ? parameter->getValue() : -1.0f; }

// Writes the values in a fixed order that the size constant relies on. Each slot takes its source,
// then a destination and depth pair for each of its targets: 1 + 2 × 8 = 17 floats, or 136 for the
// eight slots. Each macro takes its pairs, then its value: 17 floats, or 68 for four macros. The
// total is 204, which the assertion at the end checks.
RoutingDisplay readRoutingDisplay (const RoutingParameterTable& table, VelmoraAudioProcessor& processor)
{
    RoutingDisplay display;
    auto* next = display.values.data();
    for (size_t slot = 0; slot < table.slotSources.size(); ++slot)
    {
        *next++ = (float) indexOf (table.slotSources[slot]);
        for (size_t target = 0; target < table.slotDestinations[slot].size(); ++target)
        {
            *next++ = (float) indexOf (table.slotDestinations[slot][target]);
            *next++ = valueOf (table.slotDepths[slot][target]);
        }
    }
    for (size_t macro = 0; macro < table.macroDestinations.size(); ++macro)
    {
        for (size_t target = 0; target < table.macroDestinations[macro].size(); ++target)
        {
            *next++ = (float) indexOf (table.macroDestinations[macro][target]);
            *next++ = valueOf (table.macroDepths[macro][target]);
        }
        *next++ = processor.getMacroValue ((int) macro);
    }
    jassert (next == display.values.data() + display.values.size());
    return display;
}
} // namespace

//==============================================================================
RoutingParameterTable::RoutingParameterTable (VelmoraAudioProcessor& processor) : owner (&processor)
{
    // dynamic_cast returns null when an id is missing or names a parameter that is not a choice,
    // so any entry in the table may be null.
    auto& tree = processor.parameters;
    const auto choice = [&tree] (const juce::String& id)
    { return dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)); };

    // Parameter ids count from 1 and the arrays from 0. kNumRouteSlots, kNumRouteTargets,
    // kNumMacros and kNumMacroTargets must therefore not exceed the array sizes of 8, 8, 4 and 8.
    for (int slot = 1; slot <= kNumRouteSlots; ++slot)
    {
        slotSources[(size_t) slot - 1] = choice (slotSourceParamId (slot));
        for (int target = 1; target <= kNumRouteTargets; ++target)
        {
            slotDestinations[(size_t) slot - 1][(size_t) target - 1] = choice (targetDestParamId (slot, target));
            slotDepths[(size_t) slot - 1][(size_t) target - 1] = tree.getParameter (targetDepthParamId (slot, target));
        }
    }

    for (int macro = 1; macro <= kNumMacros; ++macro)
    {
        for (int target = 1; target <= kNumMacroTargets; ++target)
        {
            // For macro 2, target 3, the ids are "macro2Target3Dest" and "macro2Target3Depth".
            const auto stem = "macro" + juce::String (macro) + "Target" + juce::String (target);
            macroDestinations[(size_t) macro - 1][(size_t) target - 1] = choice (stem + "Dest");
            macroDepths[(size_t) macro - 1][(size_t) target - 1] = tree.getParameter (stem + "Depth");
        }
    }
}

//==============================================================================
RoutingContext::~RoutingContext() { close (*this); }

RoutingContext& RoutingContext::get()
{
    const auto& contexts = openContexts();
    // An editor that opened later shadows the earlier ones until it closes, after which get
    // returns the one opened before it again.
    return contexts.empty() ? fallbackContext() : *contexts.back();
}

RoutingContext& RoutingContext::forComponent (const juce::Component& component)
{
    // Walks up the parent chain, so the answer only reflects the window once the component has
    // been added to it; before that, get decides.
    if (auto* owner = component.findParentComponentOfClass<RoutingContextOwner>())
        return owner->getRoutingContext();
    return get();
}

void RoutingContext::setActive (RoutingContext* context) noexcept
{
    auto& contexts = openContexts();
    if (context == nullptr)
    {
        if (! contexts.empty())
            contexts.pop_back();
        return;
    }
    // Removing the context first keeps each context on the list once. With A and B open, setActive
    // (&A) leaves the list as B then A, with A as the newest.
    close (*context);
    contexts.push_back (context);
}

void RoutingContext::close (RoutingContext& context) noexcept
{
    // Removes every occurrence of the context, and does nothing when it was not open.
    std::erase (openContexts(), &context);
}

void RoutingContext::registerKnob (skelda::widgets::Knob& knob, int destination)
{
    registerControl (knobTargets, knob, destination);
}

void RoutingContext::registerScrubField (skelda::widgets::ScrubField& field, int destination)
{
    registerControl (scrubTargets, field, destination);
}

void RoutingContext::revealInMatrix (int destination)
{
    // The page selects the slot first, so it shows the right one when it opens.
    if (revealHandler)
        revealHandler (destination);
    if (openMatrix)
        openMatrix (destination);
}

void RoutingContext::setSelectedSlot (int slot)
{
    // With eight slots, 0 becomes 1 and 12 becomes 8. A clamped value equal to the current slot
    // does not call the listener.
    slot = juce::jlimit (1, kNumRouteSlots, slot);
    if (slot == selectedSlot)
        return;
    selectedSlot = slot;
    if (slotListener)
        slotListener (selectedSlot);
}

void RoutingContext::setSlotListener (std::function<void (int)> listener)
{
    slotListener = std::move (listener);
    // Calling the listener at once lets a new listener sync to the current slot without a separate
    // query.
    if (slotListener)
        slotListener (selectedSlot);
}

void RoutingContext::setRevealHandler (std::function<bool (int)> handler) { revealHandler = std::move (handler); }

void RoutingContext::bindProcessor (VelmoraAudioProcessor& processor)
{
    // Replaces any earlier table. A context that is bound again to another processor only answers
    // for the new one.
    parameterTable = std::make_unique<RoutingParameterTable> (processor);
}

const RoutingParameterTable* RoutingContext::boundParameters (const VelmoraAudioProcessor& processor) const noexcept
{
    // The owner check means a table bound to one processor is never used to read another
    // processor's parameters.
    return parameterTable != nullptr && parameterTable->owner == &processor ? parameterTable.get() : nullptr;
}

//==============================================================================
void pruneKnobTargetRegistry (RoutingContext& context) { prune (context.knobTargets); }

void pruneScrubTargetRegistry (RoutingContext& context) { prune (context.scrubTargets); }

// Covers a caller that cannot tell which window a control belongs to, by pruning every open
// context and then the fallback.
void pruneKnobTargetRegistry()
{
    for (auto* context : openContexts())
        pruneKnobTargetRegistry (*context);
    pruneKnobTargetRegistry (fallbackContext());
}

void pruneScrubTargetRegistry()
{
    for (auto* context : openContexts())
        pruneScrubTargetRegistry (*context);
    pruneScrubTargetRegistry (fallbackContext());
}

void leaveRoutingMode (RoutingContext& context)
{
    // Clearing the source first means isRoutingModeOn is already false while each knob leaves
    // routing mode.
    context.routingSource = 0;
    pruneKnobTargetRegistry (context);

    // Leaving routing mode may end a drag whose gesture touches the registry.
    const auto targets = context.knobTargets;
    // Iterating over a copy keeps the loop valid even if the registry vector is changed or
    // reallocated while a knob exits.
    for (const auto& entry : targets)
        if (auto* knob = dynamic_cast<skelda::widgets::Knob*> (entry.control.get()))
            knob->exitRoutingMode();
}

void clearDragHighlights (RoutingContext& context)
{
    // Dead entries fail the dynamic_cast because their weak reference is null, so they are
    // skipped.
    for (const auto& entry : context.knobTargets)
        if (auto* knob = dynamic_cast<skelda::widgets::Knob*> (entry.control.get()))
            knob->setDragHighlight (false, juce::Colours::transparentBlack);
    for (const auto& entry : context.scrubTargets)
        if (auto* field = dynamic_cast<skelda::widgets::ScrubField*> (entry.control.get()))
            field->setDragHighlight (false, juce::Colours::transparentBlack);
}

} // namespace velmora::ui::matrix

namespace velmora::ui
{

void refreshModulationIndicators (matrix::RoutingContext& context, VelmoraAudioProcessor& processor)
{
    const auto& snapshot = processor.getEngine().getModulationSnapshot();
    std::array<float, 8> slotOutputs {};
    for (size_t slot = 0; slot < slotOutputs.size(); ++slot)
        slotOutputs[slot] = snapshot[(size_t) matrix::kFirstSlotOutput + slot].load (std::memory_order_relaxed);
    refreshModulationIndicators (context, processor, slotOutputs);
}

void refreshModulationIndicators (matrix::RoutingContext& context, VelmoraAudioProcessor& processor,
                                  const std::array<float, 8>& slotOutputs)
{
    using namespace matrix;
    // Pruning first keeps dead knobs out of the loop. An empty registry returns before any table
    // is built.
    matrix::pruneKnobTargetRegistry (context);
    if (context.knobTargets.empty())
        return;

    std::optional<RoutingParameterTable> unbound;
    const auto* table = context.boundParameters (processor);
    if (table == nullptr)
        table = &unbound.emplace (processor);

    // Sums, and which destinations a slot with a source or any macro target
    // names, whatever the depths: a silent route still marks its control.
    std::array<float, kDestinationTableSize> sums {};
    std::array<bool, kDestinationTableSize> routedBySlot {};
    std::array<bool, kDestinationTableSize> namedByMacro {};

    for (size_t slot = 0; slot < table->slotSources.size(); ++slot)
    {
        // A slot with a null source or source index 0 adds nothing and marks nothing.
        if (indexOf (table->slotSources[slot]) <= 0)
            continue;
        for (const auto* destination : table->slotDestinations[slot])
        {
            if (const int d = indexOf (destination); isTableDestination (d))
            {
                // Every target that names a destination adds the slot's full output, so a slot
                // whose output is 0.3 and whose two targets both name destination 5 puts 0.6 into
                // sums[5].
                sums[(size_t) d] += slotOutputs[slot];
                routedBySlot[(size_t) d] = true;
            }
        }
    }

    for (size_t macro = 0; macro < table->macroDestinations.size(); ++macro)
    {
        const float value = processor.getMacroValue ((int) macro);
        // A macro near zero still marks its destinations, but adds nothing to their sums.
        const bool contributes = std::abs (value) > 0.001f;
        for (size_t target = 0; target < table->macroDestinations[macro].size(); ++target)
        {
            const int d = indexOf (table->macroDestinations[macro][target]);
            if (! isTableDestination (d))
                continue;
            namedByMacro[(size_t) d] = true;
            if (contributes)
                if (const auto* depth = table->macroDepths[macro][target])
                    sums[(size_t) d] += depth->convertFrom0to1 (depth->getValue()) * value;
        }
    }

    // A knob repaints itself when its flag or ring moves; what its overlays
    // and source dots show is read as it paints, so a change there repaints
    // every knob.
    const auto routing = readRoutingDisplay (*table, processor);
    // Compares all 204 floats, so any change of source, destination, depth or macro value counts
    // as moved.
    const bool routingMoved = routing != context.indicatorRouting;
    context.indicatorRouting = routing;

    for (const auto& entry : context.knobTargets)
    {
        auto* knob = dynamic_cast<skelda::widgets::Knob*> (entry.control.get());
        if (knob == nullptr)
            continue;
        if (routingMoved)
            knob->repaint();

        const int d = entry.destination;
        const bool inTable = isTableDestination (d);
        // A destination outside 1..63 gets an amount of 0 and is never flagged, so its ring sits
        // at the midpoint.
        const float amount = inTable ? sums[(size_t) d] : 0.0f;
        const bool modulated = std::abs (amount) > 0.001f || (inTable && (routedBySlot[(size_t) d] || namedByMacro[(size_t) d]));
        knob->setModulated (modulated);
        // Maps an amount in -1..1 onto 0..1 for the ring. An amount of 0.2 gives 0.6, and -3 is
        // clamped to 0.
        knob->setLiveModulation (juce::jlimit (0.0, 1.0, (double) amount * 0.5 + 0.5));
    }
}

} // namespace velmora::ui
