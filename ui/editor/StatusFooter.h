#pragma once

#include "ui/editor/MainPage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace velmora::ui::widgets
{

// The status footer. Stub with its final callbacks: the five page tabs and the
// help button; the source chips, audio readout and macro controls come later.
class StatusFooter : public juce::Component
{
public:
    explicit StatusFooter (juce::AudioProcessorValueTreeState& parameters);

    std::function<void (MainPage)> onPageSelected;
    std::function<void()> onHelp;
    std::function<void (int macro)> onMacroGestureBegin;
    std::function<void (int macro, float value)> onMacroValueChanged;
    std::function<void (int macro)> onMacroGestureEnd;

    void setActivePage (MainPage page);
    void setPageHelpTooltip (MainPage page);
    MainPage getActivePage() const noexcept { return activePage; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::array<std::unique_ptr<juce::TextButton>, kNumMainPages> tabs;
    juce::TextButton helpButton { "?" };
    MainPage activePage = MainPage::sound;
};

} // namespace velmora::ui::widgets
