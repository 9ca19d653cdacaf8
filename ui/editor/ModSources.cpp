/*
 * Connects modulation source chips to the controls they can modulate. collectDestinations gathers
 * destinations from the context's knob and scrub registries. buildSourceAssignmentMenu lists them
 * under ids counted up from kFirstDestinationMenuItem, and handleSourceAssignmentResult maps a
 * choice back by its position in that same list. The list therefore has to travel unchanged from
 * building to handling; showSourceAssignmentMenu does this by moving it into the async callback.
 * In routing mode, each registered knob gets four callbacks that share one RoutingDepthHooks
 * object, which finds the route's depth parameter again on every call.
 */
#include "ui/editor/ModSources.h"

#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/Palette.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/RoutingContext.h"

#include <algorithm>
#include <memory>

namespace velmora::ui::matrix
{

namespace
{
// Named as the Matrix page names them: a caption such as "LVL" or "A" says
// nothing of which oscillator or envelope it drives. Two controls standing
// for one destination give one item.
void addNamedDestinations (const std::vector<TargetRegistration>& registry,
                           std::vector<std::pair<int, juce::String>>& destinations)
{
    // Entries whose control is gone, or whose destination is 0 or less, are skipped.
    for (const auto& entry : registry)
    {
        if (entry.control.get() == nullptr || entry.destination <= 0)
            continue;
        // The first entry for a destination gives its place and name; later entries for the same
        // destination add nothing.
        const bool listed = std::any_of (destinations.begin(), destinations.end(),
                                         [&entry] (const auto& d) { return d.first == entry.destination; });
        if (! listed)
            destinations.emplace_back (entry.destination, destinationName (entry.destination));
    }
}

// The depth parameter of the source's own route to the destination; null when none.
juce::RangedAudioParameter* routeDepth (VelmoraAudioProcessor& processor, int source, int destination)
{
    // The lookup runs from the route's slot, to the target within that slot, to the parameter id
    // built from both; 0 or less at either step means none.
    const int slot = findSlotForRoute (processor, source, destination);
    if (slot <= 0)
        return nullptr;
    const int target = findTargetInSlot (processor, slot, destination);
    if (target <= 0)
        return nullptr;
    return processor.parameters.getParameter (targetDepthParamId (slot, target));
}

// The four depth hooks of one knob in routing mode. A drag that starts on a
// knob without a route creates it on its first move; the gesture then opens
// on the new depth so that every end the host sees follows a begin. The
// route and its depth are one undo step.
struct RoutingDepthHooks
{
    // Held by reference, so the hooks must not outlive the processor.
    VelmoraAudioProcessor& processor;
    int source, destination;
    // True between begin and end, so set can tell a drag from a lone write.
    bool dragging = false;
    // The parameter whose gesture was opened and must be closed by end; null when no gesture is
    // open.
    juce::RangedAudioParameter* gestureParameter = nullptr;
    // The undo action from beginAction, held for the length of the drag until end clears it.
    velmora::UndoRecorder::Action step {};

    float get() const
    {
        auto* depth = routeDepth (processor, source, destination);
        // With no route, the knob shows zero depth.
        return depth != nullptr ? depth->convertFrom0to1 (depth->getValue()) : 0.0f;
    }

    void begin()
    {
        dragging = true;
        // The action is opened before any route exists, so a route that set creates later belongs
        // to the same step.
        step = processor.getUndoRecorder().beginAction ("Modulation depth");
        // With no route yet, no gesture opens here; set opens one on the new depth.
        if (auto* depth = routeDepth (processor, source, destination))
        {
            depth->beginChangeGesture();
            gestureParameter = depth;
        }
    }

    void set (float value)
    {
        // The second lookup is needed because the first returned null; if assignRoute made no
        // route, the value is dropped.
        if (routeDepth (processor, source, destination) == nullptr)
            assignRoute (processor, source, destination);
        auto* depth = routeDepth (processor, source, destination);
        if (depth == nullptr)
            return;
        // A gesture opens here only during a drag; a set outside begin and end writes without one.
        if (dragging && gestureParameter == nullptr)
        {
            depth->beginChangeGesture();
            gestureParameter = depth;
        }
        // The value is clamped to -1..1 in the parameter's own range before normalising, so 1.4 is
        // written as 1.0.
        depth->setValueNotifyingHost (depth->convertTo0to1 (juce::jlimit (-1.0f, 1.0f, value)));
    }

    void end()
    {
        // A gesture is ended only if one was begun, so the host never sees an end without a begin.
        if (gestureParameter != nullptr)
            gestureParameter->endChangeGesture();
        gestureParameter = nullptr;
        dragging = false;
        step = {};
    }
};
} // namespace

const ModSourceInfo* findModSource (const juce::String& id)
{
    for (const auto& row : kModSources)
        if (id == row.id)
            return &row;
    return nullptr;
}

juce::Colour sourceColour (int index)
{
    using namespace palette_tokens;
    // Positions follow the index column of kModSources, so 17 entries, with index 0 (off) at
    // accentModRing.
    static constexpr std::array<PaletteToken, 17> tokens {
        accentModRing,    sourceVelocity, sourceKeyTrack, sourceModWheel, sourceAftertouch, sourceLfo,
        sourceDcwA,       sourceDcwB,     sourceFilterEnv, sourceAmpEnv,  sourceAftertouch, sourceModWheel,
        sourceLfo,        accentEmber,    accentModRing,  accentDisplay,  accentLive,
    };
    // Out-of-range indices get the same colour as index 0.
    if (index < 0 || index >= (int) tokens.size())
        return Palette::colour (accentModRing);
    return Palette::colour (tokens[(size_t) index]);
}

std::vector<std::pair<int, juce::String>> collectDestinations (RoutingContext& context)
{
    // Both registries are pruned before reading. Knobs go in first, so a destination with both a
    // knob and a scrub field takes its position from the knob.
    pruneKnobTargetRegistry (context);
    pruneScrubTargetRegistry (context);
    std::vector<std::pair<int, juce::String>> destinations;
    addNamedDestinations (context.knobTargets, destinations);
    addNamedDestinations (context.scrubTargets, destinations);
    return destinations;
}

juce::PopupMenu buildSourceAssignmentMenu (const juce::String& sourceId, const juce::String& sourceLabel,
                                           const std::vector<std::pair<int, juce::String>>& destinations)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Assign " + sourceLabel);
    // Only a known source with an index above 0 gets the routing-mode item; "off" and unknown ids
    // list destinations only.
    if (const auto* row = findModSource (sourceId); row != nullptr && row->index > 0)
    {
        menu.addItem (kRoutingModeMenuItem, "Routing mode - click destinations to set depth");
        menu.addSeparator();
    }
    // Items are numbered 200, 201 and so on in list order; the third destination is 202, which
    // maps back to index 2.
    int itemId = kFirstDestinationMenuItem;
    for (const auto& destination : destinations)
        menu.addItem (itemId++, destination.second);
    return menu;
}

void handleSourceAssignmentResult (RoutingContext& context, juce::AudioProcessorValueTreeState& tree, int source,
                                   const std::vector<std::pair<int, juce::String>>& destinations, int result)
{
    if (result == 0)
        return;
    // Only this plug-in's processor can take routes; any other processor leaves the choice
    // unhandled.
    auto* processor = dynamic_cast<VelmoraAudioProcessor*> (&tree.processor);
    if (processor == nullptr)
        return;

    if (result == kRoutingModeMenuItem)
    {
        if (source > 0)
            enterRoutingMode (context, *processor, source);
        return;
    }

    // Ids outside the list, such as 199 for a source of 0 or an id beyond the last item, do
    // nothing.
    const int index = result - kFirstDestinationMenuItem;
    if (index >= 0 && index < (int) destinations.size())
        assignRoute (*processor, source, destinations[(size_t) index].first);
}

void showSourceAssignmentMenu (juce::Component& anchor, juce::AudioProcessorValueTreeState& tree,
                               juce::String sourceId, juce::String sourceLabel)
{
    auto destinations = collectDestinations (RoutingContext::forComponent (anchor));
    if (destinations.empty())
        return;

    const auto* row = findModSource (sourceId);
    // An unknown id gives source 0.
    const int source = row != nullptr ? (int) row->index : 0;
    auto menu = buildSourceAssignmentMenu (sourceId, sourceLabel, destinations);
    // The menu takes the anchor's look, so its colours and fonts match the editor.
    menu.setLookAndFeel (&anchor.getLookAndFeel());
    // If the anchor is deleted while the menu is open, the callback returns without acting. The
    // tree is captured by reference and must outlive the menu.
    const juce::Component::SafePointer<juce::Component> safeAnchor (&anchor);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor),
                        [safeAnchor, &tree, source, destinations = std::move (destinations)] (int result)
                        {
                            if (safeAnchor == nullptr)
                                return;
                            // The context is looked up again when the result arrives. The
                            // destinations are the list the menu was built from, so item ids still
                            // map to the right entries.
                            handleSourceAssignmentResult (RoutingContext::forComponent (*safeAnchor), tree, source,
                                                          destinations, result);
                        });
}

void enterRoutingMode (RoutingContext& context, VelmoraAudioProcessor& processor, int source)
{
    if (source <= 0)
    {
        leaveRoutingMode (context);
        return;
    }

    // The source is stored on the context before any knob is switched over.
    context.routingSource = source;
    const auto colour = sourceColour (source);
    pruneKnobTargetRegistry (context);

    // The loop runs over a copy, so changes to context.knobTargets during the loop do not affect
    // it.
    const auto targets = context.knobTargets;
    for (const auto& entry : targets)
    {
        // Only knobs enter routing mode; registered scrub fields are passed over.
        auto* knob = dynamic_cast<skelda::widgets::Knob*> (entry.control.get());
        if (knob == nullptr || entry.destination <= 0)
            continue;
        // One hooks object per knob, shared by all four callbacks, so drag state set in begin is
        // seen by set and end. It lives as long as the knob keeps any of those callbacks.
        auto hooks = std::make_shared<RoutingDepthHooks> (RoutingDepthHooks { processor, source, entry.destination });
        knob->enterRoutingMode (
            source, colour, [hooks] { return hooks->get(); }, [hooks] { hooks->begin(); },
            [hooks] (float value) { hooks->set (value); }, [hooks] { hooks->end(); });
    }
}

} // namespace velmora::ui::matrix
