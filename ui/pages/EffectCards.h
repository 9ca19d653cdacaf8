#pragma once

#include "kit/BypassablePanel.h"
#include "kit/ChoiceDropdown.h"
#include "kit/Knob.h"
#include "kit/LayoutControls.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The seven effect blocks of the engine, in the order the Effects page shows them.
enum class EffectKind
{
    multibandDrive,
    modFx,
    postEq,
    delay,
    reverb,
    bitCrush,
    limiter,
};

// One effect block as a titled card: an enable chip in the header, optional
// mode dropdowns in labelled fields, and a row of small knobs bound to the
// block's parameters. Every control is made from the card tables; the
// processor is only needed to wire the modulation destinations.
class EffectCard : public skelda::widgets::BypassablePanel
{
public:
    ~EffectCard() override;

    EffectKind getKind() const noexcept { return kind; }
    const std::vector<std::unique_ptr<skelda::widgets::Knob>>& getKnobs() const noexcept { return knobs; }
    const std::vector<std::unique_ptr<skelda::widgets::FieldBox>>& getModeFields() const noexcept
    {
        return modeFields;
    }
    const std::vector<std::unique_ptr<skelda::widgets::ChoiceDropdown>>& getModeDropdowns() const noexcept
    {
        return modeDropdowns;
    }
    // The parameter of the knob in slot index (0-based), as the table names it.
    juce::String knobParameterId (size_t slot) const;

    void resized() override;

protected:
    EffectCard (EffectKind kind, juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);

private:
    void layoutOwnBody();

    juce::AudioProcessorValueTreeState& tree;
    EffectKind kind;
    std::unique_ptr<skelda::widgets::BypassToggleChip> enableChip;
    std::vector<std::unique_ptr<skelda::widgets::ChoiceDropdown>> modeDropdowns;
    std::vector<std::unique_ptr<skelda::widgets::FieldBox>> modeFields;
    std::vector<std::unique_ptr<skelda::widgets::Knob>> knobs;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;
};

class MultibandDriveCard final : public EffectCard
{
public:
    MultibandDriveCard (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
};

class ModFxCard final : public EffectCard
{
public:
    ModFxCard (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
};

class PostEqCard final : public EffectCard
{
public:
    PostEqCard (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
};

class DelayCard final : public EffectCard
{
public:
    DelayCard (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
};

class ReverbCard final : public EffectCard
{
public:
    ReverbCard (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
};

class BitCrushCard final : public EffectCard
{
public:
    BitCrushCard (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
};

class LimiterCard final : public EffectCard
{
public:
    LimiterCard (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
};

} // namespace velmora::ui::widgets
