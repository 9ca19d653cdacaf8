// Keyboard focus through the preset browser: needs a window on a display.

#include "support/EditorFixture.h"

#include "ui/editor/BrowseBody.h"

namespace velmora::test
{
namespace
{
class PresetBrowserFocusDisplayTest : public ShownEditorTest
{
protected:
    void key (int code, juce::juce_wchar character = 0)
    {
        editor->getPeer()->handleKeyPress (juce::KeyPress (code, {}, character));
        settle();
    }
};

TEST_F (PresetBrowserFocusDisplayTest, FocusWalksTheBrowserAndKeysReachTheListFromTheSearchField)
{
    editor->showOverlayPanel (ui::OverlayPanel::browser);
    auto& browser = *editor->getBrowseView();
    auto& body = browser.getBody();
    ASSERT_TRUE (pumpUntil ([&] { return browser.hasKeyboardFocus (false); }));

    key (juce::KeyPress::downKey);
    EXPECT_EQ (body.getSelectedResult(), 1);

    // Tab enters the browser's controls and goes round them, never into the page behind.
    key (juce::KeyPress::tabKey);
    EXPECT_TRUE (body.getSearchField().hasKeyboardFocus (false));
    juce::Array<juce::Component*> visited;
    for (int step = 0; step < 12; ++step)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        EXPECT_TRUE (browser.isParentOf (focused)) << focused->getTitle();
        visited.addIfNotAlreadyThere (focused);
        focused->moveKeyboardFocusToSibling (true);
        ASSERT_TRUE (pumpPostedMessages()) << "the message loop never turned";
    }
    auto& detail = body.getDetailPanel();
    for (juce::Component* expected : { (juce::Component*) &body.getSearchField(), (juce::Component*) &detail.getLoadButton(),
                                       (juce::Component*) &detail.getCloseButton(), (juce::Component*) &detail.getFavouriteButton() })
        EXPECT_TRUE (visited.contains (expected)) << expected->getTitle();

    // In the search field the magnifier lights, typing filters, arrows still move the selection.
    body.getSearchField().grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return body.getSearchField().hasKeyboardFocus (false); }));
    EXPECT_TRUE (body.getSearchIcon().isFocused());
    for (const auto c : juce::String ("reese"))
        key (0, c);
    EXPECT_EQ (body.getSearchField().getText(), "reese");
    EXPECT_TRUE (body.resultsHeaderText().contains ("MATCHES OF"));
    const auto matches = (int) body.getResults().getEntries().size();
    ASSERT_GT (matches, 1);
    key (juce::KeyPress::downKey);
    EXPECT_EQ (body.getSelectedResult(), 1);

    // Escape from the field closes the browser.
    key (juce::KeyPress::escapeKey);
    EXPECT_EQ (editor->getActiveOverlay(), ui::OverlayPanel::none);
    EXPECT_FALSE (body.getSearchIcon().isFocused());
}

} // namespace
} // namespace velmora::test
