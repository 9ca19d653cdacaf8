#pragma once

#include "kit/BypassablePanel.h"

namespace velmora::ui::widgets
{

// Holds a card's place on the Sound page until the card itself is built:
// the card's frame in its hierarchy tier and its title. A tier below 0 is a
// card without a plate of its own.
class PlaceholderCard : public skelda::widgets::SectionFrame
{
public:
    PlaceholderCard (const juce::String& title, int tier);
    ~PlaceholderCard() override;

    skelda::widgets::SectionTitle& getTitle() noexcept { return title; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    const bool hasPlate;
    skelda::widgets::SectionTitle title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderCard)
};

} // namespace velmora::ui::widgets
