#pragma once

#include "kit/Buttons.h"
#include "ui/editor/LearningCatalogue.h"
#include "ui/editor/MainPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace velmora::ui::widgets
{

// The help side panel: the learning page of the workspace page in front,
// with up to three suggestions, the page's guided tutorial and its related
// topics. Everything but the two buttons is painted.
class HelpPanel : public juce::Component
{
public:
    explicit HelpPanel (const learning::Catalogue& catalogue);

    std::function<void()> onClose;
    std::function<void (juce::String)> onGuideMe;

    // The same page again changes nothing.
    void setPage (MainPage page);
    MainPage getPage() const noexcept { return page; }

    // Where each part of the page goes; empty rectangles for what the page
    // does not have.
    struct Layout
    {
        juce::Rectangle<int> close, helpLine, title, summary, tryThisLine;
        std::array<juce::Rectangle<int>, 3> suggestions;
        int suggestionCount = 0;
        juce::Rectangle<int> guidedLine, tutorialTitle, tutorialSummary, guideMe, relatedLine, related;
    };
    Layout computeLayout() const;

    // "Phase distortion / Shape and DCW": the related topics' titles, or their
    // ids where the title is empty.
    static juce::String relatedText (const learning::Page& page);
    juce::String getTitleText() const;

    skelda::widgets::CommandButton& getGuideMeButton() noexcept { return guideMeButton; }
    skelda::widgets::IconButton& getCloseButton() noexcept { return closeButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    const learning::Page* shownPage() const;
    const learning::Tutorial* shownTutorial() const;

    const learning::Catalogue& catalogue;
    skelda::widgets::IconButton closeButton;
    skelda::widgets::CommandButton guideMeButton { "Guide me", 1 };
    MainPage page = MainPage::sound;
};

} // namespace velmora::ui::widgets
