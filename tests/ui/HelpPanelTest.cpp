/*
 * Tests the help panel that shows one catalogue page of help per main page: its title, computed
 * layout rectangles, the Guide-me button shown only where a tutorial exists, the cap and line
 * clipping of suggestions, the related-topics text, closing on Escape and repainting only when the
 * page changes. The fixture builds catalogues from inline XML or the embedded data and sizes each
 * panel to 420×776 before setting its page.
 */
#include "kit/support/KitFixture.h"
#include "ui/editor/HelpPanel.h"

namespace velmora::test
{
namespace
{
using learning::Catalogue;
using ui::MainPage;
using ui::widgets::HelpPanel;

class HelpPanelTest : public skelda::widgets::test::KitTest
{
protected:
    static Catalogue catalogueFrom (const juce::String& xml)
    {
        // The std::string holds the UTF-8 bytes while loadFromData reads them.
        const auto utf8 = xml.toStdString();
        return Catalogue::loadFromData (utf8.data(), utf8.size());
    }

    static void show (HelpPanel& panel, MainPage page)
    {
        // Sized before the page is set, so the layout is computed for this size.
        panel.setBounds (0, 0, 420, 776);
        panel.setPage (page);
    }
};

TEST_F (HelpPanelTest, AnEmptyCatalogueGivesEveryPageItsTitleAndTheFallbackOnly)
{
    const Catalogue empty;
    HelpPanel panel (empty);
    const std::pair<MainPage, const char*> pages[] {
        { MainPage::sound, "Sound Help" }, { MainPage::perform, "Perform Help" }, { MainPage::pattern, "Pattern Help" },
        { MainPage::effects, "Effects Help" }, { MainPage::matrix, "Matrix Help" },
    };
    for (const auto& [page, title] : pages)
    {
        SCOPED_TRACE (title);
        show (panel, page);
        EXPECT_EQ (panel.getTitleText(), title);
        EXPECT_EQ (panel.getTitle(), title);
        const auto layout = panel.computeLayout();
        // Both sit 24 px in from the edges: the 48 px close button ends at 420 - 24 = 396, and the
        // help line stops 16 px before it (24 + 308 = 332).
        EXPECT_EQ (layout.helpLine, juce::Rectangle<int> (24, 24, 308, 24));
        EXPECT_EQ (layout.close, juce::Rectangle<int> (348, 24, 48, 48));
        EXPECT_GT (layout.summary.getHeight(), 0) << "the fallback text is measured";
        EXPECT_EQ (layout.suggestionCount, 0);
        EXPECT_TRUE (layout.guideMe.isEmpty() && layout.related.isEmpty());
        EXPECT_FALSE (panel.getGuideMeButton().isVisible());
    }
}

TEST_F (HelpPanelTest, TheEmbeddedCatalogueOffersTheTutorialOnSoundAndMatrixOnly)
{
    const auto catalogue = Catalogue::loadEmbedded();
    HelpPanel panel (catalogue);
    juce::StringArray guided;
    panel.onGuideMe = [&] (juce::String id) { guided.add (id); };

    // Every page of the embedded catalogue has two suggestions and related topics; only sound and
    // matrix have a tutorial.
    const std::pair<MainPage, bool> pages[] {
        { MainPage::perform, false }, { MainPage::sound, true }, { MainPage::pattern, false },
        { MainPage::effects, false }, { MainPage::matrix, true },
    };
    for (const auto& [page, hasTutorial] : pages)
    {
        SCOPED_TRACE ((int) page);
        show (panel, page);
        const auto layout = panel.computeLayout();
        EXPECT_EQ (panel.getGuideMeButton().isVisible(), hasTutorial);
        EXPECT_EQ (! layout.guidedLine.isEmpty(), hasTutorial);
        EXPECT_EQ (layout.suggestionCount, 2);
        EXPECT_FALSE (layout.related.isEmpty());
        if (hasTutorial)
        {
            EXPECT_EQ (panel.getGuideMeButton().getBounds(), layout.guideMe);
            // 372 = 420 - 2 × 24: the button spans the panel between its margins.
            EXPECT_EQ (layout.guideMe.getWidth(), 372);
            EXPECT_EQ (layout.guideMe.getHeight(), 48);
            panel.getGuideMeButton().triggerClick();
        }
    }
    settle();
    // Both tutorial pages offer the same tutorial id, so the two clicks record it twice.
    EXPECT_EQ (guided, juce::StringArray ("modulate-filter-cutoff", "modulate-filter-cutoff"));
    EXPECT_EQ (HelpPanel::relatedText (*catalogue.findPage ("sound")), "Phase distortion / Shape and DCW");
}

TEST_F (HelpPanelTest, SuggestionsStopAtThreeAndALongOneIsClippedToThreeLines)
{
    const juce::String longText = juce::String::repeatedString ("word ", 200);
    // Five actions, the first very long, and two related topics, one with a title and one without.
    const auto catalogue = catalogueFrom ("<learning><pages><page id=\"fx\"><summary>S</summary><tryThis>"
                                          "<action>" + longText + "</action><action>b</action><action>c</action>"
                                          "<action>d</action><action>e</action></tryThis>"
                                          "<related><topic id=\"x\"/><topic id=\"y\" title=\"Why\"/></related>"
                                          "</page></pages></learning>");
    HelpPanel panel (catalogue);
    show (panel, MainPage::effects);

    const auto layout = panel.computeLayout();
    EXPECT_EQ (layout.suggestionCount, 3);
    // Only three suggestions are laid out. The long one is clipped at 72 px, three 24 px lines;
    // rows are 16 px apart, and the related line sits 24 px below the last row.
    EXPECT_EQ (layout.suggestions[0].getHeight(), 72);
    EXPECT_EQ (layout.suggestions[1].getHeight(), 24) << "a short row is one line";
    EXPECT_EQ (layout.suggestions[1].getY(), layout.suggestions[0].getBottom() + 16);
    EXPECT_EQ (layout.relatedLine.getY(), layout.suggestions[2].getBottom() + 24);
    // Topics are joined with " / ", and one without a title is shown by its id.
    EXPECT_EQ (HelpPanel::relatedText (*catalogue.findPage ("fx")), "x / Why") << "an empty title falls back to the id";
}

TEST_F (HelpPanelTest, EscapeClosesThroughTheCallbackAndTheSamePageDoesNotRepaint)
{
    const auto catalogue = Catalogue::loadEmbedded();
    HelpPanel panel (catalogue);
    show (panel, MainPage::sound);

    // Without onClose, Escape is left unconsumed so it can pass on to other handlers.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "no callback: not consumed";
    int closes = 0;
    panel.onClose = [&] { ++closes; };
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Keys other than Escape are not consumed and do not close the panel.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (closes, 1);

    panel.setVisible (true);
    auto& repaints = skelda::widgets::test::installRepaintCounter (panel);
    repaints.reset();
    // Setting the page already shown must not repaint; changing it must.
    panel.setPage (MainPage::sound);
    EXPECT_EQ (repaints.count(), 0);
    panel.setPage (MainPage::matrix);
    EXPECT_GT (repaints.count(), 0);
}

} // namespace
} // namespace velmora::test
