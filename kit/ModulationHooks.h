#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace skelda::widgets
{

// One source that modulates a control, as a dot after its caption.
struct SourceDot
{
    int source = 0; // 1..16
    juce::Colour colour;
};

// What a value control knows of modulation: hooks that the editor's routing
// wiring fills. Each stays empty until set; an empty hook removes its menu
// item or makes its action a no-op, so a control with no hooks is a plain
// parameter control with a plain menu.
struct ModulationHooks
{
    juce::StringArray modulationSourceNames;              // the "Modulate from" submenu
    std::function<void (int source)> onModulationSourceChosen;
    std::function<juce::String()> modulationSummary;      // empty text: not modulated
    std::function<void()> onRemoveModulation;
    std::function<float()> getModulationDepth;            // -1..1
    std::function<void()> beginDepthGesture;
    std::function<void (float depth)> setModulationDepth;
    std::function<void()> endDepthGesture;
    std::function<void()> onToggleMidiLearn;
    std::function<bool()> isMidiLearnArmed;               // whether learning still waits for this control
    std::function<void()> onRevealInMatrix;
    std::function<juce::Colour()> modulationColour;
    std::function<std::vector<SourceDot>()> sourceDots;
};

namespace modulation
{
// Sources a knob accepts (all sixteen) and a scrub field accepts (1 to 7).
constexpr int highestKnobSource = 16;
constexpr int highestScrubFieldSource = 7;

// The source a drag description names: an integer is the index itself (in
// range or not); a string is looked up, case-sensitively, among the ids of
// sources 1..highestSource ("velocity" ... "macro4"); anything else is 0.
int sourceFromDescription (const juce::var& description, int highestSource);

constexpr bool isAcceptedSource (int source, int highestSource) noexcept
{
    return source >= 1 && source <= highestSource;
}

// Result ids of a value control's context menu.
namespace menu_ids
{
enum MenuId : int
{
    none = 0,
    midiLearn = 2,
    resetToDefault = 3,
    copyValue = 4,
    pasteValue = 5,
    enterValue = 6,
    revealInMatrix = 7,
    removeModulation = 8,
    firstSource = 101, // 101, 102, ... in the order of the source names
    depthRow = 300,
};
} // namespace menu_ids

// The context menu a value control shares: modulation (summary header,
// depth row, "Modulate from", "Remove modulation"), MIDI learn, the value
// items and "Reveal in matrix". Controls append their own items after it.
juce::PopupMenu buildContextMenu (const ModulationHooks& hooks, bool midiLearnPending);

// The source a menu result chooses, or 0 when the result is no source item
// or the source chooser is missing.
int sourceForMenuResult (const ModulationHooks& hooks, int result);

// The tooltip shown: the base, a line feed when both are present, the extra.
juce::String composeTooltip (const juce::String& base, const juce::String& extra);

// The summary when the hook is set, else an empty text.
juce::String summaryOf (const ModulationHooks& hooks);
} // namespace modulation

} // namespace skelda::widgets
