/*
 * Stands in for a card until the card is built. A tier of 0 or above gives it a hierarchy tier and
 * the frame's painting, a lower tier paints nothing, and the title always fills the card's header
 * row.
 */
#include "ui/pages/PlaceholderCard.h"

#include "ui/editor/HierarchyTier.h"
#include "ui/pages/CardLayout.h"

namespace velmora::ui::widgets
{

PlaceholderCard::PlaceholderCard (const juce::String& titleText, int tier) : hasPlate (tier >= 0), title (titleText)
{
    if (hasPlate)
        applyHierarchyTier (*this, tier);
    setTitle (titleText);
    addAndMakeVisible (title);
}

PlaceholderCard::~PlaceholderCard() = default;

void PlaceholderCard::paint (juce::Graphics& g)
{
    if (hasPlate)
        SectionFrame::paint (g);
}

void PlaceholderCard::resized()
{
    title.setBounds (layoutCardHeaderRow (getLocalBounds(), 0, 0, 0, 0, 8).title);
}

} // namespace velmora::ui::widgets
