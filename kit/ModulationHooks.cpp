/*
 * Implements the shared modulation helpers of a value control: turning a drag description into a
 * source index, building the context menu from whichever hooks are set, turning a menu result back
 * into a source, and joining tooltip text. The functions keep no state. Every choice comes from
 * which fields of the ModulationHooks are non-empty at the time of the call. buildContextMenu and
 * sourceForMenuResult therefore need the same hooks for a result to map to the source that was
 * shown.
 */
#include "kit/ModulationHooks.h"

#include "kit/DepthSliderItem.h"

#include <algorithm>
#include <array>
#include <limits>

namespace skelda::widgets::modulation
{
namespace
{
// The ids a drag description may name a source by, in index order from 1.
constexpr std::array<const char*, highestKnobSource> sourceIds { {
    "velocity",     // 1
    "key",          // 2
    "modwheel",     // 3
    "aftertouch",   // 4
    "lfo1",         // 5
    "dcw1Env",      // 6
    "dcw2Env",      // 7
    "filterEnv",    // 8
    "ampEnv",       // 9
    "noteRandom",   // 10
    "smoothRandom", // 11
    "beatPhase",    // 12
    "macro1",       // 13
    "macro2",       // 14
    "macro3",       // 15
    "macro4",       // 16
} };

// Clamps a 64-bit description into int range so the cast cannot wrap. For example, 5000000000
// becomes INT_MAX, which isAcceptedSource then rejects, rather than wrapping to an unrelated
// value.
int clampedToInt (juce::int64 value)
{
    return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max(), value));
}
} // namespace

int sourceFromDescription (const juce::var& description, int highestSource)
{
    // An integer is returned as it is, with no range check; callers test it with isAcceptedSource.
    if (description.isInt() || description.isInt64())
        return clampedToInt (static_cast<juce::int64> (description));

    if (description.isString())
    {
        const auto id = description.toString();
        // Only the ids of accepted sources are searched, and never past the table. Index i holds
        // the id of source i + 1. With highestSource 7, "ampEnv" (index 9) is not found and gives
        // 0. A highestSource of 0 or less searches nothing.
        const auto known = std::min (highestSource, highestKnobSource);
        for (int i = 0; i < known; ++i)
            if (id == sourceIds[static_cast<size_t> (i)])
                return i + 1;
    }

    return 0;
}

juce::PopupMenu buildContextMenu (const ModulationHooks& hooks, bool midiLearnPending)
{
    juce::PopupMenu menu;
    const auto summary = summaryOf (hooks);

    // The whole modulation block needs both the names and the chooser; without either of them, the
    // menu starts at the MIDI learn item.
    if (! hooks.modulationSourceNames.isEmpty() && hooks.onModulationSourceChosen != nullptr)
    {
        juce::PopupMenu sources;
        for (int i = 0; i < hooks.modulationSourceNames.size(); ++i)
            sources.addItem (menu_ids::firstSource + i, hooks.modulationSourceNames[i]);

        if (summary.isNotEmpty())
        {
            menu.addSectionHeader (summary);
            // The depth row needs both the read and the write hook. It starts from the depth read
            // at build time, and its colour is transparent black when no colour hook is set.
            if (hooks.setModulationDepth != nullptr && hooks.getModulationDepth != nullptr)
            {
                const auto colour = hooks.modulationColour != nullptr ? hooks.modulationColour()
                                                                      : juce::Colours::transparentBlack;
                menu.addCustomItem (menu_ids::depthRow,
                                    std::make_unique<DepthSliderItem> (colour, hooks.getModulationDepth(),
                                                                       hooks.beginDepthGesture,
                                                                       hooks.setModulationDepth,
                                                                       hooks.endDepthGesture));
                menu.addSeparator();
            }
            menu.addSubMenu ("Modulate from", sources);
            if (hooks.onRemoveModulation != nullptr)
                menu.addItem (menu_ids::removeModulation, "Remove modulation");
            menu.addSeparator();
        }
        else
        {
            menu.addSubMenu ("Modulate from", sources);
        }
    }

    // The item text follows the pending flag the caller passes, so it reads as a cancel while
    // learning waits for this control.
    if (hooks.onToggleMidiLearn != nullptr)
        menu.addItem (menu_ids::midiLearn, midiLearnPending ? "Cancel MIDI learn" : "MIDI learn");

    // These four value items are added whatever hooks are set.
    menu.addItem (menu_ids::resetToDefault, "Reset to default");
    menu.addItem (menu_ids::copyValue, "Copy value");
    menu.addItem (menu_ids::pasteValue, "Paste value");
    menu.addItem (menu_ids::enterValue, "Enter value...");

    if (hooks.onRevealInMatrix != nullptr)
    {
        menu.addSeparator();
        menu.addItem (menu_ids::revealInMatrix, "Reveal in matrix");
    }

    return menu;
}

int sourceForMenuResult (const ModulationHooks& hooks, int result)
{
    // Source items start at firstSource, so result 101 maps to source 1. With two names, result
    // 103 gives 3, which is past the list and yields 0. Results below firstSource, such as
    // midiLearn, give a source below 1 and also yield 0.
    const auto source = result - (menu_ids::firstSource - 1);
    if (hooks.onModulationSourceChosen == nullptr || source < 1 || source > hooks.modulationSourceNames.size())
        return 0;
    return source;
}

juce::String composeTooltip (const juce::String& base, const juce::String& extra)
{
    // "Cutoff" and "LFO 1" become two lines. When either text is empty the other is returned
    // alone, and two empty texts give an empty text.
    if (base.isNotEmpty() && extra.isNotEmpty())
        return base + "\n" + extra;
    return base + extra;
}

juce::String summaryOf (const ModulationHooks& hooks)
{
    return hooks.modulationSummary != nullptr ? hooks.modulationSummary() : juce::String();
}

} // namespace skelda::widgets::modulation
