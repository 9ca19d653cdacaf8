#pragma once

#include "processor/PresetCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::views
{

// The preset browser: factory and user presets by category, favourites and
// search, a detail column that auditions a candidate, and loading through
// the editor's unsaved-changes guard.
class BrowseView : public juce::Component
{
public:
    class Impl;

    BrowseView (VelmoraAudioProcessor& processor, const presets::Catalogue& catalogue);
    ~BrowseView() override;

    std::function<void()> onClose;
    std::function<void (std::function<void()>)> onRequestReplacement;
    std::function<void (juce::String)> onPresetLoaded;

    // Scans the user folder again and rebuilds categories and results; the
    // editor calls it when the browser opens and after each save.
    void refresh();
    int getRefreshCount() const noexcept { return refreshCount; }

    // Ends a running preset audition, bringing the user's sound back.
    void stopPreview();

    Impl& getBody() noexcept { return *body; }

    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::unique_ptr<Impl> body;
    int refreshCount = 0;
};

} // namespace velmora::ui::views
