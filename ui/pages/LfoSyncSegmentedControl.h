#pragma once

#include "kit/DirtyFlagNotifier.h"
#include "kit/SegmentedControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui::widgets
{

// The LFO's SYNC/RATE switch. The cells show the reverse order of lfo1Sync's
// choices, so they are bound to a display parameter of their own that no
// processor owns; this control carries clicks over to lfo1Sync and mirrors
// lfo1Sync (automation included) back into the cells.
class LfoSyncSegmentedControl : public juce::Component, private juce::AudioProcessorParameter::Listener
{
public:
    explicit LfoSyncSegmentedControl (juce::AudioParameterChoice& syncParameter);
    ~LfoSyncSegmentedControl() override;

    // Cells and display parameter from lfo1Sync's current index.
    void syncFromParameter();

    int getPreferredWidth() const noexcept { return segments.getPreferredWidth(); }
    skelda::widgets::SegmentedControl& getSegments() noexcept { return segments; }
    juce::AudioParameterChoice& getDisplayParameter() noexcept { return displayParameter; }

    void resized() override;

private:
    // Any thread: only marks a flag; the message thread does the rest.
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void cellClicked (int displayIndex);

    juce::AudioParameterChoice& syncParameter;
    juce::AudioParameterChoice displayParameter;
    skelda::widgets::SegmentedControl segments;
    skelda::widgets::DirtyFlagNotifier notifier;
};

} // namespace velmora::ui::widgets
