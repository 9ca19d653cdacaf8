#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace skelda::widgets::test
{

// One glyph as it reached the renderer, in the pixels of the target image.
struct ProbedGlyph
{
    int glyph = 0;
    juce::Typeface::Ptr typeface;
    float height = 0.0f;              // font height in image pixels
    juce::Point<float> origin;        // the glyph's baseline origin
    juce::Rectangle<float> box;       // its ink bounds
    juce::Rectangle<int> pixels;      // the whole pixels that hold the ink
    juce::Rectangle<int> clip;        // the clip bounds it was drawn under
    juce::Colour colour;              // fill colour with the context's opacity
    float layerAlpha = 1.0f;          // product of the transparency layers around it
};

// A software renderer that paints everything as usual except glyphs: it
// records each glyph and then either skips it (what lies behind the text) or
// fills the whole pixels under the glyph's ink with the current fill (the
// text's colour as the pixels show it where a stroke covers them fully, with
// every opacity, transparency layer and later overlay applied). Painting a component twice,
// once each way, gives text and background at the same pixels.
class GlyphProbeRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    enum class Glyphs
    {
        skip,
        solidBoxes,
    };

    GlyphProbeRenderer (const juce::Image& target, Glyphs mode);

    const std::vector<ProbedGlyph>& glyphs() const noexcept { return probed; }

    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;
    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override;

private:
    struct Layer
    {
        juce::Point<int> origin; // of the layer's image in the target image
        float alpha = 1.0f;
    };

    Layer currentLayer() const { return layers.back(); }

    Glyphs mode;
    std::vector<Layer> layers { Layer {} };
    std::vector<ProbedGlyph> probed;
};

} // namespace skelda::widgets::test
