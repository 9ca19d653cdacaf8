/*
 * Tests a macro performance card on a RoutingFixture processor. The tests cover the card's disc
 * and target-row layout, hit testing and cursors, depth-bar and disc drags that must each make
 * exactly one parameter gesture, right-click suppression, double-click reset, depth texts, repaint
 * economy, dimmed drawing and the name fallback. Each test starts with macro index 0 at zero and
 * the card at 320 x 200. After changing routing or values, a test calls card.refresh() so the card
 * reads the new state before it is queried. GestureCounter and GestureLog listen on a parameter to
 * count gesture begins and ends.
 */
#include "support/RoutingFixture.h"

#include "ui/editor/Palette.h"
#include "ui/pages/MacroPerformanceCard.h"

#include <set>

namespace velmora::test
{
namespace
{
using namespace ui::widgets;
using skelda::widgets::test::GestureCounter;
using skelda::widgets::test::SyntheticMouse;

// Logs a parameter's gestures and notes when one begins inside another.
struct GestureLog final : juce::AudioProcessorParameter::Listener
{
    // The log registers on construction and unregisters on destruction, so it must not outlive the
    // parameter it watches.
    explicit GestureLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureLog() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override
    {
        // depth counts open gestures. For example, begin, end, begin leaves depth at 1 and never
        // nests, while begin, begin reaches depth 2.
        depth += starting ? 1 : -1;
        // Sticky: once a begin arrives inside an open gesture, or an end arrives with none open
        // (depth < 0), nested stays true.
        nested = nested || depth > 1 || depth < 0;
        // The two counts tally notifications whether or not they balance.
        starting ? ++begins : ++ends;
    }

    juce::AudioProcessorParameter& parameter;
    int depth = 0, begins = 0, ends = 0;
    bool nested = false;
};

// A 320 x 200 card: the disc is the 115-pixel square at (16, 56) and the
// targets area (147, 44, 157, 140).
class MacroPerformanceCardTest : public RoutingFixture
{
protected:
    MacroPerformanceCardTest()
    {
        // The fixed size matters because every expected rectangle below assumes 320 x 200.
        setMacro (0.0f);
        card.setSize (320, 200);
        card.setVisible (true);
    }

    void setMacro (float value)
    {
        // Writes the same value with the third argument set to 0 and then 2. Tests read it back
        // through getMacroValue (0).
        processor.setMacroValue (0, value, 0);
        processor.setMacroValue (0, value, 2);
    }

    // Centre of the depth bar of the row-th shown target.
    juce::Point<float> barCentre (int row) const
    {
        // The bar's centre is 72 px left of the row's right edge. For example, row (147, 102, 157,
        // 24) has its right edge at 304, which gives (232, 114).
        const auto r = card.targetRowBounds (row);
        return { (float) (r.getRight() - 72), (float) r.getCentreY() };
    }

    juce::Point<float> discCentre() const { return card.discBounds().getCentre().toFloat(); }

    MacroPerformanceCard card { processor, 0 };
    SyntheticMouse mouse { card };
};

TEST_F (MacroPerformanceCardTest, GeometrySplitsTheCardIntoDiscAndTargetRows)
{
    EXPECT_EQ (card.discBounds(), juce::Rectangle<int> (16, 56, 115, 115));
    EXPECT_EQ (card.targetsBounds(), juce::Rectangle<int> (147, 44, 157, 140));
    EXPECT_EQ (card.getRandomiseButton().getBounds(), juce::Rectangle<int> (280, 16, 24, 24));
    EXPECT_EQ (card.getNameEditor().getBounds(), juce::Rectangle<int> (40, 16, 240, 24));

    struct Row
    {
        int assigned;
        std::vector<int> tops;
    };
    // The block of rows is centred in the targets area; at most four rows.
    const Row rows[] { { 0, { 102 } }, { 2, { 88, 116 } }, { 6, { 60, 88, 116, 144 } } };
    for (const auto& r : rows)
    {
        clearRouting();
        for (int t = 1; t <= r.assigned; ++t)
            aimMacro (1, t, t, 0.3f);
        // Without refresh, the card would still lay out the previous routing.
        card.refresh();
        for (size_t i = 0; i < r.tops.size(); ++i)
            EXPECT_EQ (card.targetRowBounds ((int) i), juce::Rectangle<int> (147, r.tops[i], 157, 24)) << r.assigned;
    }

    // A narrow card gives the whole width to the disc column and none to the targets.
    card.setSize (120, 200);
    // The disc shrinks to 88 so that 16 + 88 + 16 fills the 120 width. It is centred in the
    // 44..184 band: 44 + (140 - 88) / 2 = 70.
    EXPECT_EQ (card.discBounds(), juce::Rectangle<int> (16, 56, 88, 88).withY (44 + (140 - 88) / 2));
    EXPECT_TRUE (card.targetsBounds().isEmpty());
}

// Editing targets leaves the cards little height: the rows give up their
// gaps first, then height, and never lose their bars or leave the area.
TEST_F (MacroPerformanceCardTest, ALowCardNarrowsTheGapsThenTheRowsAndEveryRowKeepsItsBar)
{
    for (int t = 1; t <= 4; ++t)
        aimMacro (1, t, t, 0.3f);
    card.refresh();

    struct Case
    {
        int cardHeight, rowHeight, gap;
    };
    // These values fit an area of cardHeight - 60, the height at 200. At 164 the area is 104: 4-px
    // gaps would need 108, so the gaps drop to 2 (102). At 154 the area is 94 < 96, so the gaps
    // are 0 and rows floor(94 / 4) = 23. At 130 the area is 70, which gives 17.
    const Case cases[] { { 200, 24, 4 }, { 164, 24, 2 }, { 154, 23, 0 }, { 130, 17, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cardHeight);
        card.setSize (320, c.cardHeight);
        const auto area = card.targetsBounds();
        for (int row = 0; row < 4; ++row)
        {
            const auto bounds = card.targetRowBounds (row);
            EXPECT_EQ (bounds.getHeight(), c.rowHeight) << row;
            EXPECT_TRUE (area.contains (bounds)) << row;
            if (row > 0)
            {
                EXPECT_EQ (bounds.getY(), card.targetRowBounds (row - 1).getBottom() + c.gap) << row;
            }
            // The bar is 10 px shorter than its row, so even a 17-px row keeps a 7-px bar.
            EXPECT_EQ (card.depthBarBounds (row).getHeight(), c.rowHeight - 10) << row;
        }
    }
}

TEST_F (MacroPerformanceCardTest, OnlyTheFirstFourAssignedTargetsGetRows)
{
    for (int t : { 2, 3, 5, 6, 7, 8 })
        aimMacro (1, t, t, 0.3f);
    card.refresh();

    std::set<int> reachable;
    // A scan of every pixel proves no point reaches a fifth or sixth target. targetAt answers -1
    // where there is no target.
    for (int y = 0; y < card.getHeight(); ++y)
        for (int x = 0; x < card.getWidth(); ++x)
            if (const int t = card.targetAt ({ x, y }); t >= 0)
                reachable.insert (t);
    // The reported indices are zero-based: assigned targets 2, 3, 5, 6 read as 1, 2, 4, 5, and 7
    // and 8 get no row.
    EXPECT_EQ (reachable, (std::set<int> { 1, 2, 4, 5 }));
    EXPECT_EQ (card.targetAt (barCentre (2).toInt()), 4);
    EXPECT_EQ (card.targetAt (discCentre().toInt()), -1);
    // Bars resize sideways. The disc's reach extends 8 px beyond its top-left corner and shows an
    // up-down cursor.
    EXPECT_EQ (card.cursorAt (barCentre (0).toInt()), juce::MouseCursor::LeftRightResizeCursor);
    EXPECT_EQ (card.cursorAt (card.discBounds().getTopLeft() - juce::Point<int> (8, 8)),
               juce::MouseCursor::UpDownResizeCursor);
    EXPECT_EQ (card.cursorAt ({ 2, 195 }), juce::MouseCursor::NormalCursor);
}

TEST_F (MacroPerformanceCardTest, DraggingADepthBarSidewaysMovesItsDepthInOneGesture)
{
    struct Row
    {
        float start;
        float dx;
        bool shift;
        float depth;
    };
    // 60 px moves the depth by 0.5, so 120 px span one unit, and shift halves that to 0.25. 0.4
    // dragged 120 px left gives -0.6. 300 px either way clamps at +1 or -1.
    const Row rows[] {
        { 0.0f, 60.0f, false, 0.5f },  { 0.0f, 60.0f, true, 0.25f }, { 0.4f, -120.0f, false, -0.6f },
        { 0.5f, 300.0f, false, 1.0f }, { -0.5f, -300.0f, true, -1.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.start) + " by " + juce::String (r.dx) + (r.shift ? " with shift" : ""));
        aimMacro (1, 2, 5, r.start);
        card.refresh();
        // The counter is made after the setup, so the setup's own changes are not counted.
        GestureCounter gestures (*processor.parameters.getParameter (card.depthParameterId (2)));

        const auto from = barCentre (0);
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier
                                       | (r.shift ? juce::ModifierKeys::shiftModifier : 0));
        mouse.dragFromTo (from, from.translated (r.dx, 0.0f), 4, mods);

        EXPECT_NEAR (units (card.depthParameterId (2)), r.depth, 1.0e-4);
        // Target 2's parameter appears as shown depth 1, a zero-based row. The shown depth must
        // match the written depth after the drag.
        EXPECT_NEAR (card.getShownDepth (1), r.depth, 1.0e-4);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        // Every value change must fall inside the single gesture.
        EXPECT_EQ (gestures.changesOutsideGesture, 0);
    }
}

// A right-click asks for a menu: on the disc or on a depth bar, with a drag
// or a double-click, it moves neither the macro nor a depth.
TEST_F (MacroPerformanceCardTest, APopupMenuClickMovesNeitherTheMacroNorADepth)
{
    using skelda::widgets::test::popupClick;
    aimMacro (1, 2, 5, 0.3f);
    setMacro (0.4f);
    card.refresh();
    GestureCounter depthGestures (*processor.parameters.getParameter (card.depthParameterId (2)));
    GestureCounter macroGestures (*processor.parameters.getParameter ("macro1Value"));

    // All three right-button actions use popupClick modifiers: a bar drag, a disc drag and a disc
    // double-click.
    mouse.dragFromTo (barCentre (0), barCentre (0).translated (40.0f, 0.0f), 4, popupClick);
    mouse.dragFromTo (discCentre(), discCentre().translated (0.0f, -60.0f), 4, popupClick);
    mouse.doubleClick (discCentre(), popupClick);

    EXPECT_NEAR (units (card.depthParameterId (2)), 0.3f, 1.0e-5);
    EXPECT_NEAR (processor.getMacroValue (0), 0.4f, 1.0e-5);
    // No gesture may begin at all, which is stronger than a net-zero change.
    EXPECT_EQ (depthGestures.begins, 0);
    EXPECT_EQ (macroGestures.begins, 0);

    // The left button still plays the macro.
    mouse.dragFromTo (discCentre(), discCentre().translated (0.0f, -60.0f));
    EXPECT_GT (processor.getMacroValue (0), 0.4f);
}

TEST_F (MacroPerformanceCardTest, DraggingTheDiscUpPlaysTheMacroInOneGesture)
{
    struct Row
    {
        float start;
        float up;
        bool shift;
        float value;
    };
    // 105 px up adds 0.5 (0.2 to 0.7), so 210 px span the full range, and shift halves that
    // (0.45). 400 px clamps at 1, and 210 px down from 0.5 clamps at 0.
    const Row rows[] {
        { 0.2f, 105.0f, false, 0.7f }, { 0.2f, 400.0f, false, 1.0f }, { 0.2f, 105.0f, true, 0.45f },
        { 0.5f, -210.0f, false, 0.0f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (juce::String (r.start) + " up " + juce::String (r.up));
        setMacro (r.start);
        card.refresh();
        GestureCounter gestures (*processor.parameters.getParameter ("macro1Value"));

        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier
                                       | (r.shift ? juce::ModifierKeys::shiftModifier : 0));
        mouse.dragFromTo (discCentre(), discCentre().translated (0.0f, -r.up), 4, mods);

        EXPECT_NEAR (processor.getMacroValue (0), r.value, 1.0e-5);
        EXPECT_NEAR (card.getShownValue(), r.value, 1.0e-5);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (gestures.changesOutsideGesture, 0);
    }

    // A press outside the disc's reach plays nothing.
    GestureCounter gestures (*processor.parameters.getParameter ("macro1Value"));
    // (2, 195) is the corner that cursorAt reports as a normal cursor, outside both the disc and
    // the bars.
    mouse.dragFromTo ({ 2.0f, 195.0f }, { 2.0f, 100.0f });
    EXPECT_EQ (gestures.begins, 0);
}

TEST_F (MacroPerformanceCardTest, DoubleClickingTheDiscResetsItInGesturesThatNeverNest)
{
    setMacro (0.6f);
    card.refresh();
    // The log is made after the refresh, so only the double-click's gestures are logged.
    GestureLog log (*processor.parameters.getParameter ("macro1Value"));

    // The framework's order: press, release, press, release, then the double click.
    mouse.doubleClick (discCentre());
    EXPECT_EQ (processor.getMacroValue (0), 0.0f);
    EXPECT_EQ (card.getShownValue(), 0.0f);
    // Three gestures: one for each press-release pair and one for the reset. nested false means
    // each one closes before the next opens.
    EXPECT_EQ (log.begins, 3);
    EXPECT_EQ (log.ends, 3);
    EXPECT_FALSE (log.nested);

    // Elsewhere it does nothing.
    setMacro (0.6f);
    card.refresh();
    skelda::widgets::test::MouseEventSpec outside;
    outside.position = { 2.0f, 195.0f };
    outside.clicks = 2;
    // mouseDoubleClick is called directly, with no presses, so only its position check is tested.
    card.mouseDoubleClick (skelda::widgets::test::makeMouseEvent (card, outside));
    EXPECT_FLOAT_EQ (processor.getMacroValue (0), 0.6f);
}

TEST_F (MacroPerformanceCardTest, DepthTextsRoundToWholePercentsWithTheirSign)
{
    struct Row
    {
        float depth;
        const char* text;
    };
    // Magnitudes below half a percent show a bare "0%". Otherwise values round to whole percents
    // with an explicit "+" or "-", so 0.006 gives "+1%".
    const Row rows[] { { 0.0f, "0%" },      { -0.004f, "0%" },  { 0.004f, "0%" },   { -0.006f, "-1%" },
                       { 0.006f, "+1%" },   { 0.35f, "+35%" },  { -1.0f, "-100%" }, { 1.0f, "+100%" } };
    for (const auto& r : rows)
        EXPECT_EQ (MacroPerformanceCard::depthText (r.depth), r.text) << r.depth;
}

TEST_F (MacroPerformanceCardTest, RefreshRepaintsOnlyWhenSomethingShownChanged)
{
    aimMacro (1, 1, 3, -0.3f);
    card.refresh();
    auto& repaints = skelda::widgets::test::installRepaintCounter (card);
    // Without this reset, the installation's own repaint would count.
    repaints.reset(); // installing repaints once

    card.refresh();
    // Repeating an identical routing must not count as a change.
    aimMacro (1, 1, 3, -0.3f); // the same again
    card.refresh();
    EXPECT_EQ (repaints.count(), 0);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] {
        { "value", [&] { setMacro (0.25f); } },
        { "depth", [&] { aimMacro (1, 1, 3, -0.31f); } },
        { "destination", [&] { aimMacro (1, 1, 4, -0.31f); } },
        { "name", [&] { processor.setMacroName (0, "Grit"); } },
    };
    for (const auto& change : changes)
    {
        repaints.reset();
        change.apply();
        card.refresh();
        // At least one repaint after the change, then none on a second refresh, proves the card
        // remembers what it last drew.
        EXPECT_GE (repaints.count(), 1) << change.what;
        repaints.reset();
        card.refresh();
        EXPECT_EQ (repaints.count(), 0) << change.what;
    }
}

TEST_F (MacroPerformanceCardTest, AMacroWithoutTargetsIsDrawnDimmed)
{
    using skelda::widgets::test::RecordedOp;
    const auto ember = ui::Palette::colour (ui::PaletteToken::accentEmber);
    // Paint put down in the macro colour at the given alpha.
    auto paintedAt = [&] (float alpha) {
        skelda::widgets::test::RecordingContext context;
        juce::Graphics g (context);
        card.paint (g);
        return context.matching ([&] (const RecordedOp& op) {
            return op.isColour() && op.colour() == ember.withAlpha (alpha);
        }).size();
    };

    card.refresh();
    // With no targets, the accent bar is drawn at alpha 0.35 instead of 0.9.
    EXPECT_EQ (paintedAt (0.35f), 1u) << "the accent bar";
    EXPECT_EQ (paintedAt (0.9f), 0u);

    // -0.004 shows as "0%" in depthText, yet one target restores the accent bar to 0.9.
    aimMacro (1, 3, 4, -0.004f);
    card.refresh();
    EXPECT_EQ (paintedAt (0.9f), 1u) << "the accent bar";
    EXPECT_EQ (paintedAt (0.86f), 0u) << "a depth that rounds to 0% fills nothing";
    aimMacro (1, 3, 4, -0.5f);
    card.refresh();
    EXPECT_EQ (paintedAt (0.86f), 1u);
}

TEST_F (MacroPerformanceCardTest, AnEmptyNameShowsTheMacroNumber)
{
    // Macro index 1 shows as "M2", a one-based number.
    MacroPerformanceCard second (processor, 1);
    processor.setMacroName (1, "Sweep");
    second.refresh();
    EXPECT_EQ (second.getNameEditor().getText(), "Sweep");
    processor.setMacroName (1, "");
    second.refresh();
    EXPECT_EQ (second.getNameEditor().getText(), "M2");
}

TEST_F (MacroPerformanceCardTest, RandomiseUsesTheVariationAmount)
{
    card.setVariationAmount (4.0f);
    // Amounts above 1 are clamped to 1.
    EXPECT_EQ (card.getVariationAmount(), 1.0f);
    card.setVariationAmount (0.0f);
    setMacro (0.4f);
    card.getRandomiseButton().triggerClick();
    // settle() runs pending work before the macro is read back.
    settle();
    EXPECT_FLOAT_EQ (processor.getMacroValue (0), 0.4f) << "no variation leaves the value";
}

} // namespace
} // namespace velmora::test
