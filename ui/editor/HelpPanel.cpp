#include "ui/editor/HelpPanel.h"

#include "ui/editor/StubPainting.h"

namespace velmora::ui::widgets
{

HelpPanel::HelpPanel (const learning::Catalogue& c) : catalogue (c)
{
    setWantsKeyboardFocus (true);
    closeButton.onClick = [this] { if (onClose) onClose(); };
    addAndMakeVisible (closeButton);
}

void HelpPanel::setPage (MainPage newPage)
{
    page = newPage;
    repaint();
}

void HelpPanel::paint (juce::Graphics& g) { paintStandInPlate (g, getLocalBounds(), "Help", 0.14f); }

void HelpPanel::resized() { closeButton.setBounds (getWidth() - 72, 8, 64, 24); }

} // namespace velmora::ui::widgets
