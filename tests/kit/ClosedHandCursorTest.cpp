#include "kit/ClosedHandCursor.h"
#include "kit/support/KitFixture.h"

#include <utility>

namespace skelda::widgets::test
{
namespace
{
bool isOpaque (const juce::Image& image, int x, int y)
{
    return juce::isPositiveAndBelow (x, image.getWidth()) && juce::isPositiveAndBelow (y, image.getHeight())
           && image.getPixelAt (x, y).getAlpha() == 255;
}
} // namespace

class ClosedHandCursorTest : public KitTest
{
};

// A white fist in a black outline: it reads on any background, and the
// hotspot lies inside the hand.
TEST_F (ClosedHandCursorTest, TheHandIsAWhiteFistInABlackOutlineAroundItsHotspot)
{
    const auto image = ClosedHandCursor::drawImage();
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 16, 16));
    EXPECT_TRUE (image.hasAlphaChannel());

    int outline = 0, fill = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() == 0)
                continue;
            ASSERT_TRUE (pixel == juce::Colours::black || pixel == juce::Colours::white) << x << ", " << y;
            if (pixel == juce::Colours::black)
            {
                ++outline;
                continue;
            }
            ++fill;
            // No white pixel borders on clear space or the image's edge.
            for (const auto& [dx, dy] : { std::pair { 1, 0 }, std::pair { -1, 0 }, std::pair { 0, 1 }, std::pair { 0, -1 } })
                EXPECT_TRUE (isOpaque (image, x + dx, y + dy)) << "white at " << x << ", " << y << " meets clear space";
        }
    EXPECT_GT (fill, 60) << "a hand, not a line";
    EXPECT_GT (outline, 30);
    EXPECT_EQ (image.getPixelAt (ClosedHandCursor::hotspotX, ClosedHandCursor::hotspotY), juce::Colours::white)
        << "the hotspot is in the palm";
}

// Every control that holds the hand shows one cursor, none of the
// framework's own.
TEST_F (ClosedHandCursorTest, HoldersShareOneCursor)
{
    const ClosedHandCursor first, second;
    EXPECT_EQ (first.cursor(), second.cursor());
    for (const auto standard : { juce::MouseCursor::NormalCursor, juce::MouseCursor::DraggingHandCursor,
                                 juce::MouseCursor::PointingHandCursor })
        EXPECT_NE (first.cursor(), standard); // compared by type: no standard cursor is built
}

} // namespace skelda::widgets::test
