/*
 * Tests the card layout helpers on fixed rectangles. layoutCardHeaderRow splits a header row
 * between a title and an optional dropdown. layoutEqualColumns centres components in equal columns
 * and skips null ones. RowPlacer hands out slices of a row from left to right. Each expected
 * rectangle is worked out from its inputs, so a change to any spacing shows up as a mismatch.
 */
#include "ui/pages/CardLayout.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
using namespace ui::widgets;
using Rect = juce::Rectangle<int>;

TEST (CardLayoutTest, HeaderRowSharesTheRowBetweenTitleAndDropdown)
{
    struct Case
    {
        const char* name;
        Rect bounds;
        int choiceIdeal, rightInset, side;
        Rect title, choice;
    };
    const Case cases[] {
        { "dropdown and chip", { 0, 0, 300, 200 }, 120, 48, 16, { 16, 8, 92, 24 }, { 116, 12, 120, 24 } },
        { "dropdown widened to its minimum", { 0, 0, 400, 100 }, 50, 0, 16, { 16, 8, 256, 24 }, { 280, 12, 104, 24 } },
        { "no dropdown, default side", { 0, 0, 300, 200 }, 0, 0, 20, { 20, 8, 260, 24 }, {} },
        { "negative side is the default", { 0, 0, 300, 200 }, 0, 0, -1, { 20, 8, 260, 24 }, {} },
        { "title keeps its minimum", { 10, 5, 100, 10 }, 120, 48, 16, { 26, 13, 20, 2 }, {} },
        { "empty bounds", { 0, 0, 0, 50 }, 120, 48, 16, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The arguments 64 and 104 are the same in every case. The second case asks for a 50-wide
        // dropdown and gets 104, and a side of 0 or below falls back to 20.
        const auto row = layoutCardHeaderRow (c.bounds, c.choiceIdeal, c.rightInset, 64, 104, c.side);
        EXPECT_EQ (row.title, c.title);
        EXPECT_EQ (row.choice, c.choice);
    }
}

TEST (CardLayoutTest, EqualColumnsCentreEachComponentAndLeaveAbsentOnesAlone)
{
    juce::Component a, b, c;
    b.setBounds (1, 2, 3, 4);

    // 100 wide in 3 columns with gaps of 10 gives (100 − 20) / 3 = 26 per column. The first column
    // is at 10, so a 20-wide component centres at 13. The last column, from 82 to 110, is 28 wide
    // and centres the component at 86. Height: 20 + (50 − 30) / 2 = 30.
    layoutEqualColumns ({ 10, 20, 100, 50 }, 3, 10, { &a, nullptr, &c }, 20, 30);
    EXPECT_EQ (a.getBounds(), Rect (13, 30, 20, 30));
    EXPECT_EQ (b.getBounds(), Rect (1, 2, 3, 4));
    EXPECT_EQ (c.getBounds(), Rect (86, 30, 20, 30)); // the last column takes the rounding rest

    // (244 − 2·32) / 3 = 60 exactly, so each component fills its column at x 0, 92 and 184.
    layoutEqualColumns ({ 0, 0, 244, 104 }, 3, 32, { &a, &b, &c }, 60, 104);
    EXPECT_EQ (a.getBounds(), Rect (0, 0, 60, 104));
    EXPECT_EQ (b.getBounds(), Rect (92, 0, 60, 104));
    EXPECT_EQ (c.getBounds(), Rect (184, 0, 60, 104));

    // Without height the component gets its whole column.
    layoutEqualColumns ({ 0, 0, 90, 0 }, 2, 10, { &a, &b }, 20, 20);
    EXPECT_EQ (a.getBounds(), Rect (0, 0, 40, 0));
    EXPECT_EQ (b.getBounds(), Rect (50, 0, 40, 0));

    c.setBounds (5, 5, 5, 5);
    // With zero columns nothing is placed, and c keeps the bounds it had.
    layoutEqualColumns ({ 0, 0, 90, 10 }, 0, 10, { &c }, 20, 20);
    EXPECT_EQ (c.getBounds(), Rect (5, 5, 5, 5));
}

TEST (CardLayoutTest, RowPlacerClampsToTheRowAndSkipsWithoutTheGap)
{
    // Row 100 wide, gap 8: slices at 0..40 and 48..88. The third slice is clamped to 96..100, 4
    // wide. Once the row is full, a slice starts at 100 with zero width.
    RowPlacer placer ({ 0, 0, 100, 10 }, 8);
    EXPECT_EQ (placer.place (40), Rect (0, 0, 40, 10));
    EXPECT_EQ (placer.place (40), Rect (48, 0, 40, 10));
    EXPECT_EQ (placer.place (40), Rect (96, 0, 4, 10));
    EXPECT_EQ (placer.place (10), Rect (100, 0, 0, 10));

    RowPlacer grouped ({ 0, 0, 100, 10 }, 8);
    grouped.place (30);
    // skip(16) replaces the gap instead of adding to it: after the slice 0..30 the next one starts
    // at 30 + 16 = 46, where plain place would start at 38.
    grouped.skip (16);
    EXPECT_EQ (grouped.place (20), Rect (46, 0, 20, 10));
    juce::Component item;
    grouped.place (item, 5);
    EXPECT_EQ (item.getBounds(), Rect (74, 0, 5, 10));
    // remaining begins at the last slice's right edge, 79, with no pending gap added.
    EXPECT_EQ (grouped.remaining(), Rect (79, 0, 21, 10));
}

} // namespace
} // namespace velmora::test
