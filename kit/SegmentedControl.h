#pragma once

#include "kit/DirtyFlagNotifier.h"
#include "kit/LayoutControls.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace skelda::widgets
{

// A row of mutually exclusive cells bound to a choice parameter: cell i is
// choice index i. A click writes the parameter as one change gesture; changes
// from anywhere are mirrored back on the message thread.
class SegmentedControl : public juce::Component
{
public:
    // Hears the parameter on any thread and only marks a flag there; the
    // synchronisation runs on the message thread, never after destruction.
    class ParamListener : public juce::AudioProcessorParameter::Listener
    {
    public:
        ParamListener (juce::AudioProcessorParameter& parameter, std::function<void()> callback);
        ~ParamListener() override;

        void parameterValueChanged (int parameterIndex, float newValue) override;
        void parameterGestureChanged (int, bool) override {}

    private:
        juce::AudioProcessorParameter* parameter;
        std::function<void()> callback;
        DirtyFlagNotifier notifier;
    };

    SegmentedControl (juce::AudioParameterChoice& parameter, const juce::StringArray& labels);
    ~SegmentedControl() override;

    std::function<void (int index)> onChange;

    void setGap (Spacing token);
    int getGap() const noexcept { return gap; }
    int getPreferredWidth() const noexcept { return preferredWidth; }
    int getRadioGroup() const noexcept { return radioGroup; }

    int getNumCells() const noexcept { return (int) cells.size(); }
    // Null outside 0..getNumCells()-1.
    SegmentCell* getCell (int index) const noexcept;

    void resized() override;

private:
    void cellClicked (int index);
    void synchronise();
    void updatePreferredWidth();

    juce::AudioParameterChoice& parameter;
    std::vector<std::unique_ptr<SegmentCell>> cells;
    std::vector<int> cellWidths;
    int gap = 0;
    int preferredWidth = 0;
    int radioGroup = 0;
    std::unique_ptr<ParamListener> listener;
};

} // namespace skelda::widgets
