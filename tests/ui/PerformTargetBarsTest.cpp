// The Perform page's macro cards in the editor: every shown target row keeps
// a depth bar that can be seen and grabbed, with and without the target
// editor, at every offered display scale.

#include "support/EditorFixture.h"

#include "kit/support/ComponentSearch.h"
#include "ui/pages/MacrosSlideOut.h"

namespace velmora::test
{
namespace
{
// On screen, at the smallest scale a full bar is 36 x 10.5 px.
constexpr float kMinBarWidth = 32.0f;
constexpr float kMinBarHeight = 8.0f;

class PerformTargetBarsTest : public EditorTest
{
protected:
    // Four targets on every macro, the most a card shows.
    void aimEveryMacroAtFourTargets()
    {
        for (int macro = 1; macro <= 4; ++macro)
            for (int target = 1; target <= 4; ++target)
            {
                const auto prefix = "macro" + juce::String (macro) + "Target" + juce::String (target);
                auto& destination = *processor.parameters.getParameter (prefix + "Dest");
                auto& depth = *processor.parameters.getParameter (prefix + "Depth");
                destination.setValueNotifyingHost (destination.convertTo0to1 ((float) (macro + target)));
                depth.setValueNotifyingHost (depth.convertTo0to1 (target % 2 == 0 ? -0.5f : 0.5f));
            }
    }

    // The bar lies whole inside its card and inside every component above it
    // up to the editor (none of them clips it), and is large enough on screen.
    void expectBarShown (ui::widgets::MacroPerformanceCard& card, int row)
    {
        const auto bar = card.depthBarBounds (row);
        EXPECT_TRUE (card.getLocalBounds().contains (bar)) << "bar " << bar.toString();

        // Up to the editor, which the host shows.
        for (juce::Component* above = &card; above != editor.get(); above = above->getParentComponent())
        {
            ASSERT_NE (above, nullptr);
            EXPECT_TRUE (above->isVisible()) << above->getTitle();
            const auto parent = above->getParentComponent();
            EXPECT_TRUE (parent->getLocalBounds().contains (parent->getLocalArea (&card, bar)))
                << "clipped by " << parent->getTitle() << " " << parent->getLocalBounds().toString();
        }

        const auto onScreen = editor->getLocalArea (&card, bar.toFloat());
        EXPECT_GE (onScreen.getWidth(), kMinBarWidth) << onScreen.toString();
        EXPECT_GE (onScreen.getHeight(), kMinBarHeight) << onScreen.toString();
    }
};

TEST_F (PerformTargetBarsTest, EveryTargetRowShowsItsDepthBarInBothModesAtEveryScale)
{
    aimEveryMacroAtFourTargets();
    openEditor();
    editor->setActivePage (ui::MainPage::perform);
    auto* page = dynamic_cast<ui::widgets::MacrosSlideOut*> (
        editor->getWorkspaceHost()->getPageComponent (ui::MainPage::perform));
    ASSERT_NE (page, nullptr);
    auto* editToggle = dynamic_cast<juce::Button*> (skelda::widgets::test::findByTitle (*page, "Show macro target editing"));
    ASSERT_NE (editToggle, nullptr);

    for (const auto scale : { 0.75f, 1.0f, 1.25f, 1.5f })
        for (const auto editing : { false, true })
        {
            SCOPED_TRACE (juce::String (scale) + (editing ? ", editing targets" : ""));
            editor->setDisplayScale (scale);
            if (page->isEditingTargets() != editing)
                editToggle->triggerClick();
            settle();
            ASSERT_EQ (page->isEditingTargets(), editing);

            for (int macro = 0; macro < 4; ++macro)
                for (int row = 0; row < 4; ++row)
                {
                    SCOPED_TRACE ("macro " + juce::String (macro + 1) + ", row " + juce::String (row + 1));
                    expectBarShown (page->getCard (macro), row);
                }
        }
}

} // namespace
} // namespace velmora::test
