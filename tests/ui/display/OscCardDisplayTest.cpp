// The oscillator cards in a window: the copy toast on the top-level window,
// the locked wave strip's look and the preview's ticks while it shows.

#include "kit/Toast.h"
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/Palette.h"
#include "ui/pages/OscCard.h"

namespace velmora::test
{
namespace
{
using skelda::widgets::test::SyntheticMouse;
using ui::widgets::OscCard;

// Two cards, oscillators 1 and 2, sit side by side on a page inside a temporary desktop window, so
// they are really showing and can post toasts to the top-level component.
class OscCardDisplayTest : public skelda::widgets::test::KitTest
{
protected:
    void SetUp() override
    {
        setUnits ("oscRelation", 0.0f);
        setUnits ("osc1Wave", 0.0f);
        setUnits ("osc2Wave", 0.0f);
        window.setSize (1200, 500);
        page.setBounds (0, 0, 1200, 500);
        window.addAndMakeVisible (page);
        page.addAndMakeVisible (a);
        page.addAndMakeVisible (b);
        a.setBounds (0, 0, 440, 216);
        // Card b starts 8 pixels to the right of card a's 440-pixel width.
        b.setBounds (448, 0, 440, 216);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        // A fatal failure here makes gtest skip the test body.
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing(); })) << "the window never showed";
        settle();
    }

    void TearDown() override
    {
        // Toasts are gathered first and deleted after the walk, since deleting a component removes
        // it from its parent and would change the child list being iterated.
        std::vector<juce::Component*> toasts;
        for (auto* child : window.getChildren())
            if (dynamic_cast<skelda::widgets::Toast*> (child) != nullptr)
                toasts.push_back (child);
        for (auto* toast : toasts)
            delete toast;
        window.removeFromDesktop();
    }

    void setUnits (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Declared first, the processor is built before the cards that are constructed from it and
    // destroyed after them.
    VelmoraAudioProcessor processor;
    juce::Component window, page;
    OscCard a { processor, 1 };
    OscCard b { processor, 2 };
};

TEST_F (OscCardDisplayTest, TheCopyIsConfirmedOnTheWindow)
{
    a.getCopyButton().triggerClick();

    skelda::widgets::Toast* toast = nullptr;
    // Only the window's own children are searched, so a toast added to the card would not count.
    const auto toastOnTheWindow = [&]
    {
        for (auto* child : window.getChildren())
            if (auto* t = dynamic_cast<skelda::widgets::Toast*> (child))
                toast = t;
        return toast != nullptr;
    };
    ASSERT_TRUE (pumpUntil (toastOnTheWindow)) << "the toast sits on the top-level component, not on the card";
    EXPECT_EQ (toast->getMessage(), "OSC A copied from OSC B. Undo");
    EXPECT_EQ (toast->getTone(), skelda::widgets::Toast::success);
    EXPECT_EQ (toast->getDisplayTime(), 4000);
}

TEST_F (OscCardDisplayTest, ALockedWaveStripIsDrawnWithoutFramesAndIgnoresReleases)
{
    auto& cell = b.getWaveStrip().getCell (3);
    // Enabled cells draw a frame near this brightened hairline colour, within a tolerance of 6.
    // The locked snapshot must show none of it, and some pixels within 24 of the disabled text
    // colour.
    const auto outline = ui::Palette::colour (ui::PaletteToken::borderHair).brighter (0.12f);
    const auto disabledInk = ui::Palette::colour (ui::PaletteToken::textDisabled);
    const auto enabledImage = skelda::widgets::test::snapshot (cell);
    EXPECT_GT (skelda::widgets::test::countPixels (enabledImage, skelda::widgets::test::isNear (outline, 6)), 0);

    // An oscRelation of 2 units clone-locks card b, which must disable its wave cells.
    setUnits ("oscRelation", 2.0f);
    ASSERT_TRUE (pumpUntil ([this] { return b.isCloneLocked(); }));
    ASSERT_FALSE (cell.isEnabled());

    const auto lockedImage = skelda::widgets::test::snapshot (cell);
    EXPECT_EQ (skelda::widgets::test::countPixels (lockedImage, skelda::widgets::test::isNear (outline, 6)), 0);
    EXPECT_GT (skelda::widgets::test::countPixels (lockedImage, skelda::widgets::test::isNear (disabledInk, 24)), 0);

    // A click on the disabled cell must leave osc2Wave where SetUp put it.
    SyntheticMouse (cell).click (cell.getLocalBounds().getCentre().toFloat());
    settle(); // a write that must NOT come
    EXPECT_EQ (processor.parameters.getParameter ("osc2Wave")->getValue(), 0.0f);
    EXPECT_FALSE (a.getWaveStrip().getCell (3).getToggleState()) << "oscillator A is not locked";
}

TEST_F (OscCardDisplayTest, ThePreviewFollowsTheParametersOnlyWhileItShows)
{
    auto& view = a.getDcwView();
    setUnits ("osc1DcwDepth", 0.0f);
    // At depth 0 the live curve equals the reference, and depth 1 makes them differ, which shows
    // the view follows the parameter.
    ASSERT_TRUE (pumpUntil ([&] { return view.getLiveCurve() == view.getReferenceCurve(); }));

    setUnits ("osc1DcwDepth", 1.0f);
    EXPECT_TRUE (pumpUntil ([&] { return view.getLiveCurve() != view.getReferenceCurve(); }));

    // The workspace hides pages with setVisible, which children do not hear of.
    page.setVisible (false);
    // The curve at the moment of hiding is the baseline; a view that kept listening would go back
    // to the reference after depth 0.
    const auto hidden = view.getLiveCurve();
    setUnits ("osc1DcwDepth", 0.0f);
    pump (150); // a change that must NOT show while hidden: a fixed time on purpose
    EXPECT_EQ (view.getLiveCurve(), hidden);

    page.setVisible (true);
    EXPECT_TRUE (pumpUntil ([&] { return view.getLiveCurve() == view.getReferenceCurve(); }));
}

} // namespace
} // namespace velmora::test
