#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui
{

// The common shape of a workspace page until its own content is built: it
// can take keyboard focus and shows its title on a plate.
class StandInPage : public juce::Component
{
public:
    explicit StandInPage (juce::String pageTitle);

    void paint (juce::Graphics&) override;

private:
    juce::String pageTitle;
};

} // namespace velmora::ui
