/*
 * Connects knobs and scrub fields to the processor's modulation routing and MIDI learn. Each
 * wiring call registers the control with its window's RoutingContext, then either strips the
 * modulation hooks (destination 0 or below) or installs drop, menu, summary, depth, colour, dot
 * and reveal hooks. The hooks are lambdas that hold the processor by reference and read parameters
 * on every call, so they follow routes made or cleared later, and the processor must outlive the
 * controls. The tooltip, overlay, dot and colour queries scan the route slots and the four macros'
 * eight targets.
 */
#include "ui/editor/ControlWiring.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/RoutingContext.h"

#include <cmath>

namespace velmora::ui::matrix
{

namespace
{
constexpr int kMacros = 4;
constexpr int kMacroTargets = 8;
// The highest source offered in menus and accepted by the tooltip; macros appear as sources 13 to
// 16, one above 12 per macro.
constexpr int kHighestSource = 16;

juce::String macroTargetParamId (int macro, int target, const char* suffix)
{
    // macroTargetParamId (2, 5, "Dest") gives "macro2Target5Dest".
    return "macro" + juce::String (macro) + "Target" + juce::String (target) + suffix;
}

juce::StringArray sourceMenuNames()
{
    juce::StringArray names;
    // Entry 0 of kModSources is left out, so the list begins at source 1.
    for (int index = 1; index <= kHighestSource; ++index)
        names.add (kModSources[(size_t) index].displayName);
    return names;
}

// The depth of the first route to the destination, as a magnitude: a control
// shows and sets how much, never which way.
void installDepthAccess (auto& control, VelmoraAudioProcessor& processor, int destination)
{
    // Four hooks: read the depth, begin a gesture, set the depth, end the gesture. Each looks the
    // parameter up again, so a route added or removed after wiring is followed.
    control.setModulationDepthAccess (
        [&processor, destination]
        {
            auto* depth = routeDepthParameter (processor, destination);
            // The real-unit depth, made positive; with no route the control shows 0.
            return depth != nullptr ? std::abs (depth->convertFrom0to1 (depth->getValue())) : 0.0f;
        },
        [&processor, destination]
        {
            if (auto* depth = routeDepthParameter (processor, destination))
                depth->beginChangeGesture();
        },
        [&processor, destination] (float value)
        {
            if (auto* depth = routeDepthParameter (processor, destination))
                depth->setValueNotifyingHost (depth->convertTo0to1 (juce::jlimit (0.0f, 1.0f, std::abs (value))));
        },
        [&processor, destination]
        {
            if (auto* depth = routeDepthParameter (processor, destination))
                depth->endChangeGesture();
        });
}

// The control shows learning as pending exactly while the processor waits
// for a controller for its parameter: the processor ends the wait on the
// audio thread when a controller binds, or when another control arms, and
// the control's pulse asks until then. The toggle acts on what the control
// shows, and cancels only a wait that is still this parameter's.
template <typename Control>
void installMidiLearn (Control& control, VelmoraAudioProcessor& processor, const juce::String& paramId)
{
    // The hook may outlive the control; once it is gone, the processor's armed state stands in for
    // what the control showed.
    const juce::Component::SafePointer<juce::Component> safe (&control);
    control.setOnToggleMidiLearn ([safe, &processor, paramId]
    {
        auto* target = dynamic_cast<Control*> (safe.getComponent());
        const bool shownPending = target != nullptr ? target->isMidiLearnPending()
                                                    : processor.isMidiLearnArmedFor (paramId);
        if (shownPending)
        {
            // Another control may have armed meanwhile, so the wait is cancelled only while it
            // still belongs to this parameter.
            if (processor.isMidiLearnArmedFor (paramId))
                processor.cancelMidiLearn();
            if (target != nullptr)
                target->setMidiLearnPending (false);
        }
        else
        {
            processor.beginMidiLearn (paramId);
            if (target != nullptr)
                target->setMidiLearnPending (true);
        }
    });
    // The control polls this to end its pending pulse once the processor stops waiting.
    control.setMidiLearnArmedProvider ([&processor, paramId] { return processor.isMidiLearnArmedFor (paramId); });

    // An editor reopened while learning waits shows the wait at once.
    if (processor.isMidiLearnArmedFor (paramId) && ! control.isMidiLearnPending())
        control.setMidiLearnPending (true);
}

// The hooks both kinds of control share, after the drop hook.
template <typename Control>
void installSharedHooks (Control& control, VelmoraAudioProcessor& processor, int destination)
{
    // Picking a source from the menu creates a route from it to this destination.
    control.setModulationSourceMenu (sourceMenuNames(), [&processor, destination] (int source)
                                     { assignRoute (processor, source, destination); });
    control.setModulationSummary ([&processor, destination] { return modulationTooltip (processor, destination); },
                                  [&processor, destination] { clearRoutesToDestination (processor, destination); });
    installDepthAccess (control, processor, destination);
}

// A control with no destination keeps MIDI learn and nothing else: the route
// functions would otherwise take every unused target for its destination.
template <typename Control>
void clearModulationHooks (Control& control)
{
    // Empty functions turn each hook off, so a control rewired with no destination drops the
    // routing it had before.
    control.setAcceptsModulationDrops (false);
    control.setOnModulationSourceDropped ({});
    control.setModulationSourceMenu ({}, {});
    control.setModulationSummary ({}, {});
    control.setModulationDepthAccess ({}, {}, {}, {});
    control.setModulationColourProvider ({});
    control.setSourceDotProvider ({});
    control.setOnRevealInMatrix ({});
}

// The window that holds the control is the one that opens its Matrix page.
std::function<void()> revealHook (juce::Component& control, int destination)
{
    // The control is held by reference and its context is looked up at click time, so a control
    // moved to another window reveals there.
    return [&control, destination] { RoutingContext::forComponent (control).revealInMatrix (destination); };
}

// The first target of the slot naming the destination, when the slot has a source.
int routedTarget (VelmoraAudioProcessor& processor, int slot, int destination)
{
    // A source choice of 0 marks an empty slot, whose targets are ignored.
    if (choiceIndex (processor.parameters, slotSourceParamId (slot)) <= 0)
        return 0;
    return findTargetInSlot (processor, slot, destination);
}

bool macroTargets (VelmoraAudioProcessor& processor, int macro, int target, int destination)
{
    // True when that macro target's destination choice is exactly this destination.
    return choiceIndex (processor.parameters, macroTargetParamId (macro, target, "Dest")) == destination;
}
} // namespace

//==============================================================================
void wireKnob (skelda::widgets::Knob& knob, VelmoraAudioProcessor& processor, const juce::String& paramId,
               int destination)
{
    auto& context = RoutingContext::forComponent (knob);
    // The registry is pruned before this knob is added, so each wiring pass registers it afresh.
    pruneKnobTargetRegistry (context);
    context.registerKnob (knob, destination);

    if (destination <= 0)
    {
        clearModulationHooks (knob);
        // clearModulationHooks does not touch the knob-only modulated flag and overlay provider,
        // so they are reset here.
        knob.setModulated (false);
        knob.setModulationOverlayProvider ({});
        installMidiLearn (knob, processor, paramId);
        return;
    }

    knob.setAcceptsModulationDrops (true);
    // Set once at wiring time from whether any slot routes to the destination.
    knob.setModulated (findSlotForDestination (processor, destination) > 0);
    knob.setOnModulationSourceDropped ([&processor, destination] (int source)
                                       { return assignRoute (processor, source, destination); });
    installSharedHooks (knob, processor, destination);
    knob.setModulationOverlayProvider ([&processor, destination]
                                       { return modulationOverlays (processor, destination); });
    knob.setModulationColourProvider ([&processor, destination] { return overlayColour (processor, destination); });
    knob.setSourceDotProvider ([&processor, destination] { return sourceDots (processor, destination); });
    installMidiLearn (knob, processor, paramId);
    knob.setOnRevealInMatrix (revealHook (knob, destination));
}

void wireScrubField (skelda::widgets::ScrubField& field, VelmoraAudioProcessor& processor,
                     const juce::String& paramId, int destination)
{
    auto& context = RoutingContext::forComponent (field);
    pruneScrubTargetRegistry (context);
    context.registerScrubField (field, destination);

    if (destination <= 0)
    {
        // Scrub fields have no overlay provider or modulated flag, so clearing the shared hooks is
        // enough.
        clearModulationHooks (field);
        installMidiLearn (field, processor, paramId);
        return;
    }

    field.setAcceptsModulationDrops (true);
    field.setOnModulationSourceDropped ([&processor, destination] (int source)
                                        { return assignRoute (processor, source, destination); });
    installSharedHooks (field, processor, destination);
    field.setModulationColourProvider ([&processor, destination] { return overlayColour (processor, destination); });
    // sourceDots returns the knob's dot type, so each dot is copied into the field's own type.
    field.setSourceDotProvider ([&processor, destination]
                                {
                                    std::vector<skelda::widgets::ScrubField::SourceDot> dots;
                                    for (const auto& dot : sourceDots (processor, destination))
                                        dots.push_back ({ dot.source, dot.colour });
                                    return dots;
                                });
    installMidiLearn (field, processor, paramId);
    field.setOnRevealInMatrix (revealHook (field, destination));
}

//==============================================================================
juce::String modulationTooltip (VelmoraAudioProcessor& processor, int destination)
{
    // Only the first slot with a source from 1 to 16 and a target naming this destination is
    // described; later slots and macros do not appear.
    for (int slot = 1; slot <= kNumRouteSlots; ++slot)
    {
        const int source = choiceIndex (processor.parameters, slotSourceParamId (slot));
        if (source < 1 || source > kHighestSource)
            continue;
        const int target = findTargetInSlot (processor, slot, destination);
        if (target <= 0)
            continue;

        float depth = 0.0f;
        // A missing depth parameter leaves the depth at 0.
        if (auto* raw = processor.parameters.getRawParameterValue (targetDepthParamId (slot, target)))
            depth = raw->load();
        // The sign is dropped: a depth of -0.35 reads as "+35%".
        const int percent = juce::roundToInt (std::abs (depth) * 100.0f);
        return "Modulating: " + juce::String (kModSources[(size_t) source].displayName)
               + juce::String::fromUTF8 (" \xc2\xb7 +") + juce::String (percent) + "%";
    }
    // Empty when nothing routes to the destination.
    return {};
}

std::vector<skelda::widgets::Knob::ModulationOverlay> modulationOverlays (VelmoraAudioProcessor& processor,
                                                                         int destination)
{
    std::vector<skelda::widgets::Knob::ModulationOverlay> overlays;
    // One overlay per slot routed here, with the depth's magnitude in real units and the last flag
    // false.
    for (int slot = 1; slot <= kNumRouteSlots; ++slot)
    {
        const int target = routedTarget (processor, slot, destination);
        if (target <= 0)
            continue;
        const auto depthId = targetDepthParamId (slot, target);
        // A target whose depth parameter does not exist adds nothing.
        if (processor.parameters.getParameter (depthId) == nullptr)
            continue;
        const int source = choiceIndex (processor.parameters, slotSourceParamId (slot));
        overlays.push_back ({ sourceColour (source), std::abs (parameterValueInUnits (processor, depthId)), 0.0f, false });
    }

    // Each macro target naming the destination adds its own overlay, flagged true; its signed
    // depth is scaled by the macro's current value (getMacroValue takes a zero-based index), so a
    // depth of 0.5 at a macro value of 0.6 gives 0.3.
    for (int macro = 1; macro <= kMacros; ++macro)
    {
        for (int target = 1; target <= kMacroTargets; ++target)
        {
            if (! macroTargets (processor, macro, target, destination))
                continue;
            const float depth = parameterValueInUnits (processor, macroTargetParamId (macro, target, "Depth"));
            overlays.push_back ({ sourceColour (12 + macro), depth * processor.getMacroValue (macro - 1), 0.0f, true });
        }
    }
    return overlays;
}

std::vector<skelda::widgets::Knob::SourceDot> sourceDots (VelmoraAudioProcessor& processor, int destination)
{
    std::vector<skelda::widgets::Knob::SourceDot> dots;
    for (int slot = 1; slot <= kNumRouteSlots; ++slot)
    {
        // One dot per routed slot; two slots with the same source give two dots.
        if (routedTarget (processor, slot, destination) <= 0)
            continue;
        const int source = choiceIndex (processor.parameters, slotSourceParamId (slot));
        dots.push_back ({ source, sourceColour (source) });
    }

    for (int macro = 1; macro <= kMacros; ++macro)
    {
        for (int target = 1; target <= kMacroTargets; ++target)
        {
            // A macro gets at most one dot, however many of its targets name the destination.
            if (macroTargets (processor, macro, target, destination))
            {
                dots.push_back ({ 12 + macro, sourceColour (12 + macro) });
                break;
            }
        }
    }
    return dots;
}

juce::Colour overlayColour (VelmoraAudioProcessor& processor, int destination)
{
    // The colour follows the slot findSlotForDestination returns; transparent when no slot routes
    // here.
    const int slot = findSlotForDestination (processor, destination);
    if (slot <= 0)
        return juce::Colours::transparentBlack;
    const int source = choiceIndex (processor.parameters, slotSourceParamId (slot));
    if (source < 0)
        return juce::Colours::transparentBlack;
    return sourceColour (source);
}

} // namespace velmora::ui::matrix
