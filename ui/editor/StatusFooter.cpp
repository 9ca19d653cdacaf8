#include "ui/editor/StatusFooter.h"

#include "ui/editor/Palette.h"

namespace velmora::ui::widgets
{

namespace
{
constexpr std::array<const char*, kNumMainPages> kTabTexts { "SOUND", "PERFORM", "PATTERN", "EFFECTS", "MATRIX" };
}

StatusFooter::StatusFooter (juce::AudioProcessorValueTreeState&)
{
    for (int i = 0; i < kNumMainPages; ++i)
    {
        tabs[(size_t) i] = std::make_unique<juce::TextButton> (kTabTexts[(size_t) i]);
        auto& tab = *tabs[(size_t) i];
        tab.setClickingTogglesState (false);
        tab.onClick = [this, i] { if (onPageSelected) onPageSelected (static_cast<MainPage> (i)); };
        addAndMakeVisible (tab);
    }
    helpButton.onClick = [this] { if (onHelp) onHelp(); };
    addAndMakeVisible (helpButton);
    setActivePage (MainPage::sound);
}

void StatusFooter::setActivePage (MainPage page)
{
    activePage = page;
    for (int i = 0; i < kNumMainPages; ++i)
        tabs[(size_t) i]->setToggleState (i == (int) page, juce::dontSendNotification);
}

void StatusFooter::setPageHelpTooltip (MainPage page)
{
    if (page >= 0 && page < kNumMainPages)
        helpButton.setTooltip (juce::String ("Help for the ") + juce::String (kTabTexts[(size_t) page]).toLowerCase()
                               + " page");
}

void StatusFooter::paint (juce::Graphics& g)
{
    g.setColour (Palette::colour (PaletteToken::textPrimary).withAlpha (0.06f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
}

void StatusFooter::resized()
{
    auto area = getLocalBounds();
    helpButton.setBounds (area.removeFromRight (32));
    for (auto& tab : tabs)
        tab->setBounds (area.removeFromLeft (96).reduced (2, 0));
}

} // namespace velmora::ui::widgets
