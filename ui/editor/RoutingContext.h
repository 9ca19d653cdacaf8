#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VelmoraAudioProcessor;

namespace skelda::widgets
{
class Knob;
class ScrubField;
} // namespace skelda::widgets

namespace velmora::ui::matrix
{

// One modulatable control and the destination (1..58) it stands for.
struct TargetRegistration
{
    juce::WeakReference<juce::Component> control;
    int destination = 0;
};

// The routing parameters the indicator refresh walks, looked up once. They
// are fixed for the processor's life; the table holds no values.
struct RoutingParameterTable
{
    explicit RoutingParameterTable (VelmoraAudioProcessor& processor);

    const VelmoraAudioProcessor* owner = nullptr;
    std::array<juce::AudioParameterChoice*, 8> slotSources {};
    std::array<std::array<juce::AudioParameterChoice*, 8>, 8> slotDestinations {};
    std::array<std::array<juce::RangedAudioParameter*, 8>, 8> slotDepths {};
    std::array<std::array<juce::AudioParameterChoice*, 8>, 4> macroDestinations {};
    std::array<std::array<juce::RangedAudioParameter*, 8>, 4> macroDepths {};
};

// Where the editor's modulation routing meets its controls: the registry of
// modulatable knobs and scrub fields, the slot selected on the Matrix page,
// routing mode's source and the callbacks controls reach the editor and the
// Matrix page through. Each editor owns one; several instances may have
// their editors open at once, so every walk over a registry starts from the
// context of the window it concerns. Controls that no editor holds use a
// process-wide fallback. Message thread only.
// What the knobs' modulation overlays and source dots are drawn from: each
// slot's source, destinations and depths, each macro target's destination
// and depth, and the macro values (normalised values, choices by index).
struct RoutingDisplay
{
    static constexpr size_t size = 8 + 2 * 8 * 8 + 2 * 4 * 8 + 4;
    std::array<float, size> values {};

    bool operator== (const RoutingDisplay&) const = default;
};

class RoutingContext
{
public:
    RoutingContext() = default;
    // A context that is still open closes itself.
    ~RoutingContext();
    RoutingContext (const RoutingContext&) = delete;
    RoutingContext& operator= (const RoutingContext&) = delete;

    // The context opened last among those still open, else the fallback.
    // An editor opens its own before it builds its pages, so the controls
    // they wire while being built (before they are part of the window)
    // register with it. Never null.
    static RoutingContext& get();
    // The context of the editor that holds the component; for a component
    // that no editor holds, get(). Never null.
    static RoutingContext& forComponent (const juce::Component& component);
    // Opens a context (again) as the newest; null closes the newest.
    static void setActive (RoutingContext* context) noexcept;
    // Closes a context; the one opened before it becomes the newest again.
    static void close (RoutingContext& context) noexcept;

    // Registers a control, or changes the destination of one already registered.
    void registerKnob (skelda::widgets::Knob& knob, int destination);
    void registerScrubField (skelda::widgets::ScrubField& field, int destination);

    // Lets the Matrix page select the destination's slot, then opens the page.
    void revealInMatrix (int destination);

    int getSelectedSlot() const noexcept { return selectedSlot; }
    // Clamped to 1..8; the listener hears only real changes.
    void setSelectedSlot (int slot);
    // A listener that is set hears the current slot at once.
    void setSlotListener (std::function<void (int slot)> listener);
    void setRevealHandler (std::function<bool (int destination)> handler);

    bool isRoutingModeOn() const noexcept { return routingSource > 0; }

    // The editor binds its processor so that the indicator refresh resolves
    // the routing parameters once; unbound contexts resolve them per refresh.
    void bindProcessor (VelmoraAudioProcessor& processor);
    const RoutingParameterTable* boundParameters (const VelmoraAudioProcessor& processor) const noexcept;

    std::vector<TargetRegistration> knobTargets;
    std::vector<TargetRegistration> scrubTargets;
    std::function<void (int destination)> openMatrix;
    std::function<void (int destination)> destinationHovered;

    // 0 while routing mode is off, else the source (1..16) being routed.
    int routingSource = 0;

    // The routing the indicator refresh last saw: every knob draws again
    // when it moves.
    RoutingDisplay indicatorRouting;

private:
    std::function<void (int slot)> slotListener;
    std::function<bool (int destination)> revealHandler;
    int selectedSlot = 1;
    std::unique_ptr<RoutingParameterTable> parameterTable;
};

// What holds a routing context: the editor. A control finds the context of
// the window it is in through it.
class RoutingContextOwner
{
public:
    virtual ~RoutingContextOwner() = default;
    virtual RoutingContext& getRoutingContext() noexcept = 0;
};

// Drop entries whose control is gone or whose destination is not above 0.
void pruneKnobTargetRegistry (RoutingContext& context);
void pruneScrubTargetRegistry (RoutingContext& context);
// The same in every open context and the fallback, for a walk that holds a
// context without knowing which window's it is.
void pruneKnobTargetRegistry();
void pruneScrubTargetRegistry();

// Turns routing mode off and takes every live registered knob out of it.
void leaveRoutingMode (RoutingContext& context);

// Takes the drag tint off every live registered knob and scrub field. Dead
// entries are skipped, not pruned: a drag can end while controls are being
// destroyed.
void clearDragHighlights (RoutingContext& context);

} // namespace velmora::ui::matrix

namespace velmora::ui
{

// Sets every knob registered in the context its modulated flag and live ring
// from the processor's slot outputs and macros; each editor runs it on its
// own context 20 times a second.
void refreshModulationIndicators (matrix::RoutingContext& context, VelmoraAudioProcessor& processor);
// The same with the eight slot outputs given instead of read from the engine.
void refreshModulationIndicators (matrix::RoutingContext& context, VelmoraAudioProcessor& processor,
                                  const std::array<float, 8>& slotOutputs);

} // namespace velmora::ui
