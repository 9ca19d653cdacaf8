/*
 * Measures the contrast of the text a component tree draws by painting the tree twice into
 * software images: once without glyphs, and once with each glyph as a solid box. The two images
 * are then compared pixel by pixel. Glyphs are grouped into runs by ink, size and baseline. Each
 * run keeps the reading of its lowest-contrast glyph, its text rebuilt from glyph numbers, and the
 * deepest showing component under its centre. describeOwner names that component for messages.
 */
#include "support/TextContrast.h"

#include "kit/support/GlyphProbeRenderer.h"
#include "ui/editor/PaletteAdjust.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <typeinfo>

#include <cxxabi.h>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::GlyphProbeRenderer;
using skelda::widgets::test::ProbedGlyph;

// Paints the whole tree into a transparent software image the size of root, through the probe
// renderer. The Graphics ends in its own scope before the recorded glyphs are taken.
juce::Image paintGlyphs (juce::Component& root, GlyphProbeRenderer::Glyphs mode, std::vector<ProbedGlyph>& glyphs)
{
    juce::Image image (juce::Image::ARGB, root.getWidth(), root.getHeight(), true, juce::SoftwareImageType());
    GlyphProbeRenderer renderer (image, mode);
    {
        juce::Graphics g (renderer);
        root.paintEntireComponent (g, true);
    }
    glyphs = renderer.glyphs();
    return image;
}

// Glyph numbers back to characters, per typeface, for the texts this
// program draws.
juce::juce_wchar characterFor (const ProbedGlyph& glyph)
{
    // Built once per typeface, keyed by its pointer, and kept for the life of the process.
    static std::map<const juce::Typeface*, std::map<int, juce::juce_wchar>> maps;
    auto& map = maps[glyph.typeface.get()];
    if (map.empty())
    {
        // The characters to look up: the escaped set, then printable ASCII from 33 to 126.
        auto characters = juce::String::fromUTF8 ("\xc2\xb7\xe2\x80\xba\xe2\x88\x92\xe2\x80\x94\xe2\x80\x93\xc2\xb1"
                                                  "\xe2\x99\xaf\xe2\x99\xad\xe2\x80\xa6\xc2\xb0\xc3\x97\xe2\x80\xa2");
        for (juce::juce_wchar c = 33; c < 127; ++c)
            characters << juce::String::charToString (c);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // getGlyphPositions yields one glyph number per character, in order. jmin guards against
        // the two lists differing in length, and emplace keeps the first character for a glyph
        // number seen twice.
        juce::Font (glyph.typeface).getGlyphPositions (characters, glyphs, offsets);
        for (int i = 0; i < juce::jmin (glyphs.size(), characters.length()); ++i)
            map.emplace (glyphs[i], characters[i]);
    }
    const auto found = map.find (glyph.glyph);
    // A glyph outside the set reads as a question mark.
    return found != map.end() ? found->second : juce::juce_wchar ('?');
}

struct GlyphReading
{
    // A glyph with no seen pixel stays invisible at contrast 21, the highest ratio, so it never
    // lowers a run.
    bool visible = false;
    double contrast = 21.0;
    juce::Colour foreground, background;
};

// Every pixel of the glyph's box inside its clip, text against
// background; the median, so that an edge or a hairline behind one corner
// does not decide.
GlyphReading readGlyph (const ProbedGlyph& glyph, const juce::Image& text, const juce::Image& background)
{
    // Only pixels inside the glyph's box, its clip and the image count; if none are left, the
    // glyph is invisible.
    const auto pixels = glyph.pixels.getIntersection (glyph.clip).getIntersection (background.getBounds());
    if (pixels.isEmpty())
        return {};

    // The ink as it lands: the glyph colour with its alpha scaled by the layer alpha.
    const auto ink = glyph.colour.withMultipliedAlpha (glyph.layerAlpha);
    struct Sample
    {
        double ratio;
        juce::Colour foreground, background;
    };
    std::vector<Sample> samples;
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
        {
            const auto fg = text.getPixelAt (x, y);
            const auto bg = background.getPixelAt (x, y);
            // Where the ink would show but the pixel did not change, something
            // painted over the text later: that part is not seen.
            const auto expected = bg.overlaidWith (ink);
            // A summed RGB change above 6 means the ink should show. White ink on black changes
            // the pixel by 765, so a black pixel that stayed black there was covered and is
            // skipped.
            const auto inkShows = std::abs (expected.getRed() - bg.getRed())
                                      + std::abs (expected.getGreen() - bg.getGreen())
                                      + std::abs (expected.getBlue() - bg.getBlue())
                                  > 6;
            if (fg == bg && inkShows)
                continue;
            samples.push_back ({ ui::contrastRatio (fg, bg), fg, bg });
        }

    if (samples.empty())
        return {};

    // nth_element puts the median at index size/2 without a full sort; with 4 samples, that is the
    // third smallest ratio.
    const auto middle = samples.begin() + (std::ptrdiff_t) (samples.size() / 2);
    std::nth_element (samples.begin(), middle, samples.end(),
                      [] (const Sample& a, const Sample& b) { return a.ratio < b.ratio; });
    return { true, middle->ratio, middle->foreground, middle->background };
}

bool continuesRun (const ProbedGlyph& previous, const ProbedGlyph& next)
{
    // A glyph continues the run when it has the same ink and layer alpha, a height within 0.01 and
    // a baseline within half a pixel. Its origin must also lie no more than half a pixel to the
    // left, and no further right than the previous box's right edge plus one glyph height.
    return next.colour == previous.colour && std::abs (next.layerAlpha - previous.layerAlpha) < 1.0e-6f
        && std::abs (next.height - previous.height) < 0.01f && std::abs (next.origin.y - previous.origin.y) < 0.5f
        && next.origin.x >= previous.origin.x - 0.5f && next.origin.x <= previous.box.getRight() + next.height;
}

juce::Component* deepestShowingAt (juce::Component& root, juce::Point<float> point)
{
    // Children are tried from last to first, topmost first, and hidden or fully transparent ones
    // are passed over. The point is converted into each child's space before recursing.
    for (int i = root.getNumChildComponents(); --i >= 0;)
    {
        auto* child = root.getChildComponent (i);
        if (! child->isVisible() || child->getAlpha() <= 0.0f)
            continue;
        const auto local = child->getLocalPoint (&root, point);
        if (child->getLocalBounds().toFloat().contains (local))
            return deepestShowingAt (*child, local);
    }
    return &root;
}

juce::String typeName (const juce::Component& component)
{
    int status = 0;
    // Demangles the dynamic type; on failure the raw name stays. std::free accepts the null that a
    // failure returns.
    auto* name = abi::__cxa_demangle (typeid (component).name(), nullptr, nullptr, &status);
    juce::String result (status == 0 && name != nullptr ? name : typeid (component).name());
    std::free (name);
    // Only the last scope segment stays: a::b::Knob gives Knob.
    return result.fromLastOccurrenceOf ("::", false, false);
}
} // namespace

std::vector<TextRun> measureTextRuns (juce::Component& root)
{
    std::vector<ProbedGlyph> glyphs, unused;
    // The background pass skips glyphs and the text pass draws each glyph as a solid box, so the
    // two images differ only where text is seen.
    const auto background = paintGlyphs (root, GlyphProbeRenderer::Glyphs::skip, unused);
    const auto text = paintGlyphs (root, GlyphProbeRenderer::Glyphs::solidBoxes, glyphs);

    std::vector<TextRun> runs;
    const ProbedGlyph* previous = nullptr;
    bool previousVisible = false;
    for (const auto& glyph : glyphs)
    {
        const auto reading = readGlyph (glyph, text, background);
        // A glyph joins a run only when the glyph just before it was visible and continues it.
        // previous advances even past invisible glyphs, so a hidden glyph breaks a run.
        const auto joins = previous != nullptr && previousVisible && continuesRun (*previous, glyph);
        previous = &glyph;
        previousVisible = reading.visible;
        if (! reading.visible)
            continue;

        if (! joins)
            runs.push_back ({ {}, glyph.box, 21.0, glyph.colour.withAlpha (1.0f),
                              glyph.colour.getFloatAlpha() * glyph.layerAlpha, {}, {}, nullptr });

        auto& run = runs.back();
        // A gap wider than a fifth of the glyph height becomes a space: at height 10, a gap of 3
        // is more than 2.
        if (joins && glyph.box.getX() - run.box.getRight() > 0.2f * glyph.height)
            run.text << " ";
        run.text << juce::String::charToString (characterFor (glyph));
        run.box = run.box.getUnion (glyph.box);
        // The run keeps its lowest glyph contrast and the colours measured at that glyph.
        if (reading.contrast < run.contrast)
        {
            run.contrast = reading.contrast;
            run.foreground = reading.foreground;
            run.background = reading.background;
        }
    }

    for (auto& run : runs)
        run.owner = deepestShowingAt (root, run.box.getCentre());
    return runs;
}

juce::String describeOwner (const juce::Component* component)
{
    if (component == nullptr)
        return "nothing";

    auto description = typeName (*component);
    // After the type name comes the title of the nearest component with one, starting from the
    // component itself and going up.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (c->getTitle().isNotEmpty())
        {
            description << " in '" << c->getTitle() << "'";
            break;
        }
    return description;
}

} // namespace velmora::test
