/*
 * Tests WorkspaceHost, which owns one component for each main page, sizes all of them to its own
 * bounds and makes only the current page visible. Switching pages hides the others but keeps their
 * objects, and an out-of-range page hides them all. The tutorial target is reported in host
 * coordinates.
 */
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/RoutingContext.h"
#include "ui/editor/WorkspaceHost.h"

namespace velmora::test
{
namespace
{
using ui::MainPage;

class WorkspaceHostTest : public skelda::widgets::test::KitTest
{
protected:
    // A fixed size so every page has non-empty bounds to compare.
    WorkspaceHostTest() { host.setBounds (0, 0, 1336, 776); }

    // Lists every page index whose component is currently visible.
    std::vector<int> visiblePages()
    {
        std::vector<int> visible;
        for (int i = 0; i < ui::kNumMainPages; ++i)
            if (host.getPageComponent (static_cast<MainPage> (i))->isVisible())
                visible.push_back (i);
        return visible;
    }

    VelmoraAudioProcessor processor;
    ui::views::WorkspaceHost host { processor };
};

TEST_F (WorkspaceHostTest, ShowsExactlyTheCurrentPageAndKeepsThePagesItHides)
{
    EXPECT_EQ (visiblePages(), std::vector<int> { 0 });
    EXPECT_EQ (host.getPage(), MainPage::sound);

    auto* sound = host.getPageComponent (MainPage::sound);
    for (int i = 0; i < ui::kNumMainPages; ++i)
        EXPECT_EQ (host.getPageComponent (static_cast<MainPage> (i))->getBounds(), host.getLocalBounds()) << i;

    host.setPage (MainPage::matrix);
    EXPECT_EQ (visiblePages(), std::vector<int> { 4 });
    host.setPage (MainPage::sound);
    EXPECT_EQ (visiblePages(), std::vector<int> { 0 });
    EXPECT_EQ (host.getPageComponent (MainPage::sound), sound) << "the same page object comes back";
    EXPECT_EQ (sound->getParentComponent(), &host);

    // 7 is not a valid page, so nothing is shown and focusCurrentPage has no target.
    host.setPage (static_cast<MainPage> (7));
    EXPECT_TRUE (visiblePages().empty()) << "a page outside the five hides them all";
    host.focusCurrentPage(); // nothing to focus
    host.setPage (MainPage::pattern);
    EXPECT_EQ (visiblePages(), std::vector<int> { 2 });
}

TEST_F (WorkspaceHostTest, TheTutorialTargetIsGivenInHostCoordinates)
{
    auto* sound = dynamic_cast<ui::views::SingleCanvasView*> (host.getPageComponent (MainPage::sound));
    ASSERT_NE (sound, nullptr);
    const auto inPage = sound->filterCutoffBounds();
    EXPECT_FALSE (inPage.isEmpty());
    // Moving the page off the host's origin makes the translation into host coordinates visible in
    // the result.
    sound->setTopLeftPosition (30, 40);
    EXPECT_EQ (host.tutorialTargetBounds(), inPage.translated (30, 40));
}

} // namespace
} // namespace velmora::test
