/*
 * Builds the single-page synth canvas. It creates every card from the processor or its parameter
 * tree, adds them as children, and lays them out on a grid 12 columns wide and 7 rows tall.
 * resized places each card from a fixed table of column, row and span, and cardBounds turns those
 * grid cells into pixels, leaving a gutter on the right and bottom of each card. voiceFilter is a
 * non-owning pointer to the filter card, which filterCard owns. It lets the cutoff control's
 * bounds be mapped into this view.
 */
#include "ui/pages/SingleCanvasView.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/pages/CentrePanel.h"
#include "ui/pages/DriveCard.h"
#include "ui/pages/EnvelopesPanel.h"
#include "ui/pages/LfoCard.h"
#include "ui/pages/MacroInlineStrip.h"
#include "ui/pages/OscCard.h"
#include "ui/pages/SourceCards.h"
#include "ui/pages/VoiceFilterPanel.h"

#include <cmath>

namespace velmora::ui::views
{

SingleCanvasView::SingleCanvasView (VelmoraAudioProcessor& processor)
{
    // The whole canvas is given the secondary hierarchy tier.
    applyHierarchyTier (*this, HierarchyTier::secondary);
    setPadding (0);
    // The page itself takes focus when the workspace shows it, so no card's
    // control lights up its focus ring on a page switch.
    setWantsKeyboardFocus (true);

    oscACard = std::make_unique<widgets::OscCard> (processor, 1);
    oscBCard = std::make_unique<widgets::OscCard> (processor, 2);
    auto& tree = processor.parameters;
    centreCard = std::make_unique<widgets::CentrePanel> (processor);
    subCard = std::make_unique<widgets::SubCard> (processor);
    noiseCard = std::make_unique<widgets::NoiseCard> (processor);
    // The concrete pointer is taken before ownership moves into filterCard, and stays valid while
    // filterCard holds the panel.
    auto filter = std::make_unique<widgets::VoiceFilterPanel> (tree, processor);
    voiceFilter = filter.get();
    filterCard = std::move (filter);
    driveCard = std::make_unique<widgets::DriveCard> (tree, processor);
    envelopesSection = std::make_unique<widgets::EnvelopesPanel> (tree, processor);
    lfoCard = std::make_unique<widgets::LfoCard> (tree, processor);
    macroStrip = std::make_unique<widgets::MacroInlineStrip> (processor);

    // The casts give the initializer list a single element type; null cards are skipped.
    for (auto* card : { (juce::Component*) oscACard.get(), (juce::Component*) oscBCard.get(), centreCard.get(),
                        subCard.get(), noiseCard.get(), filterCard.get(), driveCard.get(), envelopesSection.get(),
                        lfoCard.get(), macroStrip.get() })
        if (card != nullptr)
            addAndMakeVisible (card);
}

SingleCanvasView::~SingleCanvasView() = default;

juce::Rectangle<int> SingleCanvasView::cardBounds (int column, int row, int columns, int rows)
{
    // For column 3, row 2, span 3 x 2, the result is x = 3 gridUnit, y = 2 gridUnit (rounded),
    // width 3 gridUnit - gutter, height 2 gridUnit - gutter.
    const auto y = (int) std::round ((double) row * gridUnit);
    return { column * gridUnit, y, columns * gridUnit - gutter, rows * gridUnit - gutter };
}

juce::Rectangle<int> SingleCanvasView::filterCutoffBounds() const
{
    // The filter card reports its cutoff control in its own coordinates.
    if (voiceFilter == nullptr)
        return {};
    // Adding the panel's position converts from the panel's coordinates to this view's; with no
    // filter panel the result is an empty rectangle.
    return voiceFilter->cutoffBounds() + voiceFilter->getPosition();
}

widgets::OscCard* SingleCanvasView::getOscillatorCard (int oscillator) const noexcept
{
    // Any oscillator number other than 1 or 2 gives null.
    return oscillator == 1 ? oscACard.get() : oscillator == 2 ? oscBCard.get() : nullptr;
}

void SingleCanvasView::resized()
{
    // Layout is skipped at zero or negative size.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    struct Placement
    {
        juce::Component* card;
        int column, row, columns, rows;
    };
    // Sub and noise span rows 0-2 in the last two columns, the macro strip fills row 3 beneath
    // them, and the envelopes span all 12 columns in rows 4-6.
    const Placement placements[] {
        { oscACard.get(),         0,  0, 4,  2 },
        { centreCard.get(),       4,  0, 2,  2 },
        { oscBCard.get(),         6,  0, 4,  2 },
        { subCard.get(),          10, 0, 1,  3 },
        { noiseCard.get(),        11, 0, 1,  3 },
        { filterCard.get(),       0,  2, 3,  2 },
        { driveCard.get(),        3,  2, 3,  2 },
        { lfoCard.get(),          6,  2, 4,  2 },
        { macroStrip.get(),       10, 3, 2,  1 },
        { envelopesSection.get(), 0,  4, 12, 3 },
    };
    for (const auto& p : placements)
        if (p.card != nullptr)
            p.card->setBounds (cardBounds (p.column, p.row, p.columns, p.rows));
}

} // namespace velmora::ui::views
