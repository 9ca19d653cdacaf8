/*
 * Owns the five workspace pages, lays them all over the host's full bounds and shows only the
 * current one. setPage changes the index, and updateVisibility sets each page's visibility by
 * comparing its index with that one. Focus then moves to the page now shown.
 */
#include "ui/editor/WorkspaceHost.h"

namespace velmora::ui::views
{

WorkspaceHost::WorkspaceHost (VelmoraAudioProcessor& processor)
    : canvas (std::make_unique<SingleCanvasView> (processor)),
      performPage (processor),
      patternPage (processor),
      effectsPage (processor),
      matrixPage (processor)
{
    // Every page is added visible, and then updateVisibility hides all but the current one.
    for (int i = 0; i < kNumMainPages; ++i)
        addAndMakeVisible (getPageComponent (static_cast<MainPage> (i)));
    updateVisibility();
}

WorkspaceHost::~WorkspaceHost() = default;

juce::Component* WorkspaceHost::getPageComponent (MainPage page)
{
    switch (page)
    {
        case MainPage::sound: return canvas.get();
        case MainPage::perform: return &performPage;
        case MainPage::pattern: return &patternPage;
        case MainPage::effects: return &effectsPage;
        case MainPage::matrix: return &matrixPage;
    }
    return nullptr;
}

void WorkspaceHost::updateVisibility()
{
    // A currentPage outside the page numbers matches no index, so every page is hidden.
    for (int i = 0; i < kNumMainPages; ++i)
        if (auto* page = getPageComponent (static_cast<MainPage> (i)))
            page->setVisible (i == (int) currentPage);
    repaint();
}

void WorkspaceHost::setPage (MainPage page)
{
    if (page == currentPage)
        return;

    currentPage = page;
    updateVisibility();
    focusCurrentPage();
}

void WorkspaceHost::focusCurrentPage()
{
    if (auto* page = getPageComponent (currentPage))
        page->grabKeyboardFocus();
}

juce::Rectangle<int> WorkspaceHost::tutorialTargetBounds() const
{
    if (canvas == nullptr)
        return {};
    // The cutoff bounds come in the canvas's own coordinates and are converted to the host's.
    return getLocalArea (canvas.get(), canvas->filterCutoffBounds());
}

void WorkspaceHost::resized()
{
    // Hidden pages are laid out too, so a page shown later already has its size.
    for (int i = 0; i < kNumMainPages; ++i)
        if (auto* page = getPageComponent (static_cast<MainPage> (i)))
            page->setBounds (getLocalBounds());
}

} // namespace velmora::ui::views
