/*
 * Tests the page header: its text setters repaint only when the text really changes, and the
 * title, subtitle and tag share the width left of the action components. Action components are
 * made children, sized to their given widths and centred in a row at most 48 tall at the right
 * edge. A list of only null entries adds no children, and the header then lets clicks pass through
 * to what lies below it.
 */
#include "kit/support/KitFixture.h"
#include "ui/pages/PageHeader.h"

#include <array>

namespace velmora::test
{
namespace
{
using ui::primitives::PageHeader;
using R = juce::Rectangle<int>;

class PageHeaderTest : public skelda::widgets::test::KitTest
{
protected:
    PageHeader header;
};

TEST_F (PageHeaderTest, RepaintsOnlyWhenATextChanges)
{
    juce::Component parent;
    parent.setBounds (0, 0, 400, 60);
    parent.addAndMakeVisible (header);
    header.setBounds (0, 0, 400, 60);
    // The counter is installed after the header has bounds, so only repaints caused by the setters
    // are counted.
    auto& counter = skelda::widgets::test::installRepaintCounter (header);

    using Setter = void (PageHeader::*) (const juce::String&);
    const std::pair<const char*, Setter> setters[] { { "title", &PageHeader::setTitle },
                                                     { "subtitle", &PageHeader::setSubtitle },
                                                     { "tag", &PageHeader::setTag } };
    for (const auto& [what, set] : setters)
    {
        SCOPED_TRACE (what);
        counter.reset();
        (header.*set) ("");
        EXPECT_EQ (counter.count(), 0) << "the same (empty) text";
        (header.*set) ("12 routes");
        EXPECT_EQ (counter.count(), 1);
        (header.*set) ("12 routes");
        EXPECT_EQ (counter.count(), 1);
        (header.*set) ("13 routes");
        EXPECT_EQ (counter.count(), 2);
    }
    // The loop left each text at "13 routes", which reads back through the getters.
    EXPECT_EQ (header.getTitleText(), "13 routes");
    EXPECT_EQ (header.getTag(), "13 routes");
}

TEST_F (PageHeaderTest, TextsAreLaidOutFromTheRight)
{
    juce::Component a, b;
    struct Row
    {
        const char* what;
        int width;
        bool subtitle, tag;
        std::vector<PageHeader::Action> actions;
        R title, subtitleArea, tagArea;
    };
    // The tag stays 160 wide at the right of the text area, the subtitle takes up to 272 before
    // it, and the title gets the rest. At 300 px the subtitle shrinks to 140 and the title to 0.
    // Two actions of 96 and 64 take 176 from 800 (their widths plus two 8 px gaps), so the texts
    // end at 624.
    const Row rows[] {
        { "no actions, both texts", 300, true, true, {}, R { 0, 0, 0, 40 }, R { 0, 0, 140, 40 }, R { 140, 0, 160, 40 } },
        { "wide, both texts", 800, true, true, {}, R { 0, 0, 368, 40 }, R { 368, 0, 272, 40 }, R { 640, 0, 160, 40 } },
        { "subtitle only", 800, true, false, {}, R { 0, 0, 528, 40 }, R { 528, 0, 272, 40 }, R {} },
        { "two actions", 800, false, true, { { &a, 96 }, { &b, 64 } }, R { 0, 0, 464, 40 }, R {}, R { 464, 0, 160, 40 } },
        { "only null actions still cost a gap", 800, false, true, { { nullptr, 96 }, { nullptr, 64 } },
          R { 0, 0, 632, 40 }, R {}, R { 632, 0, 160, 40 } },
        { "actions wider than the header", 100, true, true, { { &a, 96 }, { &b, 64 } }, R { 0, 0, 0, 40 }, R { 0, 0, 0, 40 },
          R { 0, 0, 0, 40 } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        PageHeader h;
        h.setTitle ("Matrix");
        h.setSubtitle (row.subtitle ? "Sources to destinations" : "");
        h.setTag (row.tag ? "3 routes" : "");
        h.setActions (row.actions);
        h.setBounds (0, 0, row.width, 40);
        const auto areas = h.textAreas();
        EXPECT_EQ (areas.title, row.title);
        EXPECT_EQ (areas.subtitle, row.subtitleArea);
        EXPECT_EQ (areas.tag, row.tagArea);
    }
}

TEST_F (PageHeaderTest, ActionsAreRightAlignedAndCentredInARowOfAtMost48)
{
    juce::Component wide, narrow;
    // The null entry of 30 takes no space: the narrow component follows the wide one after a
    // single 8 px gap.
    header.setActions ({ { &wide, 96 }, { nullptr, 30 }, { &narrow, 64 } });
    EXPECT_EQ (wide.getParentComponent(), &header);
    EXPECT_TRUE (narrow.isVisible());

    struct Row
    {
        R bounds, wide, narrow;
    };
    // At 80 px height the 48 px row is centred at y 16; at 40 or 0 it takes the full height. At
    // width 120 the right-aligned row no longer fits, and the narrow component is cut to 12.
    const Row rows[] {
        { { 0, 0, 600, 80 }, { 432, 16, 96, 48 }, { 536, 16, 64, 48 } },
        { { 0, 0, 600, 40 }, { 432, 0, 96, 40 }, { 536, 0, 64, 40 } },
        { { 0, 0, 600, 0 }, { 432, 0, 96, 0 }, { 536, 0, 64, 0 } }, // how every page shows it
        { { 0, 0, 120, 60 }, { 4, 6, 96, 48 }, { 108, 6, 12, 48 } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.bounds.toString());
        header.setBounds (row.bounds);
        EXPECT_EQ (wide.getBounds(), row.wide);
        EXPECT_EQ (narrow.getBounds(), row.narrow);
    }

    // A new list replaces the old one; the earlier components stay children.
    juce::Component only;
    // 120 − 50 puts the single action at x 70, and (60 − 48) / 2 puts it at y 6.
    header.setActions ({ { &only, 50 } });
    EXPECT_EQ (only.getBounds(), R (70, 6, 50, 48));
    EXPECT_EQ (wide.getParentComponent(), &header);
}

TEST_F (PageHeaderTest, AListOfOnlyNullEntriesPlacesNothingAndClicksPassThrough)
{
    header.setBounds (0, 0, 400, 48);
    header.setActions ({ { nullptr, 96 }, { nullptr, 64 } });
    EXPECT_EQ (header.getNumChildComponents(), 0);

    bool selfClicks = true, childClicks = false;
    // Starts with the opposite values, so the expectations show that the call overwrote both.
    header.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_TRUE (childClicks);

    // A zero-sized header paints nothing and does not fail.
    header.setBounds (0, 0, 0, 0);
    // A transparent 1×1 image, so any painted pixel would raise its alpha above 0.
    juce::Image image (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (image);
    header.paint (g);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

} // namespace
} // namespace velmora::test
