/*
 * Reads and writes modulation routes that exist only as parameters named by slot and target: each
 * slot has one source choice, and each target has a destination choice and a depth. Queries scan
 * slots, then targets, and return the first match. assignRoute and clearRoutesToDestination open
 * one undo action and write through setChoiceParameterIndex and setParameterFromUnits, each
 * wrapping its write in a gesture. Index 0 means no source or no destination, and -1 means a
 * missing parameter.
 */
#include "ui/editor/RouteFunctions.h"

#include "processor/ParameterTables.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace velmora::ui::matrix
{

namespace
{
juce::AudioProcessorValueTreeState& treeOf (VelmoraAudioProcessor& processor) { return processor.parameters; }

int slotSource (VelmoraAudioProcessor& processor, int slot)
{
    // Gives -1 when the slot's source parameter is missing, so such a slot matches no source and
    // is never taken as free.
    return choiceIndex (treeOf (processor), slotSourceParamId (slot));
}

int targetDestination (VelmoraAudioProcessor& processor, int slot, int target)
{
    return choiceIndex (treeOf (processor), targetDestParamId (slot, target));
}
} // namespace

// Slot 2 gives "mod2Source"; the numbers are not checked against the slot or target counts.
juce::String slotSourceParamId (int slot) { return "mod" + juce::String (slot) + "Source"; }

juce::String targetDestParamId (int slot, int target)
{
    // Slot 2, target 3 gives "mod2Target3Dest", and targetDepthParamId gives "mod2Target3Depth".
    return "mod" + juce::String (slot) + "Target" + juce::String (target) + "Dest";
}

juce::String targetDepthParamId (int slot, int target)
{
    return "mod" + juce::String (slot) + "Target" + juce::String (target) + "Depth";
}

juce::String destinationName (int destination)
{
    // Negative or too large indexes give an empty string rather than reading past the list.
    if (destination < 0 || destination >= (int) velmora::choices::modDestinations.size())
        return {};
    return juce::String (velmora::choices::modDestinations[(size_t) destination]).toUpperCase();
}

int choiceIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (parameterId)))
        return choice->getIndex();
    return -1;
}

bool assignRoute (VelmoraAudioProcessor& processor, int source, int destination)
{
    auto& tree = treeOf (processor);
    // The action object lives until the function returns, early returns included.
    const auto step = processor.getUndoRecorder().beginAction ("Assign modulation");

    // The first pass looks only at slots already on this source: it reuses an existing route, or
    // else an empty target in the same slot.
    for (int slot = 1; slot <= kNumRouteSlots; ++slot)
    {
        if (slotSource (processor, slot) != source)
            continue;

        if (const int target = findTargetInSlot (processor, slot, destination); target > 0)
        {
            // An existing route keeps its depth unless it has gone silent.
            const auto depthId = targetDepthParamId (slot, target);
            // A depth below 0.001 in its units counts as silent: a route at 0 is raised to 0.35,
            // while one at -0.2 keeps its depth.
            if (std::abs (parameterValueInUnits (processor, depthId)) < 0.001f)
                setParameterFromUnits (tree, depthId, kNewRouteDepth);
            return true;
        }

        // For example, with the source in slot 3 and target 1 taken, target 2, if empty, gets the
        // destination and a depth of 0.35.
        if (const int target = findEmptyTargetInSlot (processor, slot); target > 0)
        {
            setChoiceParameterIndex (tree, targetDestParamId (slot, target), destination);
            setParameterFromUnits (tree, targetDepthParamId (slot, target), kNewRouteDepth);
            return true;
        }
    }

    // The second pass runs only when no slot on this source could take the route. A slot with
    // source 0 is free and gets the source and target 1; slots reading -1 are skipped.
    for (int slot = 1; slot <= kNumRouteSlots; ++slot)
    {
        if (slotSource (processor, slot) != 0)
            continue;

        setChoiceParameterIndex (tree, slotSourceParamId (slot), source);
        setChoiceParameterIndex (tree, targetDestParamId (slot, 1), destination);
        setParameterFromUnits (tree, targetDepthParamId (slot, 1), kNewRouteDepth);
        return true;
    }

    return false;
}

int findSlotForDestination (VelmoraAudioProcessor& processor, int destination)
{
    // The source must be above 0, so targets left in slots without a source do not count as
    // routes.
    for (int slot = 1; slot <= kNumRouteSlots; ++slot)
        if (slotSource (processor, slot) > 0 && findTargetInSlot (processor, slot, destination) > 0)
            return slot;
    return 0;
}

int findTargetInSlot (VelmoraAudioProcessor& processor, int slot, int destination)
{
    // Passing destination 0 finds the first empty target, which findEmptyTargetInSlot relies on.
    for (int target = 1; target <= kNumRouteTargets; ++target)
        if (targetDestination (processor, slot, target) == destination)
            return target;
    return 0;
}

int findEmptyTargetInSlot (VelmoraAudioProcessor& processor, int slot)
{
    // A target whose destination parameter is missing reads -1 and so is never taken as empty.
    return findTargetInSlot (processor, slot, 0);
}

int findSlotForRoute (VelmoraAudioProcessor& processor, int source, int destination)
{
    for (int slot = 1; slot <= kNumRouteSlots; ++slot)
        if (slotSource (processor, slot) == source && findTargetInSlot (processor, slot, destination) > 0)
            return slot;
    return 0;
}

juce::RangedAudioParameter* routeDepthParameter (VelmoraAudioProcessor& processor, int destination)
{
    const int slot = findSlotForDestination (processor, destination);
    if (slot == 0)
        return nullptr;
    // The slot came from this same scan, so the target is normally found again; the check guards
    // the lookup anyway.
    const int target = findTargetInSlot (processor, slot, destination);
    if (target == 0)
        return nullptr;
    return treeOf (processor).getParameter (targetDepthParamId (slot, target));
}

void clearRoutesToDestination (VelmoraAudioProcessor& processor, int destination)
{
    auto& tree = treeOf (processor);
    const auto step = processor.getUndoRecorder().beginAction ("Clear modulation");
    for (int slot = 1; slot <= kNumRouteSlots; ++slot)
    {
        for (int target = 1; target <= kNumRouteTargets; ++target)
        {
            // Every matching target in every slot is cleared, not just the first.
            if (targetDestination (processor, slot, target) != destination)
                continue;
            setChoiceParameterIndex (tree, targetDestParamId (slot, target), 0);
            setParameterFromUnits (tree, targetDepthParamId (slot, target), 0.0f);
        }
    }
}

float parameterValueInUnits (VelmoraAudioProcessor& processor, const juce::String& parameterId)
{
    // The normalised value is clamped to 0..1 before conversion, so an out-of-range raw value
    // still maps inside the range.
    if (auto* parameter = treeOf (processor).getParameter (parameterId))
        return parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()));
    return 0.0f;
}

} // namespace velmora::ui::matrix

namespace velmora::ui
{

void setChoiceParameterIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, int index)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (parameterId));
    // The check for fewer than two choices also keeps the division below from dividing by zero.
    if (choice == nullptr || choice->choices.size() < 2 || choice->getIndex() == index)
        return;

    // Index 2 of 5 choices gives 2 / 4 = 0.5, and out-of-range indexes clamp to the first or last
    // choice.
    const auto normalised = juce::jlimit (0.0f, 1.0f, (float) index / (float) (choice->choices.size() - 1));
    choice->beginChangeGesture();
    choice->setValueNotifyingHost (normalised);
    choice->endChangeGesture();
}

void setParameterFromUnits (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, float value)
{
    auto* parameter = tree.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // A custom snapping function may leave the range: limit afterwards too,
    // the start winning on an empty range.
    auto snapped = range.snapToLegalValue (value);
    // For a 0..1 range, a snapped 1.2 becomes 1 and -0.1 becomes 0; a range whose end is not above
    // its start always yields the start.
    snapped = (snapped <= range.start || range.end <= range.start) ? range.start : std::min (snapped, range.end);

    // An empty range normalises to 0 instead of converting through a zero-width range.
    const auto normalised = range.end > range.start ? juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (snapped)) : 0.0f;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

} // namespace velmora::ui
