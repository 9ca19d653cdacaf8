/*
 * Checks the knob painter through a recording graphics context. paint runs paintKnob on a
 * KnobPaintState, or a Knob's own paint, and Painted keeps the recorded operations together with
 * the returned value-text bounds. Tests find painted parts by exact colour, so the colour helpers
 * below pin the alphas the painter uses. Positions are read from the bounds of the matching fill
 * or from glyph transforms. The tests cover the size table and its scaling, geometry in the given
 * bounds, pointer and arc angles, modulation overlays, highlight rings, the disabled veil, caption
 * dots, and knobs attached to a parameter tree.
 */
#include "kit/Knob.h"
#include "kit/KnobPainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

#include <cmath>

namespace skelda::widgets::test
{
namespace
{
struct Painted
{
    std::vector<RecordedOp> ops;
    juce::Rectangle<int> valueBounds;

    // Colours are matched exactly, so a fill whose alpha differs by any amount is not found, and
    // fills that are not plain colours never match.
    std::vector<RecordedOp> fillsIn (juce::Colour colour) const
    {
        std::vector<RecordedOp> found;
        for (const auto& op : ops)
            if (op.isFill() && op.isColour() && op.colour() == colour)
                found.push_back (op);
        return found;
    }

    // Glyph operations are matched by kind and colour alone; the tests count them to count drawn
    // characters.
    std::vector<RecordedOp> glyphsIn (juce::Colour colour) const
    {
        std::vector<RecordedOp> found;
        for (const auto& op : ops)
            if (op.kind == RecordedOp::Kind::glyph && op.colour() == colour)
                found.push_back (op);
        return found;
    }

    // The one fill in a colour; empty bounds when there is none or several.
    juce::Rectangle<float> boundsIn (juce::Colour colour) const
    {
        const auto found = fillsIn (colour);
        return found.size() == 1 ? found.front().bounds() : juce::Rectangle<float>();
    }
};

// The component only serves as the host paintKnob needs. Most expectations below are worked out
// for the default 104 by 100 bounds, where a medium knob centres on (52, 24).
Painted paint (const KnobPaintState& state, juce::Rectangle<int> bounds = { 0, 0, 104, 100 })
{
    juce::Component component;
    RecordingContext context;
    juce::Graphics g (context);
    Painted painted;
    painted.valueBounds = paintKnob (g, component, bounds, state);
    painted.ops = context.operations();
    return painted;
}

// Paints through the knob itself, so its own state, bounds and wiring decide what shows.
Painted paint (Knob& knob)
{
    RecordingContext context;
    juce::Graphics g (context);
    knob.paint (g);
    return { context.operations(), knob.getValueTextBounds() };
}

// Label "Drive" and value "0.50" give 5 and 4 glyphs, which the glyph counts below rely on.
KnobPaintState stateAt (double proportion, bool bipolar = false)
{
    KnobPaintState state;
    state.proportion = proportion;
    state.bipolar = bipolar;
    state.label = "Drive";
    state.valueText = "0.50";
    return state;
}

// Each colour is a theme role with a fixed alpha; since lookups are exact, changing an alpha in
// the painter leaves the matching tests finding nothing.
juce::Colour valueArcColour() { return themeColour (ColourRole::textPrimary).withAlpha (0.7f); }
juce::Colour modulationArcColour() { return themeColour (ColourRole::indicatorModulation).withAlpha (0.72f); }
juce::Colour liveDotColour() { return themeColour (ColourRole::indicatorModulation).withAlpha (0.92f); }
juce::Colour pointerColour() { return themeColour (ColourRole::textPrimary); }

// All four edges are compared, so both position and size must agree within the tolerance.
void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const std::string& what, float tolerance = 0.05f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getRight(), expected.getRight(), tolerance) << what;
    EXPECT_NEAR (actual.getBottom(), expected.getBottom(), tolerance) << what;
}

// The point at an angle of the rotary convention (0 at 12 o'clock, clockwise).
juce::Point<float> pointAt (juce::Point<float> centre, float angle, float radius)
{
    // Worked: angle 0 gives (cx, cy - r), the top; angle pi/2 gives (cx + r, cy), the right.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace

using KnobPainting = KitTest;

TEST_F (KnobPainting, MetricsBySize)
{
    struct Row
    {
        int size;
        KnobMetrics metrics;
    };
    // 7 and -1 are not named sizes and get the medium row.
    const Row rows[] = {
        { KnobSize::small, { 44, 28, 30, 40, 3.5f, 4.25f, 5, 4 } },
        { KnobSize::medium, { 48, 30, 34, 44, 4, 4.75f, 5.5f, 4 } },
        { KnobSize::large, { 56, 38, 40, 52, 5, 5.75f, 6, 4.5f } },
        { KnobSize::hero, { 80, 58, 60, 74, 7, 8, 8, 5 } },
        { 7, { 48, 30, 34, 44, 4, 4.75f, 5.5f, 4 } },
        { -1, { 48, 30, 34, 44, 4, 4.75f, 5.5f, 4 } },
    };

    // Flattens the eight measures so a whole row compares in one EXPECT and scaled values can be
    // checked index by index.
    const auto measures = [] (const KnobMetrics& m)
    {
        return std::vector<float> { m.diameter, m.arcDiameter, m.bodyDiameter, m.ringDiameter,
                                    m.ringStroke, m.activeRingStroke, m.ringHitTolerance, m.liveDotSize };
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (measures (knobMetrics (row.size)), measures (row.metrics)) << row.size;

        // Scaled to a smaller circle, every measure shrinks in proportion.
        const auto k = 30.0f / row.metrics.diameter;
        auto expected = measures (row.metrics);
        for (auto& m : expected)
            m *= k;
        const auto scaled = measures (scaleKnobMetrics (row.size, 30.0f));
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_EQ (scaled[i], expected[i]) << row.size << " measure " << i;
    }
}

TEST_F (KnobPainting, TheCircleSitsAtTheTopNeverLargerThanItsSize)
{
    struct Case
    {
        int size;
        juce::Rectangle<float> bounds;
        float diameter;
        juce::Point<float> centre;
    };
    // The diameter is the size's own, capped by the bounds' width and height. The centre is in the
    // middle across and one radius below the top: in (10, 20, 200, 20) the 20 px height caps it,
    // giving (10 + 100, 20 + 10).
    const Case cases[] = {
        { KnobSize::medium, { 0, 0, 104, 100 }, 48, { 52, 24 } },
        { KnobSize::medium, { 0, 0, 30, 100 }, 30, { 15, 15 } },
        { KnobSize::medium, { 10, 20, 200, 20 }, 20, { 110, 30 } },
        { KnobSize::hero, { 0, 0, 96, 132 }, 80, { 48, 40 } },
        { KnobSize::small, { 0, 0, 44, 104 }, 44, { 22, 22 } },
    };

    for (const auto& c : cases)
    {
        const auto geometry = knobGeometry (c.size, c.bounds);
        EXPECT_FLOAT_EQ (geometry.metrics.diameter, c.diameter) << c.bounds.toString();
        EXPECT_EQ (geometry.centre, c.centre) << c.bounds.toString();
        EXPECT_EQ (geometry.ring.getCentre(), c.centre);
        // The ring scales with the circle by the same factor as the metrics.
        EXPECT_FLOAT_EQ (geometry.ring.getWidth(), knobMetrics (c.size).ringDiameter * c.diameter / knobMetrics (c.size).diameter);
    }
}

TEST_F (KnobPainting, ThePointerSitsAtTheValueAngle)
{
    const juce::Point<float> centre (52, 24);
    // 0.31 of the medium arc diameter 30, about 9.3 px from the centre.
    const auto radius = 0.31f * 30.0f;
    const float pi = juce::MathConstants<float>::pi;

    // The angle runs from 1.25 pi at proportion 0 over 1.5 pi of travel: 2/3 gives 1.25 pi + pi =
    // 2.25 pi, the same direction as 0.25 pi.
    for (const auto& [proportion, angle] : { std::pair { 0.0, 1.25f * pi }, std::pair { 0.5, 2.0f * pi },
                                             std::pair { 1.0, 2.75f * pi }, std::pair { 2.0 / 3.0, 2.25f * pi } })
    {
        const auto pointer = paint (stateAt (proportion)).boundsIn (pointerColour());
        EXPECT_EQ (pointer.getWidth(), 4.0f) << proportion;
        const auto expected = pointAt (centre, angle, radius);
        EXPECT_NEAR (pointer.getCentreX(), expected.x, 0.01f) << proportion;
        EXPECT_NEAR (pointer.getCentreY(), expected.y, 0.01f) << proportion;
    }
}

TEST_F (KnobPainting, BipolarArcsStartAtTwelveOClock)
{
    // Each state yields one fill in the value-arc colour; its bounds are compared, not its path.
    const auto arc = [] (double p, bool bipolar) { return paint (stateAt (p, bipolar)).fillsIn (valueArcColour()); };

    // From the start for a plain knob; from the top for a bipolar one.
    const auto plainHalf = arc (0.5, false);
    const auto bipolarMin = arc (0.0, true);
    ASSERT_EQ (plainHalf.size(), 1u);
    ASSERT_EQ (bipolarMin.size(), 1u);
    expectNear (bipolarMin[0].bounds(), plainHalf[0].bounds(), "bipolar minimum = plain half");

    // The bipolar maximum mirrors its minimum about the vertical axis.
    const auto bipolarMax = arc (1.0, true);
    ASSERT_EQ (bipolarMax.size(), 1u);
    const auto mirrored = bipolarMin[0].bounds();
    // Mirroring about x = 52 in the 104 wide bounds maps a left edge to 104 minus the right edge.
    expectNear (bipolarMax[0].bounds(), mirrored.withX (104.0f - mirrored.getRight()), "mirror");

    // At its centre a bipolar knob draws an arc of no length at 12 o'clock;
    // a plain knob at its minimum one at the start.
    for (const auto& [p, bipolar, at] : { std::tuple { 0.5, true, juce::Point<float> (52.0f, 9.0f) },
                                          std::tuple { 0.0, false, pointAt ({ 52.0f, 24.0f }, knobStartAngle, 15.0f) } })
    {
        // 12 o'clock is (52, 9): centre y 24 less the arc radius 15; an arc of no length leaves
        // bounds of at most 1 square px there.
        const auto stub = arc (p, bipolar);
        for (const auto& op : stub)
        {
            EXPECT_LE (op.bounds().getWidth() * op.bounds().getHeight(), 1.0f) << op.bounds().toString();
            EXPECT_NEAR (op.bounds().getCentreX(), at.x, 0.5f);
            EXPECT_NEAR (op.bounds().getCentreY(), at.y, 0.5f);
        }
    }

    // A full plain arc reaches both ends of the track.
    const auto full = arc (1.0, false);
    ASSERT_EQ (full.size(), 1u);
    // The track is text.primary at alpha 0.22 over the whole sweep; because the sweep is symmetric
    // about the vertical, a full arc shares its horizontal centre.
    const auto track = paint (stateAt (0.3)).fillsIn (themeColour (ColourRole::textPrimary).withAlpha (0.22f));
    ASSERT_EQ (track.size(), 1u);
    EXPECT_NEAR (full[0].bounds().getCentreX(), track[0].bounds().getCentreX(), 0.05f);
}

TEST_F (KnobPainting, ModulationArcSumsClampedOverlaysWithinTheRange)
{
    const auto modulated = [] (double p, std::vector<KnobModulationOverlay> overlays)
    {
        auto state = stateAt (p);
        state.modulated = true;
        state.overlays = std::move (overlays);
        return paint (state);
    };
    const auto arcOf = [&] (double p, std::vector<KnobModulationOverlay> overlays)
    { return modulated (p, std::move (overlays)).boundsIn (modulationArcColour()); };

    // Each overlay is a default-constructed first member and a depth; from 0.2, a depth of 0.8
    // reaches the end, the reference every clamped case must equal.
    const auto toTheEnd = arcOf (0.2, { { {}, 0.8f } });
    ASSERT_FALSE (toTheEnd.isEmpty());
    // 0.8 + 0.7 on top of 0.2 would pass the end; the sum stops at 1, and a single 3.0 stops there
    // too.
    expectNear (arcOf (0.2, { { {}, 0.8f }, { {}, 0.7f } }), toTheEnd, "0.8 + 0.7 clamps to 1");
    expectNear (arcOf (0.2, { { {}, 3.0f } }), toTheEnd, "each depth clamped");
    // The overlay with 1.0 as its third value is left out of the sum; were its -0.5 counted, the
    // arc would end at 0.5.
    expectNear (arcOf (0.2, { { {}, 0.8f }, { {}, -0.5f, 1.0f } }), toTheEnd, "excluded overlay");

    // Downwards from the value, never below the start; the same arc as from
    // the start up to the value.
    expectNear (arcOf (0.2, { { {}, -0.9f } }), arcOf (0.0, { { {}, 0.2f } }), "down to the start");

    // Depths summing below 0.001 draw no arc, but the live dot stays.
    const auto tiny = modulated (0.2, { { {}, 0.0003f }, { {}, 0.0002f } });
    EXPECT_TRUE (tiny.fillsIn (modulationArcColour()).empty());
    ASSERT_EQ (tiny.fillsIn (liveDotColour()).size(), 1u);

    // The live dot rides the ring at its own position.
    auto state = stateAt (0.2);
    state.modulated = true;
    state.liveModulation = 0.5;
    const auto dot = paint (state).boundsIn (liveDotColour());
    EXPECT_NEAR (dot.getCentreX(), 52.0f, 0.01f);
    // A live value of 0.5 sits at 12 o'clock, one ring radius (44 / 2 = 22) above the centre; 4 px
    // is the medium live-dot size.
    EXPECT_NEAR (dot.getCentreY(), 24.0f - 22.0f, 0.01f);
    EXPECT_FLOAT_EQ (dot.getWidth(), 4.0f);

    // Not modulated: nothing of it.
    const auto plain = paint (stateAt (0.2));
    EXPECT_TRUE (plain.fillsIn (liveDotColour()).empty());
    EXPECT_TRUE (plain.fillsIn (modulationArcColour()).empty());

    // A depth drag shows the arc stronger.
    state.overlays = { { {}, 0.4f } };
    state.depthDragActive = true;
    // During a depth drag the arc is drawn at alpha 0.95 instead of 0.72.
    EXPECT_EQ (paint (state).fillsIn (themeColour (ColourRole::indicatorModulation).withAlpha (0.95f)).size(), 1u);
}

TEST_F (KnobPainting, RingsShowDropsModulationRoutingAndFocus)
{
    const auto modRing = themeColour (ColourRole::accentModRing);
    const auto orange = juce::Colour (0xffff8000);
    const auto custom = juce::Colour (0xff20c0a0);

    struct Case
    {
        const char* name;
        std::function<void (KnobPaintState&)> set;
        std::vector<juce::Colour> present;
        std::vector<juce::Colour> absent;
    };
    // Every case starts from proportion 0.6 and checks its own present and absent colours. A
    // custom highlight or provider colour replaces the ring colour at the same 0.34 alpha, and a
    // hovered drop swaps the faint candidate ring for ones at 0.88 and 0.96.
    const Case cases[] = {
        { "drop candidate in the ring colour", [] (auto& s) { s.dragHighlight = true; }, { modRing.withAlpha (0.34f) }, {} },
        { "drop candidate in the source colour", [&] (auto& s) { s.dragHighlight = true; s.highlightColour = orange; },
          { orange.withAlpha (0.34f) }, {} },
        { "drop candidate in the provider colour", [&] (auto& s) { s.dragHighlight = true; s.modulationColour = custom; },
          { custom.withAlpha (0.34f) }, {} },
        { "drop target", [] (auto& s) { s.dragHighlight = true; s.dragHover = true; },
          { modRing.withAlpha (0.88f), modRing.withAlpha (0.96f) }, { modRing.withAlpha (0.34f) } },
        { "modulated", [] (auto& s) { s.modulated = true; }, { themeColour (ColourRole::indicatorModulation).withAlpha (0.34f) }, {} },
        { "no modulation ring under a drop", [] (auto& s) { s.modulated = true; s.dragHover = true; },
          { modRing.withAlpha (0.88f) }, { themeColour (ColourRole::indicatorModulation).withAlpha (0.34f) } },
        { "flash at the top of its pulse", [&] (auto& s) { s.flashActive = true; s.pulsePhase = 0.25f; s.modulationColour = custom; },
          { custom }, {} },
        { "flash hides the drop candidate", [] (auto& s) { s.flashActive = true; s.dragHighlight = true; },
          {}, { modRing.withAlpha (0.34f) } },
        { "routing", [&] (auto& s) { s.routingActive = true; s.routingColour = orange; }, { orange.withAlpha (0.55f) }, {} },
        { "focus", [] (auto& s) { s.focused = true; }, { themeColour (ColourRole::borderFocus) },
          { themeColour (ColourRole::textPrimary).withAlpha (0.7f) } },
        { "learn pending at the bottom of its pulse", [] (auto& s) { s.midiLearnPending = true; s.pulsePhase = 0.75f; },
          { themeColour (ColourRole::accentPrimary).withMultipliedAlpha (0.5f) }, { themeColour (ColourRole::textPrimary).withAlpha (0.7f) } },
    };

    for (const auto& c : cases)
    {
        auto state = stateAt (0.6);
        c.set (state);
        const auto painted = paint (state);
        for (const auto& colour : c.present)
            EXPECT_FALSE (painted.fillsIn (colour).empty()) << c.name << " " << colour.toDisplayString (true);
        for (const auto& colour : c.absent)
            EXPECT_TRUE (painted.fillsIn (colour).empty()) << c.name << " " << colour.toDisplayString (true);
    }
}

TEST_F (KnobPainting, TheBodyBrightensWhenHotAndDarkensWhenPressed)
{
    const auto base = themeColour (ColourRole::surfaceOverlay);
    const auto orange = juce::Colour (0xffff8000);
    struct Case
    {
        const char* name;
        bool hot, pressed, routing;
        juce::Colour expected;
    };
    // Each body colour is a fixed change of surface.overlay: hot brightens it by 0.06, pressed
    // darkens that by 0.1, and routing mixes in 55 % of the routing colour at alpha 0.55.
    const Case cases[] = {
        { "idle", false, false, false, base },
        { "hot", true, false, false, base.brighter (0.06f) },
        { "pressed", true, true, false, base.brighter (0.06f).darker (0.1f) },
        { "routing", false, false, true, base.interpolatedWith (orange.withAlpha (0.55f), 0.55f) },
    };

    for (const auto& c : cases)
    {
        auto state = stateAt (0.4);
        state.hot = c.hot;
        state.pressed = c.pressed;
        state.routingActive = c.routing;
        state.routingColour = orange;
        const auto body = paint (state).boundsIn (c.expected);
        // 34 px is the medium body diameter, centred on the circle; the outline is border.subtle
        // at 0.85 when hot and 0.62 otherwise.
        EXPECT_FLOAT_EQ (body.getWidth(), 34.0f) << c.name;
        EXPECT_EQ (body.getCentre(), juce::Point<float> (52, 24)) << c.name;
        EXPECT_FALSE (paint (state).fillsIn (themeColour (ColourRole::borderSubtle).withAlpha (c.hot ? 0.85f : 0.62f)).empty()) << c.name;
    }
}

TEST_F (KnobPainting, ADisabledKnobIsVeiledAndReadsNotAvailable)
{
    auto state = stateAt (0.4);
    state.enabled = false;
    const auto disabled = paint (state);

    // The whole knob is drawn inside one layer at opacity 0.35, so the first and last recorded
    // operations are its begin and end.
    ASSERT_FALSE (disabled.ops.empty());
    EXPECT_EQ (disabled.ops.front().kind, RecordedOp::Kind::beginLayer);
    EXPECT_FLOAT_EQ (disabled.ops.front().opacity, 0.35f);
    EXPECT_EQ (disabled.ops.back().kind, RecordedOp::Kind::endLayer);
    EXPECT_TRUE (disabled.valueBounds.isEmpty());
    EXPECT_TRUE (disabled.fillsIn (pointerColour()).empty());
    // Only muted text remains, 5 label glyphs and 3 for the not-available reading; there are no
    // value bounds to edit and no pointer.
    EXPECT_EQ (disabled.glyphsIn (themeColour (ColourRole::textMuted)).size(), 5u + 3u); // "Drive", "n/a"
    EXPECT_TRUE (disabled.glyphsIn (themeColour (ColourRole::textPrimary)).empty());

    const auto enabled = paint (stateAt (0.4));
    // The value band reaches 4 px past each side of the 104 wide bounds, so it is 112 wide; a
    // compact label moves and shortens it, and 48 px tall bounds leave it only 4 px high.
    EXPECT_EQ (enabled.valueBounds, juce::Rectangle<int> (-4, 70, 112, 28));
    EXPECT_EQ (enabled.glyphsIn (themeColour (ColourRole::textPrimary)).size(), 4u); // "0.50"
    EXPECT_EQ (enabled.fillsIn (pointerColour()).size(), 1u);

    // Compact bands, and bounds too short for any band.
    auto compact = stateAt (0.4);
    compact.compactLabel = true;
    EXPECT_EQ (paint (compact).valueBounds, juce::Rectangle<int> (-4, 61, 112, 19));
    EXPECT_EQ (paint (stateAt (0.4), { 0, 0, 104, 48 }).valueBounds, juce::Rectangle<int> (-4, 46, 112, 4));
}

TEST_F (KnobPainting, SourceDotsFollowTheCaptionAsOneCentredGroup)
{
    const juce::Colour colours[] = { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff),
                                     juce::Colour (0xffffff00) };
    auto state = stateAt (0.4);
    state.modulated = true;
    // Four sources with ids 1 to 4, one colour each; the checks below show three dots drawn and
    // the fourth counted as "+1".
    for (int i = 0; i < 4; ++i)
        state.sourceDots.push_back ({ i + 1, colours[i] });

    const auto painted = paint (state);
    // Holds the previous dot's right edge to check the 2 px gap between neighbours.
    float previousRight = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const auto dot = painted.boundsIn (colours[i]);
        EXPECT_FLOAT_EQ (dot.getWidth(), 3.5f) << i;
        EXPECT_FLOAT_EQ (dot.getCentreY(), 60.0f) << i; // middle of the caption band 48..72
        if (i > 0)
        {
            EXPECT_FLOAT_EQ (dot.getX() - previousRight, 2.0f) << i;
        }
        previousRight = dot.getRight();
    }
    EXPECT_TRUE (painted.fillsIn (colours[3]).empty());

    const auto overflow = painted.glyphsIn (themeColour (ColourRole::indicatorModulation));
    ASSERT_EQ (overflow.size(), 2u); // "+1"
    const auto caption = painted.glyphsIn (themeColour (ColourRole::textMuted));
    ASSERT_EQ (caption.size(), 5u);

    // Caption start and overflow end lie evenly about the middle.
    const auto font = fontFor (13);
    const auto left = caption.front().transform.getTranslationX();
    const auto right = overflow.front().transform.getTranslationX() + font.getStringWidthFloat ("+1");
    // Within 1.5 px of 52, the knob's middle, so caption, dots and count are centred as one group
    // and not the caption alone.
    EXPECT_NEAR ((left + right) / 2.0f, 52.0f, 1.5f);
    EXPECT_GT (overflow.front().transform.getTranslationX(), previousRight);

    // Compact captions use smaller dots; without modulation no dots at all.
    state.compactLabel = true;
    // Compact dots are 3 px wide instead of 3.5.
    EXPECT_FLOAT_EQ (paint (state).boundsIn (colours[0]).getWidth(), 3.0f);
    state.modulated = false;
    EXPECT_TRUE (paint (state).fillsIn (colours[0]).empty());
}

TEST_F (KnobPainting, ACaptionWithDotsTooWideForASmallKnobStaysWholeInsideItsBand)
{
    const juce::Colour colours[] = { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff),
                                     juce::Colour (0xffffff00) };
    for (const auto compact : { false, true })
    {
        SCOPED_TRACE (compact ? "compact" : "plain");
        auto state = stateAt (0.4);
        state.size = KnobSize::small;
        state.compactLabel = compact;
        state.modulated = true;
        for (int i = 0; i < 4; ++i)
            state.sourceDots.push_back ({ i + 1, colours[i] });

        // 44 px wide matches the small diameter, so the caption and all four dots cannot fit.
        const auto painted = paint (state, { 0, 0, 44, 92 });

        // The caption keeps every letter, from the knob's left edge on.
        const auto caption = painted.glyphsIn (themeColour (ColourRole::textMuted));
        ASSERT_EQ (caption.size(), 5u); // "Drive"
        EXPECT_GE (caption.front().transform.getTranslationX(), -0.01f);

        // The dots that fit follow it, the rest counted after them, all inside.
        int dots = 0;
        for (const auto colour : colours)
            for (const auto& dot : painted.fillsIn (colour))
            {
                ++dots;
                EXPECT_GE (dot.bounds().getX(), 0.0f);
                EXPECT_LE (dot.bounds().getRight(), 44.0f);
                // Every drawn dot lies after the caption's last glyph and within 0 to 44.
                EXPECT_GT (dot.bounds().getX(), caption.back().transform.getTranslationX());
            }
        EXPECT_GE (dots, 1);
        const auto overflow = painted.glyphsIn (themeColour (ColourRole::indicatorModulation));
        ASSERT_EQ (overflow.size(), 2u); // "+n"
        const auto style = compact ? 14 : 13;
        // Measured with "+3", the widest count once at least one dot is drawn, the count must end
        // within half a pixel of the right edge; compact captions use style 14, plain ones 13.
        EXPECT_LE (overflow.front().transform.getTranslationX() + fontFor (style).getStringWidthFloat ("+3"), 44.5f);
    }
}

// Adds the parameter tree and ids the knobs attach to.
class KnobPaintingFromTheKnob : public ParameterKitTest
{
};

TEST_F (KnobPaintingFromTheKnob, TheReadOutMarksAWiredModulatedKnob)
{
    Knob knob (KnobSize::medium, false, false);
    knob.attach (tree, ids::amount);
    const auto indicator = themeColour (ColourRole::indicatorModulation);

    // Not modulated: the plain value in text.primary.
    knob.setModulationDepthAccess ([] { return 0.3f; }, nullptr, [] (float) {}, nullptr);
    EXPECT_EQ (paint (knob).glyphsIn (themeColour (ColourRole::textPrimary)).size(), 4u);

    // Modulated and wired: a bullet and the modulation colour; the depth
    // alone stands in for the overlays.
    knob.setModulated (true);
    auto painted = paint (knob);
    EXPECT_TRUE (painted.glyphsIn (themeColour (ColourRole::textPrimary)).empty());
    EXPECT_EQ (painted.glyphsIn (indicator).size(), 5u); // bullet and "0.25"
    EXPECT_EQ (painted.fillsIn (modulationArcColour()).size(), 1u);

    // Modulated but wired to nothing: no bullet, no arc.
    Knob bare (KnobSize::medium, false, true);
    painted = paint (bare);
    EXPECT_TRUE (painted.glyphsIn (indicator).empty());
    EXPECT_TRUE (painted.fillsIn (modulationArcColour()).empty());
    EXPECT_EQ (painted.fillsIn (liveDotColour()).size(), 1u);
}

// MIDI learn armed and cancelled through the knob's menu item, as the
// editor's wiring does it: the wait shows whatever the value, also where the
// value arc is empty, and pulses; once cancelled the knob looks as before.
TEST_F (KnobPaintingFromTheKnob, AKnobWaitingForMidiLearnPulsesAtAnyValue)
{
    struct Case
    {
        const char* name;
        bool bipolar;
        double value;
    };
    const Case cases[] = {
        { "at the minimum", false, 0.0 },
        { "at half", false, 0.5 },
        { "bipolar at its centre", true, 0.5 },
    };

    for (const auto& c : cases)
    {
        Knob knob (KnobSize::medium, c.bipolar, false);
        knob.attach (tree, ids::amount);
        knob.setBounds (0, 0, 104, 100);
        knob.setValue (c.value, juce::sendNotificationSync);
        // The toggle callback flips the pending flag, standing in for the editor's wiring;
        // handleMenuResult with the MIDI learn id reaches it.
        knob.setOnToggleMidiLearn ([&knob] { knob.setMidiLearnPending (! knob.isMidiLearnPending()); });

        // Paints the knob's current state at a chosen pulse phase, so the pulse is compared at
        // fixed points and not at whatever time the test runs.
        const auto paintedAt = [&knob] (float pulsePhase) {
            auto state = knob.paintState();
            state.pulsePhase = pulsePhase;
            return paintToImage (104, 100, [&] (juce::Graphics& g) { paintKnob (g, knob, knob.getLocalBounds(), state); });
        };
        const auto asPainted = [&knob] { return paintToImage (104, 100, [&] (juce::Graphics& g) { knob.paint (g); }); };

        // before is the knob's own paint, compared again after cancelling; idle is the state-based
        // paint at phase 0 before arming.
        const auto before = asPainted();
        const auto idle = paintedAt (0.0f);
        knob.handleMenuResult (modulation::menu_ids::midiLearn);
        ASSERT_TRUE (knob.isMidiLearnPending()) << c.name;
        const auto waiting = paintedAt (0.0f);
        const auto waitingAtPeak = paintedAt (0.25f);
        EXPECT_FALSE (sameImage (waiting, idle)) << c.name;
        EXPECT_FALSE (sameImage (waitingAtPeak, idle)) << c.name;
        // Phases 0 and 0.25 must differ while waiting, showing that the look follows the phase.
        EXPECT_FALSE (sameImage (waiting, waitingAtPeak)) << c.name << ": the wait pulses";

        knob.handleMenuResult (modulation::menu_ids::midiLearn);
        ASSERT_FALSE (knob.isMidiLearnPending()) << c.name;
        EXPECT_TRUE (sameImage (asPainted(), before)) << c.name;
    }
}

TEST_F (KnobPaintingFromTheKnob, TheArcFollowsTheParameterSkew)
{
    Knob knob (KnobSize::medium, false, false);
    knob.attach (tree, ids::cutoff);
    // The value 1000 sits at proportion 0.5 on the cutoff skew, where the pointer points straight
    // up.
    knob.setValue (1000.0, juce::sendNotificationSync); // the skew's centre

    const auto pointer = paint (knob).boundsIn (pointerColour());
    EXPECT_NEAR (pointer.getCentreX(), 52.0f, 0.05f);
    // Straight up: x stays at 52 and y is 24 less the pointer radius 0.31 * 30.
    EXPECT_NEAR (pointer.getCentreY(), 24.0f - 0.31f * 30.0f, 0.05f);
}

} // namespace skelda::widgets::test
