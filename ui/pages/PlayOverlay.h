#pragma once

#include "kit/AsyncListeners.h"
#include "kit/Buttons.h"
#include "kit/ComboBox.h"
#include "kit/EmptyState.h"
#include "kit/PerformanceControls.h"
#include "kit/PianoKeyboard.h"
#include "kit/ScrubField.h"
#include "kit/SectionFrame.h"
#include "kit/ShowingWatcher.h"
#include "kit/StepPhraseGrid.h"
#include "ui/pages/PageHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The Pattern page: the step pattern the performance engine plays, written
// on a piano-roll grid, and a playing strip (keyboard, bend wheel, mod and
// velocity sliders, pressure pad) that plays the synthesizer from the screen.
// It reads the pattern from the processor when built and shown and writes
// every edit back; notes, bend, wheel and pressure go through the processor's
// UI event queue. Message thread only.
class PlayOverlay : public skelda::widgets::SectionFrame, private juce::Timer
{
public:
    explicit PlayOverlay (VelmoraAudioProcessor& processor);
    ~PlayOverlay() override;

    // The captions above the control row, in the order they are drawn.
    enum Caption
    {
        previewCaption,
        editModeCaption,
        phraseCaption,
        retrigCaption,
        rootCaption,
        numCaptions
    };
    static constexpr std::array<const char*, numCaptions> kCaptionTexts { "PREVIEW", "EDIT MODE", "PHRASE", "RETRIG",
                                                                           "ROOT" };
    juce::Rectangle<int> getCaptionBounds (Caption caption) const { return captionBounds[(size_t) caption]; }

    // One refresh from the audio side and from parameters other pages change
    // (playhead, lit and marked keys, loop, lock, latch, key, root, rate,
    // retrigger); the page's 30 Hz timer runs it while the page is showing.
    void followProcessor();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

private:
    using Step = skelda::widgets::StepPhraseGrid::Step;

    // Bend and pressure go back to 0 always, or only when the page's own
    // wheel or pad moved them (a bend held on a MIDI controller stays).
    enum class ControllerReset
    {
        always,
        onlyOwn
    };

    void timerCallback() override;

    void connectCallbacks();
    void configureTabs();

    void loadPatternFromProcessor();
    void loadStepsFromProcessor();
    void showLoadedPatternNotes();
    void syncPatternLength();
    void setPatternBars (int id);
    void syncRateFromParameter();
    void syncScaleFromParameters();
    void syncRootFromParameter();
    void setRetrigger (bool on);
    void setEditMode (int mode);

    bool hasNotes() const;
    void updateEmptyState();
    void refreshStatus();
    void refreshPreviewLoopButton();

    void randomisePattern();
    void clearPatternWithConfirmation();
    void doClearPattern();
    void allOff (ControllerReset reset);
    void releaseKeyboardNotes();
    void centreControllers (ControllerReset reset);
    void stopPreviewNote();

    void gridPreviewNoteOn (int note, float velocity);
    void keyboardNoteOn (int note, float velocity);
    void keyboardNoteOff (int note);
    void moveOctave (int semitones);
    float scaledVelocity (float velocity) const;

    bool isLatched();
    bool isHeldByProcessor (int note) const;
    float rawParameter (const char* id, float fallback) const;
    int currentPerformMode() const;
    int currentRateIndex() const;
    int currentPatternRoot() const;

    VelmoraAudioProcessor& processor;

    primitives::PageHeader header;
    skelda::widgets::StepPhraseGrid grid;
    skelda::widgets::PianoKeyboard keyboard;
    skelda::widgets::PerformanceWheel bendWheel;
    skelda::widgets::PerformanceSlider modSlider;
    skelda::widgets::PerformanceSlider velocitySlider;
    skelda::widgets::PressurePad pressurePad;
    skelda::widgets::Tab notePreviewTab { "NOTE PREVIEW" };
    skelda::widgets::Tab previewLoopTab { "PREVIEW LOOP" };
    skelda::widgets::Tab patternLockTab { "PATTERN LOCK" };
    skelda::widgets::Tab noteTab { "NOTE" };
    skelda::widgets::Tab tieTab { "TIE" };
    skelda::widgets::Tab accentTab { "ACCENT" };
    skelda::widgets::Tab eraseTab { "ERASE" };
    skelda::widgets::Tab clearTab { "CLEAR" };
    skelda::widgets::Tab randomTab { "RANDOM" };
    skelda::widgets::Tab allOffTab { "ALL OFF" };
    skelda::widgets::EmptyState emptyState;
    skelda::widgets::CommandButton octaveUpButton { "+ OCT", 0 };
    skelda::widgets::CommandButton octaveDownButton { "- OCT", 0 };
    skelda::widgets::Tab retrigTab { "RETRIG" };
    skelda::widgets::ComboBox lengthMenu;
    skelda::widgets::ComboBox rateMenu;
    skelda::widgets::ScrubField rootField { 1, false };

    std::unique_ptr<skelda::widgets::AsyncChangeListener> stateLoadedListener;

    int bars = 8;
    std::array<bool, 128> keyboardHeld {};
    int previewNote = -1;
    bool suppressStepCallbacks = false;
    bool showsNotes = false;

    int cachedPlayStep = -2;
    int cachedKeyRoot = 0;
    int cachedKeyScale = 0;
    int cachedPatternRoot = 60;
    int cachedRateIndex = 4;
    bool cachedRetrigger = false;
    int cachedMarkedNote = -1;
    int cachedPerformMode = 0;
    bool cachedPreviewLoop = false;
    bool cachedPatternLock = false;
    bool cachedLatch = false;

    std::array<juce::Rectangle<int>, numCaptions> captionBounds;
    // Runs the page's timer while the page shows.
    skelda::widgets::ShowingWatcher showingWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayOverlay)
};

} // namespace velmora::ui::widgets
