#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The synth's output as a trace over a log-frequency spectrum. While a note
// is held and audible it shows the live signal with automatic gain; after a
// few silent ticks it shows a preview of the oscillators built from their
// parameters, aligned on a rising zero crossing. The timer keeps running
// while hidden so the scope ring never backs up.
class VoiceScope : public juce::Component, public juce::Timer
{
public:
    static constexpr int numSamples = 1024;
    static constexpr int numBins = 512;
    static constexpr int maxBars = 96;

    // Preview sources.
    static constexpr int osc1 = 0;
    static constexpr int osc2 = 1;
    static constexpr int mix = 2;

    explicit VoiceScope (VelmoraAudioProcessor& processor);
    ~VoiceScope() override;

    // With no note held the preview is rebuilt at once.
    void setSource (int newSource);
    int getSource() const noexcept { return source; }

    bool isPreviewing() const noexcept { return previewing; }
    float getGain() const noexcept { return gain; }
    int getTriggerIndex() const noexcept { return triggerIndex; }
    const std::array<float, numSamples>& getSamples() const noexcept { return samples; }
    const std::array<float, numBins>& getSpectrum() const noexcept { return spectrum; }

    // How many spectrum bars an inner area of that width holds.
    static int spectrumBarCount (float innerWidth) noexcept;

    // One tick: take in new samples, follow the level, transform, and
    // repaint when the drawing would change.
    void timerCallback() override;

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    // What a paint draws from the scope's state, to tell whether a tick
    // changed anything a user would see since the last repaint it asked for.
    struct Drawing
    {
        bool previewing = true;
        int triggerIndex = 0;
        float gain = 1.0f;
        std::array<float, numSamples> samples {};
        int bars = 0;
        std::array<float, maxBars> barLevels {};
    };

    Drawing currentDrawing() const;
    static bool looksTheSame (const Drawing& a, const Drawing& b) noexcept;
    // The height of spectrum bar i of `bars`, 0..1.
    float barLevel (int i, int bars) const;
    float innerWidth() const noexcept;

    void takeInSamples();
    // Fills the trace with the newest samples in the ring; returns how many came.
    int pullNewestSamples();
    void rebuildPreview();
    void findTrigger (float peak);

    VelmoraAudioProcessor& processor;
    juce::dsp::FFT fft { 10 };
    std::array<float, numSamples> window {};
    std::array<float, numSamples> samples {};
    std::array<float, numSamples> overflow {};
    std::array<float, 2 * numSamples> fftBuffer {};
    std::array<float, numBins> spectrum {};
    int silentTicks = 0;
    bool previewing = true;
    bool showing = false;
    int source = mix;
    int triggerIndex = 0;
    float gain = 1.0f;
    float smoothedPeak = 0.0f;
    Drawing drawn;
};

// The scope in a recessed well, with an OSC 1 / OSC 2 / MIX selector above
// it for the preview source.
class VoiceScopeFrame : public juce::Component
{
public:
    VoiceScopeFrame (VelmoraAudioProcessor& processor, bool showSelector);
    ~VoiceScopeFrame() override;

    VoiceScope& getScope() noexcept { return scope; }
    juce::Rectangle<int> getWellBounds() const noexcept { return well; }
    juce::Rectangle<int> getSelectorBounds() const noexcept { return selector; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    VoiceScope scope;
    bool hasSelector;
    juce::Rectangle<int> well;
    juce::Rectangle<int> selector;
};

} // namespace velmora::ui::widgets
