#pragma once

#include "kit/ModulationHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace skelda::widgets
{

// What makes a value control a modulation target: the hooks the editor's
// routing wiring fills, dropped sources 1..highestSource, the shared context
// menu and its value items, and the MIDI-learn pulse state. DropResult is
// what the drop hook answers: whether a route was made (false: none, so the
// drop changes nothing and opens no menu). The control supplies typed entry,
// paste and what a new or removed route changes in its own look. Message
// thread only.
template <typename DropResult>
class ModulationTarget : public juce::DragAndDropTarget
{
public:
    ~ModulationTarget() override = default;

    bool isMidiLearnPending() const noexcept { return midiLearnPending; }
    float getPulsePhase() const noexcept { return pulsePhase; }

    void setAcceptsModulationDrops (bool accepts);
    bool acceptsDrops() const noexcept { return acceptsModulationDrops; }
    // A source is being dragged somewhere in the editor, in that colour.
    void setDragHighlight (bool active, juce::Colour sourceColour);
    // A disabled control is no place to land, so it shows none.
    bool isDragHighlighted() const noexcept { return dragHighlight && slider.isEnabled(); }
    bool isDragHover() const noexcept { return dragHover; }

    // Modulation hooks.
    void setOnModulationSourceDropped (std::function<DropResult (int source)> hook);
    void setModulationSourceMenu (juce::StringArray names, std::function<void (int source)> onChosen);
    void setModulationSummary (std::function<juce::String()> summary, std::function<void()> onRemove);
    void setModulationDepthAccess (std::function<float()> get, std::function<void()> begin,
                                   std::function<void (float)> set, std::function<void()> end);
    void setModulationColourProvider (std::function<juce::Colour()> provider);
    void setSourceDotProvider (std::function<std::vector<SourceDot>()> provider);
    void setOnToggleMidiLearn (std::function<void()> hook);
    // Whether learning still waits for this control's parameter. Learning
    // ends where the control cannot see it (a controller bound, another
    // control armed), so while it pulses the control asks, and stops
    // pulsing once the answer is no. Without it only the toggle ends it.
    void setMidiLearnArmedProvider (std::function<bool()> provider);
    void setOnRevealInMatrix (std::function<void()> hook);

    // The context menu, shown asynchronously; its items come from
    // buildContextMenu and its choice goes to handleMenuResult.
    void showContextMenu();
    virtual juce::PopupMenu buildContextMenu();
    void handleMenuResult (int result);

    // juce::DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

protected:
    static constexpr int pulseHz = 30;

    ModulationTarget (juce::Slider& control, int highestAcceptedSource) noexcept
        : slider (control), highestSource (highestAcceptedSource)
    {
    }

    // Resets, pastes and typed values are one change gesture for the host:
    // the drag notification opens and closes the attached parameter's.
    void setValueAsGesture (double value);
    void resetToDefault();
    // One step of the MIDI-learn pulse, at pulseHz.
    void advancePulse() noexcept;
    // The control still pulses, but learning no longer waits for it.
    bool midiLearnEndedElsewhere() const;

    // The summary or the depth hooks changed.
    virtual void modulationTextChanged() = 0;
    virtual void beginTypedEntry() = 0;
    virtual void pasteValue() = 0;
    // A route was chosen (true) or removed (false) from the menu.
    virtual void modulationRouted (bool) {}
    // The drop hook took the dropped source; the menu opens after this.
    virtual void sourceDropAccepted() {}

    ModulationHooks hooks;
    bool midiLearnPending = false;
    float pulsePhase = 0.0f;
    bool acceptsModulationDrops = false;
    bool dragHover = false;
    bool dragHighlight = false;
    juce::Colour highlightColour;

private:
    juce::Slider& slider;
    const int highestSource;
    // What the last menu built offered: "Cancel MIDI learn" chosen after a
    // controller ended the learning meanwhile must not arm it again.
    bool menuOfferedLearnCancel = false;
    std::function<DropResult (int)> onModulationSourceDropped;
};

extern template class ModulationTarget<bool>;

} // namespace skelda::widgets
