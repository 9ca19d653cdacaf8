/*
 * Implements the modulation-target behaviour that slider-based value controls share: storing the
 * routing hooks, showing the shared context menu and acting on its choice, setting values as host
 * gestures, stepping the MIDI-learn pulse, and accepting dropped sources. Where a hook may delete
 * the control, the code guards the slider with a SafePointer and calls the hook through a copy.
 * Subclasses learn of changes through modulationTextChanged, modulationRouted and
 * sourceDropAccepted. Only the bool instantiation is compiled here.
 */
#include "kit/ModulationTarget.h"

#include "kit/Clipboard.h"
#include "kit/KeyboardFocus.h"

#include <cmath>
#include <utility>

namespace skelda::widgets
{

template <typename DropResult>
void ModulationTarget<DropResult>::setAcceptsModulationDrops (bool accepts)
{
    acceptsModulationDrops = accepts;
    // Turning drops off also clears hover and highlight, so a control that no longer accepts drops
    // stops drawing a landing cue.
    if (! accepts)
    {
        dragHover = false;
        dragHighlight = false;
    }
    slider.repaint();
}

template <typename DropResult>
void ModulationTarget<DropResult>::setDragHighlight (bool active, juce::Colour sourceColour)
{
    // An unchanged state returns early and costs no repaint.
    if (active == dragHighlight && sourceColour == highlightColour)
        return;

    dragHighlight = active;
    highlightColour = sourceColour;
    slider.repaint();
}

//==============================================================================
template <typename DropResult>
void ModulationTarget<DropResult>::setOnModulationSourceDropped (std::function<DropResult (int)> hook)
{
    onModulationSourceDropped = std::move (hook);
}

template <typename DropResult>
void ModulationTarget<DropResult>::setModulationSourceMenu (juce::StringArray names, std::function<void (int)> onChosen)
{
    hooks.modulationSourceNames = std::move (names);
    hooks.onModulationSourceChosen = std::move (onChosen);
}

template <typename DropResult>
void ModulationTarget<DropResult>::setModulationSummary (std::function<juce::String()> summary, std::function<void()> onRemove)
{
    hooks.modulationSummary = std::move (summary);
    hooks.onRemoveModulation = std::move (onRemove);
    // Lets the subclass rebuild its shown modulation text from the new hooks.
    modulationTextChanged();
}

template <typename DropResult>
void ModulationTarget<DropResult>::setModulationDepthAccess (std::function<float()> get, std::function<void()> begin,
                                                             std::function<void (float)> set, std::function<void()> end)
{
    hooks.getModulationDepth = std::move (get);
    hooks.beginDepthGesture = std::move (begin);
    hooks.setModulationDepth = std::move (set);
    hooks.endDepthGesture = std::move (end);
    // The depth hooks change what the subclass shows, just as the summary does.
    modulationTextChanged();
}

template <typename DropResult>
void ModulationTarget<DropResult>::setModulationColourProvider (std::function<juce::Colour()> provider)
{
    hooks.modulationColour = std::move (provider);
    slider.repaint();
}

template <typename DropResult>
void ModulationTarget<DropResult>::setSourceDotProvider (std::function<std::vector<SourceDot>()> provider)
{
    hooks.sourceDots = std::move (provider);
    slider.repaint();
}

template <typename DropResult>
void ModulationTarget<DropResult>::setOnToggleMidiLearn (std::function<void()> hook)
{
    hooks.onToggleMidiLearn = std::move (hook);
}

template <typename DropResult>
void ModulationTarget<DropResult>::setMidiLearnArmedProvider (std::function<bool()> provider)
{
    hooks.isMidiLearnArmed = std::move (provider);
}

template <typename DropResult>
void ModulationTarget<DropResult>::setOnRevealInMatrix (std::function<void()> hook)
{
    hooks.onRevealInMatrix = std::move (hook);
}

//==============================================================================
template <typename DropResult>
juce::PopupMenu ModulationTarget<DropResult>::buildContextMenu()
{
    // Recorded when the menu is built, so handleMenuResult knows whether the learn item was shown
    // as a cancel even if midiLearnPending changes while the menu is open.
    menuOfferedLearnCancel = midiLearnPending;
    return modulation::buildContextMenu (hooks, midiLearnPending);
}

template <typename DropResult>
void ModulationTarget<DropResult>::showContextMenu()
{
    // The control is the component; this object lives exactly as long.
    const juce::Component::SafePointer<juce::Slider> safe (&slider);
    auto menu = buildContextMenu();
    // Drawn as the control's owner draws: a menu left to the framework's
    // default look is a dark slab on a light theme.
    menu.setLookAndFeel (&slider.getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&slider),
                        [safe, this] (int result)
                        {
                            // A dismissed menu gives none and does nothing. A control deleted
                            // while the menu was open is never touched.
                            if (safe == nullptr || result == modulation::menu_ids::none)
                                return;
                            // "Enter value..." types into a field, which needs the
                            // keyboard focus that the menu took from the window.
                            callWhenWindowIsActive (*safe, [safe, this, result]
                                                    {
                                                        if (safe != nullptr)
                                                            handleMenuResult (result);
                                                    });
                        });
}

template <typename DropResult>
void ModulationTarget<DropResult>::handleMenuResult (int result)
{
    namespace menu_ids = modulation::menu_ids;

    // Hooks are called through copies and may delete the control.
    const juce::Component::SafePointer<juce::Slider> safe (&slider);
    // The hook is taken by value so it outlives a control it deletes. The result tells whether the
    // control still exists, and it is also true when the hook is empty.
    const auto call = [&safe] (std::function<void()> hook)
    {
        if (hook != nullptr)
            hook();
        return safe != nullptr;
    };

    // Reading the flag also clears it, so a later result never acts on an older menu's offer.
    const bool offeredLearnCancel = std::exchange (menuOfferedLearnCancel, false);

    // A positive source implies that the chooser hook is set, because sourceForMenuResult returns
    // 0 without it.
    if (const auto source = modulation::sourceForMenuResult (hooks, result); source > 0)
    {
        // The chooser is copied before the call, so the function stays alive even if the call
        // destroys this object.
        const auto chosen = hooks.onModulationSourceChosen;
        chosen (source);
        if (safe != nullptr)
            modulationRouted (true);
        return;
    }

    switch (result)
    {
        case menu_ids::midiLearn:
            // A cancel whose learning ended while the menu was open has
            // nothing left to do; toggling would arm learning again.
            if (offeredLearnCancel && ! midiLearnPending)
                break;
            call (hooks.onToggleMidiLearn);
            break;
        case menu_ids::resetToDefault: resetToDefault(); break;
        // The value is written as the default text form of a double in juce::String.
        case menu_ids::copyValue:      clipboard::write (juce::String (slider.getValue())); break;
        case menu_ids::pasteValue:     pasteValue(); break;
        case menu_ids::enterValue:     beginTypedEntry(); break;
        case menu_ids::revealInMatrix: call (hooks.onRevealInMatrix); break;
        case menu_ids::removeModulation:
            // modulationRouted (false) runs only when the control survived the removal hook,
            // including when that hook is empty.
            if (call (hooks.onRemoveModulation))
                modulationRouted (false);
            break;
        default: break;
    }
}

template <typename DropResult>
void ModulationTarget<DropResult>::setValueAsGesture (double value)
{
    // The notification object brackets the synchronous setValue with drag start and end. Listeners
    // such as a parameter attachment therefore see one begin and one end around the change.
    const juce::Slider::ScopedDragNotification gesture (slider);
    slider.setValue (value, juce::sendNotificationSync);
}

template <typename DropResult>
void ModulationTarget<DropResult>::resetToDefault()
{
    setValueAsGesture (slider.getDoubleClickReturnValue());
}

template <typename DropResult>
void ModulationTarget<DropResult>::advancePulse() noexcept
{
    // Each call advances the phase by one pulseHz-th of a cycle and wraps it into 0..1. For
    // example, 0.98 plus 1/30 gives about 1.013, which floors back to about 0.013, so 30 calls
    // make one cycle.
    pulsePhase += 1.0f / static_cast<float> (pulseHz);
    pulsePhase -= std::floor (pulsePhase);
}

template <typename DropResult>
bool ModulationTarget<DropResult>::midiLearnEndedElsewhere() const
{
    // Without the armed provider this is always false, so only the toggle ends the pulse.
    return midiLearnPending && hooks.isMidiLearnArmed != nullptr && ! hooks.isMidiLearnArmed();
}

//==============================================================================
template <typename DropResult>
bool ModulationTarget<DropResult>::isInterestedInDragSource (const SourceDetails& details)
{
    // Out-of-range integers and unknown ids give no accepted source, so the drag is refused before
    // any hover is shown.
    return acceptsModulationDrops && slider.isEnabled()
        && modulation::isAcceptedSource (modulation::sourceFromDescription (details.description, highestSource), highestSource);
}

template <typename DropResult>
void ModulationTarget<DropResult>::itemDragEnter (const SourceDetails&)
{
    // Hover is only a drawing flag; the repaint shows or clears the cue.
    dragHover = true;
    slider.repaint();
}

template <typename DropResult>
void ModulationTarget<DropResult>::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    slider.repaint();
}

template <typename DropResult>
void ModulationTarget<DropResult>::itemDropped (const SourceDetails& details)
{
    // Hover is cleared first, whatever the outcome, and the repaint at the end removes it from
    // view.
    dragHover = false;
    const auto source = modulation::sourceFromDescription (details.description, highestSource);

    // The source and the enabled state are checked again at drop time, because the control may
    // have been disabled during the drag.
    if (onModulationSourceDropped != nullptr && slider.isEnabled() && modulation::isAcceptedSource (source, highestSource))
    {
        const juce::Component::SafePointer<juce::Slider> safe (&slider);
        const auto hook = onModulationSourceDropped;
        // A false answer means no route was made, so the only thing left to do is the repaint.
        const bool accepted = hook (source);
        // The hook may have deleted the control, and this object with it, so nothing of it may be
        // touched after this point.
        if (safe == nullptr)
            return;

        if (accepted)
        {
            // The subclass updates its look before the menu is posted to the message loop.
            sourceDropAccepted();
            // The menu opens once the drop is over, on a control that still exists.
            juce::MessageManager::callAsync ([safe, this]
                                             {
                                                 if (safe != nullptr)
                                                     showContextMenu();
                                             });
        }
    }

    slider.repaint();
}

// Explicit instantiation that matches the header's extern declaration; no other DropResult type
// has compiled definitions.
template class ModulationTarget<bool>;

} // namespace skelda::widgets
