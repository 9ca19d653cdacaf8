// Whether the strip is showing needs a window on a display (Xvfb in CI).

#include "support/RoutingFixture.h"

#include "kit/support/DisplayWindow.h"
#include "ui/pages/FilterResponseStrip.h"

namespace velmora::test
{
namespace
{
using skelda::widgets::test::DisplayWindow;
using ui::widgets::FilterResponseStrip;

class FilterResponseStripDisplayTest : public RoutingFixture
{
protected:
    void SetUp() override
    {
        if (! skelda::widgets::test::hasDisplay())
            GTEST_SKIP() << "needs a display";
        window.setBounds (100, 100, 600, 120);
        window.addAndMakeVisible (strip);
        strip.setBounds (0, 0, 580, 96);
        window.show();
    }

    void TearDown() override { window.hide(); }

    DisplayWindow window;
    FilterResponseStrip strip { processor.parameters };
};

// Pages are hidden with setVisible on an ancestor: the strip works only
// while it is showing and catches up as it shows again.
TEST_F (FilterResponseStripDisplayTest, TheCurvesAreRebuiltOnlyWhileTheStripIsShowing)
{
    ASSERT_TRUE (pumpUntil ([&] { return ! strip.getResponsePath().isEmpty(); })) << "built once shown";

    window.setVisible (false);
    strip.setBounds (0, 0, 400, 96); // clears the curves
    pump (300); // a rebuild that must NOT come: a fixed time on purpose
    EXPECT_TRUE (strip.getResponsePath().isEmpty()) << "hidden: nothing rebuilt";

    window.setVisible (true);
    EXPECT_TRUE (pumpUntil ([&] { return ! strip.getResponsePath().isEmpty(); })) << "redrawn once shown again";
}

} // namespace
} // namespace velmora::test
