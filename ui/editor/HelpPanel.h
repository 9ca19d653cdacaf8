#pragma once

#include "ui/editor/LearningCatalogue.h"
#include "ui/editor/MainPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmora::ui::widgets
{

// The help panel. Stub with its final callbacks: it knows its page and
// offers a close button.
class HelpPanel : public juce::Component
{
public:
    explicit HelpPanel (const learning::Catalogue& catalogue);

    std::function<void()> onClose;
    std::function<void (juce::String)> onGuideMe;

    void setPage (MainPage page);
    MainPage getPage() const noexcept { return page; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    const learning::Catalogue& catalogue;
    juce::TextButton closeButton { "Close" };
    MainPage page = MainPage::sound;
};

} // namespace velmora::ui::widgets
