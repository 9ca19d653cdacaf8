#pragma once

#include "kit/Knob.h"
#include "kit/SectionFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// A macro's round dial: the kit knob's behaviour, painted as a disc in the
// macro's colour with its name under it.
class MacroDiscKnob : public skelda::widgets::Knob
{
public:
    MacroDiscKnob (int macro, bool bipolar);
    ~MacroDiscKnob() override;

    int getMacro() const noexcept { return macro; }

    void paint (juce::Graphics& g) override;
    juce::Point<float> getDialCentre() const override;

private:
    // The disc's square above the caption; empty when there is no room.
    juce::Rectangle<float> discBounds() const;

    int macro;
};

// The Sound page's MACROS panel: four dials bound to the macro values,
// captioned with the macro names, renamed whenever the processor announces a
// macro change.
class MacroInlineStrip : public skelda::widgets::SectionFrame, public juce::ChangeListener
{
public:
    explicit MacroInlineStrip (VelmoraAudioProcessor& processor);
    ~MacroInlineStrip() override;

    // Each dial's caption: the macro's name, or "M1".."M4" without one.
    void refreshNames();
    MacroDiscKnob& getDial (int macro) { return *dials[(size_t) macro]; }

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    VelmoraAudioProcessor& processor;
    std::array<std::unique_ptr<MacroDiscKnob>, 4> dials;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 4> attachments;
};

} // namespace velmora::ui::widgets
