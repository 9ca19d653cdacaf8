#pragma once

#include "kit/SurfaceState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace skelda::widgets
{

// A framework combo box with a kit-painted body. The caller adds the items
// (id = choice index + 1) before attaching it to a choice parameter.
class ComboBox : public juce::ComboBox
{
public:
    ComboBox();
    ~ComboBox() override;

    // Binds the box to a parameter; the earlier binding, if any, stops.
    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    bool isAttached() const noexcept { return attachment != nullptr; }

    SurfaceState surfaceState();

    void paint (juce::Graphics& g) override;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
};

} // namespace skelda::widgets
