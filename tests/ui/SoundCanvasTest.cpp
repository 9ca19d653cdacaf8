/*
 * Checks SingleCanvasView's fixed card grid. It covers creation order, titles, tier property and
 * bounds at the 1336 x 776 design size, and checks that the cards tile a 12 x 7 grid of 112 px
 * cells. It also checks that card bounds ignore the view's size, the page's own properties, and
 * how the cutoff knob's position maps to page coordinates. kCards lists the expected rows in child
 * order. The fixture builds the view on a processor with both oscillator levels set first.
 */
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/pages/SingleCanvasView.h"
#include "ui/pages/VoiceFilterPanel.h"

namespace velmora::test
{
namespace
{
using ui::views::SingleCanvasView;

// The cards in the order the page creates and stacks them, with the grid
// rectangle each takes at the page's design size.
struct CardRow
{
    // Accessible title, compared against each child's getTitle().
    const char* title;
    const char* tier; // empty: the card draws no plate of its own
    // Expected bounds at the design size, in page coordinates.
    juce::Rectangle<int> bounds;
};

// Oscillator cards and most others carry "primary". The relationship card has no tier, DRIVE is
// "secondary" and the LFO is "utility".
const CardRow kCards[] {
    { "Oscillator A panel", "primary", { 0, 0, 440, 216 } },
    { "Oscillator B panel", "primary", { 672, 0, 440, 216 } },
    { "Oscillator relationship \u2014 detune, drift, phase and voicing", "", { 448, 0, 216, 216 } },
    { "Sub oscillator", "primary", { 1120, 0, 104, 328 } },
    { "Noise generator", "primary", { 1232, 0, 104, 328 } },
    { "Voice filter panel", "primary", { 0, 224, 328, 216 } },
    { "DRIVE", "secondary", { 336, 224, 328, 216 } },
    { "Envelopes \u2014 amplifier, filter and phase-distortion ADSR", "primary", { 0, 448, 1336, 328 } },
    { "LFO 1 panel", "utility", { 672, 224, 440, 216 } }, // the initial depth of 0 counts as off
    { "Macros", "primary", { 1120, 336, 216, 104 } },
};

class SoundCanvasTest : public skelda::widgets::test::KitTest
{
protected:
    // Bounds in child order, which is the order the rows of kCards follow.
    std::vector<juce::Rectangle<int>> childBounds() const
    {
        std::vector<juce::Rectangle<int>> bounds;
        for (auto* child : view.getChildren())
            bounds.push_back (child->getBounds());
        return bounds;
    }

    // Both oscillators sound, so both cards show their own tier.
    static VelmoraAudioProcessor& withBothOscillatorsOn (VelmoraAudioProcessor& p)
    {
        // Sets each level to real value 0, skipping an id the tree lacks, and returns the
        // processor so it can initialise view.
        for (auto* id : { "osc1Level", "osc2Level" })
            if (auto* level = p.parameters.getParameter (id))
                level->setValueNotifyingHost (level->convertTo0to1 (0.0f));
        return p;
    }

    VelmoraAudioProcessor processor;
    // processor is declared before view, so it is built and configured before the view reads it.
    SingleCanvasView view { withBothOscillatorsOn (processor) };
};

TEST_F (SoundCanvasTest, CardsAreStackedInCreationOrderAndTakeTheirGridRectangles)
{
    view.setSize (1336, 776);

    // Equal counts keep the index into kCards in range.
    ASSERT_EQ (view.getNumChildComponents(), (int) std::size (kCards));
    for (int i = 0; i < view.getNumChildComponents(); ++i)
    {
        const auto& row = kCards[i];
        auto* card = view.getChildComponent (i);
        SCOPED_TRACE (row.title);
        EXPECT_EQ (card->getTitle(), juce::String::fromUTF8 (row.title));
        EXPECT_EQ (card->getProperties()[ui::properties::velmoraHierarchyTier].toString(), row.tier);
        EXPECT_EQ (card->getBounds(), row.bounds);
        EXPECT_TRUE (card->isVisible());
    }

    // Oscillator cards 1 and 2 are the first two children.
    EXPECT_EQ ((juce::Component*) view.getOscillatorCard (1), view.getChildComponent (0));
    EXPECT_EQ ((juce::Component*) view.getOscillatorCard (2), view.getChildComponent (1));
}

TEST_F (SoundCanvasTest, TheCardsTileThePageWithGuttersAndWithoutOverlap)
{
    view.setSize (1336, 776);
    const auto bounds = childBounds();

    // Each card with its gutter to the right and below is a whole number of
    // grid cells; together they cover the 12 x 7 grid exactly once.
    int area = 0;
    for (size_t i = 0; i < bounds.size(); ++i)
    {
        // Adding the 8 px gutter turns each card into whole 112 px cells; for example, 440 x 216
        // becomes 448 x 224, which is 4 x 2 cells.
        const auto cell = bounds[i].withSize (bounds[i].getWidth() + 8, bounds[i].getHeight() + 8);
        SCOPED_TRACE (kCards[i].title);
        EXPECT_TRUE (view.getLocalBounds().contains (bounds[i]));
        // All terms are non-negative, so the sum is zero only when every remainder is zero.
        EXPECT_EQ (cell.getX() % 112 + cell.getY() % 112 + cell.getWidth() % 112 + cell.getHeight() % 112, 0);
        area += cell.getWidth() * cell.getHeight();
        for (size_t j = i + 1; j < bounds.size(); ++j)
            EXPECT_FALSE (bounds[i].intersects (bounds[j])) << "overlaps " << kCards[j].title;
    }
    // The page plus gutter is 1344 x 784, or 12 x 7 cells. With no overlaps, an equal total area
    // means each cell is covered exactly once.
    EXPECT_EQ (area, 12 * 112 * 7 * 112);
}

TEST_F (SoundCanvasTest, TheGridNeitherStretchesWithALargerViewNorMovesAtZeroSize)
{
    view.setSize (1336, 776);
    const auto designed = childBounds();

    // Larger, zero-width, zero-height and smaller sizes all leave every card at its designed
    // rectangle.
    view.setSize (2000, 1200);
    EXPECT_EQ (childBounds(), designed) << "a larger view leaves space, it does not stretch the cards";

    view.setSize (0, 776);
    EXPECT_EQ (childBounds(), designed);
    view.setSize (900, 0);
    EXPECT_EQ (childBounds(), designed);

    view.setSize (600, 400);
    EXPECT_EQ (childBounds(), designed) << "a smaller view clips the cards";
}

TEST_F (SoundCanvasTest, ThePageIsASecondaryFrameWithoutPaddingThatWantsFocus)
{
    // The page itself is a secondary-tier frame with no padding that accepts keyboard focus.
    EXPECT_EQ (view.getProperties()[ui::properties::velmoraHierarchyTier].toString(), "secondary");
    EXPECT_EQ (view.getPadding(), 0);
    EXPECT_TRUE (view.getWantsKeyboardFocus());
}

TEST_F (SoundCanvasTest, TheCutoffControlIsTheFilterCardsKnobInPageCoordinates)
{
    view.setSize (1336, 776);
    // Child 5 is the voice filter card, whose origin is (0, 224).
    auto* filter = dynamic_cast<ui::widgets::VoiceFilterPanel*> (view.getChildComponent (5));
    ASSERT_NE (filter, nullptr);
    const auto knob = filter->cutoffBounds();
    EXPECT_FALSE (knob.isEmpty());
    // The page reports the knob's card-local bounds shifted by the card's origin.
    EXPECT_EQ (view.filterCutoffBounds(), knob.translated (0, 224));
}

} // namespace
} // namespace velmora::test
