#pragma once

#include "kit/AsyncListeners.h"
#include "kit/ChoiceDropdown.h"
#include "kit/Knob.h"
#include "kit/SectionFrame.h"
#include "ui/pages/PowerToggleButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The narrow card of a sound source without an enable parameter: a title,
// a power button that sets the level to -90 dB and brings the remembered
// level back, one choice and two knobs. The sub and noise cards differ only
// in their controls.
class SourceCard : public skelda::widgets::SectionFrame
{
public:
    ~SourceCard() override;

    void togglePower();
    void onLevelChanged();
    void applyPowerState (bool off);

    bool isPowerOff() const noexcept { return powerOff; }
    float getRememberedLevelDb() const noexcept { return rememberedLevelDb; }

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    primitives::PowerToggleButton& getPowerButton() noexcept { return *powerButton; }
    skelda::widgets::ChoiceDropdown& getChoice() noexcept { return *choice; }
    skelda::widgets::Knob& getLevelKnob() noexcept { return *levelKnob; }
    skelda::widgets::Knob& getSecondKnob() noexcept { return *secondKnob; }

    void resized() override;

protected:
    struct Controls
    {
        const char* title;
        const char* accessibilityTitle;
        const char* powerName;
        const char* powerHelp;
        const char* levelId;
        juce::String levelTooltip;
        std::function<juce::String (double)> levelText;
        const char* secondId;
        const char* secondLabel;
        juce::String secondTooltip;
        std::function<juce::String (double)> secondText;
    };

    SourceCard (VelmoraAudioProcessor& processor, const Controls& controls,
                std::unique_ptr<skelda::widgets::ChoiceDropdown> choice);

    // Brings the power state in line with the level; call once construction is done.
    void initialisePowerState();

    juce::AudioProcessorValueTreeState& parameters;
    VelmoraAudioProcessor& processor;

private:
    float levelDb() const;

    const juce::String levelId;
    juce::Label titleLabel;
    std::unique_ptr<primitives::PowerToggleButton> powerButton;
    std::unique_ptr<skelda::widgets::ChoiceDropdown> choice;
    std::unique_ptr<skelda::widgets::Knob> levelKnob, secondKnob;
    std::unique_ptr<skelda::widgets::AsyncParamListener> levelListener;
    float rememberedLevelDb = 0.0f;
    bool powerOff = false;
};

// SUB: shape (SINE or one of the ten PD waves, over subMode and subWave),
// LEVEL (subLevel, "OFF" at -90 dB and below) and DIRT (subDriveSend).
class SubCard : public SourceCard
{
public:
    explicit SubCard (VelmoraAudioProcessor& processor);
    ~SubCard() override;

    void onShapeChosen();
    void syncShapeDropdown();

private:
    std::unique_ptr<skelda::widgets::AsyncParamListener> choiceListener;
    bool syncingChoice = false;
};

// NOISE: colour (noiseColour), LEVEL (noiseLevel) and HPF (noiseHpf).
class NoiseCard : public SourceCard
{
public:
    explicit NoiseCard (VelmoraAudioProcessor& processor);
};

// The knobs' value texts.
juce::String subLevelText (double decibels);
juce::String noiseLevelText (double decibels);
juce::String noiseHpfText (double hertz);

} // namespace velmora::ui::widgets
