/*
 * Exercises the LFO card on the sound-card fixture: RATE showing and reading divisions while
 * synced and hertz while free, the power toggle zeroing and restoring depth, the dimmed off state,
 * the sync switch, the preview strip's speed, shapes and drag, and the card's layout. The fixture
 * supplies the parameter tree and processor. Tests write parameters with setReal in plain units
 * such as hertz, or with setNormalised as 0..1 host values, then call settle or pumpUntil so
 * asynchronous listeners run before anything is checked. GestureCounter confirms that each user
 * change sits inside one balanced begin/end gesture. The last test covers the shared card-section
 * layout on its own.
 */
#include "SoundCardFixture.h"

#include "dsp/LfoSyncDivisions.h"
#include "kit/ModulationHooks.h"
#include "kit/support/MouseEvents.h"
#include "kit/support/RecordingContext.h"
#include "kit/support/RepaintCounter.h"
#include "ui/editor/Palette.h"
#include "ui/pages/CardSections.h"
#include "kit/Theme.h"
#include "ui/pages/LfoCard.h"

#include <optional>
#include <set>
#include <thread>

namespace velmora::test
{
namespace
{
using namespace ui::widgets;
using skelda::widgets::test::GestureCounter;

class LfoCardTest : public SoundCardTest
{
protected:
    // 440 x 216 is the size the layout test's numbers are worked out for.
    LfoCardTest() { card.setBounds (0, 0, 440, 216); }

    // Writes the host-side 0..1 value and notifies listeners, as host automation would.
    void setNormalised (const char* id, float value) { parameter (id).setValueNotifyingHost (value); }

    // Built from the fixture's tree and processor, which as base-class members already exist when
    // the card is constructed.
    LfoCard card { tree, processor };
};

TEST_F (LfoCardTest, RateTextShowsTheDivisionWhenSyncedAndHertzWhenFree)
{
    struct Case
    {
        bool synced;
        float normalisedRate; // used when synced
        double hertz;         // used when free
        const char* text;
    };
    // A synced rate maps 0..1 onto division rows 0..9 by multiplying by 9 and rounding: 0.5 gives
    // 4.5 and rounds up to row 5, "1/8"; 0.52 gives 4.68, also row 5; 0.06 gives 0.54, row 1,
    // "1/2"; 1.0 gives row 9, "1/32". Free rates of 12.5 Hz and above show one decimal, 1.25 Hz
    // and below two.
    const Case cases[] {
        { true, 0.0f, 0.0, "1/1" },
        { true, 0.5f, 0.0, "1/8" }, // row 4.5 rounds up, as the LFO rounds it
        { true, 0.52f, 0.0, "1/8" },
        { true, 0.06f, 0.0, "1/2" },
        { true, 1.0f, 0.0, "1/32" },
        { false, 0.0f, 20.0, "20.0 Hz" },
        { false, 0.0f, 12.5, "12.5 Hz" },
        { false, 0.0f, 1.25, "1.25 Hz" },
        { false, 0.0f, 0.05, "0.05 Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setReal ("lfo1Sync", c.synced ? 1.0f : 0.0f);
        if (c.synced)
        {
            setNormalised ("lfo1Rate", c.normalisedRate);
            EXPECT_EQ (card.getRateField().getValueText(), c.text);
        }
        else
        {
            // rateText is called with hertz directly, so the free formatting is checked apart from
            // the parameter's range.
            EXPECT_EQ (card.rateText (c.hertz), c.text);
        }
    }
}

// What is typed into RATE means what the field shows: a division while synced
// (hertz still read, as "Copy value" writes them), hertz while free.
TEST_F (LfoCardTest, TypedRateReadsDivisionsWhileSyncedAndHertzWhileFree)
{
    auto& field = card.getRateField();
    const auto& range = parameter ("lfo1Rate").getNormalisableRange();
    // Row i's hertz is the rate's plain value at normalised i/9, the same mapping the divisions
    // use, so typing a label should store exactly this value.
    const auto hertzAt = [&range] (int row) { return (double) range.convertFrom0to1 ((float) row / 9.0f); };
    const float start = 0.25f; // row 2.25: "1/3"

    struct Row
    {
        bool synced;
        juce::String typed;
        std::optional<double> hertz; // none: the value stays
        const char* shown;           // nullptr: not checked
    };
    std::vector<Row> rows;
    // Every division label typed while synced should land on its own row's hertz and show that
    // same label.
    for (int i = 0; i < (int) kLfoSyncDivisions.size(); ++i)
        rows.push_back ({ true, kLfoSyncDivisions[(size_t) i].label, hertzAt (i), kLfoSyncDivisions[(size_t) i].label });
    // Spaces around a label are trimmed before it is matched.
    rows.push_back ({ true, " 1/8 ", hertzAt (5), "1/8" });
    // The test expects "1/5" to be rejected, leaving the value and the shown "1/3" as they were.
    rows.push_back ({ true, "1/5", std::nullopt, "1/3" });
    // A division followed by a unit is rejected too, rather than read as hertz.
    rows.push_back ({ true, "1/8 Hz", std::nullopt, "1/3" });
    rows.push_back ({ true, "abc", std::nullopt, "1/3" });
    // A bare number while synced is read as hertz; the text shown is not checked, since it depends
    // on which row 2 Hz rounds to.
    rows.push_back ({ true, "2", 2.0, nullptr });
    rows.push_back ({ true, juce::String (hertzAt (7)), hertzAt (7), "1/16" }); // a copied value
    // While free, a fraction is not read as a division, so the rate keeps its value.
    rows.push_back ({ false, "1/8", std::nullopt, nullptr }); // a fraction of no hertz
    // While free, "2" sets 2 Hz and shows two decimals.
    rows.push_back ({ false, "2", 2.0, "2.00 Hz" });

    for (const auto& row : rows)
    {
        SCOPED_TRACE ((row.synced ? "synced, " : "free, ") + row.typed.toStdString());
        setReal ("lfo1Sync", row.synced ? 1.0f : 0.0f);
        // Every row starts from the same rate, so a rejected entry shows up as the value still
        // equal to before.
        setNormalised ("lfo1Rate", start);
        const auto before = real ("lfo1Rate");

        // Painted first, so the field is laid out as it would be on screen before edit mode opens
        // its editor.
        skelda::widgets::test::paintOnce (field);
        field.enterEditMode();
        auto* editor = field.getInlineEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (row.typed, false);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Return commits the text, but the editor closes asynchronously, so the loop is pumped
        // until it is gone before the parameter is read.
        ASSERT_TRUE (pumpUntil ([&] { return field.getInlineEditor() == nullptr; })) << "Return never closed the entry";

        if (row.hertz.has_value())
        {
            // The tolerance scales with the expected hertz, because the value passes through float
            // normalisation on the way to the parameter.
            EXPECT_NEAR (real ("lfo1Rate"), *row.hertz, *row.hertz * 1e-5);
        }
        else
        {
            EXPECT_EQ (real ("lfo1Rate"), before);
        }
        if (row.shown != nullptr)
        {
            EXPECT_EQ (field.getValueText(), row.shown);
        }
    }

    // The host's own text stays in hertz while synced.
    setReal ("lfo1Sync", 1.0f);
    setReal ("lfo1Rate", 2.0f);
    // Only the card's field shows divisions; the parameter's own text, the one a host displays,
    // stays in hertz.
    EXPECT_TRUE (parameter ("lfo1Rate").getCurrentValueAsText().endsWith ("Hz"))
        << parameter ("lfo1Rate").getCurrentValueAsText();
}

// "Enter value..." on RATE while synced: the division shown ("1/8") is far
// narrower than what is typed over it, and the entry shows every typed text
// whole, inside its parent, clear of the focus outline; what is typed still
// sets the rate. DEPTH's entry is as wide, its text as short.
TEST_F (LfoCardTest, EnterValueOnASyncedRateShowsTheWholeTypedText)
{
    setReal ("lfo1Sync", 1.0f);
    // 0.5 gives row 4.5 and so "1/8", a text far shorter than the entries typed over it.
    setNormalised ("lfo1Rate", 0.5f);
    settle();

    struct Case
    {
        const char* what;
        skelda::widgets::ScrubField& field;
        const char* shown;
    };
    const Case cases[] { { "RATE", card.getRateField(), "1/8" }, { "DEPTH", card.getDepthField(), "0%" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_EQ (c.field.getValueText(), c.shown);
        skelda::widgets::test::paintOnce (c.field); // the menu is opened on a field on screen
        // Opens the inline entry through the same result id that the context menu's "Enter
        // value..." item uses.
        c.field.handleMenuResult (skelda::widgets::modulation::menu_ids::enterValue);
        auto* editor = c.field.getInlineEditor();
        ASSERT_NE (editor, nullptr);
        auto* parent = editor->getParentComponent();
        // The editor may sit in the field or in the card; either way it must lie wholly inside its
        // parent.
        ASSERT_TRUE (parent == &c.field || parent == &card);
        EXPECT_TRUE (parent->getLocalBounds().contains (editor->getBounds())) << "clipped by its parent";
        EXPECT_GE (editor->getBorder().getLeft(), 2) << "the focus outline would cover the first glyph";
        EXPECT_GE (editor->getBorder().getRight(), 2) << "the focus outline would cover the caret";

        auto* viewport = dynamic_cast<juce::Viewport*> (editor->getChildComponent (0));
        ASSERT_NE (viewport, nullptr);
        for (const juce::String typed : { "12.345 Hz", "-100.00 %" })
        {
            editor->selectAll();
            editor->insertTextAtCaret (typed);
            ASSERT_EQ (editor->getText(), typed);
            // The text must fit the viewport's visible width with the view unscrolled, so its
            // first characters stay in sight.
            EXPECT_LE (editor->getTextWidth(), viewport->getMaximumVisibleWidth()) << typed;
            EXPECT_EQ (viewport->getViewPositionX(), 0) << typed;
        }

        if (&c.field == &card.getRateField())
        {
            editor->selectAll();
            editor->insertTextAtCaret ("12.345 Hz");
            // Snapshots, when asked for, show the widest rate text in the entry at two scales.
            writeSnapshotIfAsked (card, "lfo-card-rate-entry-scale-1", 1.0f);
            writeSnapshotIfAsked (card, "lfo-card-rate-entry-scale-0.75", 0.75f);
            editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            ASSERT_TRUE (pumpUntil ([&] { return c.field.getInlineEditor() == nullptr; }));
            // While synced, typed hertz still sets the rate directly, without rounding to a
            // division.
            EXPECT_NEAR (real ("lfo1Rate"), 12.345f, 1e-3f);
        }
        else
        {
            // DEPTH's entry is cancelled with Escape, so its value is left alone.
            editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (pumpUntil ([&] { return c.field.getInlineEditor() == nullptr; }));
        }
    }
}

TEST_F (LfoCardTest, RateFieldRedrawsWhenTheSyncModeChanges)
{
    // Counts repaints of the rate field only; settling and resetting first discards the repaints
    // caused by construction.
    auto& counter = skelda::widgets::test::installRepaintCounter (card.getRateField());
    settle();
    counter.reset();
    setReal ("lfo1Sync", 1.0f);
    settle();
    // Turning sync on changes the field's text from hertz to a division without changing the rate
    // parameter, so the field must be repainted all the same.
    EXPECT_GT (counter.count(), 0);
    EXPECT_TRUE (card.getRateField().getValueText().contains ("/"));
}

TEST_F (LfoCardTest, PowerToggleZeroesTheDepthAndBringsBackTheLastOne)
{
    // Depth 0 by default: a new card is off and switching on gives 100 %.
    ASSERT_TRUE (card.isPoweredOff());
    // Counts begin/end gestures and changes on depth, so each toggle click can be checked as one
    // user gesture.
    GestureCounter gestures (parameter ("lfo1Depth"));

    card.getPowerToggle().triggerClick();
    settle();
    // With no depth remembered yet, switching on gives full depth, 1.0.
    EXPECT_FLOAT_EQ (real ("lfo1Depth"), 1.0f);
    EXPECT_FALSE (card.isPoweredOff());
    EXPECT_EQ (gestures.begins, 1);

    setReal ("lfo1Depth", 0.35f);
    settle();
    // Reset here, so the counts cover only the two clicks that follow.
    gestures.reset();
    card.getPowerToggle().triggerClick();
    settle();
    EXPECT_FLOAT_EQ (real ("lfo1Depth"), 0.0f);
    EXPECT_TRUE (card.isPoweredOff());

    card.getPowerToggle().triggerClick();
    settle();
    // Off and on again brings back the remembered 0.35; each click is one gesture, two begins in
    // all, with no change outside a gesture.
    EXPECT_NEAR (real ("lfo1Depth"), 0.35f, 1e-6f);
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
}

TEST_F (LfoCardTest, OffLooksDimmedWithABadgeAndOnRestoresTheSecondaryTier)
{
    // The controls the card dims as a group; the title is checked apart, and the power toggle is
    // left out.
    const auto dimmed = [this]
    {
        return std::vector<juce::Component*> { &card.getPreview(), &card.getShapeDropdown(), card.getSyncSwitch(),
                                               &card.getRateField(), &card.getDepthField(), &card.getPhaseField() };
    };

    EXPECT_EQ (card.getTitleComponent().getActionText(), "OFF");
    EXPECT_EQ (tierOf (card), "utility");
    // Off: the title shows the "OFF" badge, the card is in the utility tier, and the title and
    // controls sit at alpha 0.9.
    EXPECT_NEAR (card.getTitleComponent().getAlpha(), 0.9f, 0.005f);
    for (auto* c : dimmed())
        EXPECT_NEAR (c->getAlpha(), 0.9f, 0.005f);
    EXPECT_FALSE (card.getPowerToggle().getToggleState());

    // Typing a depth comes through the field's attachment, not the toggle.
    card.getDepthField().setValue (0.5, juce::sendNotificationSync);
    // A depth typed into the field reaches the card asynchronously, so the loop is pumped until
    // the badge is gone and the tier has changed.
    ASSERT_TRUE (pumpUntil ([&] { return card.getTitleComponent().getActionText().isEmpty() && tierOf (card) == "secondary"; }))
        << "the card never heard the depth and switched on";
    EXPECT_EQ (card.getTitleComponent().getActionText(), "");
    EXPECT_EQ (tierOf (card), "secondary");
    // On: the title drops to 0.88 while the controls rise to 0.92.
    EXPECT_NEAR (card.getTitleComponent().getAlpha(), 0.88f, 0.005f);
    for (auto* c : dimmed())
        EXPECT_NEAR (c->getAlpha(), 0.92f, 0.005f);
    EXPECT_TRUE (card.getPowerToggle().getToggleState());

    // Changes while on are remembered for the power toggle.
    card.getDepthField().setValue (0.4, juce::sendNotificationSync);
    // Depth changes made while on become the stored depth that the power toggle will restore.
    ASSERT_TRUE (pumpUntil ([&] { return std::abs (card.getStoredDepth() - 0.4f) < 1e-6f; }))
        << "the card never heard the new depth";
    // A depth of 0 from the field switches the card off but keeps the stored 0.4, so the toggle
    // can bring it back.
    card.getDepthField().setValue (0.0, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return card.getTitleComponent().getActionText() == "OFF"; }))
        << "the card never heard the depth of 0 and switched off";
    EXPECT_EQ (card.getTitleComponent().getActionText(), "OFF");
    EXPECT_FALSE (card.getPowerToggle().getToggleState());
    // The toggle keeps full opacity in both states.
    EXPECT_FLOAT_EQ (card.getPowerToggle().getAlpha(), 1.0f);
    EXPECT_NEAR (card.getStoredDepth(), 0.4f, 1e-6f);
}

TEST_F (LfoCardTest, SyncSwitchWritesOnlyRealChangesAndFollowsAutomation)
{
    auto* sync = card.getSyncSwitch();
    ASSERT_NE (sync, nullptr);
    auto& segments = sync->getSegments();
    GestureCounter gestures (parameter ("lfo1Sync"));

    // Free already: RATE changes nothing.
    segments.getCell (1)->triggerClick();
    settle();
    // Re-selecting the mode already set writes no value and opens no gesture.
    EXPECT_TRUE (gestures.values.empty());
    EXPECT_EQ (gestures.begins, 0);

    // Cell 0 is sync: it writes 1 inside a single balanced gesture.
    segments.getCell (0)->triggerClick();
    settle();
    EXPECT_EQ (real ("lfo1Sync"), 1.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.changesOutsideGesture, 0);

    // Automation from another thread reaches the cells after a loop turn.
    std::thread automation ([this] { setReal ("lfo1Sync", 0.0f); });
    automation.join();
    // The write came from another thread, so the cells only follow once the message loop has run.
    settle();
    EXPECT_FALSE (segments.getCell (0)->getToggleState());
    EXPECT_TRUE (segments.getCell (1)->getToggleState());
    // The switch's display parameter follows too: index 1, the free cell.
    EXPECT_EQ (sync->getDisplayParameter().getIndex(), 1);
}

TEST_F (LfoCardTest, PreviewRunsAtTheTempoParameterWhenSynced)
{
    auto& preview = card.getPreview();
    // Free at the default rate of 1 Hz, the preview runs one cycle per second.
    EXPECT_NEAR (preview.cyclesPerSecond(), 1.0, 1e-5); // free, default rate

    setReal ("lfo1Sync", 1.0f);
    setReal ("lfoSyncBpm", 90.0f);
    setNormalised ("lfo1Rate", 0.52f); // 1/8: half a beat
    // Synced, cycles per second are beats per second divided by beats per cycle: 90 / 60 / 0.5 =
    // 3.0 for 1/8.
    EXPECT_NEAR (preview.cyclesPerSecond(), 90.0 / 60.0 / 0.5, 1e-9);
    setNormalised ("lfo1Rate", 0.5f); // row 4.5: 1/8 too, as the LFO plays it
    EXPECT_NEAR (preview.cyclesPerSecond(), 90.0 / 60.0 / 0.5, 1e-9);
    setNormalised ("lfo1Rate", 0.0f); // 1/1: four beats
    // 1/1 lasts four beats: 90 / 60 / 4 = 0.375 cycles per second.
    EXPECT_NEAR (preview.cyclesPerSecond(), 90.0 / 60.0 / 4.0, 1e-9);

    // 20 Hz free: two thirds of a cycle per frame; the phase wraps at 16.
    setReal ("lfo1Sync", 0.0f);
    setReal ("lfo1Rate", 20.0f);
    // At 20 Hz, 25 frames add 25 x 20 / 30 = 16.67 cycles; after one wrap at 16 the phase should
    // be about 0.67, and it must stay within 0..16 on every frame.
    for (int i = 0; i < 25; ++i)
    {
        preview.advance();
        EXPECT_GE (preview.getPreviewPhase(), 0.0f);
        EXPECT_LE (preview.getPreviewPhase(), 16.0f);
    }
    EXPECT_NEAR (preview.getPreviewPhase(), 25.0f * 20.0f / 30.0f - 16.0f, 1e-3f);
}

TEST_F (LfoCardTest, PreviewShapesAndHeldLevels)
{
    struct Case
    {
        int shape;
        double phase;
        float value;
    };
    // Phase is in cycles: sine peaks at 0.25 and dips at 0.75; triangle is +1 at 0, -1 at 0.5 and
    // crosses 0 at 0.25; square is +1 in the first half of the cycle and -1 in the second.
    const Case cases[] {
        { 0, 0.25, 1.0f }, { 0, 0.75, -1.0f }, // sine
        { 1, 0.0, 1.0f },  { 1, 0.5, -1.0f },  { 1, 0.25, 0.0f }, // triangle
        { 2, 0.25, 1.0f }, { 2, 0.75, -1.0f }, // square
    };
    for (const auto& c : cases)
        EXPECT_NEAR (LfoPreviewStrip::shapeValue (c.shape, c.phase), c.value, 1e-5f) << c.shape << " at " << c.phase;

    // Sample and hold: one level per whole cycle, the same every time the
    // phase comes back to that cycle, and not one level for all cycles.
    std::set<float> levels;
    for (int cycle = 0; cycle < 16; ++cycle)
    {
        // Shape 3 picks its level from the cycle number, so 0.1 and 0.9 into the same cycle give
        // the same value.
        const auto level = LfoPreviewStrip::shapeValue (3, cycle + 0.1);
        EXPECT_EQ (LfoPreviewStrip::shapeValue (3, cycle + 0.9), level);
        EXPECT_GE (level, -1.0f);
        EXPECT_LE (level, 1.0f);
        levels.insert (level);
    }
    // More than 8 distinct levels over 16 cycles rules out a constant or a two-level pattern.
    EXPECT_GT (levels.size(), 8u);
}

TEST_F (LfoCardTest, PreviewKeepsAReadableShapeAtNearZeroDepth)
{
    auto& preview = card.getPreview();
    preview.setBounds (0, 0, 280, 96); // plot 80 high
    const auto lfo = ui::Palette::colour (ui::palette_tokens::sourceLfo);
    const auto faintColour = ui::Palette::colour (ui::palette_tokens::textSecondary).withAlpha (0.34f);

    struct Case
    {
        float depth;
        juce::Colour colour;
        float amplitude;
    };
    // At depth 0.01 the wave is drawn in a faint secondary text colour at amplitude 0.22 instead
    // of nearly flat: 2 x 0.22 x 0.4 x 80 = 14.08 px peak to peak. At 0.5 it is drawn in the LFO
    // colour at amplitude 0.5: 32 px.
    for (const auto& c : { Case { 0.01f, faintColour, 0.22f }, Case { 0.5f, lfo, 0.5f } })
    {
        SCOPED_TRACE (c.depth);
        setReal ("lfo1Depth", c.depth);
        skelda::widgets::test::RecordingContext context;
        juce::Graphics g (context);
        preview.paintEntireComponent (g, true);

        const auto fills = context.fills();
        const auto wave = std::find_if (fills.begin(), fills.end(),
                                        [&] (const auto& op) { return op.isColour() && op.colour() == c.colour; });
        ASSERT_NE (wave, fills.end());
        // Peak to peak: 2 x amplitude x 0.4 x plot height, plus the line width.
        EXPECT_NEAR (wave->bounds().getHeight(), 2.0f * c.amplitude * 0.4f * 80.0f, 2.0f);
    }
}

TEST_F (LfoCardTest, DiagonalPreviewDragChangesRateAndDepthTogether)
{
    auto& preview = card.getPreview();
    preview.setBounds (0, 0, 280, 96);
    setNormalised ("lfo1Rate", 0.25f);
    setNormalised ("lfo1Depth", 0.25f);
    GestureCounter rate (parameter ("lfo1Rate"));
    GestureCounter depth (parameter ("lfo1Depth"));

    // 240 px across is the whole rate range, 200 px up the whole depth range.
    skelda::widgets::test::SyntheticMouse mouse (preview);
    // 60 px right adds 60 / 240 = 0.25 to the rate and 50 px up adds 50 / 200 = 0.25 to the depth,
    // taking both from 0.25 to 0.5 within one gesture each.
    mouse.dragFromTo ({ 40, 80 }, { 100, 30 });
    EXPECT_NEAR (parameter ("lfo1Rate").getValue(), 0.5f, 1e-3f);
    EXPECT_NEAR (parameter ("lfo1Depth").getValue(), 0.5f, 1e-3f);
    for (auto* g : { &rate, &depth })
    {
        EXPECT_EQ (g->begins, 1);
        EXPECT_TRUE (g->balanced());
        EXPECT_EQ (g->changesOutsideGesture, 0);
    }

    // 360 px right and 220 px down would take the rate to 1.75 and the depth to -0.85; both are
    // clamped to the ends of their ranges.
    mouse.dragFromTo ({ 40, 80 }, { 400, 300 });
    EXPECT_EQ (parameter ("lfo1Rate").getValue(), 1.0f);
    EXPECT_EQ (parameter ("lfo1Depth").getValue(), 0.0f);
}

TEST_F (LfoCardTest, PowerToggleDrawsItsSymbolInTheAccentOnlyWhenOn)
{
    using skelda::widgets::ColourRole;
    // The factory gives a 24 x 24 button at the origin that toggles when clicked and has the
    // parent-alpha property set to true.
    auto toggle = ui::primitives::makePowerToggleButton ("Test enable", "");
    EXPECT_EQ (toggle->getBounds(), juce::Rectangle<int> (0, 0, 24, 24));
    EXPECT_TRUE (toggle->getClickingTogglesState());
    EXPECT_TRUE ((bool) toggle->getProperties()[ui::properties::velmoraIgnoresParentAlpha]);

    const auto& theme = skelda::widgets::currentTheme();
    const auto accent = theme.colour (ColourRole::accentPrimary);
    // Collects the colour of every fill recorded in one full paint of the toggle.
    const auto coloursDrawn = [&]
    {
        skelda::widgets::test::RecordingContext context;
        juce::Graphics g (context);
        toggle->paintEntireComponent (g, true);
        std::vector<juce::Colour> colours;
        for (const auto& op : context.fills())
            colours.push_back (op.colour());
        return colours;
    };
    const auto has = [] (const std::vector<juce::Colour>& colours, juce::Colour c)
    { return std::find (colours.begin(), colours.end(), c) != colours.end(); };

    const auto off = coloursDrawn();
    // Off draws no accent at all and uses the primary text colour at 0.78 alpha.
    EXPECT_FALSE (has (off, accent));
    EXPECT_TRUE (has (off, theme.colour (ColourRole::textPrimary).withAlpha (0.78f)));

    toggle->setToggleState (true, juce::dontSendNotification);
    const auto on = coloursDrawn();
    // On draws the accent at full strength and again at 0.16 alpha.
    EXPECT_TRUE (has (on, accent));
    EXPECT_TRUE (has (on, accent.withAlpha (0.16f)));
}

TEST_F (LfoCardTest, LayoutPutsThePreviewOverOneRowOfControls)
{
    // Card margins are 16 px: the toggle's x is 440 - 16 - 24 = 400; the preview spans 16..424
    // (408 wide) from y 48 to 168.
    EXPECT_EQ (card.getPowerToggle().getBounds(), juce::Rectangle<int> (400, 12, 24, 24));
    EXPECT_EQ (card.getPreview().getBounds(), juce::Rectangle<int> (16, 48, 408, 120));
    EXPECT_EQ (card.getTitleComponent().getX(), 16);
    // The header row ends 40 px short of its right end, where the toggle sits.
    EXPECT_EQ (card.getShapeDropdown().getRight(), 384);

    auto* sync = card.getSyncSwitch();
    ASSERT_NE (sync, nullptr);
    // The control row starts at 176, 8 px below the preview, and is 24 high, ending 16 px above
    // the card's bottom edge.
    EXPECT_EQ (sync->getBounds(), juce::Rectangle<int> (16, 176, sync->getPreferredWidth(), 24));
    auto& rate = card.getRateField();
    auto& depth = card.getDepthField();
    auto& phase = card.getPhaseField();
    // RATE starts 16 px after the sync switch; DEPTH and PHASE follow with 4 px gaps, and PHASE
    // ends on the right margin at 424.
    EXPECT_EQ (rate.getX(), 16 + sync->getPreferredWidth() + 16);
    EXPECT_NEAR (depth.getX(), rate.getRight() + 4, 1);
    EXPECT_NEAR (phase.getX(), depth.getRight() + 4, 1);
    EXPECT_EQ (phase.getRight(), 424);
    EXPECT_NEAR (rate.getWidth(), phase.getWidth(), 1);
    for (auto* field : { &rate, &depth, &phase })
        EXPECT_EQ (field->getBounds().getY(), 176);

    // Snapshots, when asked for, of the default off card and of an on card at depth 0.6 with shape
    // 3.
    writeSnapshotIfAsked (card, "lfo-card-off");
    setReal ("lfo1Depth", 0.6f);
    setReal ("lfo1Shape", 3.0f);
    settle();
    writeSnapshotIfAsked (card, "lfo-card-on");
}

TEST_F (LfoCardTest, RateAndDepthShowTheirWholeValuesAtTheSoundPageSize)
{
    // The value's glyphs as the field draws them at its place in the card,
    // and with room to spare.
    const auto valueGlyphs = [] (skelda::widgets::ScrubField& field)
    {
        skelda::widgets::test::RecordingContext context;
        juce::Graphics g (context);
        field.paint (g);
        std::vector<int> glyphs;
        for (const auto& op : context.glyphs())
            if (op.colour() == skelda::widgets::currentTheme().colour (skelda::widgets::ColourRole::indicatorModulation))
                glyphs.push_back (op.glyph);
        return glyphs;
    };
    // Paints the field at its card size, then 300 px wide; identical glyph lists mean no character
    // of the value was dropped or replaced at the card size.
    const auto expectWhole = [&] (skelda::widgets::ScrubField& field)
    {
        const auto placed = field.getBounds();
        const auto atPlace = valueGlyphs (field);
        field.setSize (300, placed.getHeight());
        const auto roomy = valueGlyphs (field);
        field.setBounds (placed);
        EXPECT_FALSE (roomy.empty());
        EXPECT_EQ (atPlace, roomy) << field.getValueText();
    };

    // The defaults, full depth, and full depth with a source's dot on the field.
    SCOPED_TRACE ("defaults");
    expectWhole (card.getRateField());
    expectWhole (card.getDepthField());
    setReal ("lfo1Depth", 1.0f);
    settle();
    expectWhole (card.getDepthField());
    // A source dot takes up room in the field, and the values must still show whole beside it.
    card.getDepthField().setSourceDotProvider ([] { return std::vector<skelda::widgets::SourceDot> { { 2, juce::Colours::red } }; });
    expectWhole (card.getDepthField());
    expectWhole (card.getRateField());
}

TEST (CardSectionsTest, HeaderPiecesAndBodyFollowTheDensityAndFooter)
{
    // Creates components without a fixture, so the GUI side of the framework is set up here.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component title, power;

    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
        int density, footer;
        bool withPower;
        juce::Rectangle<int> content, footerRect, powerRect;
    };
    // Worked numbers: roomy with 16 px margins gives 16, 48, 440 - 32 = 408 wide, 216 - 48 - 16 =
    // 152 high. Compact uses 8 px from the origin 10, 20: the footer is 220 - 8 - 40 = 172, and
    // the body ends 8 px above it, so 164 - 68 = 96 high. Flush has no side margin. Density 7 lays
    // out as compact. A 44 px footer equal to the 44 px body is dropped. The toggle sits 24 px in
    // from the right edge, plus the margin.
    const Case cases[] {
        { "roomy with toggle", { 0, 0, 440, 216 }, 0, 0, true, { 16, 48, 408, 152 }, {}, { 400, 12, 24, 24 } },
        { "compact with footer", { 10, 20, 200, 200 }, 1, 40, false, { 18, 68, 184, 96 }, { 18, 172, 184, 40 }, {} },
        { "flush", { 0, 0, 200, 100 }, 2, 0, true, { 0, 48, 200, 52 }, {}, { 176, 12, 24, 24 } },
        { "unknown density is compact", { 0, 0, 200, 100 }, 7, 0, false, { 8, 48, 184, 44 }, {}, {} },
        { "footer as tall as the body is ignored", { 0, 0, 200, 100 }, 1, 44, false, { 8, 48, 184, 44 }, {}, {} },
        { "empty", { 0, 0, 0, 100 }, 0, 0, true, {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Cleared for every case, so the empty case proves the layout wrote empty bounds rather
        // than keeping the previous case's.
        power.setBounds ({});
        CardSectionsSpec spec;
        spec.title = &title;
        spec.powerToggle = c.withPower ? &power : nullptr;
        spec.footerHeight = c.footer;
        spec.density = c.density;
        const auto sections = layoutCardSections (c.bounds, spec);
        EXPECT_EQ (sections.content, c.content);
        EXPECT_EQ (sections.footer, c.footerRect);
        if (c.withPower)
        {
            EXPECT_EQ (power.getBounds(), c.powerRect);
        }
    }
}

} // namespace
} // namespace velmora::test
