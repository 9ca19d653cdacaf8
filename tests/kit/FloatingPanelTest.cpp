/*
 * Checks the modal floating panel: where its card sits, how present and dismiss each act once,
 * which presses and keys close it, how it fades or slides in, how it dims the backdrop, and how
 * focus and accessibility stay inside it. The fixture puts the panel, hidden, in a 1368 x 904
 * parent with a content component of the preferred 420 x 252 and counts onDismiss calls. Tests
 * present first and dismiss at the end, so no modal state carries over.
 */
#include "kit/FloatingPanel.h"
#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// One geometry case: the panel size, the preferred content size and the expected card rectangle.
struct PanelCase
{
    int width, height, preferredWidth, preferredHeight;
    juce::Rectangle<int> card;
};
} // namespace

class FloatingPanelTest : public KitTest
{
protected:
    juce::Component parent;
    FloatingPanel panel;
    juce::Component content;
    int dismissals = 0;

    FloatingPanelTest()
    {
        parent.setBounds (0, 0, 1368, 904);
        parent.addChildComponent (panel);
        panel.setContent (&content);
        panel.setPreferredSize (420, 252);
        panel.onDismiss = [this] { ++dismissals; };
    }

    // onDismiss is assigned again before every later present, so each opening has its own counting
    // callback whatever dismiss did with the last one.
    void presentAgain()
    {
        panel.onDismiss = [this] { ++dismissals; };
        panel.present();
    }
};

TEST (FloatingPanelGeometry, CardIsCentredInTheInsetAreaOrCoversTheWholePanel)
{
    // The card is the preferred size plus 24 (444 x 276), centred at (1368 - 444) / 2 = 462 and
    // (904 - 276) / 2 = 314. A 40 x 30 request becomes a 96 x 96 card at 252, 152. The inset area
    // is the panel less 24 per side, 552 x 352 for 600 x 400. Once it is narrower than 96 (140 -
    // 48 = 92) the card covers the whole panel.
    const PanelCase cases[] = {
        { 1368, 904, 420, 252, { 462, 314, 444, 276 } },
        { 600, 400, 40, 30, { 252, 152, 96, 96 } },             // never below 96 x 96
        { 600, 400, 0, 100, { 24, 24, 552, 352 } },             // no preferred width: the inset area
        { 600, 400, 2000, 2000, { 24, 24, 552, 352 } },         // limited to the area
        { 150, 400, 0, 0, { 24, 24, 102, 352 } },               // area 102 wide: still inset
        { 140, 400, 420, 252, { 0, 0, 140, 400 } },             // area 92 wide: whole panel
        { 400, 100, 40, 30, { 0, 0, 400, 100 } },               // area 50 high: whole panel
        { 0, 300, 40, 30, { 0, 0, 0, 300 } },
    };
    for (const auto& c : cases)
    {
        FloatingPanel panel;
        panel.setBounds (0, 0, c.width, c.height);
        panel.setPreferredSize (c.preferredWidth, c.preferredHeight);
        EXPECT_EQ (panel.cardBounds(), c.card) << c.width << " x " << c.height << ", " << c.preferredWidth << " x "
                                               << c.preferredHeight;
    }
}

TEST_F (FloatingPanelTest, ContentOfThePreferredSizeFitsTheCardExactly)
{
    panel.present();
    EXPECT_EQ (panel.getBounds(), parent.getLocalBounds());
    // The content sits 12 px inside the card: 462 + 12 = 474 and 314 + 12 = 326.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (474, 326, 420, 252));
    panel.setPreferredSize (-5, 100); // no preferred size: content fills the inset area less 12
    // The card now fills the inset area from 24 to 1344 by 24 to 880. 12 px further in gives 36,
    // with 1368 - 72 = 1296 by 904 - 72 = 832. The content moves at once while the panel is open.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (36, 36, 1296, 832));
    panel.dismiss();
}

TEST_F (FloatingPanelTest, PresentAndDismissEachActOnlyOnce)
{
    panel.present();
    EXPECT_TRUE (panel.isCurrentlyModal (false));
    EXPECT_TRUE (panel.isVisible());
    panel.present();
    // Presenting an open panel again adds no second modal entry.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    panel.dismiss();
    panel.dismiss();
    // The second dismiss finds the panel closed and does not call onDismiss again.
    EXPECT_EQ (dismissals, 1);
    EXPECT_FALSE (panel.isCurrentlyModal (false));
    EXPECT_FALSE (panel.isVisible());

    presentAgain(); // a dismissed panel opens again
    EXPECT_TRUE (panel.isOpen());
    panel.dismiss();
    EXPECT_EQ (dismissals, 2);
}

TEST_F (FloatingPanelTest, OnDismissMayDeleteThePanel)
{
    auto* owned = new FloatingPanel();
    parent.addChildComponent (owned);
    juce::Component::SafePointer<FloatingPanel> watch (owned);
    // The callback deletes the panel in the middle of dismiss. The checks below expect the panel
    // gone and no modal component left behind.
    owned->onDismiss = [&] { delete owned; };
    owned->present();
    owned->dismiss();
    EXPECT_EQ (watch, nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (FloatingPanelTest, PressesOutsideTheCardDismissOnItsRightAndBottomEdges)
{
    struct Case
    {
        const char* where;
        juce::Point<float> position;
        bool dismisses;
    };
    // Card (462, 314, 444, 276).
    const Case cases[] = {
        { "left edge", { 462.0f, 400.0f }, false },  { "top edge", { 600.0f, 314.0f }, false },
        { "right edge", { 906.0f, 400.0f }, true },  { "bottom edge", { 600.0f, 590.0f }, true },
        { "just left", { 461.0f, 400.0f }, true },   { "just above", { 600.0f, 313.0f }, true },
        { "inside", { 905.0f, 589.0f }, false },     { "corner of the backdrop", { 2.0f, 2.0f }, true },
    };
    // The card rectangle is half-open. x 462 and y 314 are inside, but 906 = 462 + 444 and 590 =
    // 314 + 276 are outside and dismiss, as do 461 and 313.
    for (const auto& c : cases)
    {
        dismissals = 0;
        presentAgain();
        // Only a press is sent, so dismissal happens on mouse down.
        SyntheticMouse (panel).down (c.position);
        EXPECT_EQ (dismissals, c.dismisses ? 1 : 0) << c.where;
        EXPECT_EQ (panel.isOpen(), ! c.dismisses) << c.where;
        panel.dismiss();
    }
}

TEST_F (FloatingPanelTest, InputElsewhereAndEscapeDismissButOtherKeysTravelOn)
{
    panel.present();
    // Any input aimed elsewhere while the panel is modal closes it.
    panel.inputAttemptWhenModal();
    EXPECT_EQ (dismissals, 1);

    presentAgain();
    // Ordinary keys and Return return false, so they travel on to other handlers. Escape is
    // consumed and closes the panel.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (panel.isOpen());
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (dismissals, 2);
}

TEST_F (FloatingPanelTest, FadesInToFullOpacityAtItsFinalPlace)
{
    panel.present();
    // The default entry starts transparent at its final position and reaches alpha 1 only through
    // pumped animation.
    EXPECT_EQ (panel.getAlpha(), 0.0f);
    EXPECT_EQ (panel.getPosition(), juce::Point<int>());
    EXPECT_TRUE (pumpUntil ([this] { return panel.getAlpha() >= 1.0f; }));
    panel.dismiss();
}

TEST_F (FloatingPanelTest, SlidesInFromTheChosenEdge)
{
    struct Case
    {
        int edge;
        juce::Point<int> start;
    };
    // Edges 0 to 3 start one full panel height or width away, above, below, left and right; edge 9
    // starts in place. Sliding entries begin fully opaque, unlike the default fade.
    const Case cases[] = { { 0, { 0, -904 } }, { 1, { 0, 904 } }, { 2, { -1368, 0 } }, { 3, { 1368, 0 } }, { 9, { 0, 0 } } };
    for (const auto& c : cases)
    {
        panel.setEntryEdge (c.edge);
        presentAgain();
        EXPECT_EQ (panel.getPosition(), c.start) << c.edge;
        EXPECT_EQ (panel.getAlpha(), 1.0f) << c.edge;
        EXPECT_TRUE (pumpUntil ([this] { return panel.getPosition() == juce::Point<int>(); })) << c.edge;
        panel.dismiss();
    }
}

TEST_F (FloatingPanelTest, DimsEverythingButTheCard)
{
    // With no content, the pixels on the card come from the panel's own painting.
    panel.setContent (nullptr);
    panel.setBounds (parent.getLocalBounds());
    const auto image = paintToImage (1368, 904, [this] (juce::Graphics& g) { panel.paintEntireComponent (g, true); });
    const auto dim = currentTheme().colour (ColourRole::surfaceBase).withAlpha (0.62f);
    // Two far corners of the backdrop show surfaceBase at 0.62 alpha.
    EXPECT_TRUE (coloursNear (pixelAt (image, 5, 5), dim, 3));
    EXPECT_TRUE (coloursNear (pixelAt (image, 1360, 890), dim, 3));
    // (684, 452) is the card centre: 462 + 444 / 2 and 314 + 276 / 2.
    const auto onCard = pixelAt (image, 684, 452);
    EXPECT_EQ (onCard.getAlpha(), 255);
    EXPECT_FALSE (coloursNear (onCard, dim, 3));
}

TEST_F (FloatingPanelTest, FocusTraversalOffersOnlyThePanelsComponents)
{
    juce::Component outside, inner;
    outside.setWantsKeyboardFocus (true);
    inner.setWantsKeyboardFocus (true);
    parent.addAndMakeVisible (outside);
    content.addAndMakeVisible (inner);
    content.setVisible (true);

    auto traverser = panel.createKeyboardFocusTraverser();
    const auto all = traverser->getAllComponents (&parent);
    // The panel's traverser leaves out focusable components outside it. It wraps from last to
    // first and from first to last.
    EXPECT_EQ (std::count (all.begin(), all.end(), &outside), 0);
    EXPECT_EQ (std::count (all.begin(), all.end(), &inner), 1);
    EXPECT_EQ (traverser->getNextComponent (&outside), all.front());
    EXPECT_EQ (traverser->getNextComponent (all.back()), all.front());
    EXPECT_EQ (traverser->getPreviousComponent (all.front()), all.back());
}

TEST_F (FloatingPanelTest, AccessibleAsADialogWithItsTitle)
{
    EXPECT_EQ (panel.getTitle(), "Floating panel");
    panel.setTitle ("Save preset dialog");
    EXPECT_EQ (panel.getTitle(), "Save preset dialog");
    auto handler = panel.createAccessibilityHandler();
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::dialogWindow);
}

} // namespace skelda::widgets::test
