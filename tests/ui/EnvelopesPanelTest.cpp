/*
 * Checks the ADSR curve row and the envelopes panel that holds it. AdsrRowTest drives a compact
 * AdsrRow bound to the four amp envelope parameters. Values are written to the parameters and then
 * copied into the row by pollParameters, and only after that are curvePoints, modeAt, the drag and
 * hover modes and the gestures that mouse drags open read back. Until the first poll the row keeps
 * -1 in its cache and draws a default shape. EnvelopesPanelTest lays the whole panel out at 1336
 * by 328 and checks field texts, fader clicks, the DCW chips and the three-column geometry.
 */
#include "SoundCardFixture.h"

#include "kit/support/DrawnBar.h"
#include "kit/support/MouseEvents.h"
#include "ui/pages/EnvelopesPanel.h"

#include <array>

namespace velmora::test
{
namespace
{
using namespace ui::widgets;
using skelda::widgets::test::GestureCounter;
using skelda::widgets::test::SyntheticMouse;
using Point = juce::Point<float>;

// Attack, decay, sustain and release, in that order. Index i here is the same i used by setAll,
// normalised and each row of the drag test's moves table.
constexpr std::array<const char*, 4> kAmpIds { "ampAttack", "ampDecay", "ampSustain", "ampRelease" };

class AdsrRowTest : public SoundCardTest
{
protected:
    AdsrRowTest()
    {
        row.setCompact (true);
        // An 8 px inset on every side leaves 280 - 16 = 264 by 141 - 16 = 125, the area every
        // expected point below is measured in.
        row.setBounds (0, 0, 280, 141); // curve area (8, 8, 264, 125)
    }

    // Writes every stage as a normalised value and then polls, because the row only sees parameter
    // changes once pollParameters reads them into its cache.
    void setAll (std::array<float, 4> normalised)
    {
        for (size_t i = 0; i < 4; ++i)
            parameter (kAmpIds[i]).setValueNotifyingHost (normalised[i]);
        row.pollParameters();
    }

    // Reads back the normalised value, which is what the drag cases are checked against.
    float normalised (size_t i) { return parameter (kAmpIds[i]).getValue(); }

    AdsrRow row { tree, kAmpIds[0], kAmpIds[1], kAmpIds[2], kAmpIds[3] };
};

TEST_F (AdsrRowTest, CurvePointsShareTheWidthWithAOneUnitPlateau)
{
    // Y is full level and Y + H the floor, since screen y grows downwards.
    constexpr float X = 8, Y = 8, W = 264, H = 125;
    struct Case
    {
        const char* name;
        std::array<float, 4> values; // negative: not read yet
        Point attack, decay, sustain, release;
    };
    // The plateau counts as one unit and the stage times add to it. So the default attack point
    // lands at 0.1 / 1.4 of W, about 18.9 px in from X.
    const float t = 1.4f; // 0.1 + 0.1 + 1 + 0.2
    // The default case must stay first: once setAll has polled, the cache no longer holds -1 and
    // the default shape cannot come back. With all ones, each time stage takes one unit beside the
    // plateau's one, so the points fall at quarters of W.
    const Case cases[] {
        { "default shape before the first tick", { -1, -1, -1, -1 }, { X + W * 0.1f / t, Y },
          { X + W * 0.2f / t, Y + 0.3f * H }, { X + W * 1.2f / t, Y + 0.3f * H }, { X + W, Y + H } },
        // All at 0: the attack point sits straight above the start, the
        // decay drops to the floor, the plateau takes the whole width.
        { "all zero", { 0, 0, 0, 0 }, { X, Y }, { X, Y + H }, { X + W, Y + H }, { X + W, Y + H } },
        { "all one", { 1, 1, 1, 1 }, { X + W / 4, Y }, { X + W / 2, Y }, { X + W * 3 / 4, Y }, { X + W, Y + H } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A negative first value marks the case that skips setAll and keeps the row unpolled.
        if (c.values[0] >= 0.0f)
            setAll (c.values);
        const auto p = row.curvePoints();
        // The start point is fixed at the bottom-left corner of the curve area, whatever the
        // values.
        EXPECT_EQ (p.start, Point (X, Y + H));
        for (auto [got, expected] : { std::pair { p.attack, c.attack }, std::pair { p.decay, c.decay },
                                      std::pair { p.sustain, c.sustain }, std::pair { p.release, c.release } })
        {
            EXPECT_NEAR (got.x, expected.x, 1e-3f);
            EXPECT_NEAR (got.y, expected.y, 1e-3f);
        }
    }
}

TEST_F (AdsrRowTest, DefaultShapeHoldsUntilTheFirstTickReadsTheParameters)
{
    // Before any poll every cached value is -1, the marker for not read yet.
    for (auto v : row.getCachedValues())
        EXPECT_EQ (v, -1.0f);
    const auto before = row.curvePoints();
    setAll ({ 0.5f, 0.5f, 0.5f, 0.5f });
    // After the poll the attack point leaves its default place, so it was the cache, not the
    // parameter, that decided the earlier shape.
    EXPECT_NE (row.curvePoints().attack, before.attack);
    // A second poll with nothing moved does not repaint.
    EXPECT_FALSE (row.pollParameters());
}

TEST_F (AdsrRowTest, HitTestingAtTheExactDistancesWithHandlesWinning)
{
    // With zero attack and decay, the plateau unit and the full release unit share W. The plateau
    // therefore ends at 8 + 264 / 2 = 140, and sustain 0.5 puts it at 8 + 0.5 * 125 = 70.5.
    setAll ({ 0.0f, 0.0f, 0.5f, 1.0f }); // total 2: P1 (8, 8), P2 (8, 70.5), P3 (140, 70.5), P4 (272, 133)
    const auto p = row.curvePoints();
    ASSERT_EQ (p.attack, Point (8, 8));
    ASSERT_EQ (p.sustain, Point (140, 70.5f));

    struct Case
    {
        const char* name;
        Point position;
        int mode;
    };
    // Handles catch within 18 px and segments within 10 px, both inclusive. A handle in reach wins
    // over a segment under the pointer, and a tie between segments goes to the earlier one. The
    // point 18.01 px above the sustain end is also 18.01 px from the plateau and from the release
    // slope, so nothing catches it. y 39.25 lies halfway between 8 and 70.5, which is 31.25 px
    // from both handles on that line, so only the two segments reach it.
    const Case cases[] {
        { "18 px right of the sustain end", p.sustain + Point (18, 0), AdsrRow::sustainPoint },
        { "just beyond 18 px", p.sustain + Point (0, -18.01f), AdsrRow::none },
        { "10 px above the plateau", { 74, 60.5f }, AdsrRow::sustainSegment },
        { "just beyond 10 px", { 74, 60.49f }, AdsrRow::none },
        { "on the release slope", (p.sustain + p.release) / 2.0f, AdsrRow::releaseSegment },
        // On the plateau but within reach of its end handle.
        { "handle wins over segment", p.sustain - Point (15, 0), AdsrRow::sustainPoint },
        // The attack rise and the decay drop both run along x = 8 here.
        { "equal distance picks the earlier segment", { 8, 39.25f }, AdsrRow::attackSegment },
        { "outside the grown area", { 300, 70 }, AdsrRow::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (row.modeAt (c.position), c.mode) << c.name;

    // Twelve px below the attack handle also lies on the attack rise and the decay drop, so the
    // handle wins there as well.
    EXPECT_EQ (row.modeAt (p.attack + Point (0, 12)), AdsrRow::attackPoint);
}

TEST_F (AdsrRowTest, EachDragModeMovesItsParametersWithinBalancedGestures)
{
    // Each expected value is 0.4 plus the delta fraction, clamped to 0..1. The attack handle takes
    // x only. The decay handle takes x for decay and y for sustain. The sustain handle takes y for
    // sustain and the negated x for release. The release handle takes x for release. So 0.1 right
    // on the sustain handle gives release 0.4 - 0.1 = 0.3, while 2 left gives 2.4, clamped to 1.
    struct Case
    {
        const char* name;
        int mode;
        Point delta;                 // in curve-area fractions (x right, y up)
        std::array<float, 4> expect; // normalised after the drag
    };
    // Start at 0.4 everywhere; W = 264, H = 125.
    const Case cases[] {
        { "attack", AdsrRow::attackPoint, { 0.25f, 0.5f }, { 0.65f, 0.4f, 0.4f, 0.4f } },
        { "decay and sustain", AdsrRow::decayPoint, { 0.1f, 0.2f }, { 0.4f, 0.5f, 0.6f, 0.4f } },
        { "sustain up, release shorter", AdsrRow::sustainPoint, { 0.1f, 0.2f }, { 0.4f, 0.4f, 0.6f, 0.3f } },
        { "release", AdsrRow::releasePoint, { -0.3f, 0.0f }, { 0.4f, 0.4f, 0.4f, 0.1f } },
        { "clamped at both ends", AdsrRow::sustainPoint, { -2.0f, 2.0f }, { 0.4f, 0.4f, 1.0f, 1.0f } },
        { "segment drags like its handle", AdsrRow::attackSegment, { -1.0f, 0.0f }, { 0.0f, 0.4f, 0.4f, 0.4f } },
    };
    // Rows are indexed by mode and say which of the four parameters a drag in that mode moves.
    // Rows 1 to 4 are the handles; rows 5 to 8 are the segments ending at those handles and move
    // the same parameters. Row 0 is not used by these cases.
    const std::array<std::array<bool, 4>, 9> moves { { {}, { true }, { false, true, true }, { false, false, true, true },
                                                       { false, false, false, true }, { true },
                                                       { false, true, true }, { false, false, true, true },
                                                       { false, false, false, true } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setAll ({ 0.4f, 0.4f, 0.4f, 0.4f });
        const auto p = row.curvePoints();
        const std::array<Point, 5> corners { p.start, p.attack, p.decay, p.sustain, p.release };
        // Modes 1 to 4 sit on corners 1 to 4. A segment mode m lies between corners m - 5 and m -
        // 4, so its drag starts at their midpoint; mode 5, for example, starts halfway up the rise
        // from start to attack.
        const auto from = c.mode <= 4 ? corners[(size_t) c.mode]
                                      : (corners[(size_t) c.mode - 5] + corners[(size_t) c.mode - 4]) / 2.0f;
        // Guards the start point so that a case never drags a different target from the one it
        // names.
        ASSERT_EQ (row.modeAt (from), c.mode);

        // The counters are made after setAll, so its writes outside any gesture are not counted
        // against the drag.
        std::vector<std::unique_ptr<GestureCounter>> gestures;
        for (auto* id : kAmpIds)
            gestures.push_back (std::make_unique<GestureCounter> (parameter (id)));

        SyntheticMouse mouse (row);
        // The fractional delta is scaled by W and H, and y is negated because screen y grows
        // downwards.
        mouse.dragFromTo (from, from + Point (c.delta.x * 264.0f, -c.delta.y * 125.0f));
        EXPECT_EQ (row.getDragMode(), AdsrRow::none);

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (normalised (i), c.expect[i], 1e-4f) << kAmpIds[i];
            // Exactly one gesture for each parameter the mode moves and none for the rest; every
            // gesture opened must also be closed.
            EXPECT_EQ (gestures[i]->begins, moves[(size_t) c.mode][i] ? 1 : 0) << kAmpIds[i];
            EXPECT_TRUE (gestures[i]->balanced()) << kAmpIds[i];
            EXPECT_EQ (gestures[i]->changesOutsideGesture, 0) << kAmpIds[i];
        }
    }
}

TEST_F (AdsrRowTest, HoverFollowsThePointerAndSurvivesLeavingMidDrag)
{
    setAll ({ 0.4f, 0.4f, 0.4f, 0.4f });
    const auto handle = row.curvePoints().decay;
    SyntheticMouse mouse (row);

    // Hovering the decay handle highlights it and shows a crosshair cursor; leaving the row clears
    // both.
    mouse.enter (handle);
    EXPECT_EQ (row.getHoverMode(), AdsrRow::decayPoint);
    EXPECT_EQ (row.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    mouse.exit ({ -50, -50 });
    EXPECT_EQ (row.getHoverMode(), AdsrRow::none);
    EXPECT_EQ (row.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    mouse.move (handle);
    mouse.down (handle);
    mouse.exit ({ -50, -50 });
    EXPECT_EQ (row.getHoverMode(), AdsrRow::decayPoint) << "a drag keeps its highlight outside the row";
    mouse.up ({ 200, 20 });
    EXPECT_EQ (row.getDragMode(), AdsrRow::none);
    // On release the hover is worked out afresh from where the button came up.
    EXPECT_EQ (row.getHoverMode(), row.modeAt ({ 200, 20 }));
}

TEST_F (AdsrRowTest, PressingBesideTheCurveStartsNoDrag)
{
    GestureCounter attack (parameter ("ampAttack"));
    SyntheticMouse mouse (row);
    // Without a poll the row shows its default shape, whose plateau lies at y 8 + 0.3 * 125 =
    // 45.5. So (200, 20) is 25.5 px above it, beyond the 10 px segment reach and more than 18 px
    // from every handle.
    mouse.dragFromTo ({ 200, 20 }, { 250, 20 });
    EXPECT_EQ (attack.begins, 0);
    // No value at all is written, not even one inside a gesture.
    EXPECT_TRUE (attack.values.empty());
}

// A right-click asks for a menu: wherever it lands on the curve, it moves no
// stage, with or without a drag, and opens no gesture.
TEST_F (AdsrRowTest, APopupMenuClickMovesNoStage)
{
    setAll ({ 0.4f, 0.4f, 0.4f, 0.4f });
    const auto p = row.curvePoints();
    std::vector<std::unique_ptr<GestureCounter>> gestures;
    for (auto* id : kAmpIds)
        gestures.push_back (std::make_unique<GestureCounter> (parameter (id)));

    SyntheticMouse mouse (row);
    // Covers all four handles and the plateau segment; each gets both a popup drag and a popup
    // click.
    for (const auto from : { p.attack, p.decay, p.sustain, p.release, (p.decay + p.sustain) / 2.0f })
    {
        // Guards that each press lands on something, so a quiet result is not just a miss.
        ASSERT_NE (row.modeAt (from), AdsrRow::none);
        mouse.dragFromTo (from, from + Point (60.0f, -40.0f), 4, skelda::widgets::test::popupClick);
        mouse.click (from, skelda::widgets::test::popupClick);
    }
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (normalised (i), 0.4f) << kAmpIds[i];
        EXPECT_EQ (gestures[i]->begins, 0) << kAmpIds[i];
    }

    // The left button still drags.
    mouse.dragFromTo (p.attack, p.attack + Point (60.0f, 0.0f));
    // The row still answers the left button, so the popup checks did not pass merely because the
    // row ignores input.
    EXPECT_GT (normalised (0), 0.4f);
}

class EnvelopesPanelTest : public SoundCardTest
{
protected:
    EnvelopesPanelTest() { panel.setBounds (0, 0, 1336, 328); }

    EnvelopesPanel panel { tree, processor };
};

TEST_F (EnvelopesPanelTest, FieldTextsAndTooltips)
{
    struct Case
    {
        double seconds;
        const char* text;
    };
    // Times as the host shows them: milliseconds with a space, seconds from 1 s.
    auto& filter = panel.getFilterCard();
    auto* attack = processor.parameters.getParameter ("filterAttack");
    // Below one second the text is in milliseconds, from one second up it is in seconds with two
    // decimals. The unit switch follows the rounded value, so 99.5 ms reads 100 ms and 999.6 ms
    // reads 1.00 s.
    for (const auto& c : { Case { 0.25, "250 ms" }, Case { 0.001, "1.0 ms" }, Case { 0.0995, "100 ms" },
                           Case { 0.9996, "1.00 s" }, Case { 1.2, "1.20 s" }, Case { 8.0, "8.00 s" } })
    {
        setReal ("filterAttack", (float) c.seconds);
        settle();
        EXPECT_EQ (filter.getField (0).getValueText(), c.text) << c.seconds;
        // The field must show the parameter's own text, so panel and host agree.
        EXPECT_EQ (attack->getCurrentValueAsText(), c.text) << c.seconds;
    }

    setReal ("filterSustain", 0.7f);
    setReal ("velToAmpEnv", 0.35f);
    // Levels read as whole percentages of the real value.
    EXPECT_EQ (filter.getField (2).getValueText(), "70%");
    EXPECT_EQ (panel.getVelocityField().getValueText(), "35%");
    EXPECT_TRUE (filter.getField (1).getTooltip().startsWith ("Filter envelope decay time"));
    EXPECT_TRUE (panel.getDcwCard (1).getField (2).getTooltip().startsWith ("OSC B phase distortion envelope sustain level"));
}

TEST_F (EnvelopesPanelTest, AFadersValueTextReadsAndTypesWithoutMovingIt)
{
    auto& decay = panel.getAmpCard().getField (1);
    setReal ("ampDecay", 0.1f);
    skelda::widgets::test::paintOnce (decay);
    ASSERT_EQ (decay.getValueText(), "100 ms");
    const auto onText = decay.getValueTextBounds().getCentre().toFloat();
    GestureCounter gestures (parameter ("ampDecay"));
    SyntheticMouse mouse (decay);

    // A single click on the value text leaves the value where it was.
    mouse.click (onText);
    EXPECT_NEAR (real ("ampDecay"), 0.1f, 1e-6f);

    // A double click opens an inline editor that holds the same text.
    mouse.doubleClick (onText);
    auto* editor = decay.getInlineEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "100 ms");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The editor only goes away once the message loop runs, so the test pumps until it has gone
    // and only then checks that escape wrote nothing.
    ASSERT_TRUE (pumpUntil ([&] { return decay.getInlineEditor() == nullptr; }));
    EXPECT_NEAR (real ("ampDecay"), 0.1f, 1e-6f);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (gestures.values.empty());

    // 12 px below the value text is on the track near its top. This click jumps the value above 1
    // s inside one closed gesture.
    mouse.click ({ onText.x, static_cast<float> (decay.getValueTextBounds().getBottom() + 12) });
    EXPECT_GT (real ("ampDecay"), 1.0f) << "near the top of the track";
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
}

TEST_F (EnvelopesPanelTest, AFaderFollowsThePointerAlongItsDrawnTrack)
{
    // Wired fields with their captions, 130 px high as on the Sound page;
    // skewed times and a linear level.
    for (size_t i = 0; i < kAmpIds.size(); ++i)
    {
        auto& field = panel.getAmpCard().getField ((int) i);
        SCOPED_TRACE (kAmpIds[i]);
        // 130 px is the card's 280 minus the 142 px curve row and the 8 px gap above the fields.
        ASSERT_EQ (field.getHeight(), 130);
        skelda::widgets::test::expectTheBarFollowsThePointer (field, parameter (kAmpIds[i]));
    }
}

TEST_F (EnvelopesPanelTest, DcwChipsSwapTheCardsWithoutWritingParameters)
{
    // The whole parameter state as XML, compared at the end to show the chips wrote nothing.
    const auto state = [this] { return processor.parameters.copyState().toXmlString(); };
    const auto before = state();
    auto& a = panel.getDcwChip (0);
    auto& b = panel.getDcwChip (1);
    // True when exactly one DCW card is visible and it is the one asked for.
    const auto shows = [this] (bool cardA) { return panel.getDcwCard (0).isVisible() == cardA && panel.getDcwCard (1).isVisible() == ! cardA; };

    EXPECT_TRUE (shows (true));
    EXPECT_TRUE (a.isSelected());
    EXPECT_FALSE (b.isSelected());

    // Clicking the selected chip a second time keeps the same card, so a chip selects rather than
    // toggles.
    for (int i = 0; i < 2; ++i)
    {
        b.triggerClick();
        settle();
        EXPECT_TRUE (shows (false));
        EXPECT_TRUE (b.isSelected());
        EXPECT_FALSE (a.isSelected());
    }
    a.triggerClick();
    settle();
    EXPECT_TRUE (shows (true));
    EXPECT_TRUE (a.isSelected());
    EXPECT_FALSE (b.isSelected());
    EXPECT_EQ (state(), before);
}

TEST_F (EnvelopesPanelTest, ThreeColumnsWithHeadersAndDividers)
{
    // Inner width 1288: columns of 407 px, 33 apart, from x 24 (1 px of rest, halved to 0).
    const int xs[] { 24, 464, 904 };
    // Each column starts 407 + 33 = 440 after the previous one: 24, 464, 904. Cards start at y 40
    // and end at the 8 px bottom margin, 328 - 8 = 320.
    EXPECT_EQ (panel.getAmpCard().getBounds(), juce::Rectangle<int> (xs[0], 40, 407, 280));
    EXPECT_EQ (panel.getFilterCard().getBounds(), juce::Rectangle<int> (xs[1], 40, 407, 280));
    EXPECT_EQ (panel.getDcwCard (0).getBounds(), juce::Rectangle<int> (xs[2], 40, 407, 280));
    EXPECT_EQ (panel.getDcwCard (1).getBounds(), panel.getDcwCard (0).getBounds());
    // Each divider sits in the middle of its gap, at 24 + 407 + 16 = 447, is 1 px wide and runs
    // from y 16 to 312.
    EXPECT_EQ (panel.getDividers()[0], juce::Rectangle<int> (447, 16, 1, 296));
    EXPECT_EQ (panel.getDividers()[1], juce::Rectangle<int> (887, 16, 1, 296));

    EXPECT_EQ (panel.getColumnTitle (1).getBounds(), juce::Rectangle<int> (xs[1], 8, 407, 24));
    // Column 0's title gives up 108 px on its right: the 104 px velocity field plus a 4 px gap.
    EXPECT_EQ (panel.getVelocityField().getBounds(), juce::Rectangle<int> (xs[0] + 407 - 104, 8, 104, 24));
    EXPECT_EQ (panel.getColumnTitle (0).getRight(), xs[0] + 407 - 108);
    // The two DCW chips are 56 px each with 4 px between them, chip 1 at the column's right edge.
    EXPECT_EQ (panel.getDcwChip (1).getBounds(), juce::Rectangle<int> (xs[2] + 407 - 56, 8, 56, 24));
    EXPECT_EQ (panel.getDcwChip (0).getBounds(), juce::Rectangle<int> (xs[2] + 407 - 116, 8, 56, 24));

    // Inside a card: the curve over a strip of four fields.
    auto& card = panel.getAmpCard();
    const auto rowHeight = card.getRow().getHeight();
    // After the 8 px gap between them, the card's remaining 272 px split 1.1 to 1 between curve
    // row and field strip: 272 * 1.1 / 2.1 is about 142.5.
    EXPECT_NEAR (rowHeight, (280 - 8) * 1.1 / 2.1, 1.0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (card.getField (i).getY(), rowHeight + 8);
        EXPECT_EQ (card.getField (i).getBottom(), 280);
    }
    EXPECT_EQ (card.getField (3).getRight(), 407);

    setReal ("ampSustain", 0.5f);
    // The rows are polled by hand so the snapshot shows the parameter values rather than the
    // default shape.
    panel.getAmpCard().getRow().pollParameters();
    panel.getFilterCard().getRow().pollParameters();
    panel.getDcwCard (0).getRow().pollParameters();
    writeSnapshotIfAsked (panel, "envelopes");
}

} // namespace
} // namespace velmora::test
