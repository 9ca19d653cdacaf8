#pragma once

#include "kit/BypassablePanel.h"
#include "kit/Buttons.h"
#include "kit/Knob.h"
#include "kit/LayoutControls.h"
#include "kit/ScrubField.h"
#include "ui/pages/DcwVisualiser.h"
#include "ui/pages/WaveStrip.h"

#include <memory>

class VelmoraAudioProcessor;

namespace skelda::widgets
{
class AsyncParamListener;
}

namespace velmora::ui::widgets
{

class OscPowerButton;

// The card of one phase-distortion oscillator (1 shown as "A", 2 as "B"):
// wave, shape, pulse width, pitch and level, a power button that parks the
// level at -90 dB and brings back the level it had, a copy of the other
// oscillator's settings in one undo step, and the look of the oscillator
// relation (B locked while cloning A, a stripe on both while linked).
class OscCard : public skelda::widgets::SectionFrame
{
public:
    OscCard (VelmoraAudioProcessor& processor, int oscillator);
    ~OscCard() override;

    // Where the card's parts go inside bounds; all empty for empty bounds.
    struct Areas
    {
        juce::Rectangle<int> header, dcw, waveStrip, bottomRow, shape, level;
    };
    static Areas layoutAreas (juce::Rectangle<int> bounds);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    // Copies the ten oscillator settings from the other oscillator as one
    // named undo step and says so in a toast.
    void copyFromOtherOscillator();
    // Off parks the level at -90 dB remembering it; on brings it back (0 dB
    // when nothing above -90 dB was remembered).
    void togglePower();

    int getOscillator() const noexcept { return oscillator; }
    bool isPowerOff() const noexcept { return powerOff; }
    bool isCloneLocked() const noexcept { return relationMode == 2 && oscillator == 2; }
    int getRelationMode() const noexcept { return relationMode; }
    const juce::String& getShapeBinding() const noexcept { return shapeBinding; }

    skelda::widgets::SectionTitle& getTitle() noexcept { return title; }
    skelda::widgets::CommandButton& getCopyButton() noexcept { return copyButton; }
    skelda::widgets::Toggle* getSyncToggle() noexcept { return syncToggle.get(); }
    DcwVisualiser& getDcwView() noexcept { return dcwView; }
    WaveStrip& getWaveStrip() noexcept { return waveStrip; }
    skelda::widgets::Knob& getShapeKnob() noexcept { return *shapeKnob; }
    skelda::widgets::Knob& getLevelKnob() noexcept { return *levelKnob; }
    skelda::widgets::ScrubField& getPulseWidthField() noexcept { return pulseWidthField; }
    skelda::widgets::ScrubField& getSemitoneField() noexcept { return semitoneField; }
    skelda::widgets::ScrubField& getFineField() noexcept { return fineField; }
    juce::Button& getPowerButton() noexcept;

private:
    // What the off or clone-locked veil covers: the body below the header,
    // out to the frame's inner edge. Empty when the card has no body.
    juce::Rectangle<float> veilArea() const;
    static juce::Colour veilColour (bool locked);

    void onWaveChanged();
    void onRelationChanged();
    void onLevelChanged();
    void refreshPowerState();
    void bindShapeControl (int shape);
    float currentLevelDb() const;

    VelmoraAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    const int oscillator;
    const juce::String prefix;
    bool powerOff = false;
    float rememberedLevelDb = 0.0f;
    int relationMode = 0;
    juce::String shapeBinding;

    skelda::widgets::SectionTitle title;
    skelda::widgets::CommandButton copyButton;
    std::unique_ptr<skelda::widgets::Toggle> syncToggle;
    DcwVisualiser dcwView;
    WaveStrip waveStrip;
    std::unique_ptr<skelda::widgets::Knob> shapeKnob;
    skelda::widgets::ScrubField pulseWidthField { 1, false };
    skelda::widgets::ScrubField semitoneField { 1, false };
    skelda::widgets::ScrubField fineField { 1, true };
    std::unique_ptr<skelda::widgets::Knob> levelKnob;
    std::unique_ptr<skelda::widgets::AsyncParamListener> waveListener, relationListener, levelListener;
    std::unique_ptr<OscPowerButton> powerButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscCard)
};

} // namespace velmora::ui::widgets
