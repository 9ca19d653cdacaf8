/*
 * Tests for the layout widgets and the drag gesture helper: spacing tokens mapped to pixels,
 * KnobRow columns, FieldBox content placement, SegmentCell sizing, Toggle binding and disabled
 * dimming, and ParameterDragGesture scaling, clamping and gesture balance. Each widget is built
 * directly and sized before it gets its content, and its child bounds are compared with values
 * worked out by hand. The drag tests share one fixture parameter and a GestureCounter that records
 * begins, ends, values and any change made outside an open gesture, so each case sets the start
 * value and then resets the counter.
 */
#include "kit/LayoutControls.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

#include <cmath>

namespace skelda::widgets::test
{

class LayoutControlsTest : public ParameterKitTest
{
};

TEST_F (LayoutControlsTest, SpacingTokensMapToPixels)
{
    // Tokens 0 to 7 give these pixel values in order, and tokens 6 and 7 repeat the 8 and 12 of
    // tokens 2 and 3.
    const int expected[] = { 0, 4, 8, 12, 16, 24, 8, 12 };
    for (int token = 0; token < 8; ++token)
        EXPECT_EQ (spacingPixels (token), expected[token]) << token;
    // Tokens outside 0 to 7, above or below, map to 0 px.
    EXPECT_EQ (spacingPixels (9), 0);
    EXPECT_EQ (spacingPixels (-1), 0);
}

TEST_F (LayoutControlsTest, KnobRowColumnsCentreEachChildAtItsBox)
{
    struct Case
    {
        int sizeClass;
        int width;
        int height;
        int count;
        int gapToken;
        std::vector<juce::Rectangle<int>> expected;
    };
    // In the first case, gap token 3 is 12 px, so each column is (440 - 3 * 12) / 4 = 101 px wide
    // and starts at 0, 113, 226 and 339, with each child filling its column's full height.
    const Case cases[] = {
        { 1, 440, 100, 4, 3, { { 0, 0, 101, 100 }, { 113, 0, 101, 100 }, { 226, 0, 101, 100 }, { 339, 0, 101, 100 } } },
        // Columns of 47 (last 48) 4 px apart: a small knob keeps its 44 px box, centred.
        { 0, 150, 120, 3, 1, { { 1, 8, 44, 104 }, { 52, 8, 44, 104 }, { 104, 8, 44, 104 } } },
        // Too short a row limits the height.
        { 3, 200, 50, 2, 0, { { 2, 0, 96, 50 }, { 102, 0, 96, 50 } } },
        // The last column takes the remainder: (101 - 8) / 2 = 46, last 47.
        { 2, 101, 108, 2, 2, { { 0, 0, 46, 108 }, { 54, 0, 47, 108 } } },
    };

    for (const auto& c : cases)
    {
        KnobRow row (c.sizeClass);
        // Size and gap are set before setComponents, and the bounds checked are those in place
        // once setComponents returns.
        row.setSize (c.width, c.height);
        row.setGap (c.gapToken);
        std::vector<std::unique_ptr<juce::Component>> children;
        std::vector<juce::Component*> pointers;
        for (int i = 0; i < c.count; ++i)
            pointers.push_back (children.emplace_back (std::make_unique<juce::Component>()).get());
        row.setComponents (pointers);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ (children[(size_t) i]->getBounds(), c.expected[(size_t) i]) << c.width << " child " << i;
    }
}

TEST_F (LayoutControlsTest, KnobRowKeepsEightSlotsAndNullColumns)
{
    // Gap token 0 leaves 400 / 8 = 50 px per column.
    KnobRow row (0);
    row.setGap (0);
    row.setSize (400, 104);
    std::vector<std::unique_ptr<juce::Component>> children;
    std::vector<juce::Component*> pointers;
    for (int i = 0; i < 10; ++i)
        pointers.push_back (children.emplace_back (std::make_unique<juce::Component>()).get());
    // A null entry keeps its slot, so it takes a column but adds no child.
    pointers[1] = nullptr;
    row.setComponents (pointers);

    // Of the ten pointers, only the first eight are kept.
    EXPECT_EQ (row.getCount(), 8);
    EXPECT_EQ (row.getNumChildComponents(), 7); // eight slots, one of them empty
    // The ninth pointer lies past the eighth slot, so it is never added to the row.
    EXPECT_EQ (children[8]->getParentComponent(), nullptr);
    // Column 2 spans x 100 to 150, so its child centres at 125 even though column 1 is empty.
    EXPECT_EQ (children[2]->getBounds().getCentreX(), 125); // the third of eight 50 px columns

    // A new set removes the old children.
    row.setComponents ({ children[9].get() });
    EXPECT_EQ (children[0]->getParentComponent(), nullptr);
    EXPECT_EQ (row.getNumChildComponents(), 1);
}

TEST_F (LayoutControlsTest, FieldBoxPlacesItsContentInBothLayouts)
{
    struct Case
    {
        bool compact;
        juce::Rectangle<int> size;
        juce::Rectangle<int> content;
    };
    // Non-compact content starts at (12, 56), is the box width minus 24 wide and at most 48 high,
    // so an 80 px box gives 80 - 56 = 24. A 20 by 40 box collapses the content to zero size at
    // (12, 40). Compact content is full width from y 24 and at most 48 high, so a 60 px box gives
    // 36.
    const Case cases[] = {
        { false, { 0, 0, 120, 120 }, { 12, 56, 96, 48 } },
        { false, { 0, 0, 120, 80 }, { 12, 56, 96, 24 } },
        { false, { 0, 0, 20, 40 }, { 12, 40, 0, 0 } },
        { true, { 0, 0, 120, 60 }, { 0, 24, 120, 36 } },
        { true, { 0, 0, 120, 100 }, { 0, 24, 120, 48 } },
    };

    for (const auto& c : cases)
    {
        FieldBox box ("Rate");
        juce::Component content;
        box.setBounds (c.size);
        box.setCompact (c.compact);
        box.setContent (&content);
        EXPECT_TRUE (content.isVisible());
        EXPECT_EQ (content.getBounds(), c.content) << c.compact << " " << c.size.toString();
    }

    FieldBox box ("Rate");
    juce::Component first, second;
    box.setContent (&first);
    // Setting new content detaches the previous one from the box.
    box.setContent (&second);
    EXPECT_EQ (first.getParentComponent(), nullptr);
    EXPECT_EQ (second.getParentComponent(), &box);
    // Null content leaves the box with no children.
    box.setContent (nullptr);
    EXPECT_EQ (box.getNumChildComponents(), 0);
}

TEST_F (LayoutControlsTest, SegmentCellWidthHasAFloorAndPadding)
{
    SegmentCell narrow ("x");
    // A one-letter label still gets the 44 by 44 minimum.
    EXPECT_EQ (narrow.getWidth(), 44);
    EXPECT_EQ (narrow.getHeight(), 44);

    SegmentCell wide ("Retrigger");
    // The label is measured in upper case with fontFor (2) and rounded up, and the cell adds 24 px
    // of padding.
    const auto measured = (int) std::ceil (fontFor (2).getStringWidthFloat ("RETRIGGER"));
    // Above 20 px, the padded width exceeds the 44 px floor, so the checks below test measurement
    // plus padding rather than the floor.
    ASSERT_GT (measured, 20);
    EXPECT_EQ (wide.preferredWidth(), measured + 24);
    EXPECT_EQ (wide.getWidth(), measured + 24);
    EXPECT_TRUE (wide.getClickingTogglesState());
}

TEST_F (LayoutControlsTest, ToggleFollowsABoolParameterAndDimsWhenDisabled)
{
    Toggle toggle ("Sync");
    // The name given to the constructor serves as both tooltip and title.
    EXPECT_EQ (toggle.getTooltip(), "Sync");
    EXPECT_EQ (toggle.getTitle(), "Sync");
    toggle.attachToParameter (tree, ids::power);
    auto& power = processor.parameter (ids::power);
    power.setValueNotifyingHost (1.0f);
    // The change is polled through pumpUntil rather than checked at once, so the toggle's state
    // may arrive after the parameter is set.
    EXPECT_TRUE (pumpUntil ([&] { return toggle.getToggleState(); }));

    // Attaching again to the same parameter must leave a working binding, as the next change
    // shows.
    toggle.attachToParameter (tree, ids::power); // replacing keeps it bound
    power.setValueNotifyingHost (0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return ! toggle.getToggleState(); }));

    toggle.setSize (100, 24);
    // Paints the whole toggle into a recording context and returns only its beginLayer operations.
    const auto layers = [&]
    {
        RecordingContext context;
        juce::Graphics g (context);
        toggle.paintEntireComponent (g, false);
        return context.matching ([] (const RecordedOp& op) { return op.kind == RecordedOp::Kind::beginLayer; });
    };
    // When enabled, the toggle paints without any layer; when disabled, it paints inside one layer
    // at 35% opacity.
    EXPECT_TRUE (layers().empty());
    toggle.setEnabled (false);
    const auto disabled = layers();
    ASSERT_EQ (disabled.size(), 1u);
    EXPECT_FLOAT_EQ (disabled[0].opacity, 0.35f);
}

class ParameterDragGestureTest : public ParameterKitTest
{
protected:
    juce::RangedAudioParameter& amount = processor.parameter (ids::amount);
    GestureCounter gestures { amount };
};

TEST_F (ParameterDragGestureTest, DragsScaleAndClampInsideOneGesture)
{
    struct Case
    {
        bool horizontal;
        double pixelsPerRange;
        juce::Point<int> to;
        float expected;
    };
    // Vertical drags go up for higher values at pixelsPerRange px per full range: 50 px up at 200
    // gives 0.5 + 0.25 = 0.75, 150 px up clamps to 1.0, and a sideways move is ignored. Horizontal
    // drags go right for higher values: 200 px left at 100 gives 0.5 - 2, clamped to 0.0. A zero
    // set directly on the field still yields a clamped 1.0 for a 1 px move, and no movement leaves
    // 0.5.
    const Case cases[] = {
        { false, 200.0, { 0, -50 }, 0.75f },  { false, 200.0, { 0, -150 }, 1.0f }, { false, 200.0, { 0, 50 }, 0.25f },
        { false, 200.0, { 80, 0 }, 0.5f },    { true, 200.0, { 50, 0 }, 0.75f },   { true, 100.0, { -200, 0 }, 0.0f },
        { true, 0.0, { 1, 0 }, 1.0f },        { false, -5.0, { 0, 0 }, 0.5f },
    };

    for (const auto& c : cases)
    {
        // The start value is set before reset, so its change is not counted in the case's tallies.
        amount.setValueNotifyingHost (0.5f);
        gestures.reset();
        ParameterDragGesture gesture;
        gesture.parameter = &amount;
        gesture.horizontal = c.horizontal;
        gesture.pixelsPerRange = c.pixelsPerRange; // as the owner may fill it in, zero included
        gesture.begin ({ 0, 0 });
        gesture.drag (c.to);
        gesture.end();
        EXPECT_NEAR (amount.getValue(), c.expected, 1e-6f) << c.to.toString() << " ppr " << c.pixelsPerRange;
        // Each case opens and closes exactly one gesture and changes the value only inside it.
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (gestures.changesOutsideGesture, 0);
    }

    ParameterDragGesture gesture;
    // The default is 200 px per range; the setter turns 0 into 1 and keeps other values as given.
    EXPECT_DOUBLE_EQ (gesture.pixelsPerRange, 200.0);
    gesture.setPixelsPerRange (0.0);
    EXPECT_DOUBLE_EQ (gesture.pixelsPerRange, 1.0);
    gesture.setPixelsPerRange (50.0);
    EXPECT_DOUBLE_EQ (gesture.pixelsPerRange, 50.0);
}

TEST_F (ParameterDragGestureTest, BeginAndEndStayBalanced)
{
    ParameterDragGesture gesture;
    // Without a parameter, begin opens nothing, so the gesture stays inactive through drag and
    // end.
    gesture.begin ({ 0, 0 }); // no parameter: nothing at all
    gesture.drag ({ 0, -100 });
    gesture.end();
    EXPECT_FALSE (gesture.active);

    gesture.parameter = &amount;
    // With a parameter but no begin, drag sends no value.
    gesture.drag ({ 0, -100 }); // not begun: ignored
    EXPECT_TRUE (gestures.values.empty());

    amount.setValueNotifyingHost (0.5f);
    gestures.reset();
    gesture.begin ({ 0, 0 });
    // The drag is measured from the first begin at y 0, so 20 px up at 200 gives 0.5 + 0.1 = 0.6;
    // a restart at y 40 would have given 0.8.
    gesture.begin ({ 0, 40 }); // a second begin neither restarts nor opens a second gesture
    gesture.drag ({ 0, -20 });
    gesture.end();
    // The extra end is ignored, so begins and ends stay at one each.
    gesture.end();
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_NEAR (amount.getValue(), 0.6f, 1e-6f);

    // A parameter held by no processor takes values without gestures.
    juce::AudioParameterFloat loose ("loose", "Loose", 0.0f, 1.0f, 0.5f);
    ParameterDragGesture display;
    display.parameter = &loose;
    display.begin ({ 0, 0 });
    // 100 px up at the default 200 px per range adds 0.5 to 0.5, reaching 1.0.
    display.drag ({ 0, -100 });
    display.end();
    EXPECT_FLOAT_EQ (loose.get(), 1.0f);
}

} // namespace skelda::widgets::test
