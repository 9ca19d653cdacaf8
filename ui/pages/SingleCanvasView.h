#pragma once

#include "kit/SectionFrame.h"

#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{
class OscCard;
class VoiceFilterPanel;
}

namespace velmora::ui::views
{

// The Sound page: every card of the voice on a fixed grid of 12 columns by
// 7 rows (112 px units: a 104 px cell and an 8 px gutter), 1336 x 776 px.
// The editor's scale transform, not this view, fits it to the window, so the
// cards never grow or shrink with the view.
class SingleCanvasView : public skelda::widgets::SectionFrame
{
public:
    explicit SingleCanvasView (VelmoraAudioProcessor& processor);
    ~SingleCanvasView() override;

    static constexpr int gridUnit = 112;
    static constexpr int gutter = 8;

    // The rectangle of a card at column, row spanning columns x rows.
    static juce::Rectangle<int> cardBounds (int column, int row, int columns, int rows);

    // Where the filter card's cutoff control lies, in this view's
    // coordinates; empty while there is no filter card.
    juce::Rectangle<int> filterCutoffBounds() const;

    widgets::OscCard* getOscillatorCard (int oscillator) const noexcept;

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    // Created in this order and destroyed in reverse.
    std::unique_ptr<widgets::OscCard> oscACard;
    std::unique_ptr<widgets::OscCard> oscBCard;
    std::unique_ptr<juce::Component> centreCard;
    std::unique_ptr<juce::Component> subCard;
    std::unique_ptr<juce::Component> noiseCard;
    std::unique_ptr<juce::Component> filterCard;
    std::unique_ptr<juce::Component> driveCard;
    std::unique_ptr<juce::Component> envelopesSection;
    std::unique_ptr<juce::Component> lfoCard;
    std::unique_ptr<juce::Component> macroStrip;
    widgets::VoiceFilterPanel* voiceFilter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleCanvasView)
};

} // namespace velmora::ui::views
