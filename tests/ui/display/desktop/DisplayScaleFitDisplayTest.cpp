// Scale steps on a real display of 1920 x 1200 (a server of its own): the
// editor is offered only the scales whose window fits the display's usable
// area.

#include "support/EditorFixture.h"
#include "support/ScreenAreas.h"

namespace velmora::test
{
namespace
{
class DisplayScaleFitDisplayTest : public ShownEditorTest
{
protected:
    juce::Rectangle<int> usableArea() const { return userAreaFor (editor->getScreenBounds()); }

    std::array<bool, 4> offeredTabs()
    {
        std::array<bool, 4> offered {};
        for (int i = 0; i < 4; ++i)
            offered[(size_t) i] = editor->getSettingsPanel().getScaleTab (i).isEnabled();
        return offered;
    }
};

TEST_F (DisplayScaleFitDisplayTest, StepsStopAtTheLargestScaleThatFitsTheDisplay)
{
    const auto area = usableArea();
    ASSERT_FALSE (area.isEmpty());
    // What the cases below assume of the virtual screen.
    ASSERT_GE (area.getWidth(), 1710);
    ASSERT_GE (area.getHeight(), 1130);
    ASSERT_LT (area.getHeight(), 1356);

    editor->setDisplayScale (1.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (press ('+', ctrl(), '+'));
    EXPECT_FLOAT_EQ (editor->getDisplayScale(), 1.25f);
    EXPECT_TRUE (area.contains (editor->getScreenBounds())) << editor->getScreenBounds().toString();

    editor->showOverlayPanel (ui::OverlayPanel::settings);
    EXPECT_EQ (offeredTabs(), (std::array<bool, 4> { true, true, true, false }));

    // The panel's 150% offers nothing either; smaller steps stay offered.
    editor->getSettingsPanel().getScaleTab (3).triggerClick();
    settle(); // the tab offers nothing: the click must change nothing
    EXPECT_FLOAT_EQ (editor->getDisplayScale(), 1.25f);
    EXPECT_TRUE (press ('-', ctrl(), '-'));
    EXPECT_FLOAT_EQ (editor->getDisplayScale(), 1.0f);
    EXPECT_TRUE (press ('0', ctrl(), '0'));
    EXPECT_FLOAT_EQ (editor->getDisplayScale(), 1.0f);
}

} // namespace
} // namespace velmora::test
