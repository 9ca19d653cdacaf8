/*
 * Implements a graphics context that records drawing instead of rasterising it. Each fill, line,
 * image and glyph becomes a RecordedOp whose path is already in device coordinates, stamped with
 * the current fill, opacity and font. A stack of states carries transform, clip, fill, opacity and
 * font; restoreState never pops the bottom state the constructor pushes. Clips are kept only as
 * device rectangles, so path, image and list clips shrink to their bounding boxes. Tests read the
 * ops back through matching and the fills, outlines and glyphs filters.
 */
#include "kit/support/RecordingContext.h"

#include <algorithm>
#include <cmath>

namespace skelda::widgets::test
{
namespace
{
// The fill with its gradient moved into device coordinates, so a test can
// compare gradient points with the shapes they fill.
juce::FillType toDevice (juce::FillType fill, const juce::AffineTransform& transform)
{
    // Gradient points get the fill's own transform and then the context's, e.g. a fill translated
    // (5,0) in a context translated (10,0) moves (0,0) to (15,0). The fill's transform is then
    // cleared so it is not applied twice.
    if (fill.gradient != nullptr)
    {
        juce::ColourGradient gradient (*fill.gradient);
        const auto full = fill.transform.followedBy (transform);
        gradient.point1 = gradient.point1.transformedBy (full);
        gradient.point2 = gradient.point2.transformedBy (full);
        fill.setGradient (gradient);
        fill.transform = {};
    }
    return fill;
}
} // namespace

bool RecordedOp::isOutline() const
{
    const auto area = bounds();
    // A stroked ring does not contain its own centre while a solid shape does, which tells the two
    // apart; empty bounds never count as an outline.
    return ! area.isEmpty() && ! path.contains (area.getCentre());
}

float RecordedOp::outlineWidth() const
{
    // Walk from the left edge towards the centre until the ring ends.
    const auto area = bounds();
    const auto y = area.getCentreY();
    constexpr float step = 0.05f;
    // Sampling runs along the centre row in 0.05 steps, starting half a step in. For a ring 2
    // units wide this returns about 2; when the first sample misses it returns 0.
    auto x = area.getX() + step * 0.5f;
    while (x < area.getCentreX() && path.contains (x, y))
        x += step;
    return x - area.getX() - step * 0.5f;
}

RecordingContext::RecordingContext (juce::Rectangle<int> area)
{
    // The initial state has an identity transform, the given area as clip, a black fill, opacity 1
    // and a default font.
    stack.push_back ({ {}, area, juce::FillType (juce::Colours::black), 1.0f, juce::Font() });
}

std::vector<RecordedOp> RecordingContext::matching (const std::function<bool (const RecordedOp&)>& predicate) const
{
    std::vector<RecordedOp> result;
    std::copy_if (ops.begin(), ops.end(), std::back_inserter (result), predicate);
    return result;
}

std::vector<RecordedOp> RecordingContext::fills() const
{
    return matching ([] (const RecordedOp& op) { return op.isFill(); });
}

std::vector<RecordedOp> RecordingContext::outlines() const
{
    // An outline is a fill whose path misses its own centre, as isOutline decides.
    return matching ([] (const RecordedOp& op) { return op.isFill() && op.isOutline(); });
}

std::vector<RecordedOp> RecordingContext::glyphs() const
{
    return matching ([] (const RecordedOp& op) { return op.kind == RecordedOp::Kind::glyph; });
}

void RecordingContext::setOrigin (juce::Point<int> origin)
{
    // The translation comes before the existing transform, so the origin is read in current user
    // coordinates: origin (5,5) under a scale of 2 moves device space by (10,10).
    state().transform = juce::AffineTransform::translation (origin).followedBy (state().transform);
}

void RecordingContext::addTransform (const juce::AffineTransform& transform)
{
    state().transform = transform.followedBy (state().transform);
}

float RecordingContext::getPhysicalPixelScaleFactor()
{
    // The square root of the absolute determinant is the mean scale, e.g. a scale of 2 on both
    // axes gives determinant 4 and a factor of 2.
    return std::sqrt (std::abs (state().transform.getDeterminant()));
}

bool RecordingContext::clipToRectangle (const juce::Rectangle<int>& area)
{
    // The area is taken to device space and rounded outward before intersecting, so a clip can
    // only shrink.
    const auto device = area.toFloat().transformedBy (state().transform).getSmallestIntegerContainer();
    state().clip = state().clip.getIntersection (device);
    return ! state().clip.isEmpty();
}

bool RecordingContext::clipToRectangleList (const juce::RectangleList<int>& areas)
{
    // Only the bounding box is kept, so gaps between the rectangles stay inside the clip.
    return clipToRectangle (areas.getBounds());
}

void RecordingContext::clipToPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    // The path's own transform comes first; clipToRectangle then applies the state's transform on
    // top.
    clipToRectangle (path.getBoundsTransformed (transform).getSmallestIntegerContainer());
}

void RecordingContext::clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& transform)
{
    clipToRectangle (image.getBounds().toFloat().transformedBy (transform).getSmallestIntegerContainer());
}

bool RecordingContext::clipRegionIntersects (const juce::Rectangle<int>& area)
{
    return getClipBounds().intersects (area);
}

juce::Rectangle<int> RecordingContext::getClipBounds() const
{
    // The device clip is mapped back to user space through the inverse transform and rounded
    // outward.
    return state().clip.toFloat().transformedBy (state().transform.inverted()).getSmallestIntegerContainer();
}

void RecordingContext::restoreState()
{
    // The bottom state always stays, so state() always has one to return.
    if (stack.size() > 1)
        stack.pop_back();
}

void RecordingContext::beginTransparencyLayer (float opacity)
{
    // The saved state pairs with the restore in endTransparencyLayer, and the marker ops let a
    // test see which ops fall inside the layer and at what opacity.
    saveState();
    RecordedOp op;
    op.kind = RecordedOp::Kind::beginLayer;
    op.opacity = opacity;
    ops.push_back (op);
}

void RecordingContext::endTransparencyLayer()
{
    RecordedOp op;
    op.kind = RecordedOp::Kind::endLayer;
    ops.push_back (op);
    restoreState();
}

void RecordingContext::record (RecordedOp::Kind kind, juce::Path path)
{
    RecordedOp op;
    op.kind = kind;
    // Fill and path move to device space here, so later transform changes never alter ops already
    // recorded.
    op.fill = toDevice (state().fill, state().transform);
    op.opacity = state().opacity;
    path.applyTransform (state().transform);
    op.path = std::move (path);
    op.font = state().font;
    ops.push_back (std::move (op));
}

void RecordingContext::fillRect (const juce::Rectangle<int>& area, bool)
{
    // The replace-contents flag is ignored; the integer area is recorded as a float rectangle.
    fillRect (area.toFloat());
}

void RecordingContext::fillRect (const juce::Rectangle<float>& area)
{
    juce::Path path;
    path.addRectangle (area);
    record (RecordedOp::Kind::fillRect, std::move (path));
}

void RecordingContext::fillRectList (const juce::RectangleList<float>& areas)
{
    juce::Path path;
    // All rectangles go into one path and so form a single op.
    for (const auto& area : areas)
        path.addRectangle (area);
    record (RecordedOp::Kind::fillRect, std::move (path));
}

void RecordingContext::fillPath (const juce::Path& path, const juce::AffineTransform& transform)
{
    auto shape = path;
    // The call's transform comes first, and record then adds the state's transform.
    shape.applyTransform (transform);
    record (RecordedOp::Kind::fillPath, std::move (shape));
}

void RecordingContext::drawImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    juce::Path path;
    path.addRectangle (image.getBounds().toFloat());
    path.applyTransform (transform);
    record (RecordedOp::Kind::drawImage, std::move (path));
    // The path holds the image's device bounds, and the stored transform maps image pixels to
    // device space.
    ops.back().transform = transform.followedBy (state().transform);
}

void RecordingContext::drawLine (const juce::Line<float>& line)
{
    juce::Path path;
    // A line is recorded as a segment path 1 unit wide.
    path.addLineSegment (line, 1.0f);
    record (RecordedOp::Kind::drawLine, std::move (path));
}

void RecordingContext::drawGlyph (int glyphNumber, const juce::AffineTransform& transform)
{
    // A glyph has an empty path, so its bounds are empty and isOutline is false; only its number
    // and device transform identify it.
    record (RecordedOp::Kind::glyph, {});
    ops.back().glyph = glyphNumber;
    ops.back().transform = transform.followedBy (state().transform);
}

} // namespace skelda::widgets::test
