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
    std::array<std::array<juce::AudioParameterChoice*, 8>, 4> macroDestinations {};
    std::array<std::array<juce::RangedAudioParameter*, 8>, 4> macroDepths {};
};

// Where the editor's modulation routing meets its controls: the registry of
// modulatable knobs and scrub fields, the slot selected on the Matrix page,
// routing mode's source and the callbacks controls reach the editor and the
// Matrix page through. The editor owns one and makes it the active context
// for its life; controls built with no editor open use a fallback.
// Message thread only.
class RoutingContext
{
public:
    RoutingContext() = default;
    ~RoutingContext();
    RoutingContext (const RoutingContext&) = delete;
    RoutingContext& operator= (const RoutingContext&) = delete;

    // The active context, else the process-wide fallback. Never null.
    static RoutingContext& get();
    // Null unregisters.
    static void setActive (RoutingContext* context) noexcept;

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

private:
    std::function<void (int slot)> slotListener;
    std::function<bool (int destination)> revealHandler;
    int selectedSlot = 1;
    std::unique_ptr<RoutingParameterTable> parameterTable;
};

// Drop entries whose control is gone or whose destination is not above 0.
void pruneKnobTargetRegistry();
void pruneScrubTargetRegistry();

// Turns routing mode off and takes every live registered knob out of it.
void leaveRoutingMode();

} // namespace velmora::ui::matrix

namespace velmora::ui
{

// Sets every registered knob's modulated flag and live ring from the engine's
// slot outputs and the macros; the editor runs it 20 times a second.
void refreshModulationIndicators (VelmoraAudioProcessor& processor);
// The same with the eight slot outputs given instead of read from the engine.
void refreshModulationIndicators (VelmoraAudioProcessor& processor, const std::array<float, 8>& slotOutputs);

} // namespace velmora::ui
