#pragma once

#include "ui/editor/MainPage.h"
#include "ui/pages/FxPage.h"
#include "ui/pages/MacrosSlideOut.h"
#include "ui/pages/MatrixPage.h"
#include "ui/pages/PlayOverlay.h"
#include "ui/pages/SingleCanvasView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::views
{

// Holds the five workspace pages and shows exactly the current one. Pages are
// hidden, never destroyed, while the host lives; the host changes the page
// only when told to.
class WorkspaceHost : public juce::Component
{
public:
    // The pages are built here, so the routing context that their controls
    // register with must already be active.
    explicit WorkspaceHost (VelmoraAudioProcessor& processor);
    ~WorkspaceHost() override;

    // The current page again changes nothing; a number outside the pages
    // hides them all and focuses none.
    void setPage (MainPage page);
    MainPage getPage() const noexcept { return currentPage; }
    void focusCurrentPage();

    // Where the Sound page's filter-cutoff control lies, in host coordinates;
    // empty without a Sound page.
    juce::Rectangle<int> tutorialTargetBounds() const;

    // The page's component; null for a number outside the pages.
    juce::Component* getPageComponent (MainPage page);
    widgets::MatrixPage& getMatrixPage() noexcept { return matrixPage; }

    void resized() override;

private:
    void updateVisibility();

    // Declared first so that it is destroyed last, after the other pages.
    std::unique_ptr<SingleCanvasView> canvas;
    widgets::MacrosSlideOut performPage;
    widgets::PlayOverlay patternPage;
    widgets::FxPage effectsPage;
    widgets::MatrixPage matrixPage;
    MainPage currentPage = MainPage::sound;

    JUCE_DECLARE_NON_COPYABLE (WorkspaceHost)
};

} // namespace velmora::ui::views
