/*
 * Checks svg_icon in two parts. An IconCache builds each icon on first request through an
 * index-based factory and keeps the result, failures included. Tinting helpers recolour exact
 * white in an icon. Tests count factory calls per index, request slots from several threads at
 * once, and render to images to measure where painters and draw put pixels.
 */
#include "kit/Icons.h"
#include "kit/support/KitFixture.h"

#include <atomic>
#include <thread>

namespace skelda::widgets::test
{
namespace
{
// Icons are authored in white: a chevron, and a square whose left half is
// white and right half red.
constexpr const char* chevronSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
  <path d="M2 1 L8 5 L2 9 Z" fill="#ffffff"/></svg>)";

// The left half is exactly white and the right half red, so one image shows which colours tinting
// replaces.
constexpr const char* halfWhiteSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
  <g><rect x="0" y="0" width="5" height="10" fill="#ffffff"/>
  <rect x="5" y="0" width="5" height="10" fill="#ff0000"/></g></svg>)";

// A fully white square, whose drawn bounds show exactly where an icon lands.
constexpr const char* whiteSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
  <rect x="0" y="0" width="10" height="10" fill="#ffffff"/></svg>)";

std::unique_ptr<juce::Drawable> parse (const char* svg)
{
    return juce::Drawable::createFromImageData (svg, std::strlen (svg));
}

// A factory over a list of SVGs (null entries make no icon) that counts its calls.
struct CountingFactory
{
    // svgs must stay declared before calls, because calls' initialiser reads svgs.size(). With two
    // SVGs, aggregate initialisation leaves it holding two zeros.
    std::vector<const char*> svgs;
    std::shared_ptr<std::vector<int>> calls = std::make_shared<std::vector<int>> (svgs.size());

    svg_icon::IconCache::Factory factory() const
    {
        // The lambda copies the SVG list but shares the counts. counting.calls therefore includes
        // calls from every cache built from this factory.
        return [svgs = svgs, calls = calls] (int index) -> std::unique_ptr<juce::Drawable>
        {
            // Both vectors are indexed directly, so the cache is expected to call this only with
            // indices inside its size.
            ++(*calls)[static_cast<size_t> (index)];
            const auto* svg = svgs[static_cast<size_t> (index)];
            return svg != nullptr ? parse (svg) : nullptr;
        };
    }
};

const juce::Colour blue { 0xff2040e0 };
const juce::Colour red { 0xffff0000 };
} // namespace

using IconCache = KitTest;

TEST_F (IconCache, OutOfRangeIndicesGiveNothingAndNeverCallTheFactory)
{
    CountingFactory counting { { chevronSvg, chevronSvg } };
    svg_icon::IconCache cache (2, counting.factory());

    // Negative, one past the end, far past and the smallest int all give no drawable and no
    // painter.
    for (const auto index : { -1, 2, 1000, std::numeric_limits<int>::min() })
    {
        EXPECT_EQ (cache.get (index), nullptr) << index;
        EXPECT_FALSE (cache.painterFor (index, 16)) << index;
    }
    EXPECT_EQ (*counting.calls, (std::vector<int> { 0, 0 }));

    EXPECT_EQ (svg_icon::IconCache (0, counting.factory()).get (0), nullptr);
    // A negative count gives an empty cache of size 0.
    EXPECT_EQ (svg_icon::IconCache (-3, counting.factory()).size(), 0);
    EXPECT_EQ (*counting.calls, (std::vector<int> { 0, 0 }));
}

TEST_F (IconCache, MakesEachIconOnceAndNeverRetriesAFailedOne)
{
    CountingFactory counting { { chevronSvg, nullptr } };
    svg_icon::IconCache cache (2, counting.factory());

    const auto* first = cache.get (0);
    ASSERT_NE (first, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        // The same pointer each round shows the drawable is made once and then kept.
        EXPECT_EQ (cache.get (0), first);
        EXPECT_TRUE (cache.painterFor (0, 12));
        EXPECT_EQ (cache.get (1), nullptr);
        EXPECT_FALSE (cache.painterFor (1, 12));
    }
    // One call per slot over four rounds, including the slot whose factory returned null.
    EXPECT_EQ (*counting.calls, (std::vector<int> { 1, 1 }));

    // Drawing a failed icon draws nothing.
    RecordingContext context;
    juce::Graphics g (context);
    cache.draw (g, 1, { 0, 0, 20, 20 }, blue, 0.0f);
    EXPECT_TRUE (context.operations().empty());

    // No factory at all: every slot stays empty.
    svg_icon::IconCache withoutFactory (3, nullptr);
    EXPECT_EQ (withoutFactory.get (2), nullptr);
}

TEST_F (IconCache, ConcurrentFirstRequestsMakeEachSlotOnce)
{
    constexpr int count = 64;
    // The counters are atomic because the factory may run on several threads at once for different
    // slots.
    std::vector<std::atomic<int>> calls (count);
    // Drawables are components, which belong to the message thread: this
    // factory only counts, which is what the locking protects.
    svg_icon::IconCache cache (count, [&calls] (int index) -> std::unique_ptr<juce::Drawable>
                               {
                                   ++calls[static_cast<size_t> (index)];
                                   return nullptr;
                               });

    std::vector<std::thread> threads;
    // 8 threads each request all 64 slots 50 times. Every counter ending at 1 means racing first
    // requests never built a slot twice.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([&cache]
                              {
                                  for (int round = 0; round < 50; ++round)
                                      for (int i = 0; i < count; ++i)
                                          cache.get (i);
                              });
    for (auto& thread : threads)
        thread.join();

    for (int i = 0; i < count; ++i)
        EXPECT_EQ (calls[static_cast<size_t> (i)].load(), 1) << i;
}

TEST_F (IconCache, TintingReplacesOnlyExactWhite)
{
    const auto halfWhite = parse (halfWhiteSvg);
    ASSERT_NE (halfWhite, nullptr);

    const auto image = paintToImage (40, 40, [&] (juce::Graphics& g)
                                     { svg_icon::drawTinted (g, *halfWhite, { 0, 0, 40, 40 }, blue, 0.0f); });
    // (10, 20) is in the white half, now blue, and (30, 20) is in the red half, unchanged. No
    // near-white pixel remains.
    EXPECT_TRUE (coloursNear (pixelAt (image, 10, 20), blue));
    EXPECT_TRUE (coloursNear (pixelAt (image, 30, 20), red));
    EXPECT_EQ (countPixels (image, isNear (juce::Colours::white, 8)), 0);

    // The cached original keeps its white.
    const auto original = paintToImage (40, 40, [&] (juce::Graphics& g)
                                        { halfWhite->drawWithin (g, { 0, 0, 40, 40 }, juce::RectanglePlacement::centred, 1.0f); });
    EXPECT_TRUE (coloursNear (pixelAt (original, 10, 20), juce::Colours::white));

    // A white icon takes the colour everywhere it is drawn.
    const auto chevron = parse (chevronSvg);
    // createTintedCopy gives a drawable already in the colour. More than 100 red pixels and none
    // white show the whole chevron was recoloured.
    const auto tinted = svg_icon::createTintedCopy (*chevron, red);
    ASSERT_NE (tinted, nullptr);
    const auto chevronImage = paintToImage (40, 40, [&] (juce::Graphics& g)
                                            { tinted->drawWithin (g, { 0, 0, 40, 40 }, juce::RectanglePlacement::centred, 1.0f); });
    EXPECT_GT (countPixels (chevronImage, isNear (red)), 100);
    EXPECT_EQ (countPixels (chevronImage, isNear (juce::Colours::white, 8)), 0);
}

TEST_F (IconCache, CentredPainterDrawsOnlyInsideItsSquare)
{
    svg_icon::IconCache cache (1, [] (int) { return parse (whiteSquareSvg); });
    const auto painter = cache.painterFor (0, 16);
    ASSERT_TRUE (painter);

    struct Case
    {
        juce::Rectangle<float> area;
        juce::Rectangle<int> expected; // where the icon lands
    };
    // Area (10, 10, 40, 40) centres the 16 px square at 10 + (40 - 16) / 2 = 22. A 10 px area,
    // smaller than 16, is filled whole rather than overflowed.
    const Case cases[] = {
        { { 10, 10, 40, 40 }, { 22, 22, 16, 16 } }, // a 16 px square in the middle
        { { 20, 20, 10, 10 }, { 20, 20, 10, 10 } }, // a narrower area is used whole
    };

    for (const auto& c : cases)
    {
        const auto image = paintToImage (60, 60, [&] (juce::Graphics& g) { painter (g, c.area, blue); });
        // Only pixels at least half opaque count, so antialiased edges do not widen the bounds.
        const auto drawn = boundsOfPixels (image, hasAlphaAtLeast (0.5f));
        EXPECT_EQ (drawn, c.expected) << c.area.toString();
        EXPECT_TRUE (coloursNear (pixelAt (image, c.expected.getCentreX(), c.expected.getCentreY()), blue));
    }
}

TEST_F (IconCache, DrawKeepsAnInsetFromEverySide)
{
    svg_icon::IconCache cache (1, [] (int) { return parse (whiteSquareSvg); });

    // Inset 4 shrinks the 40 px area to 32 and moves it to 14. The -5 case still draws exactly the
    // area itself.
    for (const auto& [inset, expected] : { std::pair { 4.0f, juce::Rectangle<int> (14, 14, 32, 32) },
                                           std::pair { -5.0f, juce::Rectangle<int> (10, 10, 40, 40) } })
    {
        const auto image = paintToImage (60, 60, [&, inset = inset] (juce::Graphics& g)
                                         { cache.draw (g, 0, { 10, 10, 40, 40 }, red, inset); });
        EXPECT_EQ (boundsOfPixels (image, hasAlphaAtLeast (0.5f)), expected) << inset;
    }
}

} // namespace skelda::widgets::test
