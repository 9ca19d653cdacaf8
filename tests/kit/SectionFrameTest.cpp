/*
 * Tests for the SectionFrame and SectionHeader widgets, built on the KitTest fixture's helpers: a
 * repaint counter, RecordingContext capture of paint operations, pixel snapshots, a SyntheticMouse
 * and paintOnce. The frame tests cover padding clamping, content bounds, repaints that happen only
 * when a value really changes, when a plate gets an outline, and how its border looks under
 * ambient light. The header tests cover how the action area is sized, padded and coloured, and how
 * it takes focus, keys, clicks and tooltips. Header tests paint the header before they read
 * getActionBounds.
 */
#include "kit/SectionFrame.h"
#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "kit/support/DisplayWindow.h"
#include "kit/support/KitFixture.h"

#include <set>

namespace skelda::widgets::test
{
class SectionFrameTest : public KitTest
{
};

// The default padding is 12, so a 10 x 10 frame would leave a width of 10 - 24 = -14; the content
// bounds clamp that to zero.
TEST_F (SectionFrameTest, PaddingAndContentBoundsNeverGoNegative)
{
    SectionFrame frame;
    EXPECT_EQ (frame.getPadding(), 12);
    frame.setSize (10, 10);
    EXPECT_EQ (frame.getContentBounds().getWidth(), 0);
    EXPECT_EQ (frame.getContentBounds().getHeight(), 0);

    frame.setSize (100, 60);
    // Each side loses 12 pixels of padding: 100 - 24 = 76 wide and 60 - 24 = 36 high, starting at
    // (12, 12).
    EXPECT_EQ (frame.getContentBounds(), juce::Rectangle<int> (12, 12, 76, 36));
    // A negative padding is stored as 0, so the content area becomes the whole component.
    frame.setPadding (-5);
    EXPECT_EQ (frame.getPadding(), 0);
    EXPECT_EQ (frame.getContentBounds(), frame.getLocalBounds());

    // Both flags start opposite to the expected result, so the checks prove that the call
    // overwrites each of them.
    bool self = true, children = false;
    frame.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST_F (SectionFrameTest, SettersRepaintOnlyOnARealChange)
{
    SectionFrame frame;
    frame.setSize (100, 60);
    frame.setVisible (true);
    // The counter is installed after sizing and showing the frame, so the repaints from setup are
    // not counted.
    auto& repaints = installRepaintCounter (frame);

    struct Case
    {
        const char* what;
        std::function<void()> change;
        int repaints;
    };
    // All cases share one frame and run in order, so each change is measured against the state the
    // previous case left behind. Values within a small tolerance of the current one (8.0005 for
    // the radius, 1.5004 against 1.5) count as no change. -3 clamps to 0, so -1 then lands on the
    // same 0 and does not repaint.
    const Case cases[] = {
        { "radius below the threshold", [&] { frame.setCornerRadius (8.0005f); }, 0 },
        { "radius", [&] { frame.setCornerRadius (6.0f); }, 1 },
        { "negative radius clamps", [&] { frame.setCornerRadius (-3.0f); }, 1 },
        { "negative radius again", [&] { frame.setCornerRadius (-1.0f); }, 0 },
        { "border width", [&] { frame.setBorderWidth (1.5f); }, 1 },
        { "same border width", [&] { frame.setBorderWidth (1.5004f); }, 0 },
        { "same fill", [&] { frame.setFillColour (frame.getFillColour()); }, 0 },
        { "fill", [&] { frame.setFillColour (juce::Colours::red); }, 1 },
        { "fill role", [&] { frame.setFillRole (ColourRole::surfacePanel); }, 1 },
        { "padding", [&] { frame.setPadding (4); }, 1 },
        { "same padding", [&] { frame.setPadding (4); }, 0 },
    };

    for (const auto& c : cases)
    {
        // The count is cleared before every case, so each expectation covers only its own change.
        repaints.reset();
        c.change();
        EXPECT_EQ (repaints.count(), c.repaints) << c.what;
    }
    // The last radius case left the clamped 0, and setFillRole overrode the red fill with the
    // theme's surfacePanel colour.
    EXPECT_EQ (frame.getCornerRadius(), 0.0f);
    EXPECT_EQ (frame.getFillColour(), currentTheme().colour (ColourRole::surfacePanel));
}

TEST_F (SectionFrameTest, ABorderIsOutlinedOnlyWhenItHasWidthAndColour)
{
    struct Case
    {
        const char* what;
        float width;
        juce::Colour colour;
        bool outlined;
    };
    // The fill is always painted; an outline is added only when the width is above zero and the
    // colour is not transparent.
    const Case cases[] = {
        { "default: no width", 0.0f, juce::Colours::white, false },
        { "width and colour", 2.0f, juce::Colours::white, true },
        { "transparent colour", 2.0f, juce::Colours::transparentWhite, false },
    };

    for (const auto& c : cases)
    {
        RecordingContext recording;
        juce::Graphics g (recording);
        SectionFrame::paintPlate (g, { 0, 0, 80, 40 }, juce::Colours::black, c.colour, 8.0f, c.width);
        EXPECT_EQ (recording.outlines().size(), c.outlined ? 1u : 0u) << c.what;
        // Whatever outlines are recorded, there is exactly one more fill operation than outline
        // operation.
        EXPECT_EQ (recording.fills().size() - recording.outlines().size(), 1u) << c.what;
    }

    RecordingContext empty;
    juce::Graphics g (empty);
    // Zero-width bounds produce no fills at all, even though a border width and colour are given.
    SectionFrame::paintPlate (g, { 0, 0, 0, 40 }, juce::Colours::black, juce::Colours::white, 8.0f, 1.0f);
    EXPECT_TRUE (empty.fills().empty());
}

TEST_F (SectionFrameTest, ItsBorderStaysWholeUnderTheAmbientLight)
{
    juce::Component top;
    top.setBounds (0, 0, 600, 400);
    SectionFrame frame;
    // The frame's centre sits at (200, 160) in the parent, which is exactly the second light
    // position. The other two lights lie above it and off its bottom-right corner.
    frame.setBounds (100, 100, 200, 120);
    top.addAndMakeVisible (frame);
    // Square corners keep the midpoint of every edge entirely on the one-pixel border line.
    frame.setCornerRadius (0.0f);
    frame.setFillColour (juce::Colour (0xff203040));
    frame.setBorderColour (juce::Colours::red);
    frame.setBorderWidth (1.0f);

    for (const auto light : { juce::Point<float> (300, 20), juce::Point<float> (200, 160), juce::Point<float> (580, 390) })
    {
        SCOPED_TRACE (light.toString());
        // The light is moved per iteration before snapshotting, so each position is judged on its
        // own image.
        ambientLight() = { true, light.x, light.y, 400.0f, 1.0f };
        const auto image = snapshot (frame);

        // The middle of every edge, where the light's rim is faintest and its body strongest.
        for (const auto edge : { juce::Point<int> (100, 0), juce::Point<int> (0, 60), juce::Point<int> (199, 60),
                                 juce::Point<int> (100, 119) })
        {
            const auto pixel = pixelAt (image, edge.x, edge.y);
            // Each border pixel must stay red-dominant (red over 150, green under 110), whatever
            // the light adds.
            EXPECT_GT (pixel.getRed(), 150) << "edge " << edge.toString().toStdString() << " " << pixel.toDisplayString (true);
            EXPECT_LT (pixel.getGreen(), 110) << "edge " << edge.toString().toStdString();
        }
        // One pixel in, the body is the lit fill, not the border.
        EXPECT_LT (pixelAt (image, 100, 1).getRed(), 120);
    }
}

//==============================================================================
class SectionHeaderTest : public KitTest
{
protected:
    // Each test gets a fresh header and a counter that onAction lambdas increment.
    SectionHeader header;
    int actions = 0;
};

TEST_F (SectionHeaderTest, TheActionTakesAtMostHalfTheBandAndOnlyTheTop48Pixels)
{
    header.setSize (200, 60);
    header.setTitleText ("Oscillators");
    header.setActionText ("a very long action text that cannot fit");
    paintOnce (header);
    // On a 200-wide band, half is 100, so long text is capped to x = 100, width 100. Its height
    // stops at 48 even though the header is 60 high.
    EXPECT_EQ (header.getActionBounds(), juce::Rectangle<int> (100, 0, 100, 48));

    header.setActionText ("Reset");
    paintOnce (header);
    // The action is measured in upper case at size 13, rounded up, plus 4. If "RESET" measured
    // 40.2, the width would be 45 and the bounds (155, 0, 45, 48).
    const auto width = static_cast<int> (std::ceil (fontFor (13).getStringWidthFloat ("RESET"))) + 4;
    EXPECT_EQ (header.getActionBounds(), juce::Rectangle<int> (200 - width, 0, width, 48));

    // A clickable action has room for its pill's padding.
    header.onAction = [] {};
    paintOnce (header);
    // Making the action clickable widens it by 12 for the pill, so the same example gives (143, 0,
    // 57, 48).
    EXPECT_EQ (header.getActionBounds(), juce::Rectangle<int> (200 - width - 12, 0, width + 12, 48));

    header.setActionText ({});
    paintOnce (header);
    EXPECT_TRUE (header.getActionBounds().isEmpty());
}

TEST_F (SectionHeaderTest, AClickableActionsTextKeepsClearOfItsPillsEdges)
{
    header.setSize (300, 44);
    header.setTitleText ("Presets");
    header.setActionText ("Reset");
    header.onAction = [this] { ++actions; };
    SyntheticMouse mouse (header);
    // The first paint places the action so that its centre is known before the mouse hovers it.
    paintOnce (header);
    mouse.move (header.getActionBounds().getCentre().toFloat());
    const auto painted = paintOnce (header);

    juce::Rectangle<float> pill;
    // The hovered pill is found as the fill drawn in accentSelection; if several match, the last
    // one wins.
    for (const auto& op : painted.fills())
        if (op.colour() == currentTheme().colour (ColourRole::accentSelection))
            pill = op.bounds();
    ASSERT_FALSE (pill.isEmpty());

    const auto font = fontFor (13);
    std::vector<RecordedOp> text;
    for (const auto& glyph : painted.glyphs())
        if (glyph.colour() == currentTheme().colour (ColourRole::textPrimary))
            text.push_back (glyph);
    // On hover the action text switches to textPrimary, one glyph per letter of "RESET".
    ASSERT_EQ (text.size(), 5u); // "RESET"
    const auto left = text.front().transform.getTranslationX();
    const auto right = left + font.getStringWidthFloat ("RESET");
    // The text must keep at least 4 pixels clear of the pill on both sides.
    EXPECT_GE (left - pill.getX(), 4.0f);
    EXPECT_GE (pill.getRight() - right, 4.0f);
}

TEST_F (SectionHeaderTest, PaintedRowsFollowTheStyleAndTheAction)
{
    const auto& theme = currentTheme();
    header.setSize (300, 44);
    header.setTitleText ("Filter");
    header.setActionText ("Reset");

    // Without onAction: a muted badge, no pill.
    auto badge = paintOnce (header);
    std::set<juce::uint32> colours;
    for (const auto& glyph : badge.glyphs())
        colours.insert (glyph.colour().getARGB());
    // Without onAction, the title and the action badge are both drawn only in textMuted, and
    // nothing is filled.
    EXPECT_EQ (colours, std::set<juce::uint32> { theme.colour (ColourRole::textMuted).getARGB() });
    EXPECT_TRUE (badge.fills().empty());

    // With onAction and hover: the pill in accent.selection and the text primary.
    header.onAction = [this] { ++actions; };
    SyntheticMouse mouse (header);
    const auto action = header.getActionBounds().getCentre().toFloat();
    mouse.move (action);
    EXPECT_TRUE (header.isActionHovered());
    EXPECT_EQ (header.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    auto hovered = paintOnce (header);
    bool pill = false;
    for (const auto& op : hovered.fills())
        pill = pill || (op.colour() == theme.colour (ColourRole::accentSelection) && std::abs (op.bounds().getHeight() - 36.0f) < 0.01f);
    EXPECT_TRUE (pill);

    // Moving onto the title clears the hover and restores the normal cursor.
    mouse.move ({ 10.0f, 20.0f });
    EXPECT_FALSE (header.isActionHovered());
    EXPECT_EQ (header.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Style 1: a 1 x 7 tick at the left and the title in text.primary.
    header.setTextStyle (1);
    auto ticked = paintOnce (header);
    bool tick = false;
    for (const auto& op : ticked.fills())
        tick = tick || (std::abs (op.bounds().getWidth() - 1.0f) < 0.01f && std::abs (op.bounds().getHeight() - 7.0f) < 0.01f
                        && std::abs (op.bounds().getY() - 18.5f) < 0.01f);
    EXPECT_TRUE (tick);
}

TEST_F (SectionHeaderTest, OnlyAHeaderWithAnActionIsAFocusStop)
{
    EXPECT_FALSE (header.getWantsKeyboardFocus());
    header.setActionText ("Reset");
    // Action text alone does not make the header focusable; only a set onAction does, and clearing
    // it removes focus again.
    EXPECT_FALSE (header.getWantsKeyboardFocus()) << "a badge is no action";

    header.onAction = [this] { ++actions; };
    EXPECT_TRUE (header.getWantsKeyboardFocus());
    header.onAction = nullptr;
    EXPECT_FALSE (header.getWantsKeyboardFocus());

    // Tabbing through a container passes a title by and stops at the action.
    juce::Component container;
    Focusable before, after;
    SectionHeader withAction;
    withAction.onAction = [] {};
    for (auto* c : std::initializer_list<juce::Component*> { &before, &header, &withAction, &after })
        container.addAndMakeVisible (c);
    container.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // The traverser skips the header, whose onAction is empty here, and keeps the header that has
    // one.
    const auto stops = container.createKeyboardFocusTraverser()->getAllComponents (&container);
    EXPECT_EQ (stops, (std::vector<juce::Component*> { &before, &withAction, &after }));
}

TEST_F (SectionHeaderTest, KeysAndClicksActOnlyWithAnAction)
{
    header.setSize (300, 44);
    header.setActionText ("Reset");
    header.actionTooltip = "Reset all";
    paintOnce (header);
    const auto inside = header.getActionBounds().getCentre().toFloat();
    SyntheticMouse mouse (header);

    struct Case
    {
        bool withAction;
        int expectedActions;
        bool keysUsed;
    };
    // Without an action, keys are not consumed and clicks do nothing. With one, Return, Space and
    // a click on the action each fire once, for 3. The letter key and a click on the title never
    // fire.
    for (const auto& c : { Case { false, 0, false }, Case { true, 3, true } })
    {
        actions = 0;
        // onAction is reassigned on each pass, so the first case runs with none.
        header.onAction = c.withAction ? std::function<void()> ([this] { ++actions; }) : nullptr;
        EXPECT_EQ (header.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)), c.keysUsed);
        EXPECT_EQ (header.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)), c.keysUsed);
        EXPECT_FALSE (header.keyPressed (juce::KeyPress ('a')));
        mouse.click (inside);
        mouse.click ({ 10.0f, 20.0f }); // the title: never
        EXPECT_EQ (actions, c.expectedActions) << c.withAction;
    }

    mouse.move (inside);
    // The tooltip appears only while the action is hovered, and leaving the header clears both the
    // tooltip and the hover.
    EXPECT_EQ (header.getTooltip(), "Reset all");
    mouse.exit ({ -5.0f, -5.0f });
    EXPECT_TRUE (header.getTooltip().isEmpty());
    EXPECT_FALSE (header.isActionHovered());
}

} // namespace skelda::widgets::test
