/*
 * Checks the effects page: a header over two racks, voice above master, each laying its cards out
 * in a row under a title. The page tests build an FxPage on the routing fixture's processor at the
 * 1336 by 776 workspace size, then read bounds, texts and styling properties back. FxRackTest
 * works on an FxRackSection alone, using plain components as cards, and paints it into a recording
 * context to find the flow arrows between neighbouring cards.
 */
#include "support/RoutingFixture.h"

#include "kit/support/KitFixture.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/Palette.h"
#include "ui/pages/FxPage.h"

#include <memory>

namespace velmora::test
{
namespace
{
using namespace ui::widgets;
using skelda::widgets::test::RecordedOp;
using skelda::widgets::test::RecordingContext;

// The workspace area the editor gives its pages at scale 1.
constexpr int kPageWidth = 1336;
constexpr int kPageHeight = 776;

class FxPageTest : public RoutingFixture
{
protected:
    FxPageTest() { page.setSize (kPageWidth, kPageHeight); }

    FxPage page { processor };
};

TEST_F (FxPageTest, TheRacksStackUnderTheHeader)
{
    // The header is inset 16 on each side and is 48 tall. The voice rack starts 16 below it at 64,
    // and the master rack 16 below the voice rack at 64 + 304 + 16 = 384.
    EXPECT_EQ (page.getHeader().getBounds(), juce::Rectangle<int> (16, 0, kPageWidth - 32, 48));
    EXPECT_EQ (page.getHeader().getTitleText(), "Effects");
    EXPECT_EQ (page.getHeader().getSubtitle(), "Voice rack into master rack");
    EXPECT_EQ (page.getHeader().getTag(), "SERIAL FX");
    EXPECT_EQ (page.getVoiceRack().getBounds(), juce::Rectangle<int> (0, 64, kPageWidth, 304));
    EXPECT_EQ (page.getMasterRack().getBounds(), juce::Rectangle<int> (0, 384, kPageWidth, 304));

    // The rack's area starts 16 in and 4 down; the title and its gap take 32.
    struct Row
    {
        size_t card;
        juce::Rectangle<int> bounds;
    };
    // Cards share the inner width 1336 - 32 = 1304 less 16 px gaps. Three voice cards get (1304 -
    // 32) / 3 = 424 each and four master cards (1304 - 48) / 4 = 314. Heights are 304 - 36 - 4 =
    // 264.
    const Row voice[] { { 0, { 16, 36, 424, 264 } }, { 1, { 456, 36, 424, 264 } }, { 2, { 896, 36, 424, 264 } } };
    const Row master[] { { 0, { 16, 36, 314, 264 } },
                         { 1, { 346, 36, 314, 264 } },
                         { 2, { 676, 36, 314, 264 } },
                         { 3, { 1006, 36, 314, 264 } } };
    for (const auto& row : voice)
        EXPECT_EQ (page.getVoiceRack().getCards()[row.card]->getBounds(), row.bounds) << row.card;
    for (const auto& row : master)
        EXPECT_EQ (page.getMasterRack().getCards()[row.card]->getBounds(), row.bounds) << row.card;

    // Page card 0 belongs to the voice rack and page card 6 to the master rack.
    const auto cards = page.getCards();
    EXPECT_EQ (cards[0]->getParentComponent(), &page.getVoiceRack());
    EXPECT_EQ (cards[6]->getParentComponent(), &page.getMasterRack());
    EXPECT_EQ (page.getVoiceRack().getTitleLabel().getText(), "VOICE");
    EXPECT_EQ (page.getMasterRack().getTitleLabel().getText(), "MASTER");
}

TEST_F (FxPageTest, AShortPageShrinksBothRacksAlikeUnderAWholeHeader)
{
    // At height 500 the header keeps its full 48 px and its place. Only the racks give up height,
    // by about the same amount each, and they still fit without overlapping.
    page.setSize (kPageWidth, 500);
    const auto voice = page.getVoiceRack().getBounds();
    const auto master = page.getMasterRack().getBounds();
    EXPECT_EQ (page.getHeader().getHeight(), 48);
    EXPECT_EQ (voice.getY(), 64);
    EXPECT_LT (voice.getHeight(), 304);
    EXPECT_NEAR (voice.getHeight(), master.getHeight(), 1);
    EXPECT_LE (master.getBottom(), 500);
    EXPECT_GE (master.getY(), voice.getBottom());
}

TEST_F (FxPageTest, EveryCardIsASecondaryPlateWithSmallCorners)
{
    using namespace ui;
    for (auto* card : page.getCards())
    {
        SCOPED_TRACE (card->getTitle().getTitleText());
        EXPECT_EQ (card->getProperties()[properties::velmoraHierarchyTier].toString(), "secondary");
        EXPECT_EQ (card->getFillColour(), Palette::colour (PaletteToken::bgSurface));
        EXPECT_EQ (card->getBorderColour(), Palette::colour (PaletteToken::borderHair).withAlpha (0.54f));
        EXPECT_EQ (card->getBorderWidth(), 1.0f);
        EXPECT_EQ (card->getCornerRadius(), 4.0f);
    }
    EXPECT_EQ (page.getProperties()[properties::velmoraHierarchyTier].toString(), "secondary");
    EXPECT_EQ (page.getPadding(), 0);
}

TEST_F (FxPageTest, RackTitlesFollowTheFirstTokenOfTheirColour)
{
    using namespace ui;
    EXPECT_EQ (page.getVoiceRack().getTitleLabel().getProperties()[properties::themeLabel].toString(),
               "text.secondary");

    // When text.primary has the same colour, it is the first token that names it.
    const auto saved = Palette::live().base();
    auto twin = saved;
    twin[PaletteToken::textSecondary] = twin[PaletteToken::textPrimary];
    setPalette (twin);
    FxRackSection rack ("VOICE");
    setPalette (saved);
    EXPECT_EQ (rack.getTitleLabel().getProperties()[properties::themeLabel].toString(), "text.primary");
}

class FxRackTest : public skelda::widgets::test::KitTest
{
protected:
    // The flow arrows: every stroke in the hairline colour at 0.58.
    static std::vector<RecordedOp> arrows (FxRackSection& rack)
    {
        RecordingContext context;
        juce::Graphics g (context);
        rack.paint (g);
        const auto colour = ui::Palette::colour (ui::PaletteToken::borderHair).withAlpha (0.58f);
        // Only operations drawn in that exact colour count, so other strokes of the rack stay out
        // of the result.
        return context.matching ([colour] (const RecordedOp& op) { return op.isColour() && op.colour() == colour; });
    }

    juce::Component a, b, c;
};

TEST_F (FxRackTest, ArrowsJoinOnlyNeighboursThatBothExistWithRoomBetween)
{
    FxRackSection rack ("VOICE");
    rack.setSize (400, 304);
    rack.setCards ({ &a, &b });
    // Two cards 16 apart: the line runs 4 to 7 right of the left card, the head 7 to 12.
    const auto ops = arrows (rack);
    ASSERT_EQ (ops.size(), 2u);
    // The arrow runs 48 px below the top of the left card.
    const float y = (float) a.getY() + 48.0f;
    const float left = (float) a.getRight();
    EXPECT_NEAR (ops[0].bounds().getX(), left + 4.0f, 1.0f);
    EXPECT_NEAR (ops[0].bounds().getRight(), left + 7.0f, 1.0f);
    EXPECT_NEAR (ops[0].bounds().getCentreY(), y, 0.5f);
    // The head ends about 12 px right of the left card, leaving some 4 px before the right card in
    // the 16 px gap, and is about 6 px tall.
    EXPECT_NEAR (ops[1].bounds().getRight(), left + 12.0f, 3.0f);
    EXPECT_NEAR (ops[1].bounds().getHeight(), 6.0f, 3.0f);

    // With an empty middle place, neither neighbouring pair has two cards, so no arrow is drawn at
    // all.
    rack.setCards ({ &a, nullptr, &c });
    EXPECT_TRUE (arrows (rack).empty()) << "an empty place breaks the chain";

    rack.setCards ({ &a, &b });
    // b is moved by hand after layout, leaving 4 px, less than the 12 px the arrow needs.
    b.setBounds (a.getBounds().translated (a.getWidth() + 4, 0)); // 4 apart: no room
    EXPECT_TRUE (arrows (rack).empty());
}

TEST_F (FxRackTest, OneCardTakesTheWholeAreaUnderTheTitle)
{
    FxRackSection rack ("MASTER");
    rack.setCards ({ &a });
    rack.setSize (500, 304);
    // A single card spans 500 - 32 = 468 from x 16, and runs from y 36 down to 304 - 4 = 300.
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (16, 36, 468, 264));
    EXPECT_EQ (rack.getTitleLabel().getBounds(), juce::Rectangle<int> (16, 4, 468, 24));

    rack.setSize (500, 20); // title only
    // At height 20 the title keeps 4 px above and below it and shrinks to 12.
    EXPECT_EQ (rack.getTitleLabel().getBounds(), juce::Rectangle<int> (16, 4, 468, 12));
    rack.setSize (20, 20);
    // At width 20 the 16 px insets on each side leave no width, so the title bounds are empty.
    EXPECT_TRUE (rack.getTitleLabel().getBounds().isEmpty());
}

} // namespace
} // namespace velmora::test
