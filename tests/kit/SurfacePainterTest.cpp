/*
 * These tests check the surface painting functions by recording every fill into a RecordingContext
 * and inspecting the ops that come out, in order. The checks cover their count, kind, colours,
 * gradient stops, bounds and outline widths. Plain surfaces, shadows, recessed wells, plates,
 * focus rings and the ambient edge light are each checked this way. LitScene gives a child
 * component a top-level parent, because the edge light places itself using the child's position
 * inside that parent. Several tests write to currentTheme() and ambientLight(), which is global
 * state the painters read, so each write has to come before the paint it is meant to affect.
 */
#include "kit/SurfacePainter.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// Each call paints into its own fresh RecordingContext, so ops from separate calls never mix, and
// they come back in paint order.
std::vector<RecordedOp> recordFills (const std::function<void (juce::Graphics&)>& paint)
{
    RecordingContext context;
    juce::Graphics g (context);
    paint (g);
    return context.fills();
}

// The tolerance is one 8-bit step because juce::Colour stores alpha as a byte. For example, an
// alpha of 0.1 is stored as 26/255, which is about 0.102.
void expectAlpha (juce::Colour colour, float alpha, const char* what)
{
    EXPECT_NEAR (colour.getFloatAlpha(), alpha, 1.0f / 255.0f) << what;
}

// Each edge is compared on its own. Callers that check stroked outlines or curved shapes pass a
// looser tolerance than the 0.01 default.
void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const char* what, float tolerance = 0.01f)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

// A component inside a top-level parent, as every lit surface is.
struct LitScene
{
    juce::Component top;
    juce::Component child;

    // Parenting the child under top is what lets paintEdgeLight place the light relative to the
    // child. A parentless component draws no light at all; see the "no parent" check below.
    LitScene()
    {
        top.setBounds (0, 0, 400, 400);
        child.setBounds (100, 100, 80, 40); // centre (140, 120) in the top level
        top.addAndMakeVisible (child);
    }

    // The corner radius is fixed at 6. Only the area, base colour, inset flag and intensity vary
    // between calls.
    std::vector<RecordedOp> edgeLight (juce::Rectangle<float> area, juce::Colour base, bool inset, float intensity)
    {
        return recordFills ([&] (juce::Graphics& g) { paintEdgeLight (g, child, area, 6.0f, base, inset, intensity); });
    }
};

// This covers the child's whole local bounds, so its centre maps to (140, 120) in top-level
// coordinates. The light positions in the tables below are measured from that point.
const juce::Rectangle<float> childArea { 0, 0, 80, 40 };
} // namespace

using SurfacePainter = KitTest;

// Radius and stroke of -1 take the role's own values, and appCanvas comes out with no shadow,
// highlight or outline. The gradient runs vertically through the area's horizontal centre: x = 10
// + 100/2 = 60, from y 20 down to y 20 + 40 = 60.
TEST_F (SurfacePainter, PlainSurfaceIsOneThreeStopGradientAndNothingElse)
{
    const juce::Rectangle<float> area (10, 20, 100, 40);
    const auto ops = recordFills ([&] (juce::Graphics& g) { paintSurface (g, area, SurfaceRole::appCanvas, -1, -1); });

    ASSERT_EQ (ops.size(), 1u);
    ASSERT_TRUE (ops[0].isGradient());
    ASSERT_EQ (ops[0].gradientStops(), 3);
    EXPECT_FALSE (ops[0].isOutline());
    expectRect (ops[0].bounds(), area, "body");

    const auto& gradient = *ops[0].fill.gradient;
    const auto base = themeColour (ColourRole::surfaceBase);
    EXPECT_EQ (gradient.point1, juce::Point<float> (60, 20));
    EXPECT_EQ (gradient.point2, juce::Point<float> (60, 60));
    EXPECT_FALSE (gradient.isRadial);
    EXPECT_EQ (gradient.getColour (0), base.brighter (0.012f));
    EXPECT_NEAR (gradient.getColourPosition (1), 0.58, 1.0e-6);
    EXPECT_EQ (gradient.getColour (1), base);
    EXPECT_EQ (gradient.getColour (2), base.darker (0.02f));
}

// In these cases a negative radius takes the style's radius, so -5 still cuts the corner like -1
// does. A radius of 0 leaves the corner square. A stroke of 0 draws no outline, while -1 draws the
// style's 1 px outline.
TEST_F (SurfacePainter, RadiusAndStrokeOverridesAndTheHighlightBand)
{
    struct Case
    {
        float radiusArgument, strokeArgument;
        bool cornerCut;       // the body leaves its corner pixel out
        float outlineWidth;   // 0: no outline
    };
    const Case cases[] = {
        { -1.0f, -1.0f, true, 1.0f }, // surface.control's own: radius 4, stroke 1
        { 0.0f, 0.0f, false, 0.0f },
        { 12.0f, 3.0f, true, 3.0f },
        { -5.0f, 0.0f, true, 0.0f },
    };

    const juce::Rectangle<float> area (0, 0, 120, 40);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.radiusArgument) + " / " + juce::String (c.strokeArgument));
        const auto ops = recordFills ([&] (juce::Graphics& g)
                                      { paintSurface (g, area, SurfaceRole::surfaceControl, c.radiusArgument, c.strokeArgument); });

        // The ops come in this order: body, highlight band, then the outline if there is one.
        ASSERT_EQ (ops.size(), c.outlineWidth > 0 ? 3u : 2u);
        // The probe at (0.5, 0.5) lies inside the body path only when the corners are square. Any
        // rounded corner leaves it out.
        EXPECT_EQ (! ops[0].path.contains (0.5f, 0.5f), c.cornerCut);

        // surface.control's highlight: surface.overlay brightened, alpha 0.1, 2 px at the top.
        EXPECT_EQ (ops[1].colour().withAlpha (1.0f), themeColour (ColourRole::surfaceOverlay).brighter (0.1f));
        expectAlpha (ops[1].colour(), 0.1f, "highlight");
        // The band spans the full width, so here it is (0, 0, 120, 2).
        expectRect (ops[1].bounds(), area.withHeight (2.0f), "highlight");

        if (c.outlineWidth > 0)
        {
            ASSERT_TRUE (ops[2].isOutline());
            EXPECT_EQ (ops[2].colour(), themeColour (ColourRole::borderSubtle));
            expectRect (ops[2].bounds(), area, "outline", 0.05f);
            EXPECT_NEAR (ops[2].outlineWidth(), c.outlineWidth, 0.1f);
        }
    }
}

// The shadow is the first op, a flat black fill. It is grown on all sides by grow and then moved
// down by offsetY. For surfaceCardRaised, (50, 50, 100, 60) expanded by 2 gives (48, 48, 104, 64),
// and moving it down 2 gives (48, 50, 104, 64), at alpha 0.18 × 0.45 = 0.081.
TEST_F (SurfacePainter, ShadowsGrowMoveAndFadeByLevel)
{
    struct Case
    {
        SurfaceRole role;
        float grow, offsetY, alpha;
    };
    const Case cases[] = {
        { SurfaceRole::surfaceCardRaised, 2, 2, 0.18f * 0.45f },
        { SurfaceRole::surfaceOverlay, 4, 6, 0.22f * 0.45f },
        { SurfaceRole::surfacePopup, 7, 12, 0.126f },
    };

    const juce::Rectangle<float> area (50, 50, 100, 60);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (surfaceRoleName (c.role));
        const auto ops = recordFills ([&] (juce::Graphics& g) { paintSurface (g, area, c.role, -1, -1); });
        ASSERT_FALSE (ops.empty());
        ASSERT_TRUE (ops[0].isColour());
        EXPECT_EQ (ops[0].colour().withAlpha (1.0f), juce::Colours::black);
        expectAlpha (ops[0].colour(), c.alpha, "shadow");
        expectRect (ops[0].bounds(), area.expanded (c.grow).translated (0, c.offsetY), "shadow");
    }

    // Level none, and a level the theme does not hold, paint nothing.
    EXPECT_TRUE (recordFills ([&] (juce::Graphics& g) { paintShadow (g, area, ShadowLevel::none, 4); }).empty());
    // After erasing the lg entry from the theme's shadow table, a request for lg yields no op at
    // all rather than some fallback shadow.
    currentTheme().shadows.erase (ShadowLevel::lg);
    EXPECT_TRUE (recordFills ([&] (juce::Graphics& g) { paintShadow (g, area, ShadowLevel::lg, 4); }).empty());
}

// A display well paints seven ops in this order: a flat panel fill, a top shade gradient, a bottom
// shade gradient, a 2 px band, a 1 px top line, a 1 px bottom line and the outline. The shade
// depths are 28% and 22% of the height, capped at 18 and 16. At height 40 they are 11.2 and 8.8.
// At height 200, 56 and 44 are capped to 18 and 16.
TEST_F (SurfacePainter, RecessedWellsShadeMoreOnDarkThemes)
{
    struct Case
    {
        bool dark;
        float height, topShade, bottomShade, band, topLineDarken, topDepth, bottomDepth;
    };
    const Case cases[] = {
        { true, 40, 0.34f, 0.18f, 0.3f, 0.4f, 40 * 0.28f, 40 * 0.22f },
        { false, 40, 0.1f, 0.05f, 0.07f, 0.15f, 40 * 0.28f, 40 * 0.22f },
        { true, 200, 0.34f, 0.18f, 0.3f, 0.4f, 18, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dark ? "dark " : "light ") + juce::String (c.height));
        // The dark flag is written straight into the theme, and the panel colour is read after
        // that, so the expected colours follow the shade chosen for this case.
        currentTheme().dark = c.dark;
        const juce::Rectangle<float> area (10, 10, 100, c.height);
        const auto panel = themeColour (ColourRole::surfacePanel);
        const auto ops = recordFills ([&] (juce::Graphics& g) { paintSurface (g, area, SurfaceRole::surfaceDisplayWell, -1, -1); });

        ASSERT_EQ (ops.size(), 7u);
        EXPECT_EQ (ops[0].colour(), panel); // flat fill, no gradient body

        ASSERT_TRUE (ops[1].isGradient());
        const auto& top = *ops[1].fill.gradient;
        expectAlpha (top.getColour (0), c.topShade, "top shade");
        EXPECT_TRUE (top.getColour (1).isTransparent());
        EXPECT_NEAR (top.point2.y - top.point1.y, c.topDepth, 0.01f);
        // The top shade starts at the area's top edge and fades downward over topDepth. The bottom
        // shade mirrors it, ending at the bottom edge.
        EXPECT_FLOAT_EQ (top.point1.y, area.getY());

        ASSERT_TRUE (ops[2].isGradient());
        const auto& bottom = *ops[2].fill.gradient;
        EXPECT_TRUE (bottom.getColour (0).isTransparent());
        expectAlpha (bottom.getColour (1), c.bottomShade, "bottom shade");
        EXPECT_NEAR (bottom.point2.y - bottom.point1.y, c.bottomDepth, 0.01f);
        EXPECT_FLOAT_EQ (bottom.point2.y, area.getBottom());

        expectAlpha (ops[3].colour(), c.band, "band");
        expectRect (ops[3].bounds(), area.withHeight (2), "band");
        EXPECT_EQ (ops[4].colour(), panel.darker (c.topLineDarken));
        expectRect (ops[4].bounds(), area.withHeight (1), "top line");
        EXPECT_EQ (ops[5].colour(), themeColour (ColourRole::surfaceRaised).brighter (0.1f));
        expectRect (ops[5].bounds(), area.withTop (area.getBottom() - 1), "bottom line");
        EXPECT_TRUE (ops[6].isOutline());
    }
}

// The plate's fill colour picks the surface style whose fill is that colour. That style supplies
// only the gradient's lift and shade and whether there is a highlight. The shadow, recess and
// radius come from paintPlate's own arguments instead, which is why even the recessed display-well
// style is painted raised here.
TEST_F (SurfacePainter, PlatesTakeTheShapeOfTheStyleThatFitsTheirColour)
{
    struct Case
    {
        ColourRole fill;
        SurfaceRole shape;
    };
    const Case cases[] = {
        { ColourRole::surfaceBase, SurfaceRole::appCanvas },
        { ColourRole::surfacePanel, SurfaceRole::surfaceDisplayWell }, // recessed style, painted raised
        { ColourRole::surfaceOverlay, SurfaceRole::surfaceControl },
        { ColourRole::accentSelection, SurfaceRole::surfaceControlActive },
        { ColourRole::accentPrimary, SurfaceRole::surfaceCard },
        { ColourRole::surfaceRaised, SurfaceRole::surfaceCard },
    };

    const juce::Rectangle<float> area (0, 0, 90, 30);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (colourRoleName (c.fill));
        const auto shape = currentTheme().surface (c.shape);
        const auto fill = themeColour (c.fill);
        const auto ops = recordFills ([&] (juce::Graphics& g)
                                      { paintPlate (g, area, c.fill, 0.0f, ColourRole::borderFocus, 2.0f); });

        // No shadow and no recess: the gradient body first.
        ASSERT_FALSE (ops.empty());
        ASSERT_TRUE (ops[0].isGradient());
        EXPECT_EQ (ops[0].fill.gradient->getColour (0), fill.brighter (shape.topLift));
        EXPECT_EQ (ops[0].fill.gradient->getColour (2), fill.darker (shape.bottomShade));
        EXPECT_TRUE (ops[0].path.contains (0.5f, 0.5f)); // the given radius, not the style's

        // A highlight band is added only for styles with a highlightAlpha above 0, so a plate has
        // two or three ops.
        const auto highlight = shape.highlightAlpha > 0 ? 1u : 0u;
        ASSERT_EQ (ops.size(), 2u + highlight);
        EXPECT_TRUE (ops.back().isOutline());
        EXPECT_EQ (ops.back().colour(), themeColour (ColourRole::borderFocus));
        EXPECT_NEAR (ops.back().outlineWidth(), 2.0f, 0.1f);
    }

    // A stroke of 0 draws no outline.
    const auto bare = recordFills ([&] (juce::Graphics& g)
                                   { paintPlate (g, area, ColourRole::surfaceBase, 4.0f, ColourRole::borderSubtle, 0.0f); });
    // With stroke 0 and the appCanvas style, which has no highlight, the gradient body is the only
    // op left.
    ASSERT_EQ (bare.size(), 1u);
    EXPECT_FALSE (bare[0].isOutline());
}

// Each check below removes one requirement while the others stay met: the light switched on, a
// strength above 0, an intensity above 0, an area with positive width and height, and a component
// with a parent. Any one missing means nothing is drawn.
TEST_F (SurfacePainter, EdgeLightNeedsALightAParentAndAnArea)
{
    LitScene scene;
    const auto base = juce::Colour (40, 60, 70);
    ambientLight() = { false, 140, 120, 400, 1 };
    EXPECT_TRUE (scene.edgeLight (childArea, base, false, 1).empty()) << "light off";

    ambientLight() = { true, 140, 120, 400, 0 };
    EXPECT_TRUE (scene.edgeLight (childArea, base, false, 1).empty()) << "no strength";

    ambientLight() = { true, 140, 120, 400, 1 };
    EXPECT_TRUE (scene.edgeLight (childArea, base, false, 0).empty()) << "no intensity";
    EXPECT_TRUE (scene.edgeLight ({ 0, 0, 0, 40 }, base, false, 1).empty()) << "no width";
    EXPECT_TRUE (scene.edgeLight ({ 0, 0, 80, -1 }, base, false, 1).empty()) << "no height";

    // This component has the same bounds as the scene's child but no parent.
    juce::Component alone;
    alone.setBounds (100, 100, 80, 40);
    EXPECT_TRUE (recordFills ([&] (juce::Graphics& g) { paintEdgeLight (g, alone, childArea, 6, base, false, 1); }).empty())
        << "no parent";

    // With all of them: a body gradient and a 1 px rim.
    const auto ops = scene.edgeLight (childArea, base, false, 1);
    ASSERT_EQ (ops.size(), 2u);
    EXPECT_FALSE (ops[0].isOutline());
    EXPECT_TRUE (ops[1].isOutline());
    EXPECT_NEAR (ops[1].outlineWidth(), 1.0f, 0.1f);
}

TEST_F (SurfacePainter, EdgeLightStrengthFallsWithDistanceToAFloor)
{
    struct Case
    {
        juce::Point<float> light; // top-level coordinates; the child's centre is (140, 120)
        float range, strength, intensity, k;
    };
    const Case cases[] = {
        { { 140, 120 }, 400, 1, 1, 1 },
        { { 140, 320 }, 400, 1, 1, 0.5f },
        { { 140, 920 }, 400, 1, 1, 0.35f }, // twice the range: the floor
        { { 140, 120 }, 400, 0.5f, 0.45f, 0.225f },
        { { 140, 120 }, 400, 2, 1.5f, 1 }, // both clamped to 1
        { { 140, 320 }, 0, 1, 1, 0.35f },  // a range below 1 counts as 1
        { { 140, 920 }, 400, 0.5f, 0.5f, 0.35f * 0.25f },
    };

    LitScene scene;
    const auto base = juce::Colour (40, 60, 70);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.light.toString() + " k " + juce::String (c.k));
        ambientLight() = { true, c.light.x, c.light.y, c.range, c.strength };
        const auto ops = scene.edgeLight (childArea, base, false, c.intensity);
        ASSERT_EQ (ops.size(), 2u);

        const auto& body = *ops[0].fill.gradient;
        ASSERT_EQ (body.getNumColours(), 3);
        // The body's top stop moves base 16% × k toward white and its bottom stop 18% × k toward
        // black. Both are forced opaque, so the base's own alpha does not leak into the ends.
        EXPECT_EQ (body.getColour (0), base.interpolatedWith (juce::Colours::white, 0.16f * c.k).withAlpha (1.0f));
        EXPECT_EQ (body.getColour (1), base);
        EXPECT_EQ (body.getColour (2), base.interpolatedWith (juce::Colours::black, 0.18f * c.k).withAlpha (1.0f));

        // The rim fades from white at alpha 0.42k to transparent, then back up to 0.3k at the far
        // edge.
        const auto& rim = *ops[1].fill.gradient;
        ASSERT_EQ (rim.getNumColours(), 3);
        EXPECT_EQ (rim.getColour (0).withAlpha (1.0f), juce::Colours::white);
        expectAlpha (rim.getColour (0), 0.42f * c.k, "rim start");
        EXPECT_TRUE (rim.getColour (1).isTransparent());
        expectAlpha (rim.getColour (2), 0.3f * c.k, "rim end");
    }
}

// The gradient runs from the midpoint of the edge facing the light to the midpoint of the opposite
// edge, in child coordinates. A light sitting exactly on the centre falls back to lighting from
// the top down.
TEST_F (SurfacePainter, EdgeLightIsLitOnTheSideFacingTheLight)
{
    struct Case
    {
        juce::Point<float> light;
        juce::Point<float> litEdge, farEdge; // child coordinates
    };
    const Case cases[] = {
        { { 140, 120 }, { 40, 0 }, { 40, 40 } },   // at the centre: from the top down
        { { 140, 0 }, { 40, 0 }, { 40, 40 } },     // straight above
        { { 0, 120 }, { 0, 20 }, { 80, 20 } },     // to the left
        { { 400, 120 }, { 80, 20 }, { 0, 20 } },   // to the right
        { { 140, 400 }, { 40, 40 }, { 40, 0 } },   // below
    };

    LitScene scene;
    const auto base = juce::Colour (40, 60, 70);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.light.toString());
        ambientLight() = { true, c.light.x, c.light.y, 400, 1 };
        const auto ops = scene.edgeLight (childArea, base, false, 1);
        ASSERT_EQ (ops.size(), 2u);
        const auto& body = *ops[0].fill.gradient;
        EXPECT_LT (body.point1.getDistanceFrom (c.litEdge), 0.01f);
        EXPECT_LT (body.point2.getDistanceFrom (c.farEdge), 0.01f);
        EXPECT_GT (body.getColour (0).getBrightness(), body.getColour (2).getBrightness());
        // The rim starts from the same lit edge as the body.
        EXPECT_EQ (ops[1].fill.gradient->point1, body.point1);
    }
}

// Inset reverses the body. The lit side is moved 12% toward black and the far side 16% toward
// white. The rim has only two stops, a black shade at alpha 0.32 fading to transparent, so there
// is no far rim.
TEST_F (SurfacePainter, InsetEdgeLightShadesTheLitSideAndHasNoFarRim)
{
    LitScene scene;
    const auto base = juce::Colour (40, 60, 70);
    ambientLight() = { true, 140, 120, 400, 1 };

    const auto ops = scene.edgeLight (childArea, base, true, 1);
    ASSERT_EQ (ops.size(), 2u);
    const auto& body = *ops[0].fill.gradient;
    EXPECT_EQ (body.getColour (0), base.interpolatedWith (juce::Colours::black, 0.12f).withAlpha (1.0f));
    EXPECT_EQ (body.getColour (2), base.interpolatedWith (juce::Colours::white, 0.16f).withAlpha (1.0f));

    const auto& rim = *ops[1].fill.gradient;
    ASSERT_EQ (rim.getNumColours(), 2);
    EXPECT_EQ (rim.getColour (0).withAlpha (1.0f), juce::Colours::black);
    expectAlpha (rim.getColour (0), 0.32f, "rim start");
    EXPECT_TRUE (rim.getColour (1).isTransparent());
}

// paintSurfaceLit paints the surface's own ops and adds the light's body and rim after them, but
// before the outline, so the outline stays on top. The raised control gets a three-stop rim and
// the recessed display well gets the two-stop inset rim.
TEST_F (SurfacePainter, LitSurfacesLightTheirFillColourAndFollowTheirRecess)
{
    LitScene scene;
    ambientLight() = { true, 140, 120, 400, 1 };

    struct Case
    {
        SurfaceRole role;
        bool inset;
    };
    for (const auto& c : { Case { SurfaceRole::surfaceControl, false }, Case { SurfaceRole::surfaceDisplayWell, true } })
    {
        SCOPED_TRACE (surfaceRoleName (c.role));
        const auto plain = recordFills ([&] (juce::Graphics& g) { paintSurface (g, childArea, c.role, -1, -1); });
        const auto lit = recordFills ([&] (juce::Graphics& g) { paintSurfaceLit (g, scene.child, childArea, c.role, -1, -1); });
        ASSERT_EQ (lit.size(), plain.size() + 2);

        // The surface's body, the light's body and rim, then the outline on top.
        const auto outlined = ! plain.empty() && plain.back().isOutline();
        // This index is where the light's body lands: just after the surface ops, and before the
        // outline when there is one.
        const auto light = plain.size() - (outlined ? 1 : 0);
        const auto& body = *lit[light].fill.gradient;
        EXPECT_EQ (body.getColour (1), themeColour (currentTheme().surface (c.role).fill));
        EXPECT_EQ (lit[light + 1].fill.gradient->getNumColours(), c.inset ? 2 : 3);
        if (outlined)
            EXPECT_TRUE (lit.back().isOutline());
        // The style's radius: the lit body leaves the corner out like the surface does.
        EXPECT_FALSE (lit[light].path.contains (0.5f, 0.5f));
    }
}

// The ring is a 2 px line on the area moved in by 1 px, so its bounds match the area. Three probes
// along the top edge tell the shapes apart: the corner at x 10.5, a point 10 px in at x 20, and
// the top middle at x 60.
TEST_F (SurfacePainter, FocusRingShapesAndTheAreaTooSmallForOne)
{
    struct Case
    {
        int shape;
        bool corner, nearCorner, topMiddle; // which probe points the ring covers
    };
    const Case cases[] = {
        { FocusRingShape::rounded, true, true, true }, // with corner radius 0
        { FocusRingShape::ellipse, false, false, true },
        { FocusRingShape::pill, false, true, true },
    };

    const juce::Rectangle<float> area (10, 10, 100, 20);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        const auto ops = recordFills ([&] (juce::Graphics& g) { paintFocusRing (g, area, c.shape, 0.0f); });
        ASSERT_EQ (ops.size(), 1u);
        EXPECT_TRUE (ops[0].isOutline());
        EXPECT_EQ (ops[0].colour(), themeColour (ColourRole::borderFocus));
        // A 2 px line on the area moved in by 1 px (the ellipse is drawn with curves: looser).
        EXPECT_NEAR (ops[0].outlineWidth(), 2.0f, 0.15f);
        expectRect (ops[0].bounds(), area, "ring", 0.1f);
        EXPECT_EQ (ops[0].path.contains (10.5f, 10.5f), c.corner);
        EXPECT_EQ (ops[0].path.contains (20.0f, 10.5f), c.nearCorner);
        EXPECT_EQ (ops[0].path.contains (60.0f, 10.5f), c.topMiddle);
    }

    // Shape values outside the known set, such as -1 and 3, draw nothing.
    for (const int shape : { -1, 3 })
        EXPECT_TRUE (recordFills ([&] (juce::Graphics& g) { paintFocusRing (g, area, shape, 4.0f); }).empty()) << shape;
    // The smallest areas decide whether a ring can be drawn at all. Shape 0 on a 2 × 30 area and
    // shape 2 on a 30 × 2 area draw nothing, while shape 1 still draws on a 3 × 3 area.
    EXPECT_TRUE (recordFills ([&] (juce::Graphics& g) { paintFocusRing (g, { 0, 0, 2, 30 }, 0, 4.0f); }).empty());
    EXPECT_TRUE (recordFills ([&] (juce::Graphics& g) { paintFocusRing (g, { 0, 0, 30, 2 }, 2, 4.0f); }).empty());
    EXPECT_FALSE (recordFills ([&] (juce::Graphics& g) { paintFocusRing (g, { 0, 0, 3, 3 }, 1, 4.0f); }).empty());

    // The component form draws nothing for a component without keyboard focus.
    juce::Component unfocused;
    EXPECT_TRUE (recordFills ([&] (juce::Graphics& g) { paintFocusRing (g, area, unfocused, 0, 4.0f); }).empty());
}

// Radius and stroke 0 keep corner and outline pixels out of the sampled bands. The light at (140,
// 0) sits straight above the child's centre.
TEST_F (SurfacePainter, LitSurfaceLooksLighterAtTheTopOfThePixels)
{
    // The same through real pixels: light above a card makes its top edge
    // brighter than its bottom edge, and the unlit card shows no such step.
    LitScene scene;
    const auto render = [&]
    {
        return paintToImage (80, 40, [&] (juce::Graphics& g)
                             { paintSurfaceLit (g, scene.child, childArea, SurfaceRole::surfaceCard, 0, 0); });
    };

    // This image is rendered before the test turns the light on.
    const auto unlit = render();
    ambientLight() = { true, 140, 0, 400, 1 };
    const auto lit = render();

    // Both bands stay 10 px away from the sides. The top band covers rows 3 to 5 and the bottom
    // band rows 34 to 36 of the 40-pixel image.
    const auto topBand = juce::Rectangle<int> (10, 3, 60, 3);
    const auto bottomBand = juce::Rectangle<int> (10, 34, 60, 3);
    EXPECT_GT (meanColour (lit, topBand).getPerceivedBrightness(), meanColour (unlit, topBand).getPerceivedBrightness());
    EXPECT_LT (meanColour (lit, bottomBand).getPerceivedBrightness(), meanColour (unlit, bottomBand).getPerceivedBrightness());
}

} // namespace skelda::widgets::test
