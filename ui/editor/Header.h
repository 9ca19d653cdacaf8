#pragma once

#include "ui/editor/PresetNavigatorStandIn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VelmoraAudioProcessor;

namespace velmora::ui
{

// The header bar. Stub with its final callbacks: the preset navigator and a
// menu button; the tempo chip, output gain and meter arrive with the header.
class Header : public juce::Component
{
public:
    explicit Header (VelmoraAudioProcessor& processor);

    std::function<void()> onBrowse;
    std::function<void()> onMenu;
    std::function<void (juce::Component&)> onCompare;
    std::function<void (juce::Component&)> onManage;
    std::function<void()> onPrevious;
    std::function<void()> onNext;

    PresetNavigatorStandIn& getPresetNavigator() noexcept { return navigator; }
    // What the preset navigator shows.
    void setPresetName (const juce::String& name) { navigator.setPresetName (name); }
    void setPresetPosition (int position, int count) { navigator.setPosition (position, count); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    PresetNavigatorStandIn navigator;
    juce::TextButton menuButton { "MENU" };
};

} // namespace velmora::ui
