/*
 * These tests cover SurfaceState and the functions that paint and colour a control from it. They
 * check how effectiveState() picks one state from many flags, and the order in which
 * paintSurfaceState() layers its ops. That order is body, active bar, hover or press veil, state
 * outline, dimming veil and focus ring. They also check the text colour chosen for a state, the
 * colour expected under the text, and paintDropTargetHighlight. Each test builds a state from a
 * list of pointers to bool members, paints it into a RecordingContext or an image, and then finds
 * ops by exact colour or by kind. Some tests change currentTheme() or ambientLight(), which every
 * later paint in that test reads.
 */
#include "kit/SurfacePainter.h"
#include "kit/SurfaceState.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

#include <initializer_list>

namespace skelda::widgets::test
{
namespace
{
using Flag = bool SurfaceState::*;
using E = EffectiveState;
using S = SurfaceState;

// Every listed bool member is set to true through its member pointer, and listing one twice
// changes nothing. All other fields keep their defaults, so enabled stays as SurfaceState sets it
// unless the caller changes it.
SurfaceState stateWith (std::initializer_list<Flag> flags, int kind = SurfaceKind::command)
{
    SurfaceState state;
    for (auto flag : flags)
        state.*flag = true;
    state.kind = kind;
    return state;
}

// This single 120 × 32 area is used by every paint in these tests, so bar and outline positions
// can be checked in absolute numbers.
const juce::Rectangle<float> area (0, 0, 120, 32);

std::vector<RecordedOp> paintState (const SurfaceState& state)
{
    RecordingContext context;
    juce::Graphics g (context);
    paintSurfaceState (g, area, state);
    return context.fills();
}

// The match is exact, alpha included, and only flat colour fills count. Gradient ops never match,
// so a body gradient is not found this way.
std::vector<RecordedOp> opsOfColour (const std::vector<RecordedOp>& ops, juce::Colour colour)
{
    std::vector<RecordedOp> found;
    for (const auto& op : ops)
        if (op.isColour() && op.colour() == colour)
            found.push_back (op);
    return found;
}

// The body's fill role, read back from the mid stop of the first gradient.
juce::Colour bodyColour (const std::vector<RecordedOp>& ops)
{
    // If no gradient is found this returns a default Colour, which compares unequal to any opaque
    // fill the tests expect.
    for (const auto& op : ops)
        if (op.isGradient())
            return op.fill.gradient->getColour (1);
    return {};
}

// Only three things are compared per index: whether the op is a flat colour, its colour and its
// bounds. Path shapes and gradient stops are not compared.
bool sameOps (const std::vector<RecordedOp>& a, const std::vector<RecordedOp>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].isColour() != b[i].isColour() || a[i].colour() != b[i].colour() || a[i].bounds() != b[i].bounds())
            return false;
    return true;
}
} // namespace

using SurfaceStates = KitTest;

// Each row sets a flag and the flag just below it, and expects the first to win. Taken together
// the rows prove one strict order, with invalid at the top and dimmed at the bottom. draggable
// alone changes nothing. A disabled state overrides every flag.
TEST_F (SurfaceStates, EffectiveStateFollowsTheFlagPriority)
{
    struct Case
    {
        std::initializer_list<Flag> flags;
        EffectiveState expected;
    };
    // Each row pairs a flag with the next one down the order.
    const Case cases[] = {
        { {}, E::normal },
        { { &S::draggable }, E::normal },
        { { &S::dimmed }, E::dimmed },
        { { &S::inactive, &S::dimmed }, E::inactive },
        { { &S::highlighted, &S::inactive }, E::highlighted },
        { { &S::modulated, &S::highlighted }, E::modulated },
        { { &S::caution, &S::modulated }, E::caution },
        { { &S::toggled, &S::caution }, E::toggled },
        { { &S::dropTarget, &S::toggled }, E::dropTarget },
        { { &S::armed, &S::dropTarget }, E::armed },
        { { &S::learning, &S::armed }, E::learning },
        { { &S::live, &S::learning }, E::live },
        { { &S::selected, &S::live }, E::selected },
        { { &S::warning, &S::selected }, E::warning },
        { { &S::error, &S::warning }, E::error },
        { { &S::focused, &S::error }, E::focused },
        { { &S::down, &S::focused }, E::down },
        { { &S::dragging, &S::down }, E::dragging },
        { { &S::dropHover, &S::dragging }, E::dropHover },
        { { &S::invalid, &S::dropHover }, E::invalid },
    };
    for (const auto& c : cases)
        EXPECT_EQ (stateWith (c.flags).effectiveState(), c.expected) << static_cast<int> (c.expected);

    auto disabled = stateWith ({ &S::invalid, &S::down, &S::focused, &S::selected });
    disabled.enabled = false;
    EXPECT_EQ (disabled.effectiveState(), E::disabled);

    // The values callers store and compare.
    const std::pair<EffectiveState, int> values[] = { { E::normal, 0 },    { E::disabled, 6 },  { E::inactive, 9 },
                                                      { E::warning, 12 },  { E::dropHover, 17 }, { E::modulated, 21 } };
    for (const auto& [state, value] : values)
        EXPECT_EQ (static_cast<int> (state), value);

    // isActive() is true for toggled, selected, learning and armed. Down, focused and highlighted
    // together still do not make a state active.
    for (const auto& [flags, active] : { std::pair { stateWith ({ &S::toggled }), true }, { stateWith ({ &S::selected }), true },
                                         { stateWith ({ &S::learning }), true }, { stateWith ({ &S::armed }), true },
                                         { stateWith ({ &S::down, &S::focused, &S::highlighted }), false } })
        EXPECT_EQ (flags.isActive(), active);
}

// A disabled control shows no trace of its flags beyond what the toggled flag alone paints. The
// busy state and a state with only toggled set give the same ops. What is left is the active body,
// drawn as a gradient, plus a black veil at alpha 0.4 as the last op.
TEST_F (SurfaceStates, DisabledControlsGetOnlyTheirSurfaceAndAVeil)
{
    auto busy = stateWith ({ &S::highlighted, &S::down, &S::selected, &S::toggled, &S::focused, &S::modulated,
                             &S::dropTarget, &S::invalid, &S::warning, &S::caution, &S::live, &S::error, &S::dimmed },
                           SurfaceKind::toggle);
    busy.enabled = false;
    auto quiet = stateWith ({ &S::toggled }, SurfaceKind::toggle);
    quiet.enabled = false;

    const auto ops = paintState (busy);
    EXPECT_TRUE (sameOps (ops, paintState (quiet)));
    EXPECT_EQ (bodyColour (ops), themeColour (ColourRole::accentSelection)); // still the active surface
    ASSERT_FALSE (ops.empty());
    EXPECT_EQ (ops.back().colour(), juce::Colours::black.withAlpha (0.4f)); // the default theme is dark
    EXPECT_FALSE (ops.back().isOutline());
    // Any borderFocus op left on a disabled control must be thinner than 1.5 px, so it cannot be
    // the 2 px focus ring.
    for (const auto& op : opsOfColour (ops, themeColour (ColourRole::borderFocus)))
        EXPECT_LT (op.outlineWidth(), 1.5f); // the active body's 1 px border, never the 2 px ring
    EXPECT_EQ (textRoleForSurfaceState (busy, 1), themeColour (ColourRole::textDisabled));
}

TEST_F (SurfaceStates, ActiveIndicatorBarsAndCommandOutlines)
{
    struct Case
    {
        int kind;
        std::initializer_list<Flag> flags;
        juce::Colour body;
        juce::Colour bar;                // transparent: no bar
        juce::Rectangle<float> barArea;
        bool primaryOutline;
    };
    // There are two bar shapes. The inset bar sits 1 px in from the top and both sides, giving (1,
    // 1, 118, 2). The full bar spans the whole top, (0, 0, 120, 2).
    const auto inset = juce::Rectangle<float> (1, 1, 118, 2);
    const auto full = juce::Rectangle<float> (0, 0, 120, 2);
    // Per kind, the bar's colour and shape vary. Toggles get accentPrimary, or a contrasting
    // colour when also selected. Steppers get a full borderFocus bar and readouts a full
    // accentDisplay bar on the panel body. Commands get no bar, only a 1 px textPrimary outline.
    // The plain ints 18 and -1 are passed as kinds too, and each gets the body shown.
    const Case cases[] = {
        { SurfaceKind::toggle, { &S::toggled }, themeColour (ColourRole::accentSelection), themeColour (ColourRole::accentPrimary), inset, false },
        { SurfaceKind::toggle, { &S::toggled, &S::selected }, themeColour (ColourRole::accentSelection), themeColour (ColourRole::accentSelection).contrasting (0.45f), inset, false },
        { SurfaceKind::stepper, { &S::armed }, themeColour (ColourRole::accentSelection), themeColour (ColourRole::borderFocus), full, false },
        { SurfaceKind::menuChoice, { &S::learning }, themeColour (ColourRole::accentSelection), themeColour (ColourRole::accentSelection).contrasting (0.45f), inset, false },
        { SurfaceKind::command, { &S::toggled }, themeColour (ColourRole::accentSelection), {}, {}, true },
        { SurfaceKind::iconCommand, { &S::selected }, themeColour (ColourRole::accentSelection), {}, {}, true },
        { SurfaceKind::readout, { &S::toggled }, themeColour (ColourRole::surfacePanel), themeColour (ColourRole::accentDisplay), full, false },
        { 18, { &S::toggled }, themeColour (ColourRole::accentSelection), themeColour (ColourRole::accentPrimary), full, false },
        { -1, {}, themeColour (ColourRole::surfaceOverlay), {}, {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        const auto ops = paintState (stateWith (c.flags, c.kind));
        // Some kinds begin with a flat fill rather than a gradient body, so the body colour is
        // read from whichever the first op is.
        EXPECT_EQ (ops.front().isGradient() ? bodyColour (ops) : ops.front().colour(), c.body);

        std::vector<RecordedOp> bars;
        for (const auto& op : ops)
            if (op.kind == RecordedOp::Kind::fillRect)
                bars.push_back (op);
        if (c.bar.isTransparent())
            EXPECT_TRUE (bars.empty());
        else
        {
            ASSERT_EQ (bars.size(), 1u);
            EXPECT_EQ (bars[0].colour(), c.bar);
            EXPECT_EQ (bars[0].bounds(), c.barArea);
        }

        const auto primary = opsOfColour (ops, themeColour (ColourRole::textPrimary));
        EXPECT_EQ (! primary.empty() && primary.back().isOutline(), c.primaryOutline);
        if (c.primaryOutline)
        {
            EXPECT_NEAR (primary.back().outlineWidth(), 1.0f, 0.1f);
            // An outline inset by 0.5 with width 1 has its outer edge at 0.5 - 1/2 = 0.
            EXPECT_NEAR (primary.back().bounds().getX(), 0.0f, 0.05f); // inset 0.5, width 1
        }
    }
}

TEST_F (SurfaceStates, HoverAndPress)
{
    // Hover: command kinds lift to surface.lifted, the others get a faint veil.
    const auto commandHover = paintState (stateWith ({ &S::highlighted }, SurfaceKind::command));
    // A hovered command shows exactly one flat surfaceLifted fill.
    EXPECT_EQ (opsOfColour (commandHover, themeColour (ColourRole::surfaceLifted)).size(), 1u);

    const auto faint = themeColour (ColourRole::surfaceOverlay).withAlpha (0.07f);
    const auto choiceHover = paintState (stateWith ({ &S::highlighted }, SurfaceKind::choice));
    EXPECT_EQ (opsOfColour (choiceHover, faint).size(), 1u);

    // Pressing a hovered control skips the hover and darkens instead.
    const auto pressed = paintState (stateWith ({ &S::highlighted, &S::down }, SurfaceKind::choice));
    EXPECT_TRUE (opsOfColour (pressed, faint).empty());
    // Pressing replaces the hover veil with a single black darkening at alpha 0.24.
    EXPECT_EQ (opsOfColour (pressed, juce::Colours::black.withAlpha (0.24f)).size(), 1u);

    // A hovered control whose effective state outranks "down" still gets the hover.
    const auto draggingHover = paintState (stateWith ({ &S::highlighted, &S::dragging }, SurfaceKind::choice));
    // Highlighted plus dragging resolves to dragging. Unlike the pressed case, the faint hover
    // veil is still painted once.
    EXPECT_EQ (opsOfColour (draggingHover, faint).size(), 1u);
}

// What a control's text lies on in each state, as the painter leaves it at
// the body's centre: the basis for a text colour that has to read there.
TEST_F (SurfaceStates, TheColourUnderTheTextIsWhatTheStatePaints)
{
    const auto overlay = themeColour (ColourRole::surfaceOverlay);
    // The result is the colour left when the top colour is laid over the one below.
    const auto over = [] (juce::Colour top, juce::Colour below) { return below.overlaidWith (top); };
    struct Case
    {
        const char* what;
        SurfaceState state;
        juce::Colour expected;
    };
    const Case cases[] = {
        { "command at rest", stateWith ({}), overlay },
        { "command hovered", stateWith ({ &S::highlighted }), themeColour (ColourRole::surfaceLifted) },
        { "command pressed", stateWith ({ &S::highlighted, &S::down }), over (themeShade (0.24f), overlay) },
        { "choice hovered", stateWith ({ &S::highlighted }, SurfaceKind::choice), over (overlay.withAlpha (0.07f), overlay) },
        { "toggle on", stateWith ({ &S::toggled }, SurfaceKind::toggle), themeColour (ColourRole::accentSelection) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto image = paintToImage (120, 32, [&] (juce::Graphics& g) { paintSurfaceState (g, area, c.state); });
        // The colour the state promises to lie under the text must match the expected composite to
        // within 1. It must also match the image's mean over x 40 to 79 and y 12 to 19, the middle
        // of the 120 × 32 body, to within 3.
        EXPECT_TRUE (coloursNear (surfaceColourUnderText (c.state), c.expected, 1));
        EXPECT_TRUE (coloursNear (meanColour (image, { 40, 12, 40, 8 }), surfaceColourUnderText (c.state), 3));
    }
}

TEST_F (SurfaceStates, StateOutlinesHaveTheirColourInsetAndWidth)
{
    struct Case
    {
        Flag flag;
        ColourRole colour;
        float alpha, inset, width;
    };
    const Case cases[] = {
        { &S::modulated, ColourRole::accentModRing, 0.72f, 0.5f, 1.5f },
        { &S::dropTarget, ColourRole::accentModRing, 0.48f, 1.0f, 1.5f },
        { &S::dropHover, ColourRole::accentModRing, 1.0f, 1.0f, 2.0f },
        { &S::invalid, ColourRole::semanticError, 1.0f, 1.0f, 2.0f },
        { &S::warning, ColourRole::semanticWarn, 1.0f, 0.5f, 1.0f },
        { &S::caution, ColourRole::semanticWarn, 0.7f, 0.5f, 1.0f },
        { &S::live, ColourRole::accentLive, 0.86f, 0.75f, 1.5f },
        { &S::error, ColourRole::semanticError, 1.0f, 0.5f, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (colourRoleName (c.colour) + " " + juce::String (c.alpha));
        const auto ops = paintState (stateWith ({ c.flag }, SurfaceKind::scrubValue));
        const auto outlines = opsOfColour (ops, themeColour (c.colour).withAlpha (c.alpha));
        ASSERT_EQ (outlines.size(), 1u);
        EXPECT_TRUE (outlines[0].isOutline());
        EXPECT_NEAR (outlines[0].outlineWidth(), c.width, 0.1f);
        EXPECT_NEAR (outlines[0].bounds().getX(), c.inset - c.width / 2, 0.05f);
        EXPECT_NEAR (outlines[0].bounds().getRight(), area.getRight() - c.inset + c.width / 2, 0.05f);
    }

    // A drop target under the drag shows only the strong outline.
    const auto both = paintState (stateWith ({ &S::dropTarget, &S::dropHover }, SurfaceKind::scrubValue));
    // With both flags set, the weak 0.48 outline of dropTarget is dropped and only the full-alpha
    // dropHover outline remains.
    EXPECT_TRUE (opsOfColour (both, themeColour (ColourRole::accentModRing).withAlpha (0.48f)).empty());
    EXPECT_EQ (opsOfColour (both, themeColour (ColourRole::accentModRing)).size(), 1u);
}

// The dimming veil is surfaceBase at alpha 0.3, a flat fill painted after the body and the state
// ops.
TEST_F (SurfaceStates, DimmedVeilAndFocusRingComeLast)
{
    const auto dimmed = paintState (stateWith ({ &S::dimmed }, SurfaceKind::value));
    EXPECT_EQ (dimmed.back().colour(), themeColour (ColourRole::surfaceBase).withAlpha (0.3f));
    EXPECT_FALSE (dimmed.back().isOutline());

    // Focus draws the ring without real keyboard focus, in the kind's shape.
    const auto focused = paintState (stateWith ({ &S::focused, &S::dimmed }, SurfaceKind::toggle));
    ASSERT_TRUE (focused.back().isOutline());
    EXPECT_EQ (focused.back().colour(), themeColour (ColourRole::borderFocus));
    EXPECT_NEAR (focused.back().outlineWidth(), 2.0f, 0.1f);
    EXPECT_FALSE (focused.back().path.contains (0.5f, 0.5f)); // radius 4 of a toggle cuts the corner
    EXPECT_EQ (focused[focused.size() - 2].colour(), themeColour (ColourRole::surfaceBase).withAlpha (0.3f));
}

TEST_F (SurfaceStates, AComponentGetsItsSurfaceLitAtReducedIntensity)
{
    juce::Component top, child;
    top.setBounds (0, 0, 400, 400);
    child.setBounds (100, 100, 120, 32);
    top.addAndMakeVisible (child);
    // (160, 116) is the child's centre, because 100 + 120/2 = 160 and 100 + 32/2 = 116. At
    // distance 0 the light's k equals the intensity paintSurfaceState passes in. The rim's 0.42 ×
    // 0.45 below pins that intensity at 0.45.
    ambientLight() = { true, 160, 116, 400, 1 }; // at the child's centre: k = intensity

    auto state = stateWith ({}, SurfaceKind::choice);
    const auto unlit = paintState (state);
    // Setting component is what makes paintSurfaceState add the light. It adds exactly two ops,
    // the light's body and rim, just before the outline.
    state.component = &child;
    const auto lit = paintState (state);
    ASSERT_EQ (lit.size(), unlit.size() + 2);

    // The surface's body, the light's body and rim, then the outline.
    ASSERT_TRUE (unlit.back().isOutline());
    const auto light = unlit.size() - 1;
    const auto& body = *lit[light].fill.gradient;
    EXPECT_EQ (body.getColour (1), themeColour (ColourRole::surfaceOverlay)); // control.choice's fill
    EXPECT_NEAR (lit[light + 1].fill.gradient->getColour (0).getFloatAlpha(), 0.42f * 0.45f, 1.0f / 255.0f);
    EXPECT_TRUE (lit.back().isOutline());
    EXPECT_EQ (lit.back().colour(), unlit.back().colour());
}

// The text colour depends on both the state and the variant. Disabled beats everything, including
// error. With variant 2, a state with no flags gives semanticError, while selected or down give
// textPrimary. Pressed wins even over caution. Otherwise the effective state picks muted, warning,
// error, live, mod-ring or primary text.
TEST_F (SurfaceStates, TextColourFollowsVariantAndState)
{
    struct Case
    {
        std::initializer_list<Flag> flags;
        bool enabled;
        int variant;
        ColourRole expected;
    };
    const Case cases[] = {
        { { &S::error }, false, 1, ColourRole::textDisabled },
        { { &S::error }, true, 1, ColourRole::textPrimary },
        { {}, true, 2, ColourRole::semanticError },
        { { &S::selected }, true, 2, ColourRole::textPrimary },
        { { &S::down }, true, 2, ColourRole::textPrimary },
        { { &S::down, &S::caution }, true, 2, ColourRole::textPrimary }, // pressed: the state decides
        { { &S::toggled, &S::error }, true, 0, ColourRole::textPrimary },
        { { &S::dimmed }, true, 0, ColourRole::textMuted },
        { { &S::inactive }, true, 0, ColourRole::textMuted },
        { { &S::caution }, true, 7, ColourRole::semanticWarn },
        { { &S::warning }, true, 0, ColourRole::semanticWarn },
        { { &S::error }, true, 0, ColourRole::semanticError },
        { { &S::invalid }, true, 0, ColourRole::semanticError },
        { { &S::live }, true, 0, ColourRole::accentLive },
        { { &S::dragging }, true, 0, ColourRole::accentLive },
        { { &S::dropTarget }, true, 0, ColourRole::accentLive },
        { { &S::learning }, true, 0, ColourRole::accentLive },
        { { &S::armed }, true, 0, ColourRole::accentLive },
        { { &S::modulated }, true, 0, ColourRole::accentModRing },
        { {}, true, 0, ColourRole::textPrimary },
        { { &S::highlighted }, true, 0, ColourRole::textPrimary },
        { { &S::focused }, true, 0, ColourRole::textPrimary },
        { { &S::dropHover }, true, 0, ColourRole::textPrimary },
    };

    // An index loop is used so a failure names its row.
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto state = stateWith (cases[i].flags);
        state.enabled = cases[i].enabled;
        EXPECT_EQ (textRoleForSurfaceState (state, cases[i].variant), themeColour (cases[i].expected))
            << "case " << i << ": expected " << colourRoleName (cases[i].expected);
    }
}

// A transparent colour falls back to accentModRing, whether it is transparent black or transparent
// white. An opaque colour is used as given, unless the error flag is set, in which case
// semanticError replaces it. Active raises the glow from 0.1 to 0.18, the outline from 1.5 px at
// 0.58 to 2 px at 0.95, and the bar from 0.7 to 0.95.
TEST_F (SurfaceStates, DropTargetHighlightGlowOutlineAndBar)
{
    struct Case
    {
        juce::Colour colour;
        bool active, error;
        juce::Colour base;
        float glowAlpha, width, outlineAlpha, barAlpha;
    };
    const auto red = juce::Colour (200, 30, 30);
    const Case cases[] = {
        { juce::Colours::transparentBlack, false, false, themeColour (ColourRole::accentModRing), 0.1f, 1.5f, 0.58f, 0.7f },
        { juce::Colours::transparentWhite, true, false, themeColour (ColourRole::accentModRing), 0.18f, 2.0f, 0.95f, 0.95f },
        { red, true, false, red, 0.18f, 2.0f, 0.95f, 0.95f },
        { red, false, true, themeColour (ColourRole::semanticError), 0.1f, 1.5f, 0.58f, 0.7f },
    };

    const juce::Rectangle<float> target (20, 20, 100, 40);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.colour.toString() + (c.active ? " active" : "") + (c.error ? " error" : ""));
        RecordingContext context;
        juce::Graphics g (context);
        paintDropTargetHighlight (g, target, c.colour, c.active, c.error, 4.0f);
        const auto ops = context.fills();
        ASSERT_EQ (ops.size(), 3u);

        EXPECT_EQ (ops[0].colour(), c.base.withAlpha (c.glowAlpha));
        // The glow is a flat fill 2 px larger than the target on each side.
        EXPECT_EQ (ops[0].bounds(), target.expanded (2));
        EXPECT_EQ (ops[1].colour(), c.base.withAlpha (c.outlineAlpha));
        EXPECT_TRUE (ops[1].isOutline());
        EXPECT_NEAR (ops[1].outlineWidth(), c.width, 0.1f);
        EXPECT_NEAR (ops[1].bounds().getX(), target.getX(), 0.05f);
        EXPECT_EQ (ops[2].colour(), c.base.withAlpha (c.barAlpha));
        // The bar sits 6 px in from each side, so x = 20 + 6 = 26 and width = 100 - 12 = 88. It
        // starts 1 px below the outline's width: y = 22.5 when inactive and 23 when active.
        EXPECT_EQ (ops[2].bounds(), juce::Rectangle<float> (26, 20 + c.width + 1, 88, 2));
    }
}

TEST_F (SurfaceStates, TheDropBarStaysAboveAOneLineControlsText)
{
    // A 24-pixel scrub field centres its caption: the bar must end above the
    // tallest glyph of the caption style.
    const juce::Rectangle<float> field (0, 0, 160, 24);
    const auto font = fontFor (13);
    // The text's top is where a vertically centred caption in the 13 px style begins within the 24
    // px field.
    const auto textTop = (field.getHeight() - font.getHeight()) / 2.0f;
    for (const auto active : { false, true })
    {
        RecordingContext context;
        juce::Graphics g (context);
        // A default Colour is passed here, so the theme's fallback colour is used. The radius is
        // 2.
        paintDropTargetHighlight (g, field, {}, active, false, 2.0f);
        const auto ops = context.fills();
        ASSERT_EQ (ops.size(), 3u);
        // The bar's bottom edge, at y = width + 1 + 2, must stay on or above the text's top in
        // both the active and the inactive case.
        EXPECT_LE (ops[2].bounds().getBottom(), textTop) << active;
    }
}

// Each active bar must differ in perceived brightness from the body fill under it by more than
// 0.2, so it stays visible on the active surface.
TEST_F (SurfaceStates, AnActiveBarShowsOnTheActiveFill)
{
    struct Case
    {
        int kind;
        Flag flag;
    };
    const Case cases[] = {
        { SurfaceKind::toggle, &S::selected },    { SurfaceKind::menuChoice, &S::selected },
        { SurfaceKind::row, &S::selected },       { SurfaceKind::waveCell, &S::selected },
        { SurfaceKind::menuChoice, &S::toggled }, { SurfaceKind::row, &S::armed },
    };
    for (const auto& c : cases)
    {
        const auto kind = c.kind;
        SCOPED_TRACE (surfaceKindName (kind));
        const auto ops = paintState (stateWith ({ c.flag }, kind));
        const auto fill = bodyColour (ops);
        std::vector<RecordedOp> bars;
        for (const auto& op : ops)
            if (op.kind == RecordedOp::Kind::fillRect)
                bars.push_back (op);
        ASSERT_EQ (bars.size(), 1u);
        const auto bar = bars[0].colour();
        const auto difference = std::abs (bar.getPerceivedBrightness() - fill.getPerceivedBrightness());
        EXPECT_GT (difference, 0.2f) << bar.toDisplayString (true) << " on " << fill.toDisplayString (true);
    }
}

// Across every kind from 0 up to surface_kinds::count and each active flag, no borderFocus op is
// an outline. For commands, focus leaves the body as it is at rest, while toggled changes it.
TEST_F (SurfaceStates, AToggledCommandIsFilledNotOnlyOutlinedLikeTheFocusRing)
{
    // No active state borrows the focus ring's colour for an outline.
    for (int kind = 0; kind < surface_kinds::count; ++kind)
        for (const auto flag : { &S::toggled, &S::selected, &S::armed, &S::learning })
            for (const auto& op : opsOfColour (paintState (stateWith ({ flag }, kind)), themeColour (ColourRole::borderFocus)))
                EXPECT_FALSE (op.isOutline()) << surfaceKindName (kind);

    for (const auto kind : { SurfaceKind::command, SurfaceKind::iconCommand })
    {
        SCOPED_TRACE (surfaceKindName (kind));
        const auto idle = paintState (stateWith ({}, kind));
        const auto toggled = paintState (stateWith ({ &S::toggled }, kind));
        const auto focused = paintState (stateWith ({ &S::focused }, kind));
        EXPECT_EQ (bodyColour (focused), bodyColour (idle));
        EXPECT_NE (bodyColour (toggled), bodyColour (idle));
    }
}

// Both borders are painted red, so any pixel where the light covers the outline would show up. The
// left and right edge pixels at mid-height must stay red with the light at three positions, both
// for a choice at rest and a toggled one.
TEST_F (SurfaceStates, LitControlsKeepTheirOutline)
{
    juce::Component top, child;
    top.setBounds (0, 0, 400, 400);
    child.setBounds (100, 100, 120, 32);
    top.addAndMakeVisible (child);

    // The theme is replaced as a whole before painting, so every themeColour read below returns
    // the red borders.
    auto theme = makeDefaultTheme();
    theme.colours[ColourRole::borderSubtle] = juce::Colours::red; // control.choice's border
    theme.colours[ColourRole::borderFocus] = juce::Colours::red;  // surface.controlActive's border
    currentTheme().replaceWith (theme);

    for (const auto light : { juce::Point<float> (160, 0), juce::Point<float> (160, 116), juce::Point<float> (390, 390) })
    {
        SCOPED_TRACE (light.toString());
        ambientLight() = { true, light.x, light.y, 400.0f, 1.0f };
        for (const auto& flags : { std::initializer_list<Flag> {}, std::initializer_list<Flag> { &S::toggled } })
        {
            auto state = stateWith (flags, SurfaceKind::choice);
            state.component = &child;
            const auto image = paintToImage (120, 32, [&] (juce::Graphics& g) { paintSurfaceState (g, area, state); });
            // The middle of the left and right edges: no bar, no corner.
            for (const auto x : { 0, 119 })
            {
                // Red above 150 and green below 110 show the outline is still on top. The choice
                // body alone would not pass this test.
                const auto pixel = pixelAt (image, x, 16);
                EXPECT_GT (pixel.getRed(), 150) << x << " " << pixel.toDisplayString (true);
                EXPECT_LT (pixel.getGreen(), 110) << x << " " << pixel.toDisplayString (true);
            }
        }
    }
}

} // namespace skelda::widgets::test
