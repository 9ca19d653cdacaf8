#include "kit/support/GlyphProbeRenderer.h"

#include <cmath>

namespace skelda::widgets::test
{

GlyphProbeRenderer::GlyphProbeRenderer (const juce::Image& target, Glyphs glyphMode)
    : juce::LowLevelGraphicsSoftwareRenderer (target), mode (glyphMode)
{
}

void GlyphProbeRenderer::drawGlyph (int glyphNumber, const juce::AffineTransform& placement)
{
    auto& state = *stack;
    if (state.clip == nullptr)
        return;

    const auto& font = state.font;
    auto typeface = font.getTypefacePtr();
    juce::Path outline;
    if (typeface == nullptr || ! typeface->getOutlineForGlyph (glyphNumber, outline) || outline.isEmpty())
        return;

    // The outline comes at height 1; the renderer scales it the same way.
    const auto height = font.getHeight();
    const auto userBox = outline.getBoundsTransformed (
        juce::AffineTransform::scale (height * font.getHorizontalScale(), height).followedBy (placement));
    const auto toImage = state.transform.getTransform().translated (currentLayer().origin.toFloat());

    ProbedGlyph glyph;
    glyph.glyph = glyphNumber;
    glyph.typeface = typeface;
    glyph.height = height * std::sqrt (std::abs (toImage.getDeterminant()));
    glyph.origin = juce::Point<float> (placement.getTranslationX(), placement.getTranslationY()) //
                       .transformedBy (toImage);
    glyph.box = userBox.transformedBy (toImage);
    glyph.pixels = glyph.box.getSmallestIntegerContainer();
    glyph.clip = state.clip->getClipBounds() + currentLayer().origin;
    // A colour fill keeps the context's opacity in its alpha; other fills
    // keep it beside their colours.
    const auto& fill = state.fillType;
    glyph.colour = fill.isColour()   ? fill.colour
                 : fill.isGradient() ? fill.gradient->getColourAtPosition (0.5).withMultipliedAlpha (fill.getOpacity())
                                     : juce::Colours::transparentBlack;
    glyph.layerAlpha = currentLayer().alpha;

    // Whole pixels, so that even a hairline glyph leaves fully covered ones.
    if (mode == Glyphs::solidBoxes)
        state.fillRect (glyph.pixels.toFloat().transformedBy (toImage.inverted()));
    probed.push_back (std::move (glyph));
}

void GlyphProbeRenderer::beginTransparencyLayer (float opacity)
{
    // The layer is an image of the clip's bounds, drawn back at their position.
    auto layer = currentLayer();
    if (stack->clip != nullptr)
        layer.origin += stack->clip->getClipBounds().getPosition();
    layer.alpha *= opacity;
    layers.push_back (layer);
    juce::LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer (opacity);
}

void GlyphProbeRenderer::endTransparencyLayer()
{
    juce::LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
    if (layers.size() > 1)
        layers.pop_back();
}

} // namespace skelda::widgets::test
