// The controls whose right press opens a shown popup menu need a display
// (Xvfb in CI).
#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
class PopupClickOnDisplay : public ParameterKitTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display";
        window.setBounds (200, 200, 400, 200);
        window.show();
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing(); })) << "the window never showed";
    }

    void TearDown() override
    {
        closeMenus();
        window.hide();
    }

    static void closeMenus()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return ! menuIsShowing(); })) << "a menu stayed open";
    }

    DisplayWindow window;
};

// The knob and the scrub field open their menu on a popup-menu click, and
// a drag or a double-click made with it moves nothing, even after a real drag.
TEST_F (PopupClickOnDisplay, AControlWithAMenuOpensItAndMovesNoValue)
{
    struct Rig
    {
        const char* name;
        std::unique_ptr<juce::Slider> control;
        juce::Point<float> from, to; // a left drag between them moves the value
    };
    std::vector<Rig> rigs;
    rigs.push_back ({ "knob", std::make_unique<Knob> (KnobSize::medium, false, false), { 52, 70 }, { 52, 10 } });
    rigs.push_back ({ "scrub field, velocity drag", std::make_unique<ScrubField> (1, false), { 100, 12 }, { 100, -60 } });
    rigs.push_back ({ "scrub field on a track", std::make_unique<ScrubField> (4, false), { 20, 12 }, {} });

    for (auto& rig : rigs)
    {
        SCOPED_TRACE (rig.name);
        auto& control = *rig.control;
        if (auto* knob = dynamic_cast<Knob*> (&control))
            knob->attach (tree, ids::amount);
        else
            dynamic_cast<ScrubField&> (control).attach (tree, ids::amount);
        window.addAndMakeVisible (control);
        control.setTopLeftPosition (10, 10);
        if (rig.to.isOrigin()) // along the track, short of the value text
        {
            paintOnce (control);
            rig.to = { (float) (dynamic_cast<ScrubField&> (control).getValueTextBounds().getX() - 14), 12 };
        }

        auto& amount = processor.parameter (ids::amount);
        amount.setValueNotifyingHost (0.5f);
        std::vector<double> reported;
        control.onValueChange = [&] { reported.push_back (control.getValue()); };
        SyntheticMouse mouse (control);

        mouse.click (rig.from, popupClick);
        EXPECT_TRUE (pumpUntil (menuIsShowing)) << "no menu";
        closeMenus();
        mouse.dragFromTo (rig.from, rig.to, 4, popupClick);
        closeMenus();
        mouse.doubleClick (rig.to, popupClick);
        closeMenus();
        EXPECT_FLOAT_EQ (amount.getValue(), 0.5f);
        EXPECT_TRUE (reported.empty()) << reported.size() << " values reported";

        mouse.dragFromTo (rig.from, rig.to);
        EXPECT_FALSE (reported.empty()) << "a left drag moved nothing";

        const auto dragged = amount.getValue();
        reported.clear();
        mouse.dragFromTo (rig.to, rig.from, 4, popupClick);
        closeMenus();
        EXPECT_FLOAT_EQ (amount.getValue(), dragged);
        EXPECT_TRUE (reported.empty()) << reported.size() << " values reported after a drag";

        window.removeChildComponent (&control);
        rig.control.reset(); // still attached, and its callback logs into this round
    }
}

} // namespace skelda::widgets::test
