#pragma once

#include "kit/KnobPainter.h"
#include "kit/ModulationTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace skelda::widgets
{

// The kit's rotary control for one continuous parameter: a 270-degree arc,
// a caption and a value read-out, detents, typed entry, and everything that
// makes it a modulation target (dropped sources, a context menu with a depth
// row, a depth drag on its ring, a routing mode, the MIDI-learn pulse and
// the assignment flash). The modulation hooks stay empty until the editor's
// routing wiring fills them. Message thread only.
class Knob : public juce::Slider, public ModulationTarget<bool>, public juce::Timer
{
public:
    // A value the knob pulls drags towards: fully within 35 % of the capture
    // range, beyond that with a smoothstep weight times the strength.
    struct Detent
    {
        double value = 0.0;        // in the slider's value units
        double captureRange = 0.0; // distance in value units within which it acts
        double strength = 0.0;     // 0..1
    };

    using ModulationOverlay = KnobModulationOverlay;
    using SourceDot = widgets::SourceDot;

    Knob (KnobSize size, bool bipolar, bool modulated);
    ~Knob() override;

    // Binds the knob to a parameter (its range, skew and default), replacing
    // any earlier binding.
    void attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

    void setLabel (juce::String newLabel);
    const juce::String& getLabel() const noexcept { return label; }
    void setCompactLabel (bool compact);
    bool isCompactLabel() const noexcept { return compactLabel; }

    // An empty formatter restores the default of two decimals.
    void setValueFormatter (std::function<juce::String (double)> formatter);
    juce::String getValueText() const;
    // Read by typed entry instead of the kit's number grammar over the knob's
    // range: a value in units the grammar cannot know (a millisecond range
    // typed in seconds). An empty parser restores the grammar.
    void setValueParser (std::function<std::optional<double> (const juce::String&)> parser);

    // Keeps the detents that can act (finite, positive range and strength),
    // strengths clamped to 0..1, in their order.
    void setDetents (std::vector<Detent> newDetents);
    const std::vector<Detent>& getDetents() const noexcept { return detents; }

    // The base tooltip; the knob appends its modulation and routing hints.
    void setTooltip (const juce::String& newTooltip) override;

    void setModulated (bool shouldBeModulated);
    bool isModulated() const noexcept { return modulated; }
    void setLiveModulation (double position);
    double getLiveModulation() const noexcept { return liveModulation; }
    void setMidiLearnPending (bool pending);

    // A one-second confirmation that a route was assigned; renews the deadline.
    void flashModulationAssigned();
    bool isFlashActive() const noexcept { return flashActive; }

    // While routing, a drag anywhere on the knob sets the depth of one
    // source through the four hooks. A source <= 0 stores everything but
    // leaves routing off. Leaving ends a routing drag that is running.
    void enterRoutingMode (int source, juce::Colour sourceColour, std::function<float()> getDepth,
                           std::function<void()> beginGesture, std::function<void (float)> setDepth,
                           std::function<void()> endGesture);
    void exitRoutingMode();
    bool isRoutingActive() const noexcept { return routingActive; }
    int getRoutingSource() const noexcept { return routingSource; }

    bool isDepthDragActive() const noexcept { return depthDragActive; }

    // Modulation hooks beyond the shared ones: the source-drop hook answers
    // whether the route was made.
    void setContextMenuExtender (std::function<void (juce::PopupMenu&)> extender);
    void setModulationOverlayProvider (std::function<std::vector<ModulationOverlay>()> provider);

    // Typed entry over the value read-out, or, while no read-out was painted,
    // borderless in the parent, centred on the dial and wide enough for any
    // value (over the knob's bounds less its margins when it has no parent);
    // nothing while disabled. The open editor, if any; the knob owns it
    // wherever it lies.
    void beginInlineEdit();
    juce::TextEditor* getInlineEditor() const noexcept { return inlineEditor.get(); }

    // The shared context menu and then the extender's items.
    juce::PopupMenu buildContextMenu() override;

    // The detent pull for a dragged value; wheel, keys and programmatic
    // changes (notDragging) pass unchanged.
    static double snapToDetent (double value, DragMode dragMode, bool fine, const std::vector<Detent>& detents);

    // The read-out area of the last paint; empty before it and while disabled.
    juce::Rectangle<int> getValueTextBounds() const noexcept { return valueTextBounds; }

    // How the knob would paint now, for painting subclasses and previews.
    KnobPaintState paintState();

    // The centre of the dial in local coordinates, where an entry without a
    // read-out is centred; a subclass that paints its own dial says where.
    virtual juce::Point<float> getDialCentre() const;

    // juce::Slider, juce::Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    // Hands the focus on to an open entry that the framework took it from.
    void focusGained (FocusChangeType cause) override;
    void paint (juce::Graphics& g) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

    // juce::Timer: the pulse and the end of the flash, 30 times a second.
    void timerCallback() override;

private:
    // The hooks a depth drag was started with: its depths and its end go to
    // the pair whose begin ran, whatever happens to routing meanwhile.
    struct DepthDrag
    {
        bool routing = false;
        std::function<void (float)> setDepth;
        std::function<void()> endGesture;
    };

    void rebuildTooltip();
    bool isOnModulationRing (juce::Point<float> position) const;
    void startDepthDrag (const juce::MouseEvent& e);
    void endDepthDrag();
    void commitInlineEdit (const juce::String& text);
    void closeInlineEditor();
    // ModulationTarget
    void modulationTextChanged() override;
    void beginTypedEntry() override;
    void pasteValue() override;
    void modulationRouted (bool routed) override;
    void sourceDropAccepted() override;

    bool flashDeadlinePassed() const noexcept;

    const KnobSize size;
    const bool bipolar;
    bool modulated;
    bool fine = false;
    bool compactLabel = false;
    bool depthDragActive = false;
    bool flashActive = false;
    juce::uint32 flashDeadline = 0;
    float depthAtDragStart = 0.0f;
    int dragStartY = 0;
    double liveModulation = 0.0;
    std::vector<Detent> detents;
    juce::String label;
    juce::String baseTooltip;
    std::function<juce::String (double)> valueFormatter;
    std::function<std::optional<double> (const juce::String&)> valueParser;

    std::function<void (juce::PopupMenu&)> contextMenuExtender;
    std::function<std::vector<ModulationOverlay>()> modulationOverlays;

    bool routingActive = false;
    int routingSource = 0;
    juce::Colour routingColour;
    std::function<float()> routingGetDepth;
    std::function<void()> routingBeginGesture;
    std::function<void (float)> routingSetDepth;
    std::function<void()> routingEndGesture;

    DepthDrag depthDrag;
    bool sliderOwnsPress = false; // the framework slider took the current press

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<juce::TextEditor> inlineEditor;
    juce::Rectangle<int> valueTextBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace skelda::widgets
