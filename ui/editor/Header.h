#pragma once

#include "kit/AsyncListeners.h"
#include "kit/Buttons.h"
#include "kit/InlineChips.h"
#include "kit/PeakLevelMeter.h"
#include "kit/PresetNavigator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class VelmoraAudioProcessor;

namespace velmora::ui
{

// The bar at the top of the editor. It decides nothing: its buttons call the
// editor's callbacks, and the editor pushes tempo, level and preset into it.
class Header : public juce::Component
{
public:
    // The global menu button: an icon button with a three-bar glyph.
    class MenuButton : public skelda::widgets::IconButton
    {
    public:
        MenuButton();
        static void paintMenuGlyph (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour colour);
    };

    explicit Header (VelmoraAudioProcessor& processor);
    ~Header() override;

    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void()> onBrowse;
    std::function<void()> onMenu;
    std::function<void (juce::Component&)> onCompare;
    std::function<void (juce::Component&)> onManage;

    void refreshBpm();
    void setOutputLevel (float dB);
    void setPresetPosition (int position, int count);
    // The plain name, and whether the navigator marks it modified.
    void setPresetName (const juce::String& name, bool modified);

    // Tempo text: one decimal below 100, the general format from 100 on.
    static juce::String formatTempo (double bpm);
    static juce::String formatMasterGain (double dB);

    skelda::widgets::PresetNavigator& getPresetNavigator() noexcept { return navigator; }
    skelda::widgets::CommandButton& getCompareButton() noexcept { return compareButton; }
    skelda::widgets::CommandButton& getManageButton() noexcept { return manageButton; }
    skelda::widgets::InlineChipSlider& getBpmChip() noexcept { return bpmChip; }
    skelda::widgets::InlineChipSlider& getMasterChip() noexcept { return masterChip; }
    skelda::widgets::PeakLevelMeter& getMeter() noexcept { return meter; }
    MenuButton& getMenuButton() noexcept { return menuButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    VelmoraAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    skelda::widgets::PresetNavigator navigator;
    skelda::widgets::CommandButton compareButton { "A/B", 0 };
    skelda::widgets::CommandButton manageButton { "MANAGE", 0 };
    skelda::widgets::InlineChipSlider bpmChip { "BPM" };
    skelda::widgets::InlineChipSlider masterChip { "MASTER" };
    skelda::widgets::PeakLevelMeter meter;
    MenuButton menuButton;
    std::unique_ptr<skelda::widgets::AsyncParamListener> bpmListener;
    // What the tempo chip shows besides its own value, which repaints it by
    // itself: the sync state, whether the host gives a tempo and, while both,
    // the host tempo's text.
    struct TempoChipState
    {
        bool synced = false;
        bool hostTempoPresent = false;
        juce::String syncedTempo;
        bool operator== (const TempoChipState&) const = default;
    };
    std::optional<TempoChipState> tempoChipShown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};

} // namespace velmora::ui
