#include "ui/editor/WorkspaceHost.h"

#include "ui/pages/FxPage.h"
#include "ui/pages/MacrosSlideOut.h"
#include "ui/pages/MatrixPage.h"
#include "ui/pages/PlayOverlay.h"
#include "ui/pages/SingleCanvasView.h"

namespace velmora::ui::views
{

WorkspaceHost::WorkspaceHost (VelmoraAudioProcessor& processor)
    : soundPage (std::make_unique<SingleCanvasView> (processor)),
      performPage (std::make_unique<widgets::MacrosSlideOut> (processor)),
      patternPage (std::make_unique<widgets::PlayOverlay> (processor)),
      effectsPage (std::make_unique<widgets::FxPage> (processor)),
      matrixPage (std::make_unique<widgets::MatrixPage> (processor))
{
    for (int i = 0; i < kNumMainPages; ++i)
        addChildComponent (getPageComponent (static_cast<MainPage> (i)));
}

WorkspaceHost::~WorkspaceHost() = default;

juce::Component* WorkspaceHost::getPageComponent (MainPage page) const
{
    switch (page)
    {
        case MainPage::sound: return soundPage.get();
        case MainPage::perform: return performPage.get();
        case MainPage::pattern: return patternPage.get();
        case MainPage::effects: return effectsPage.get();
        case MainPage::matrix: return matrixPage.get();
    }
    return nullptr;
}

void WorkspaceHost::setPage (MainPage page)
{
    auto* next = getPageComponent (page);
    if (next == nullptr || (pageShown && page == currentPage))
        return;

    for (int i = 0; i < kNumMainPages; ++i)
        getPageComponent (static_cast<MainPage> (i))->setVisible (i == (int) page);

    currentPage = page;
    pageShown = true;
}

void WorkspaceHost::focusCurrentPage()
{
    if (auto* page = getPageComponent (currentPage); page != nullptr && page->isShowing())
        page->grabKeyboardFocus();
}

void WorkspaceHost::resized()
{
    for (int i = 0; i < kNumMainPages; ++i)
        getPageComponent (static_cast<MainPage> (i))->setBounds (getLocalBounds());
}

} // namespace velmora::ui::views
