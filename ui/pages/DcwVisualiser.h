#pragma once

#include "kit/LayoutControls.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace velmora::ui::widgets
{

// One cycle of an oscillator's waveform as the engine shapes it with the
// current DCW depth and pulse width, over the same shape undistorted. A
// vertical drag edits the DCW depth, or the pulse width for the pwm shape.
// Polls its three parameters at 30 Hz while showing and rebuilds only when
// they moved enough to be seen.
class DcwVisualiser : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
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
    void timerCallback() override;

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DcwVisualiser)
};

} // namespace velmora::ui::widgets
