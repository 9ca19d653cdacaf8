#pragma once

#include "kit/AsyncListeners.h"
#include "kit/Buttons.h"
#include "kit/Knob.h"
#include "kit/SectionFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// How oscillator 2 follows oscillator 1 (split, linked, clone) and the
// offsets only oscillator 2 has: static detune in cents or hertz, drift and
// phase. While it exists it also does the mirroring between the oscillators,
// through ordinary parameter changes with gestures, so hosts and undo see them.
class OscRelationHub : public juce::Component
{
public:
    // Menu item ids of the detune unit, after the knob's own items.
    static constexpr int centsMenuId = 401;
    static constexpr int hertzMenuId = 402;

    explicit OscRelationHub (VelmoraAudioProcessor& processor);
    ~OscRelationHub() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The unit a user picks from the DETUNE menu: the only change of unit
    // that carries the detune value over. A unit change from automation, a
    // preset, a state load or undo only rebinds the knob.
    void chooseDetuneUnit (int index);

    // The parameter the DETUNE knob edits now.
    const juce::String& getDetuneBinding() const noexcept { return detuneBinding; }
    int getSeparatorY() const noexcept { return separatorY; }

    skelda::widgets::ChipButton& getChip (int relation) noexcept;
    skelda::widgets::Knob& getDetuneKnob() noexcept { return *detuneKnob; }
    skelda::widgets::Knob& getDriftKnob() noexcept { return *driftKnob; }
    skelda::widgets::Knob& getPhaseKnob() noexcept { return *phaseKnob; }

    static juce::String formatCents (double cents);
    static juce::String formatHertz (double hertz);
    static juce::String formatDegrees (double degrees);

private:
    void applyRelation();
    void cloneOscillatorOne();
    void setRelation (int index);
    void setDetuneMode (int index);
    void setChoiceIndex (const juce::String& parameterId, int index);
    void syncDetuneBinding (bool convert);
    void onOscillatorParameterChanged (const juce::String& parameterId);
    static juce::String counterpartId (const juce::String& parameterId);
    void copyParameter (const juce::String& sourceId, const juce::String& destinationId);
    float valueInUnits (const juce::String& parameterId) const;
    void setValueInUnits (const juce::String& parameterId, float value);
    int choiceIndex (const juce::String& parameterId) const;
    void addDetuneUnitItems (juce::PopupMenu& menu);

    juce::AudioProcessorValueTreeState& parameters;
    VelmoraAudioProcessor& processor;

    skelda::widgets::ChipButton splitChip { "SPLIT", 0 };
    skelda::widgets::ChipButton linkedChip { "LINKED", 0 };
    skelda::widgets::ChipButton cloneChip { "CLONE", 0 };
    std::unique_ptr<skelda::widgets::Knob> detuneKnob, driftKnob, phaseKnob;

    juce::String detuneBinding;
    int separatorY = 0;
    juce::StringArray syncedIds;

    std::unique_ptr<skelda::widgets::AsyncParamListener> relationListener, detuneModeListener, syncedListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscRelationHub)
};

// The centre card of the Sound page: the relation hub on the bare page.
class CentrePanel : public skelda::widgets::SectionFrame
{
public:
    explicit CentrePanel (VelmoraAudioProcessor& processor);
    ~CentrePanel() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    OscRelationHub& getHub() noexcept { return hub; }

private:
    OscRelationHub hub;
};

} // namespace velmora::ui::widgets
