/*
 * Checks how the empty-state component lays out an optional icon, a title, a message of up to
 * three lines and an optional action button as one centred column, and how it paints and takes
 * clicks. Each test sets bounds, text or an icon painter on one shared instance. It then reads the
 * geometry through layout(), messageHeight(), blockHeight() and the action button's bounds, or
 * records painting through RecordingContext.
 */
#include "kit/EmptyState.h"
#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{

class EmptyStateTest : public KitTest
{
protected:
    EmptyState state;

    // Builds a message too long for three lines at 336 px. The replace appends a further sentence
    // after the final word, so the three-line cap can be checked.
    static juce::String fiveLines()
    {
        return juce::String ("This list is empty because nothing you searched for matched any preset name, category, author or tag "
               "in the library. Try a shorter search, clear the category filter, or look in the factory bank, the "
               "user bank and the favourites instead of the current folder, then search again.").replace ("again.", "again. And once more, again and again, until something shows up.");
    }
};

TEST_F (EmptyStateTest, TheColumnIsCentredAndClampedIntoTheBounds)
{
    struct Case
    {
        juce::Rectangle<int> bounds;
        bool icon;
        juce::Rectangle<int> title;
        juce::Rectangle<int> iconBox;
    };
    // A 336 px column centres at (600 - 336) / 2 = 132, and a 24 px title at (400 - 24) / 2 = 188.
    // With an icon the block is 32 + 12 + 24 = 68, so the icon sits at (400 - 68) / 2 = 166 and
    // the title 44 lower, at 210. A 200 px width clamps the column to x 0. In a 40 px height the
    // block starts at 0, and the title, due at 44, is cut to zero height at 40.
    const Case cases[] = {
        { { 0, 0, 600, 400 }, false, { 132, 188, 336, 24 }, {} },
        { { 0, 0, 600, 400 }, true, { 132, 210, 336, 24 }, { 284, 166, 32, 32 } },
        { { 0, 0, 200, 400 }, false, { 0, 188, 200, 24 }, {} },
        { { 0, 0, 600, 40 }, true, { 132, 40, 336, 0 }, { 284, 0, 32, 32 } },
    };

    for (const auto& c : cases)
    {
        // An empty IconPainter means no icon, which is why the title-only cases expect an empty
        // icon box.
        state.setIconPainter (c.icon ? IconPainter ([] (juce::Graphics&, const juce::Rectangle<float>&, juce::Colour) {})
                                     : IconPainter());
        state.setBounds (c.bounds);
        state.setTitleText ("No modulation routes");
        const auto parts = state.layout();
        EXPECT_EQ (parts.title, c.title) << c.bounds.toString() << c.icon;
        EXPECT_EQ (parts.icon, c.iconBox) << c.bounds.toString() << c.icon;
    }
}

TEST_F (EmptyStateTest, MessagesTakeOneToThreeLines)
{
    // With no message the height is zero, and it is also zero for a zero or negative width.
    EXPECT_EQ (state.messageHeight (336), 0);
    state.setMessage ("Drag a source onto a knob.");
    EXPECT_EQ (state.messageHeight (336), 24);
    EXPECT_EQ (state.messageHeight (0), 0);
    EXPECT_EQ (state.messageHeight (-4), 0);
    state.setMessage (fiveLines());
    // The long text is held to three 24 px lines, 72 in all.
    EXPECT_EQ (state.messageHeight (336), 72);
    EXPECT_EQ (state.getDescription(), fiveLines());

    state.setTitleText ("Nothing found");
    EXPECT_EQ (state.getTitle(), "Nothing found");
    // The block adds the 24 px title, the 72 px message and 4 px more.
    EXPECT_EQ (state.blockHeight(), 24 + 72 + 4);
}

TEST_F (EmptyStateTest, TheActionButtonComesAndGoesWithItsLabel)
{
    state.setBounds (0, 0, 600, 400);
    state.setTitleText ("No presets");
    int actions = 0;
    state.onAction = [&] { ++actions; };

    state.setActionLabel ("Show me");
    auto* button = state.getActionButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "Show me");
    EXPECT_EQ (button->getTitle(), "Show me");
    // Block 24 + 56 = 80 high, top 160; the button 96 wide (80 raised to 96) at 160 + 24 + 12.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (252, 196, 96, 44));

    state.setActionLabel ("Open the factory library now"); // 28 characters: 8 x 28 + 24
    // Changing only the label keeps the same button, so a pointer taken earlier stays valid.
    EXPECT_EQ (state.getActionButton(), button);
    EXPECT_EQ (button->getWidth(), 248);

    button->triggerClick();
    // triggerClick delivers the click asynchronously, so onAction runs only once posted messages
    // are pumped.
    EXPECT_TRUE (pumpUntil ([&] { return actions == 1; }));

    // An empty label removes the button, leaving no child component.
    state.setActionLabel ({});
    EXPECT_EQ (state.getActionButton(), nullptr);
    EXPECT_EQ (state.getNumChildComponents(), 0);
}

TEST_F (EmptyStateTest, TheIconPainterGetsItsBoxAndAFadedMutedColour)
{
    std::vector<juce::Rectangle<float>> boxes;
    std::vector<juce::Colour> colours;
    state.setIconPainter ([&] (juce::Graphics&, const juce::Rectangle<float>& box, juce::Colour colour)
                          {
                              boxes.push_back (box);
                              colours.push_back (colour);
                          });
    state.setBounds (0, 0, 400, 300);
    RecordingContext context;
    juce::Graphics g (context);
    state.paint (g);

    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0], juce::Rectangle<float> (184, 116, 32, 32)); // block 68 high, centred
    const auto muted = currentTheme().colour (ColourRole::textMuted);
    // The painter receives textMuted with its alpha scaled by 0.62.
    EXPECT_TRUE (coloursNear (colours[0], muted.withAlpha (muted.getFloatAlpha() * 0.62f), 1));
}

TEST_F (EmptyStateTest, OnlyChildrenTakeClicks)
{
    bool self = true, children = false;
    state.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
    EXPECT_FALSE (state.isOpaque());

    state.setBounds (0, 0, 600, 400);
    state.setVisible (true);
    state.setActionLabel ("Show me");
    // The button spans x 252..348 and y 196..240. The state itself takes no clicks, so (10, 10)
    // hits nothing, while (300, 210) lands on the button.
    EXPECT_EQ (state.getComponentAt (10, 10), nullptr);
    EXPECT_EQ (state.getComponentAt (300, 210), state.getActionButton());
}

} // namespace skelda::widgets::test
