#pragma once

#include "kit/BypassablePanel.h"
#include "kit/ChoiceDropdown.h"
#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "ui/pages/FilterResponseStrip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The FILTER card of the Sound page: enable chip and model in the header,
// the response preview with the envelope amount under it, and CUTOFF and
// RESO at the right.
class VoiceFilterPanel : public skelda::widgets::BypassablePanel
{
public:
    // The processor only wires the controls for modulation; it is not kept.
    VoiceFilterPanel (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
    ~VoiceFilterPanel() override;

    // The CUTOFF knob's rectangle in the card's coordinates; empty without it.
    juce::Rectangle<int> cutoffBounds() const;

    void resized() override;

    FilterResponseStrip& getResponseStrip() noexcept { return *responseStrip; }
    skelda::widgets::ChoiceDropdown& getModelDropdown() noexcept { return *modelDropdown; }
    skelda::widgets::Knob& getCutoffKnob() noexcept { return *cutoffKnob; }
    skelda::widgets::Knob& getResonanceKnob() noexcept { return *resonanceKnob; }
    skelda::widgets::ScrubField& getEnvelopeField() noexcept { return *envelopeField; }

private:
    juce::AudioProcessorValueTreeState& tree;
    std::unique_ptr<FilterResponseStrip> responseStrip;
    std::unique_ptr<skelda::widgets::BypassToggleChip> enableChip;
    std::unique_ptr<skelda::widgets::ChoiceDropdown> modelDropdown;
    std::unique_ptr<skelda::widgets::Knob> cutoffKnob;
    std::unique_ptr<skelda::widgets::Knob> resonanceKnob;
    std::unique_ptr<skelda::widgets::ScrubField> envelopeField;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> cutoffAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> resonanceAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceFilterPanel)
};

} // namespace velmora::ui::widgets
