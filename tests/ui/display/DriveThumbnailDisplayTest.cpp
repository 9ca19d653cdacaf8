// Keyboard focus moving elsewhere needs a window on a display (Xvfb in CI).

#include "support/RoutingFixture.h"

#include "kit/support/DisplayWindow.h"
#include "ui/pages/DriveCard.h"

#include <memory>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::DisplayWindow;
using skelda::widgets::test::Focusable;

// Places a drive card and a separate focusable control in a real window, so focus can leave the
// card's inline editor; without a display the test is skipped.
class DriveThumbnailDisplayTest : public RoutingFixture
{
protected:
    void SetUp() override
    {
        if (! skelda::widgets::test::hasDisplay())
            GTEST_SKIP() << "needs a display";

        card = std::make_unique<ui::widgets::DriveCard> (processor.parameters, processor);
        window.setBounds (100, 100, 400, 260);
        window.addAndMakeVisible (*card);
        // The card and the other control do not overlap, so focus moves between separate
        // components.
        card->setBounds (0, 0, 328, 216);
        window.addAndMakeVisible (elsewhere);
        elsewhere.setBounds (340, 10, 40, 24);
        window.show();
    }

    void TearDown() override
    {
        window.hide();
        // The card is destroyed after the window has been hidden.
        card.reset();
    }

    DisplayWindow window;
    Focusable elsewhere;
    std::unique_ptr<ui::widgets::DriveCard> card;
};

TEST_F (DriveThumbnailDisplayTest, ClickingAwayCommitsTheTypedAmount)
{
    setUnits ("drive", 3.0f);
    auto& thumbnail = card->getThumbnail();
    skelda::widgets::test::GestureCounter gestures (*processor.parameters.getParameter ("drive"));

    // A double click (click count 2) at (40, 16) opens the thumbnail's inline text editor.
    thumbnail.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 40.0f, 16.0f },
                                                  {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &thumbnail, &thumbnail,
                                                  juce::Time::getCurrentTime(), { 40.0f, 16.0f },
                                                  juce::Time::getCurrentTime(), 2, false));
    auto* editor = thumbnail.getInlineEditor();
    ASSERT_NE (editor, nullptr);
    // Typing only counts once the editor actually holds keyboard focus.
    ASSERT_TRUE (pumpUntil ([&] { return editor->hasKeyboardFocus (false); }));
    editor->setText ("7.5", false);

    // Taking focus away, rather than pressing Return, must commit 7.5 within a single balanced
    // gesture and close the editor.
    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return thumbnail.getInlineEditor() == nullptr; }));
    EXPECT_NEAR (units ("drive"), 7.5f, 1e-3f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
}

} // namespace
} // namespace velmora::test
