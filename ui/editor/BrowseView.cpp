#include "ui/editor/BrowseView.h"

#include "ui/editor/StubPainting.h"

namespace velmora::ui::views
{

BrowseView::BrowseView (VelmoraAudioProcessor&, const presets::Catalogue& c) : catalogue (c)
{
    setWantsKeyboardFocus (true);
    closeButton.onClick = [this] { if (onClose) onClose(); };
    addAndMakeVisible (closeButton);
}

void BrowseView::refresh()
{
    ++refreshCount;
    repaint();
}

void BrowseView::paint (juce::Graphics& g)
{
    paintStandInPlate (g, getLocalBounds(), "Presets (" + juce::String (catalogue.totalPresetCount()) + ")", 0.14f);
}

void BrowseView::resized() { closeButton.setBounds (getWidth() - 72, 8, 64, 24); }

} // namespace velmora::ui::views
