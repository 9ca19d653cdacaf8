#pragma once

#include "kit/AsyncListeners.h"
#include "kit/LayoutControls.h"
#include "kit/ShowingWatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace velmora::ui::widgets
{

// One cycle of an oscillator's waveform as the engine shapes it with the
// current DCW depth and pulse width, over the same shape undistorted. A
// vertical drag edits the DCW depth, or the pulse width for the pwm shape.
// Follows its three parameters through a listener while showing, catches up
// when it shows again, and rebuilds only when they moved enough to be seen.
class DcwVisualiser : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr int curveSize = 128;
    using Curve = std::array<float, curveSize>;

    DcwVisualiser (juce::AudioProcessorValueTreeState& tree, int oscillator);
    ~DcwVisualiser() override;

    // One sample of the previewed waveform: the pulse width (held to
    // 0.05..0.95) skews the cycle, or sets the duty cycle of the pwm shape.
    static float sampleShape (int shape, float phase, float depth, float pulseWidth);

    // The path a curve is drawn along inside the well's inner area; +1 and -1
    // reach 85 % of the half height. Empty for fewer than two values.
    static juce::Path curvePath (const float* values, int count, juce::Rectangle<float> inner);

    // Reads the parameters and rebuilds the curves when the wave changed or
    // the depth or pulse width moved past its threshold.
    void refresh();

    const Curve& getReferenceCurve() const noexcept { return referenceCurve; }
    const Curve& getLiveCurve() const noexcept { return liveCurve; }
    // The parameter the next drag edits; empty until the parameters were read.
    const juce::String& getBinding() const noexcept { return binding; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::AudioProcessorValueTreeState& tree;
    const int oscillator;
    const juce::String prefix;
    juce::AudioParameterChoice* waveParameter = nullptr;
    std::atomic<float>* depthValue = nullptr;
    std::atomic<float>* pulseWidthValue = nullptr;

    skelda::widgets::ParameterDragGesture drag;
    juce::String binding;
    int lastWave = -1;
    float lastDepth = -1.0f;
    float lastPulseWidth = -1.0f;
    Curve referenceCurve {};
    Curve liveCurve {};
    std::unique_ptr<skelda::widgets::AsyncParamListener> listener;
    // Last: gone before anything its callback reads.
    skelda::widgets::ShowingWatcher showingWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DcwVisualiser)
};

} // namespace velmora::ui::widgets
