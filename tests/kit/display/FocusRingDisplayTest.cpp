// Real keyboard focus needs a window on a display (Xvfb in CI).
#include "kit/SurfacePainter.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// Records what paintFocusRing fills for the component on a fixed 60 by 24 pill and returns only
// the fills. An empty vector means no ring was drawn.
std::vector<RecordedOp> ringFor (const juce::Component& component)
{
    RecordingContext context;
    juce::Graphics g (context);
    paintFocusRing (g, { 0, 0, 60, 24 }, component, FocusRingShape::pill, 0.0f);
    return context.fills();
}
} // namespace

// SetUp only skips when DISPLAY is empty; the test builds and removes its own window.
class FocusRingOnDisplay : public KitTest
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";
    }
};

TEST_F (FocusRingOnDisplay, DrawsOnlyWhileTheComponentItselfHasKeyboardFocus)
{
    juce::Component window;
    Focusable first, second;
    window.setBounds (100, 100, 200, 100);
    window.addAndMakeVisible (first);
    window.addAndMakeVisible (second);
    first.setBounds (10, 10, 60, 24);
    second.setBounds (10, 50, 60, 24);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    window.toFront (true);

    first.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return first.hasKeyboardFocus (false); }));
    // While the component holds focus, exactly one outline is drawn, in the current theme's
    // borderFocus colour.
    const auto focused = ringFor (first);
    ASSERT_EQ (focused.size(), 1u);
    EXPECT_TRUE (focused[0].isOutline());
    EXPECT_EQ (focused[0].colour(), currentTheme().colour (ColourRole::borderFocus));

    // The parent holds focus only through a child: no ring for it.
    EXPECT_TRUE (window.hasKeyboardFocus (true));
    // hasKeyboardFocus (true) counts focus held by children, but the ring needs the component
    // itself to hold it.
    EXPECT_TRUE (ringFor (window).empty());

    second.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return second.hasKeyboardFocus (false); }));
    // Once focus moves to the second child, the first child's ring disappears.
    EXPECT_TRUE (ringFor (first).empty());
    EXPECT_EQ (ringFor (second).size(), 1u);

    // There is no TearDown, so the window leaves the desktop here.
    window.removeFromDesktop();
}

} // namespace skelda::widgets::test
