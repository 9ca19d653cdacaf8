/*
 * Draws an ADSR envelope from four parameters and lets the user edit it by dragging its corners or
 * segments. pollParameters caches the parameter values when the row is shown and on async changes
 * while it shows. curvePoints turns that cache into five corners, and modeAt finds the corner or
 * segment under the pointer. A drag from mouseDown to mouseUp moves the parameters that movedBy
 * names, each inside one host change gesture. The hover or drag mode also picks the highlight that
 * paint draws.
 */
#include "ui/pages/AdsrRow.h"

#include "kit/SurfacePainter.h"
#include "ui/editor/Palette.h"

#include <cmath>
#include <limits>

namespace velmora::ui::widgets
{
namespace
{
// The shape drawn before the first tick has read the parameters.
constexpr std::array<float, 4> defaultShape { 0.1f, 0.1f, 0.7f, 0.2f };
// A cached value that moves by less than this does not count as changed and causes no repaint.
constexpr float changeTolerance = 1.0e-5f;

// Projects p onto the segment, clamps the projection to the segment's ends and measures to that
// point; a zero-length segment measures to a.
float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b)
{
    const auto ab = b - a;
    const auto lengthSquared = ab.getDotProduct (ab);
    const float t = lengthSquared > 0.0f ? juce::jlimit (0.0f, 1.0f, (p - a).getDotProduct (ab) / lengthSquared) : 0.0f;
    return p.getDistanceFrom (a + ab * t);
}

// Any role other than the three named ones draws in the display accent.
juce::Colour roleColour (int role)
{
    switch (role)
    {
        case AdsrRow::amplifierRole: return Palette::colour (palette_tokens::accentEmber);
        case AdsrRow::filterRole: return Palette::colour (palette_tokens::sourceFilterEnv);
        case AdsrRow::phaseDistortionRole: return Palette::colour (palette_tokens::sourceDcwA);
        default: return Palette::colour (palette_tokens::accentDisplay);
    }
}
} // namespace

AdsrRow::AdsrRow (juce::AudioProcessorValueTreeState& state, const juce::String& attackId,
                  const juce::String& decayId, const juce::String& sustainId, const juce::String& releaseId)
    : tree (state),
      showingWatcher (*this, skelda::widgets::ShowingWatcher::whenShown ([this] { pollParameters(); }))
{
    // A parameter ID the state does not know leaves a null entry; valueOf reads it as 0 and
    // setNormalised skips it.
    parameters = { state.getParameter (attackId), state.getParameter (decayId), state.getParameter (sustainId),
                   state.getParameter (releaseId) };
    setSize (280, 141);
    setTitle ("ADSR envelope editor");

    // Async changes are polled only while the row is showing; the showing watcher polls when the
    // row is shown, so a hidden row catches up then.
    listener = skelda::widgets::AsyncParamListener::forComponent (tree, { attackId, decayId, sustainId, releaseId },
                                                                  *this, [] (AdsrRow& row)
                                                                  {
                                                                      if (row.isShowing())
                                                                          row.pollParameters();
                                                                  });
}

AdsrRow::~AdsrRow()
{
    // A row destroyed mid-drag still closes its gestures.
    const auto moved = movedBy (dragMode);
    // Ends the same parameters that mouseDown began gestures for, since both use movedBy of the
    // drag mode; with no drag, none end.
    for (int i = 0; i < 4; ++i)
        if (moved[(size_t) i] && parameters[(size_t) i] != nullptr)
            parameters[(size_t) i]->endChangeGesture();
}

void AdsrRow::setCompact (bool shouldBeCompact)
{
    if (compact == shouldBeCompact)
        return;
    compact = shouldBeCompact;
    // Compact mode turns the curve on; leaving compact mode keeps showCurve as it was.
    if (compact)
        showCurve = true;
    resized();
    repaint();
}

void AdsrRow::setPreviewRole (int role)
{
    if (previewRole == role)
        return;
    previewRole = role;
    repaint();
}

void AdsrRow::setShowSurface (bool shouldShow)
{
    if (showSurface == shouldShow)
        return;
    showSurface = shouldShow;
    repaint();
}

juce::Rectangle<float> AdsrRow::curveArea() const
{
    return getLocalBounds().reduced (8).toFloat();
}

AdsrRow::CurvePoints AdsrRow::curvePoints() const
{
    const auto area = curveArea();
    std::array<float, 4> v {};
    for (size_t i = 0; i < 4; ++i)
        v[i] = cached[i] < 0.0f ? defaultShape[i] : cached[i];

    // The sustain plateau always takes one share of the width.
    const float total = v[attack] + v[decay] + 1.0f + v[release];
    if (area.isEmpty() || total <= 0.0f)
        return {};

    // Each stage's width is its share of the total. With the default shape the total is 0.1 + 0.1
    // + 1 + 0.2 = 1.4, so on the 264 by 125 area of a 280 by 141 row, attack and decay take about
    // 18.9 pixels each, sustain 188.6 and release 37.7.
    const float X = area.getX(), Y = area.getY(), W = area.getWidth(), H = area.getHeight();
    CurvePoints p;
    p.start = { X, Y + H };
    p.attack = { X + W * v[attack] / total, Y };
    // Sustain sets the plateau height measured up from the bottom: 0.7 puts it 30 percent of the
    // height below the top.
    p.decay = { p.attack.x + W * v[decay] / total, Y + (1.0f - v[sustain]) * H };
    p.sustain = { p.decay.x + W / total, p.decay.y };
    p.release = { p.sustain.x + W * v[release] / total, Y + H };
    return p;
}

int AdsrRow::modeAt (juce::Point<float> position) const
{
    const auto area = curveArea();
    // A pointer farther than handleRadius outside the curve area matches nothing, and no distances
    // are measured.
    if (area.isEmpty() || ! area.expanded (handleRadius).contains (position))
        return none;

    const auto p = curvePoints();
    const std::array<juce::Point<float>, 5> corners { p.start, p.attack, p.decay, p.sustain, p.release };

    int best = none;
    float bestDistance = std::numeric_limits<float>::max();
    // Corners are tried first, and the nearest within handleRadius wins; corner i, from 1 (attack)
    // to 4 (release), gives mode i.
    for (int i = 1; i <= 4; ++i)
    {
        const auto d = position.getDistanceFrom (corners[(size_t) i]);
        if (d <= handleRadius && d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    if (best != none)
        return best;

    // Segments are tried only when no corner is in reach. Segment i runs from corner i - 1 to
    // corner i and gives mode 4 + i, so the line from the start to the attack peak is the attack
    // segment.
    for (int i = 1; i <= 4; ++i)
    {
        const auto d = distanceToSegment (position, corners[(size_t) i - 1], corners[(size_t) i]);
        if (d <= segmentRadius && d < bestDistance)
        {
            best = 4 + i;
            bestDistance = d;
        }
    }
    return best;
}

// The parameters each mode edits, in attack, decay, sustain, release order. mouseDown, mouseUp and
// the destructor open and close gestures by this, so it has to agree with the cases in mouseDrag.
std::array<bool, 4> AdsrRow::movedBy (int mode)
{
    switch (mode)
    {
        case attackPoint: case attackSegment: return { true, false, false, false };
        case decayPoint: case decaySegment: return { false, true, true, false };
        case sustainPoint: case sustainSegment: return { false, false, true, true };
        case releasePoint: case releaseSegment: return { false, false, false, true };
        // No mode edits nothing, so the gesture loops skip every parameter.
        default: return {};
    }
}

float AdsrRow::valueOf (int index) const
{
    const auto* parameter = parameters[(size_t) index];
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void AdsrRow::setNormalised (int index, float value)
{
    // Values are clamped to 0..1 before they reach the host.
    if (auto* parameter = parameters[(size_t) index])
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

juce::Rectangle<int> AdsrRow::curveRegion() const
{
    const auto area = curveArea();
    if (area.isEmpty())
        return getLocalBounds();
    // Repaints cover the width and run from the top down to 8 pixels below the curve area.
    return { 0, 0, getWidth(), juce::roundToInt (area.getBottom()) + 8 };
}

void AdsrRow::updateHover (juce::Point<float> position)
{
    const auto mode = modeAt (position);
    if (mode == hoverMode)
        return;
    hoverMode = mode;
    setMouseCursor (mode != none ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor);
    repaint (curveRegion());
}

void AdsrRow::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.position);
}

void AdsrRow::mouseEnter (const juce::MouseEvent& e)
{
    updateHover (e.position);
}

void AdsrRow::mouseExit (const juce::MouseEvent&)
{
    // During a drag the hover mode and cursor stay, so the highlight remains when the pointer
    // leaves the row.
    if (dragMode != none)
        return;
    hoverMode = none;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint (curveRegion());
}

void AdsrRow::mouseDown (const juce::MouseEvent& e)
{
    // A right-click asks for a menu, not a new envelope: the curve has none.
    if (e.mods.isPopupMenu())
        return;

    // Hover is set too, so the highlight shows the grabbed part at once.
    dragMode = hoverMode = modeAt (e.position);
    if (dragMode == none)
        return;

    dragStart = e.position;
    for (int i = 0; i < 4; ++i)
        startValues[(size_t) i] = cached[(size_t) i] >= 0.0f ? cached[(size_t) i] : valueOf (i);

    const auto moved = movedBy (dragMode);
    for (int i = 0; i < 4; ++i)
        if (moved[(size_t) i] && parameters[(size_t) i] != nullptr)
            parameters[(size_t) i]->beginChangeGesture();

    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    repaint (curveRegion());
}

void AdsrRow::mouseDrag (const juce::MouseEvent& e)
{
    const auto area = curveArea();
    if (dragMode == none || area.isEmpty())
        return;

    // Offsets are fractions of the area: 26.4 pixels right on a 264-pixel area adds 0.1. dy is
    // positive upward because screen y grows downward.
    const float dx = (e.position.x - dragStart.x) / juce::jmax (area.getWidth(), 1.0f);
    const float dy = (dragStart.y - e.position.y) / juce::jmax (area.getHeight(), 1.0f);
    // Each drag event is measured from the values at mouseDown, not from the previous event, so
    // moving back to the start point restores them.
    const auto& s = startValues;

    switch (dragMode)
    {
        case attackPoint: case attackSegment:
            setNormalised (attack, s[attack] + dx);
            break;
        case decayPoint: case decaySegment:
            // The decay corner moves sideways with the decay time and up and down with the sustain
            // level.
            setNormalised (decay, s[decay] + dx);
            setNormalised (sustain, s[sustain] + dy);
            break;
        case sustainPoint: case sustainSegment:
            // Moving the end of the plateau right leaves less room for the release.
            setNormalised (sustain, s[sustain] + dy);
            setNormalised (release, s[release] - dx);
            break;
        case releasePoint: case releaseSegment:
            setNormalised (release, s[release] + dx);
            break;
        default: break;
    }
}

void AdsrRow::mouseUp (const juce::MouseEvent& e)
{
    // Runs even without a drag: movedBy of none is all false, so no gesture ends then.
    const auto moved = movedBy (dragMode);
    for (int i = 0; i < 4; ++i)
        if (moved[(size_t) i] && parameters[(size_t) i] != nullptr)
            parameters[(size_t) i]->endChangeGesture();
    dragMode = none;

    // Hover is worked out again where the button was released, so the cursor and highlight match
    // what lies under the pointer now.
    updateHover (e.position);
    repaint (curveRegion());
}

bool AdsrRow::pollParameters()
{
    bool changed = false;
    for (int i = 0; i < 4; ++i)
    {
        const auto value = valueOf (i);
        // The cache changes only when a value differs by more than changeTolerance; the return
        // value tells callers whether a repaint was asked for.
        if (std::abs (value - cached[(size_t) i]) > changeTolerance)
        {
            cached[(size_t) i] = value;
            changed = true;
        }
    }
    if (changed)
        repaint (curveRegion());
    return changed;
}

void AdsrRow::resized() {}

void AdsrRow::paint (juce::Graphics& g)
{
    // The display-well surface is painted only when it is enabled and the curve is shown, which
    // compact mode forces.
    if (showSurface && (compact || showCurve))
        skelda::widgets::paintSurfaceLit (g, *this, getLocalBounds().toFloat(),
                                          skelda::widgets::SurfaceRole::surfaceDisplayWell, -1.0f, -1.0f);

    const auto colour = roleColour (previewRole);
    const auto area = curveArea();
    if (area.isEmpty())
        return;

    const auto p = curvePoints();
    const std::array<juce::Point<float>, 5> corners { p.start, p.attack, p.decay, p.sustain, p.release };

    const bool dragging = dragMode != none;
    // The drag mode wins over hover and draws in the live accent with stronger alpha than hover's
    // mod-ring accent.
    const int highlighted = dragging ? dragMode : hoverMode;
    if (highlighted != none)
    {
        const auto accent = Palette::colour (dragging ? palette_tokens::accentLive : palette_tokens::accentModRing);
        // Modes up to releasePoint are corners and get a ring around the corner. Higher modes are
        // segments, whose ends are corners mode - 5 and mode - 4.
        if (highlighted <= releasePoint)
        {
            const auto centre = corners[(size_t) highlighted];
            g.setColour (accent.withAlpha (dragging ? 0.38f : 0.24f));
            g.fillEllipse (juce::Rectangle<float> (36.0f, 36.0f).withCentre (centre));
            g.setColour (accent.withAlpha (dragging ? 1.0f : 0.82f));
            g.drawEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (centre), 1.5f);
        }
        else
        {
            const auto segment = juce::Line<float> (corners[(size_t) highlighted - 5], corners[(size_t) highlighted - 4]);
            g.setColour (accent.withAlpha (dragging ? 0.38f : 0.24f));
            g.drawLine (segment, 10.0f);
            g.setColour (accent.withAlpha (dragging ? 0.95f : 0.72f));
            g.drawLine (segment, 2.5f);
        }
    }

    juce::Path curve;
    curve.startNewSubPath (p.start);
    for (size_t i = 1; i < corners.size(); ++i)
        curve.lineTo (corners[i]);

    // The region under the curve is filled by closing the path along the bottom of the curve area
    // back to the start.
    const auto fill = colour.withAlpha (0.34f);
    if (! fill.isTransparent())
    {
        auto under = curve;
        under.lineTo (p.release.x, area.getBottom());
        under.lineTo (p.start.x, area.getBottom());
        under.closeSubPath();
        g.setColour (fill);
        g.fillPath (under);
    }

    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (1.5f));

    g.setColour (colour.withAlpha (0.95f));
    // The start corner gets no dot; only the four draggable corners do.
    for (size_t i = 1; i < corners.size(); ++i)
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (corners[i]));
}

} // namespace velmora::ui::widgets
