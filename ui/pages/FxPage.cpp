/*
 * Lays out the Effects page. FxRackSection puts a title label at its top, then splits the rest of
 * its width among its cards, and paints a translucent rounded frame, a fading rule under the
 * title, and an arrow between each pair of neighbouring cards. FxPage builds seven effect cards
 * from the processor's parameter tree and gives each the secondary tier and a corner radius. It
 * then hands three cards to the voice rack and four to the master rack. The page keeps ownership
 * of the cards through unique_ptrs, while the racks hold only raw pointers to them.
 * FxPage::resized stacks the header and the two fixed-height racks in a column.
 */
#include "ui/pages/FxPage.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

namespace velmora::ui::widgets
{

namespace
{
// Rack measures: side and top insets, the title line and the space under it,
// the gap between cards and where the flow arrow meets a card.
constexpr int kRackSideInset = 16;
constexpr int kRackTopInset = 4;
constexpr int kTitleHeight = 24;
constexpr int kTitleGap = 8;
constexpr int kCardGap = 16;
constexpr float kArrowClearance = 4.0f;
constexpr float kArrowDrop = 48.0f;
constexpr float kArrowHead = 5.0f;
constexpr float kRackRadius = 12.0f;
constexpr float kAccentRuleLength = 132.0f;

// The page's two racks, their gap, and the header the page keeps but does not show.
constexpr float kRackHeight = 304.0f;
constexpr float kRackGap = 16.0f;
constexpr float kCardRadius = 4.0f;

} // namespace

FxRackSection::FxRackSection (juce::String title)
{
    // The label's colour is also published by its theme token name, but only when tokenForColour
    // finds a name for it.
    const auto textColour = Palette::colour (PaletteToken::textSecondary);
    if (const auto name = tokenForColour (textColour); name.isNotEmpty())
        titleLabel.getProperties().set (properties::themeLabel, name);

    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (fontForTextRole (13));
    titleLabel.setColour (juce::Label::textColourId, textColour);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    // Neither the label nor the section itself takes clicks, but the section still passes them on
    // to its children, so the cards stay clickable.
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);
    setInterceptsMouseClicks (false, true);
}

void FxRackSection::setCards (std::vector<juce::Component*> newCards)
{
    cards = std::move (newCards);
    for (auto* card : cards)
        if (card != nullptr)
            addAndMakeVisible (card);
    // Lays out straight away, so cards added after a resize get bounds without waiting for the
    // next one.
    resized();
}

void FxRackSection::resized()
{
    const auto bounds = getLocalBounds();
    // The jmax calls keep the inset area from getting a negative size when the section is smaller
    // than twice the insets.
    juce::Rectangle<int> area (bounds.getX() + kRackSideInset, bounds.getY() + kRackTopInset,
                               juce::jmax (0, bounds.getWidth() - 2 * kRackSideInset),
                               juce::jmax (0, bounds.getHeight() - 2 * kRackTopInset));
    if (area.isEmpty())
    {
        titleLabel.setBounds ({});
    }
    else
    {
        // The gap under the title is taken only when more than the gap remains, so a very short
        // section leaves its last pixels to the cards.
        titleLabel.setBounds (area.removeFromTop (juce::jmin (kTitleHeight, area.getHeight())));
        if (area.getHeight() > kTitleGap)
            area.removeFromTop (kTitleGap);
    }

    if (cards.empty() || area.isEmpty())
        return;

    const int count = (int) cards.size();
    // The remainder of the integer division goes to the last card. For example, 600 px and 3 cards
    // give (600 - 32) / 3 = 189, so the widths are 189, 189 and 190 with 16 px gaps. When the gaps
    // alone are wider than the area, cardWidth goes negative and jlimit clamps it to 0.
    const int cardWidth = (area.getWidth() - kCardGap * (count - 1)) / count;
    int left = area.getWidth();
    int x = area.getX();
    for (int i = 0; i < count; ++i)
    {
        const bool last = i == count - 1;
        const int width = last ? left : juce::jlimit (0, left, cardWidth);
        if (auto* card = cards[(size_t) i])
            card->setBounds (x, area.getY(), width, area.getHeight());
        x += width;
        left -= width;
        if (! last)
        {
            // The gap is capped at what remains, so left never goes negative and the last card
            // never gets a negative width.
            const int gap = juce::jmin (kCardGap, left);
            x += gap;
            left -= gap;
        }
    }
}

void FxRackSection::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    if (w <= 0.0f || h <= 0.0f)
        return;

    g.setColour (Palette::colour (PaletteToken::bgSurface, 0.46f));
    // The fill is inset by one pixel at the top and bottom. The stroke is offset by half a pixel
    // so the 1 px border lands on whole pixels.
    g.fillRoundedRectangle ({ x, y + 1.0f, w, juce::jmax (0.0f, h - 2.0f) }, kRackRadius);
    g.setColour (Palette::colour (PaletteToken::borderHair, 0.16f));
    g.drawRoundedRectangle ({ x + 0.5f, y + 1.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 3.0f) },
                            kRackRadius, 1.0f);

    // The rule under the title fades in from the left; a short accent fades out over it.
    const float titleHeight = juce::jmin ((float) kTitleHeight, h);
    // The label sits kRackTopInset below the top, so pushing the rule down by the same inset puts
    // it at the label's bottom edge. For example, h = 304 gives ruleY = y + 28.5, and the half
    // pixel centres the 1 px fill on that line.
    float rest = h - titleHeight;
    float ruleY = y + titleHeight;
    if (rest > (float) kRackTopInset)
    {
        ruleY += (float) kRackTopInset;
        rest -= (float) kRackTopInset;
    }
    ruleY += 0.5f;
    if (rest > 0.0f)
    {
        // The base rule fades from almost transparent at the left edge to full strength at 42% of
        // the width, and holds that colour beyond it. The 132 px accent over it fades out from the
        // left.
        g.setGradientFill (juce::ColourGradient (Palette::colour (PaletteToken::borderHair, 0.01f), x, ruleY,
                                                 Palette::colour (PaletteToken::borderHair, 0.34f), x + 0.42f * w,
                                                 ruleY, false));
        g.fillRect (juce::Rectangle<float> (x, ruleY - 0.5f, w, 1.0f));
        g.setGradientFill (juce::ColourGradient (Palette::colour (PaletteToken::accentDisplay, 0.48f), x, ruleY,
                                                 Palette::colour (PaletteToken::accentDisplay, 0.01f),
                                                 x + kAccentRuleLength, ruleY, false));
        g.fillRect (juce::Rectangle<float> (x, ruleY - 0.75f, kAccentRuleLength, 1.5f));
    }

    g.setColour (Palette::colour (PaletteToken::borderHair, 0.58f));
    // The loop test i + 1 < size keeps an empty list from underflowing.
    for (size_t i = 0; i + 1 < cards.size(); ++i)
    {
        const auto* left = cards[i];
        const auto* right = cards[i + 1];
        if (left == nullptr || right == nullptr)
            continue;
        const float a = (float) left->getRight() + kArrowClearance;
        const float bx = (float) right->getX() - kArrowClearance;
        // With 16 px card gaps and 4 px of clearance on each side, the arrow spans 8 px: a 3 px
        // shaft and a 5 px head. Any gap of 8 px or less gets no arrow.
        if (bx <= a)
            continue;
        // Every arrow sits at a fixed 48 px below its left card's top, not at the card's middle.
        const float ay = (float) left->getY() + kArrowDrop;
        g.drawLine (a, ay, bx - kArrowHead, ay, 1.5f);
        juce::Path head;
        head.startNewSubPath (bx - kArrowHead, ay - 3.0f);
        head.lineTo (bx, ay);
        head.lineTo (bx - kArrowHead, ay + 3.0f);
        g.strokePath (head, juce::PathStrokeType (1.5f));
    }
}

FxPage::FxPage (VelmoraAudioProcessor& p) : processor (p)
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    setPadding (0);
    setTitle ("Effects page");
    // The workspace host hands the current page the keyboard focus.
    setWantsKeyboardFocus (true);

    header.setTitle ("Effects");
    header.setSubtitle ("Voice rack into master rack");
    header.setTag ("SERIAL FX");

    addAndMakeVisible (header);
    addAndMakeVisible (voiceRack);
    addAndMakeVisible (masterRack);

    auto& tree = processor.parameters;
    multibandDrive = std::make_unique<MultibandDriveCard> (tree, processor);
    modFx = std::make_unique<ModFxCard> (tree, processor);
    postEq = std::make_unique<PostEqCard> (tree, processor);
    delay = std::make_unique<DelayCard> (tree, processor);
    reverb = std::make_unique<ReverbCard> (tree, processor);
    bitCrush = std::make_unique<BitCrushCard> (tree, processor);
    limiter = std::make_unique<LimiterCard> (tree, processor);

    // The tier and radius are applied while the page still holds every card, before the racks make
    // them their children.
    for (auto* card : getCards())
    {
        applyHierarchyTier (*card, HierarchyTier::secondary);
        card->setCornerRadius (kCardRadius);
    }

    voiceRack.setCards ({ multibandDrive.get(), modFx.get(), postEq.get() });
    masterRack.setCards ({ delay.get(), reverb.get(), bitCrush.get(), limiter.get() });
}

FxPage::~FxPage() = default;

std::vector<EffectCard*> FxPage::getCards() const
{
    return { multibandDrive.get(), modFx.get(), postEq.get(), delay.get(), reverb.get(), bitCrush.get(),
             limiter.get() };
}

void FxPage::resized()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;

    // Rack items have no grow and a shrink of one, so they stay at kRackHeight and shrink only
    // when the page is short.
    const auto item = [] (juce::Component& c, float height) {
        return juce::FlexItem (c).withHeight (height).withFlex (0.0f, 1.0f);
    };
    // The header keeps its height on a short page; the racks give way.
    box.items.add (primitives::PageHeader::pageItem (&header, true).withFlex (0.0f, 0.0f));
    box.items.add (item (voiceRack, kRackHeight).withMargin (juce::FlexItem::Margin (0.0f, 0.0f, kRackGap, 0.0f)));
    box.items.add (item (masterRack, kRackHeight));
    // The column fills the SectionFrame's content bounds. The padding is set to 0 in the
    // constructor.
    box.performLayout (getContentBounds());
}

} // namespace velmora::ui::widgets
