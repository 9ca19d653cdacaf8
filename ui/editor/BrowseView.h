#pragma once

#include "processor/PresetCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VelmoraAudioProcessor;

namespace velmora::ui::views
{

// The preset browser. Stub with its final callbacks: a close button; the
// categories, favourites and search arrive with the browser.
class BrowseView : public juce::Component
{
public:
    BrowseView (VelmoraAudioProcessor& processor, const presets::Catalogue& catalogue);

    std::function<void()> onClose;
    std::function<void (std::function<void()>)> onRequestReplacement;
    std::function<void (juce::String)> onPresetLoaded;

    // Re-reads what the browser shows; the editor calls it before opening it.
    void refresh();
    int getRefreshCount() const noexcept { return refreshCount; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    const presets::Catalogue& catalogue;
    juce::TextButton closeButton { "Close" };
    int refreshCount = 0;
};

} // namespace velmora::ui::views
