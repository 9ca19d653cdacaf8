#pragma once

#include "kit/AsyncListeners.h"
#include "kit/BypassablePanel.h"
#include "kit/ChoiceDropdown.h"
#include "kit/ScrubField.h"
#include "kit/SectionFrame.h"
#include "ui/pages/LfoPreviewStrip.h"
#include "ui/pages/LfoSyncSegmentedControl.h"
#include "ui/pages/PowerToggleButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The "LFO 1" card: shape, SYNC/RATE, rate or tempo division, depth, phase
// and the animated preview. The LFO has no enable parameter: the card counts
// as off while lfo1Depth is 0, and its power toggle zeroes the depth or
// brings back the last depth it had while on.
class LfoCard : public skelda::widgets::SectionFrame
{
public:
    LfoCard (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor);
    ~LfoCard() override;

    void applyPowerState (bool off);
    void onDepthChanged();
    void togglePower();
    // The rate field's text: a tempo division while synced, else hertz.
    juce::String rateText (double hertz) const;
    // The rate field's reading of typed or pasted text, in hertz. While synced
    // a division label ("1/8") picks that division and other text with a '/'
    // names none; numbers are hertz either way, as "Copy value" writes them.
    std::optional<double> parseRateText (const juce::String& text) const;

    bool isPoweredOff() const noexcept { return poweredOff; }
    float getStoredDepth() const noexcept { return storedDepth; }

    skelda::widgets::SectionTitle& getTitleComponent() noexcept { return *title; }
    primitives::PowerToggleButton& getPowerToggle() noexcept { return *powerToggle; }
    LfoPreviewStrip& getPreview() noexcept { return *preview; }
    LfoSyncSegmentedControl* getSyncSwitch() noexcept { return syncSwitch.get(); }
    skelda::widgets::ChoiceDropdown& getShapeDropdown() noexcept { return *shapeDropdown; }
    skelda::widgets::ScrubField& getRateField() noexcept { return *rateField; }
    skelda::widgets::ScrubField& getDepthField() noexcept { return *depthField; }
    skelda::widgets::ScrubField& getPhaseField() noexcept { return *phaseField; }

    void resized() override;

private:
    float currentDepth() const;
    // lfo1Rate while lfo1Sync picks a tempo division, else nullptr.
    juce::RangedAudioParameter* syncedRate() const;

    juce::AudioProcessorValueTreeState& tree;
    std::unique_ptr<skelda::widgets::SectionTitle> title;
    std::unique_ptr<primitives::PowerToggleButton> powerToggle;
    std::unique_ptr<LfoPreviewStrip> preview;
    std::unique_ptr<LfoSyncSegmentedControl> syncSwitch;
    std::unique_ptr<skelda::widgets::ChoiceDropdown> shapeDropdown;
    std::unique_ptr<skelda::widgets::ScrubField> rateField, depthField, phaseField;
    std::unique_ptr<skelda::widgets::AsyncParamListener> depthListener;
    // The rate text depends on lfo1Sync as well as on the rate.
    std::unique_ptr<skelda::widgets::AsyncParamListener> syncListener;
    float storedDepth = 1.0f;
    bool poweredOff = false;
};

} // namespace velmora::ui::widgets
