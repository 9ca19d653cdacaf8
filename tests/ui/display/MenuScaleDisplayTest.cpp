// The header's menus on screen follow the editor's display scale, the global
// menu (☰) as the compare and preset-actions menus do. Needs a window on a
// display.

#include "support/EditorFixture.h"
#include "support/ShownMenus.h"

namespace velmora::test
{
namespace
{
class MenuScaleDisplayTest : public ShownEditorTest
{
protected:
    void TearDown() override
    {
        closeMenus();
        ShownEditorTest::TearDown();
    }

    static void closeMenus()
    {
        EXPECT_TRUE (closeShownMenus()) << "a menu stayed open";
        settle();
    }

    // The height on screen of an item of the menu that `open` shows.
    static float shownItemHeight (const std::function<void()>& open, const juce::String& text)
    {
        open();
        if (! pumpUntil ([&] { return shownMenuItem (text) != nullptr; }))
        {
            ADD_FAILURE() << "no menu with " << text;
            return 0.0f;
        }
        settle();
        auto* item = shownMenuItem (text);
        const auto height = item->getScreenBounds().toFloat().getHeight();
        closeMenus();
        return height;
    }
};

TEST_F (MenuScaleDisplayTest, GlobalMenuFollowsTheDisplayScaleAsTheOtherMenusDo)
{
    auto& header = editor->getHeader();
    editor->setDisplayScale (1.0f);
    const auto unscaled = shownItemHeight ([&] { header.onCompare (header.getCompareButton()); }, "Capture A");
    ASSERT_GT (unscaled, 0.0f);

    for (const auto scale : { 0.75f, 1.25f })
    {
        SCOPED_TRACE (scale);
        editor->setDisplayScale (scale);
        ASSERT_FLOAT_EQ (editor->getDisplayScale(), scale);

        const auto compare = shownItemHeight ([&] { header.onCompare (header.getCompareButton()); }, "Capture A");
        const auto manage = shownItemHeight ([&] { header.onManage (header.getManageButton()); }, "Browse presets");
        const auto global = shownItemHeight ([&] { header.onMenu(); }, "Help");
        EXPECT_NEAR (compare, unscaled * scale, 1.0f);
        EXPECT_NEAR (manage, compare, 1.0f);
        EXPECT_NEAR (global, compare, 1.0f);
    }
}

} // namespace
} // namespace velmora::test
