#pragma once

#include "kit/AsyncListeners.h"
#include "kit/ShowingWatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace velmora::ui::widgets
{

// A drawing of the voice filter's magnitude response over 20 Hz..20 kHz,
// with a fainter curve where the filter envelope takes the cutoff. It edits
// nothing. The curves are cached and rebuilt only when a parameter that
// shapes them moves, or after a resize; a strip that is not showing leaves
// a resize's rebuild until it shows again.
class FilterResponseStrip : public juce::Component
{
public:
    static constexpr int watchedCount = 10;
    static constexpr int curvePoints = 96;

    explicit FilterResponseStrip (juce::AudioProcessorValueTreeState& tree);
    ~FilterResponseStrip() override;

    void setShowEnvelopeCurve (bool shouldShow);
    bool isShowingEnvelopeCurve() const noexcept { return showEnvelopeCurve; }

    // Reads the watched parameters; rebuilds the curves when a shaping one
    // moved (or they are empty) and repaints when anything moved.
    void refresh();

    // Fills the path with the response at the given settings across the plot
    // area: -36 dB at its bottom, +12 dB at its top. Model 3 is the phase
    // (all-pass) model, whose notches sit at half, once and twice the cutoff.
    void buildResponsePath (juce::Path& path, float cutoffHz, float resonance, int model, float phaseMix,
                            float phaseNotch) const;

    // The linear gain the preview draws at a frequency.
    static double responseGain (double frequency, double cutoffHz, double resonance, int model, double phaseMix,
                                double phaseNotch);

    const juce::Path& getResponsePath() const noexcept { return responsePath; }
    const juce::Path& getEnvelopePath() const noexcept { return envelopePath; }
    juce::Rectangle<int> getPlotArea() const noexcept { return plotArea; }
    int getCurveBuildCount() const noexcept { return curveBuilds; }

    // A scale label and the box its text takes (ink width, not the slot).
    struct AxisLabel
    {
        juce::String text;
        juce::Rectangle<int> box;
        juce::Justification justification;
        bool frequency; // on the frequency scale under the plot, else on the level scale
    };

    // The labels the strip draws: the frequencies under the plot, leaving out
    // an inner one that would run into its neighbour, and the levels just
    // under their grid lines at the plot's right edge.
    std::vector<AxisLabel> axisLabels() const;

    // The plot's y for a level, and back.
    float yForDecibels (double decibels) const;
    double decibelsForY (float y) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    float realValue (int index) const;

    juce::AudioProcessorValueTreeState& tree;
    std::array<juce::RangedAudioParameter*, watchedCount> watched {};
    std::array<float, watchedCount> lastValues {};
    juce::Path responsePath, envelopePath;
    bool showEnvelopeCurve = true;
    juce::Rectangle<int> plotArea;
    // The "PREVIEW" badge: above the plot when the strip has room, so that
    // no curve runs through it; else in the plot's top-left corner.
    juce::Rectangle<float> badgeArea;
    int curveBuilds = 0;
    std::unique_ptr<skelda::widgets::AsyncParamListener> listener;
    // Last: gone before anything its callback reads.
    skelda::widgets::ShowingWatcher showingWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterResponseStrip)
};

} // namespace velmora::ui::widgets
