#pragma once

#include "kit/AsyncListeners.h"
#include "kit/LayoutControls.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velmora::ui::widgets
{

// The drive stage's saturation curve for a mode (0 soft clip, 1 diode clip,
// 2 wave fold; any other passes the input) at a linear gain, for an input in
// -1..1.
double driveTransfer (int mode, double input, double gain);

// A small drawing of the drive curve at the current mode and amount, with a
// ghost of the curve 12 dB hotter. Dragging it vertically sets the amount;
// a double-click opens typed entry.
class DriveThumbnail : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit DriveThumbnail (juce::AudioProcessorValueTreeState& tree);
    ~DriveThumbnail() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // The typed-entry editor while it is open.
    juce::TextEditor* getInlineEditor() const noexcept { return inlineEditor.get(); }

    // The curve across the plot at a linear gain, as it is drawn.
    juce::Path curvePath (juce::Rectangle<float> plot, int mode, double gain) const;

private:
    void openInlineEditor();
    void commitTypedValue (const juce::String& text);
    void closeInlineEditor();

    juce::AudioProcessorValueTreeState& tree;
    juce::RangedAudioParameter* driveParameter = nullptr;
    juce::RangedAudioParameter* modeParameter = nullptr;
    std::unique_ptr<skelda::widgets::AsyncParamListener> listener;
    skelda::widgets::ParameterDragGesture dragGesture;
    std::unique_ptr<juce::TextEditor> inlineEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveThumbnail)
};

} // namespace velmora::ui::widgets
