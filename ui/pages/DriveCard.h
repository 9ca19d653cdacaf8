#pragma once

#include "kit/BypassablePanel.h"
#include "kit/ChoiceDropdown.h"
#include "kit/Knob.h"
#include "ui/pages/DriveThumbnail.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The DRIVE card of the Sound page: enable chip and saturation mode in the
// header, the curve thumbnail, and AMOUNT, FDBK and MIX. The drive has no
// enable parameter of its own: the chip is the mix (on from 50 %).
class DriveCard : public skelda::widgets::BypassablePanel
{
public:
    // The processor only wires the knobs for modulation; it is not kept.
    DriveCard (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
    ~DriveCard() override;

    void resized() override;

    skelda::widgets::ChoiceDropdown& getModeDropdown() noexcept { return *modeDropdown; }
    DriveThumbnail& getThumbnail() noexcept { return *thumbnail; }
    skelda::widgets::Knob& getAmountKnob() noexcept { return *amountKnob; }
    skelda::widgets::Knob& getFeedbackKnob() noexcept { return *feedbackKnob; }
    skelda::widgets::Knob& getMixKnob() noexcept { return *mixKnob; }

private:
    juce::AudioProcessorValueTreeState& tree;
    std::unique_ptr<skelda::widgets::BypassToggleChip> enableChip;
    std::unique_ptr<skelda::widgets::ChoiceDropdown> modeDropdown;
    std::unique_ptr<DriveThumbnail> thumbnail;
    std::unique_ptr<skelda::widgets::Knob> amountKnob, feedbackKnob, mixKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> amountAttachment, feedbackAttachment,
        mixAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveCard)
};

} // namespace velmora::ui::widgets
