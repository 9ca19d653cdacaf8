#pragma once

#include "kit/LayoutControls.h"
#include "kit/ShowingWatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmora::ui::widgets
{

// Two cycles of the LFO's waveform scrolling at the LFO's speed. A drag
// changes the rate (left/right) and the depth (up/down) at once. The tempo of
// a synced LFO is lfoSyncBpm's, never the host's. Its timer runs only while
// it shows; with a condition set it scrolls only while that holds.
class LfoPreviewStrip : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    static constexpr int frameRateHz = 30;

    explicit LfoPreviewStrip (juce::AudioProcessorValueTreeState& tree);
    ~LfoPreviewStrip() override;

    // The speed the preview scrolls at now.
    double cyclesPerSecond() const;
    // Where the preview is, in cycles (0 up to 16).
    float getPreviewPhase() const noexcept { return previewPhase; }
    // One frame's step of the animation, whether shown or not.
    void advance();
    // While set and false, the ticks leave the preview where it is. The card
    // holds it still while the synth is silent: thirty frames a second of a
    // scrolling preview would cost an idle editor more than everything else.
    void setScrollsWhile (std::function<bool()> condition) { scrollsWhile = std::move (condition); }

    // The level of the shape at a phase in cycles, -1..1.
    static float shapeValue (int shape, double phase);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    // Steps only while showing and, when set, while the condition holds.
    void timerCallback() override;

private:
    juce::RangedAudioParameter* rate = nullptr;
    juce::RangedAudioParameter* depth = nullptr;
    juce::RangedAudioParameter* shape = nullptr;
    juce::RangedAudioParameter* sync = nullptr;
    juce::RangedAudioParameter* bpm = nullptr;
    float previewPhase = 0.0f;
    std::function<bool()> scrollsWhile;
    skelda::widgets::ParameterDragGesture rateDrag;
    skelda::widgets::ParameterDragGesture depthDrag;
    // Runs the timer while the strip shows.
    skelda::widgets::ShowingWatcher showingWatcher;
};

} // namespace velmora::ui::widgets
