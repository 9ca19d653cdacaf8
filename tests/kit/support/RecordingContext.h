#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace skelda::widgets::test
{

// One drawing call as it reached the graphics context, in device coordinates.
struct RecordedOp
{
    enum class Kind
    {
        fillRect,      // fillRect, fillAll, fillRectList
        fillPath,      // fillPath: every shape, every outline (JUCE strokes by filling the stroked outline)
        drawImage,
        drawLine,
        glyph,
        beginLayer,
        endLayer,
    };

    Kind kind = Kind::fillPath;
    juce::FillType fill;  // the fill at the time, gradient points in device coordinates
    float opacity = 1.0f; // the context's opacity at the time, or the layer's opacity
    juce::Path path;      // the covered area, in device coordinates
    int glyph = 0;
    juce::Font font;
    juce::AffineTransform transform; // of a glyph or an image, to device coordinates

    bool isFill() const noexcept { return kind == Kind::fillRect || kind == Kind::fillPath || kind == Kind::drawLine; }
    bool isGradient() const noexcept { return fill.isGradient(); }
    bool isColour() const noexcept { return fill.isColour(); }
    juce::Colour colour() const noexcept { return fill.colour; }
    int gradientStops() const noexcept { return fill.gradient != nullptr ? fill.gradient->getNumColours() : 0; }
    juce::Rectangle<float> bounds() const { return path.getBounds(); }

    // A filled ring: how an outline arrives, since JUCE 7 strokes a path by
    // filling its stroked outline. A solid shape contains its own centre.
    bool isOutline() const;

    // The line width of an outline: half the difference between its outer
    // and inner extent (inner extent measured through the centre).
    float outlineWidth() const;
};

// A graphics context that paints nothing and logs every fill with its fill
// type, every path, glyph and transparency layer. Lets a test say "one
// gradient fill with three stops and no outline".
class RecordingContext final : public juce::LowLevelGraphicsContext
{
public:
    explicit RecordingContext (juce::Rectangle<int> area = { 0, 0, 4096, 4096 });

    const std::vector<RecordedOp>& operations() const noexcept { return ops; }
    std::vector<RecordedOp> fills() const; // everything that put paint down, glyphs and images aside
    std::vector<RecordedOp> outlines() const;
    std::vector<RecordedOp> glyphs() const;
    std::vector<RecordedOp> matching (const std::function<bool (const RecordedOp&)>& predicate) const;
    void clear() { ops.clear(); }

    // LowLevelGraphicsContext
    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() override;
    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override { return state().clip.isEmpty(); }
    void saveState() override { stack.push_back (state()); }
    void restoreState() override;
    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override;
    void setFill (const juce::FillType& fill) override { state().fill = fill; }
    void setOpacity (float opacity) override { state().opacity = opacity; }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
    void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;
    void setFont (const juce::Font& font) override { state().font = font; }
    const juce::Font& getFont() override { return state().font; }
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Rectangle<int> clip; // device coordinates
        juce::FillType fill;
        float opacity = 1.0f;
        juce::Font font;
    };

    State& state() { return stack.back(); }
    const State& state() const { return stack.back(); }
    void record (RecordedOp::Kind kind, juce::Path path);

    std::vector<State> stack;
    std::vector<RecordedOp> ops;
};

// What one call of the component's own paint() draws (its children not included).
inline RecordingContext paintOnce (juce::Component& component)
{
    RecordingContext context;
    juce::Graphics g (context);
    component.paint (g);
    return context;
}

} // namespace skelda::widgets::test
