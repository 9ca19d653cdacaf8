/*
 * Turns painting into images and measures the result. Images come from a painter drawn over a
 * cleared background or from a component snapshot. Pixel tests are small predicates built from
 * per-channel tolerance or an alpha threshold, and the scanning helpers apply them to count,
 * bound, compare or average pixels. Every comparison uses 8-bit channels, alpha included, read one
 * pixel at a time with getPixelAt.
 */
#include "kit/support/PixelProbes.h"

#include <cstdlib>

namespace skelda::widgets::test
{

juce::Image paintToImage (int width, int height, const std::function<void (juce::Graphics&)>& painter,
                          juce::Colour background)
{
    // The image starts transparent, and the background fill then gives the painter a known colour
    // to draw over.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    painter (g);
    return image;
}

juce::Image snapshot (juce::Component& component, float scale)
{
    // The image is clipped to the component's bounds and scaled, e.g. a 100x40 component at scale
    // 2 gives a 200x80 image.
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // The check is an absolute difference per channel: with tolerance 2, red 100 against 102
    // passes and against 103 fails.
    const auto close = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
    return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue())
        && close (a.getAlpha(), b.getAlpha());
}

PixelTest isNear (juce::Colour colour, int tolerance)
{
    // Colour and tolerance are captured by value, so the test can be kept after the call returns.
    return [colour, tolerance] (juce::Colour c) { return coloursNear (c, colour, tolerance); };
}

PixelTest hasAlphaAtLeast (float alpha)
{
    // Float alpha runs 0..1, so 8-bit alpha 128 reads as about 0.502.
    return [alpha] (juce::Colour c) { return c.getFloatAlpha() >= alpha; };
}

PixelTest differsFrom (juce::Colour colour, int tolerance)
{
    return [colour, tolerance] (juce::Colour c) { return ! coloursNear (c, colour, tolerance); };
}

int countPixels (const juce::Image& image, const PixelTest& test, juce::Rectangle<int> area)
{
    // An empty area means the whole image; any other area is clamped to the image, so one lying
    // wholly outside counts 0.
    area = area.isEmpty() ? image.getBounds() : area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++count;
    return count;
}

juce::Rectangle<int> boundsOfPixels (const juce::Image& image, const PixelTest& test)
{
    juce::Rectangle<int> found;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (image.getPixelAt (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                // The first hit seeds the rectangle and later hits widen it, e.g. hits at (2,3)
                // and (5,1) give x 2, y 1, width 4, height 3.
                found = any ? found.getUnion (pixel) : pixel;
                any = true;
            }
    return found;
}

bool sameImage (const juce::Image& a, const juce::Image& b, int tolerance)
{
    // Images of different sizes never match, whatever the tolerance.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! coloursNear (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                return false;
    return true;
}

juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    // An area with no overlap returns a default colour before any division, so n below is never
    // zero.
    if (area.isEmpty())
        return {};

    double r = 0, g = 0, b = 0, a = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
            a += c.getAlpha();
        }
    const auto n = static_cast<double> (area.getWidth() * area.getHeight());
    // Each mean is rounded to the nearest integer, e.g. red sums of 255 and 0 over two pixels give
    // 127.5, stored as 128.
    const auto channel = [n] (double sum) { return static_cast<juce::uint8> (juce::roundToInt (sum / n)); };
    return juce::Colour (channel (r), channel (g), channel (b), channel (a));
}

} // namespace skelda::widgets::test
