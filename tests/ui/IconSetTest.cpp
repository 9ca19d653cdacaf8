/*
 * Tests the icon set: every kind in range has a cached drawable and a painter and draws visible
 * pixels, while out-of-range kinds draw nothing. Icons show only the colour they are drawn in,
 * while the shared cached drawable stays white and is parsed only once. A painter draws its icon
 * at the requested size, centred. Coverage counts visible and off-colour pixels in a rendered
 * image.
 */
#include "kit/support/KitFixture.h"
#include "kit/support/PixelProbes.h"
#include "ui/editor/IconSet.h"

namespace velmora::test
{
namespace
{
using namespace skelda::widgets::test;
using IconSetTest = KitTest;

// Pixels that show (alpha above a quarter), and of those the ones whose hue
// is not the given colour's.
struct Coverage
{
    int shown = 0;
    int offColour = 0;
};

Coverage coverageOf (const juce::Image& image, juce::Colour colour)
{
    Coverage result;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Alpha below 64 (a quarter of 255) counts as not shown.
            if (pixel.getAlpha() < 64)
                continue;
            ++result.shown;
            // Compared at full opacity with a tolerance of 12, so the partial alpha of antialiased
            // edges does not count as another colour.
            if (! coloursNear (pixel.withAlpha ((juce::uint8) 255), colour, 12))
                ++result.offColour;
        }
    }
    return result;
}

juce::Image drawn (int kind, juce::Colour colour)
{
    return paintToImage (48, 48, [&] (juce::Graphics& g) { ui::drawIcon (g, kind, { 0.0f, 0.0f, 48.0f, 48.0f }, colour, 4.0f); });
}

TEST_F (IconSetTest, EveryKindIsEmbeddedAndEveryOtherDrawsNothing)
{
    for (int kind = 0; kind < ui::kNumIconKinds; ++kind)
    {
        SCOPED_TRACE (kind);
        ASSERT_NE (ui::iconCache().get (kind), nullptr);
        EXPECT_TRUE (ui::makeIconPainter (kind, 16));
        EXPECT_GT (coverageOf (drawn (kind, juce::Colours::white), juce::Colours::white).shown, 20);
    }

    // Out-of-range kinds, below zero or at and beyond the count, give no painter and draw no
    // pixel.
    for (int kind : { -1, ui::kNumIconKinds, 1000 })
    {
        SCOPED_TRACE (kind);
        EXPECT_FALSE (ui::makeIconPainter (kind, 16));
        EXPECT_EQ (coverageOf (drawn (kind, juce::Colours::white), juce::Colours::white).shown, 0);
    }
}

TEST_F (IconSetTest, AnIconShowsOnlyTheColourItIsDrawnInWhileTheCacheKeepsItWhite)
{
    const juce::Colour brandGreen { 0xffdbed56 };
    for (int kind : { (int) ui::IconKind::settings, (int) ui::IconKind::dice, (int) ui::IconKind::brandMark })
    {
        SCOPED_TRACE (kind);
        const auto* cached = ui::iconCache().get (kind);
        ASSERT_NE (cached, nullptr);

        for (auto colour : { juce::Colours::red, juce::Colours::blue, brandGreen.darker (0.6f) })
        {
            const auto coverage = coverageOf (drawn (kind, colour), colour);
            EXPECT_GT (coverage.shown, 20);
            EXPECT_EQ (coverage.offColour, 0) << colour.toDisplayString (true);
        }

        // The same pointer after drawing in three colours: recolouring never replaces the cached
        // drawable.
        EXPECT_EQ (ui::iconCache().get (kind), cached) << "parsed once, then shared";
        const auto plain = paintToImage (48, 48, [&] (juce::Graphics& g)
                                         { cached->drawWithin (g, { 0.0f, 0.0f, 48.0f, 48.0f }, juce::RectanglePlacement::centred, 1.0f); });
        const auto coverage = coverageOf (plain, juce::Colours::white);
        EXPECT_GT (coverage.shown, 20);
        EXPECT_EQ (coverage.offColour, 0) << "the cached drawable stays white";
    }
}

TEST_F (IconSetTest, APainterFitsTheIconInItsSizeCentredInTheArea)
{
    const auto painter = ui::makeIconPainter ((int) ui::IconKind::close, 16);
    ASSERT_TRUE (painter);
    const auto image = paintToImage (64, 64, [&] (juce::Graphics& g) { painter (g, { 0.0f, 0.0f, 64.0f, 64.0f }, juce::Colours::red); });
    const auto bounds = boundsOfPixels (image, hasAlphaAtLeast (0.25f));
    EXPECT_FALSE (bounds.isEmpty());
    EXPECT_LE (bounds.getWidth(), 16);
    // A 16 px icon centred in a 64 px area must lie within 24..40 on both axes.
    EXPECT_TRUE (juce::Rectangle<int> (24, 24, 16, 16).contains (bounds)) << bounds.toString();
}

} // namespace
} // namespace velmora::test
