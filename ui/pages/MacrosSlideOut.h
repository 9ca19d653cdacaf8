#pragma once

#include "kit/AsyncListeners.h"
#include "kit/Buttons.h"
#include "kit/ComboBox.h"
#include "kit/InlineChips.h"
#include "kit/SectionFrame.h"
#include "kit/ShowingWatcher.h"
#include "ui/pages/MacroAssignmentPanel.h"
#include "ui/pages/MacroPerformanceCard.h"
#include "ui/pages/PageHeader.h"
#include "ui/pages/VoiceScope.h"

#include <array>
#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The phrase and voice settings a player changes live: octave, glide and
// legato; preview loop and note latch; perform mode and retrigger; release
// behaviour, key, scale and arpeggiator, with a status line.
class PerformControls : public juce::Component, public juce::Timer
{
public:
    explicit PerformControls (VelmoraAudioProcessor& processor);
    ~PerformControls() override;

    // Brings the tabs in line with the processor's flags and parameters.
    void refresh();
    // What the status line says now.
    juce::String statusText() const;

    // The captions' areas, in the order VOICE, PHRASE, PLAYBACK MODE, KEY,
    // ARP, ON RELEASE, and the status line's.
    enum Area
    {
        voiceCaption,
        phraseCaption,
        playbackCaption,
        keyCaption,
        arpCaption,
        releaseCaption,
        statusLine,
        numAreas
    };
    juce::Rectangle<int> getArea (Area area) const { return areas[(size_t) area]; }

    skelda::widgets::InlineChipSlider& getOctave() noexcept { return octave; }
    skelda::widgets::InlineChipSlider& getGlide() noexcept { return glide; }
    skelda::widgets::InlineChipToggle& getLegato() noexcept { return legato; }
    skelda::widgets::Tab& getPreviewLoop() noexcept { return previewLoop; }
    skelda::widgets::Tab& getLatch() noexcept { return latch; }
    // 0 OFF, 1 SEQ, 2 ARP.
    skelda::widgets::Tab& getModeTab (int mode) { return *modeTabs[(size_t) mode]; }
    skelda::widgets::Tab& getRetrigger() noexcept { return retrigger; }
    skelda::widgets::ComboBox& getKeyRootMenu() noexcept { return keyRootMenu; }
    skelda::widgets::ComboBox& getScaleMenu() noexcept { return scaleMenu; }
    skelda::widgets::ComboBox& getArpModeMenu() noexcept { return arpModeMenu; }
    skelda::widgets::ComboBox& getArpRateMenu() noexcept { return arpRateMenu; }
    skelda::widgets::ComboBox& getReleaseMenu() noexcept { return releaseMenu; }

    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void setUpVoiceControls();
    void setUpPhraseControls();
    void setUpMenus();
    void selectMode (int mode);
    void writeRetrigger();
    int currentMode() const;

    VelmoraAudioProcessor& processor;
    juce::AudioProcessorValueTreeState* tree;

    skelda::widgets::InlineChipSlider octave { "OCT" };
    skelda::widgets::InlineChipSlider glide { "GLIDE" };
    skelda::widgets::InlineChipToggle legato { "LEGATO" };
    skelda::widgets::Tab previewLoop { "PREVIEW LOOP" };
    skelda::widgets::Tab latch { "LATCH NOTES" };
    skelda::widgets::Tab modeOff { "OFF" };
    skelda::widgets::Tab modeSeq { "SEQ" };
    skelda::widgets::Tab modeArp { "ARP" };
    std::array<skelda::widgets::Tab*, 3> modeTabs { &modeOff, &modeSeq, &modeArp };
    skelda::widgets::Tab retrigger { "RETRIG" };
    skelda::widgets::ComboBox keyRootMenu;
    skelda::widgets::ComboBox scaleMenu;
    skelda::widgets::ComboBox arpModeMenu;
    skelda::widgets::ComboBox arpRateMenu;
    skelda::widgets::ComboBox releaseMenu;
    std::array<juce::Rectangle<int>, numAreas> areas;
    // The texts the timer last saw on the octave chip and the status line.
    juce::String shownOctave;
    juce::String shownStatus;
    // Runs the timer while the controls show.
    skelda::widgets::ShowingWatcher showingWatcher;
};

// The Perform page: the perform controls, the voice scope and the four macro
// cards with a shared variation (dice) action. Editing targets swaps the
// scope for the macro target editor, which leaves no room for the page
// header: its actions move into the macros row meanwhile.
class MacrosSlideOut : public skelda::widgets::SectionFrame, public juce::Timer
{
public:
    explicit MacrosSlideOut (VelmoraAudioProcessor& processor);
    ~MacrosSlideOut() override;

    bool isEditingTargets() const noexcept { return editTargets; }
    float getVariationAmount() const noexcept { return variationAmount; }

    primitives::PageHeader& getHeader() noexcept { return header; }
    juce::Label& getMacrosCaption() noexcept { return macrosCaption; }
    juce::Label& getTargetsCaption() noexcept { return targetsCaption; }
    skelda::widgets::IconButton& getDiceButton() noexcept { return diceButton; }
    skelda::widgets::CommandButton& getAmountButton() noexcept { return amountButton; }
    PerformControls& getPerformControls() noexcept { return *performControls; }
    VoiceScopeFrame& getScopeFrame() noexcept { return scopeFrame; }
    MacroPerformanceCard& getCard (int macro) { return *cards[(size_t) macro]; }
    MacroAssignmentPanel& getTargetEditor() noexcept { return targetEditor; }

    void timerCallback() override;
    void resized() override;

private:
    void updateEditMode();
    std::vector<primitives::PageHeader::Action> headerActions();
    void updateAmount();
    void refreshMacros();

    VelmoraAudioProcessor& processor;
    primitives::PageHeader header;
    juce::Label macrosCaption;
    juce::Label targetsCaption;
    skelda::widgets::CommandButton editToggle { "EDIT TARGETS", 0 };
    skelda::widgets::IconButton diceButton;
    skelda::widgets::CommandButton amountButton { {}, 0 };
    skelda::widgets::CommandButton resetButton { "RESET", 0 };
    std::unique_ptr<PerformControls> performControls;
    VoiceScopeFrame scopeFrame;
    std::array<std::unique_ptr<MacroPerformanceCard>, 4> cards;
    MacroAssignmentPanel targetEditor;
    bool editTargets = false;
    float variationAmount = 0.3f;
    // Runs the page's timer while the page shows.
    skelda::widgets::ShowingWatcher showingWatcher;
    // Declared last: gone before anything it would refresh.
    std::unique_ptr<skelda::widgets::AsyncChangeListener> macrosListener;
};

} // namespace velmora::ui::widgets
