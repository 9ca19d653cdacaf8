#pragma once

#include "ui/editor/MainPage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VelmoraAudioProcessor;

namespace velmora::ui::views
{
class SingleCanvasView;
}

namespace velmora::ui::widgets
{
class MacrosSlideOut;
class PlayOverlay;
class FxPage;
class MatrixPage;
} // namespace velmora::ui::widgets

namespace velmora::ui::views
{

// Holds the five workspace pages and shows one. Stand-in for the final host:
// same operations, plain visibility switching.
class WorkspaceHost : public juce::Component
{
public:
    explicit WorkspaceHost (VelmoraAudioProcessor& processor);
    ~WorkspaceHost() override;

    // A page that is already current is left as it is.
    void setPage (MainPage page);
    MainPage getPage() const noexcept { return currentPage; }
    // Gives keyboard focus to the page that is showing.
    void focusCurrentPage();

    juce::Component* getPageComponent (MainPage page) const;
    widgets::MatrixPage& getMatrixPage() noexcept { return *matrixPage; }

    void resized() override;

private:
    std::unique_ptr<views::SingleCanvasView> soundPage;
    std::unique_ptr<widgets::MacrosSlideOut> performPage;
    std::unique_ptr<widgets::PlayOverlay> patternPage;
    std::unique_ptr<widgets::FxPage> effectsPage;
    std::unique_ptr<widgets::MatrixPage> matrixPage;
    MainPage currentPage = MainPage::sound;
    bool pageShown = false;
};

} // namespace velmora::ui::views
