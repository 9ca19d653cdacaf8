/*
 * Tests how the oscillator relation hub on the centre card links the two oscillators and handles
 * the DETUNE knob's unit. The fixture builds a CentrePanel over the fixture's processor and lets
 * its listeners run. Each test then writes parameters with setUnits and waits with settle or
 * pumpUntil before reading values, chip states and knob states back. Relation 0 (split) copies
 * nothing, 1 (linked) copies edits both ways, and 2 (clone) copies all shared parameters and
 * reverts edits made to oscillator 2. The detune knob moves between a cents parameter and a hertz
 * parameter; it converts the value only when the unit is picked from its menu, not on preset,
 * state or undo.
 */
#include "support/RoutingFixture.h"

#include "ui/pages/CentrePanel.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace velmora::test
{
namespace
{
using ui::widgets::CentrePanel;
using ui::widgets::OscRelationHub;

// The suffixes that the clone test expects to match between the two oscillators; each forms an ID
// once "osc1" or "osc2" is put in front of it.
constexpr std::array<const char*, 10> kShared { "Wave",  "DcwDepth",   "DcwAttack", "DcwDecay", "DcwSustain",
                                                "DcwRelease", "Level", "PulseWidth", "Semitone", "Fine" };

class OscRelationHubTest : public RoutingFixture
{
protected:
    // Every test starts in split with the cents unit (detuneMode 0), so the relation and the
    // knob's binding never depend on values left over from an earlier test.
    OscRelationHubTest()
    {
        setUnits ("oscRelation", 0.0f);
        setUnits ("detuneMode", 0.0f);
    }

    // Replaces any earlier panel, so a new hub reads the values set beforehand as its starting
    // state; loops call card.reset() first so that no old hub is still listening while those
    // values are written.
    OscRelationHub& openCard()
    {
        card = std::make_unique<CentrePanel> (processor);
        card->setSize (216, 216);
        settle(); // the listeners' first deliveries
        return card->getHub();
    }

    // Reads the 0–1 value rather than units, so the clone test can compare parameters of different
    // ranges in one loop and exactly.
    float normalised (const juce::String& id) { return processor.parameters.getParameter (id)->getValue(); }



    // Runs the pending work, then flushes the parameter tree into the undo
    // history as the tree's own timer would at its latest.
    void settleAndFlush()
    {
        settle();
        processor.parameters.copyState();
    }

    // Chooses an item of the DETUNE knob's context menu as the menu would.
    void chooseFromDetuneMenu (int itemId)
    {
        // The menu is rebuilt on every call, so it reflects the knob's binding at the moment of
        // the call.
        const auto menu = card->getHub().getDetuneKnob().buildContextMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == itemId)
            {
                // ASSERT in a void helper leaves only the helper; the calling test carries on
                // after a failure.
                ASSERT_TRUE (it.getItem().action != nullptr);
                it.getItem().action();
                return;
            }
        // Reached only when no item carries the id.
        FAIL() << "no menu item " << itemId;
    }

    bool menuItemTicked (int itemId)
    {
        const auto menu = card->getHub().getDetuneKnob().buildContextMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == itemId)
                return it.getItem().isTicked;
        // An item that is missing reads as unticked, so the expectation fails instead of the
        // helper crashing.
        return false;
    }

    std::map<juce::String, float> allValues()
    {
        std::map<juce::String, float> values;
        // Parameters that are not ranged are skipped. The map is keyed by ID, so the split test
        // can compare each parameter on its own before and after the edits.
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    std::unique_ptr<CentrePanel> card;
};

TEST_F (OscRelationHubTest, LinkedCopiesAnEditToTheOtherOscillatorInBothDirections)
{
    openCard();
    setUnits ("oscRelation", 1.0f);
    settle();

    setUnits ("osc2Level", -12.0f);
    // pumpUntil, because the copy reaches the other oscillator only after pending work runs. The
    // tolerance covers the round trip of -12 through the normalised value.
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (units ("osc1Level") + 12.0f) < 0.01f; }));

    setUnits ("osc1Semitone", 7.0f);
    EXPECT_TRUE (pumpUntil ([&] { return units ("osc2Semitone") == 7.0f; }));
    // One more settle lets oscillator 2's own change notification run. Oscillator 1 must stay at 7
    // and the level must stay as it was, so the copy must not echo back.
    settle();
    EXPECT_EQ (units ("osc1Semitone"), 7.0f) << "the copy's own notification copies nothing back";
    EXPECT_NEAR (units ("osc2Level"), -12.0f, 0.01f);
}

TEST_F (OscRelationHubTest, SplitCopiesNothingAndTheOffsetsAreNeverMirrored)
{
    openCard();
    // Different levels, so a copy in either direction would show up as a changed value.
    setUnits ("osc1Level", -3.0f);
    setUnits ("osc2Level", -20.0f);
    settle();

    // Each relation is checked. The offset parameters may change only themselves, and every other
    // parameter must keep its normalised value exactly.
    for (const auto relation : { 0.0f, 1.0f, 2.0f })
    {
        setUnits ("oscRelation", relation);
        settle();
        const auto before = allValues();

        // The values differ per pass, so each write is a real change. For example, relation 2
        // writes 33 cents, 6 Hz, 47 degrees and a drift of 0.4.
        setUnits ("osc2Detune", 33.0f * (relation + 1.0f) / 3.0f);
        setUnits ("osc2DetuneHz", 4.0f + relation);
        setUnits ("osc2PhaseOffset", 45.0f + relation);
        setUnits ("oscDrift", 0.2f + relation * 0.1f);
        // Only in split can osc2Wave be edited alone: linked would copy it and clone would revert
        // it.
        if (relation == 0.0f)
            setUnits ("osc2Wave", 5.0f);
        settle();

        for (const auto& [id, value] : allValues())
        {
            if (id == "osc2Detune" || id == "osc2DetuneHz" || id == "osc2PhaseOffset" || id == "oscDrift"
                || (relation == 0.0f && id == "osc2Wave"))
                continue;
            EXPECT_EQ (value, before.at (id)) << id << " changed in relation " << relation;
        }
    }
}

TEST_F (OscRelationHubTest, CloneCopiesAllTenAtOnceAndRevertsLaterEditsOfOscillatorTwo)
{
    openCard();
    // Oscillator 2 different from oscillator 1 in every shared parameter.
    for (const auto* suffix : kShared)
    {
        auto* one = processor.parameters.getParameter (juce::String ("osc1") + suffix);
        auto* two = processor.parameters.getParameter (juce::String ("osc2") + suffix);
        one->setValueNotifyingHost (0.3f);
        // Oscillator 1 at 0.3 and oscillator 2 at 0.9 (normalised), so every one of the shared
        // parameters has to be copied for the checks to pass.
        two->setValueNotifyingHost (0.9f);
    }
    settle();

    // A single begin and balanced ends show that switching to clone writes osc2Wave inside one
    // gesture.
    skelda::widgets::test::GestureCounter waveGestures (*processor.parameters.getParameter ("osc2Wave"));
    setUnits ("oscRelation", 2.0f);
    settle();
    for (const auto* suffix : kShared)
        EXPECT_EQ (normalised (juce::String ("osc2") + suffix), normalised (juce::String ("osc1") + suffix)) << suffix;
    EXPECT_EQ (waveGestures.begins, 1);
    EXPECT_TRUE (waveGestures.balanced());

    const auto wave = units ("osc1Wave");
    setUnits ("osc2Wave", wave + 3.0f);
    // Clone undoes an edit to oscillator 2 after pending work runs, and oscillator 1 keeps its
    // value.
    EXPECT_TRUE (pumpUntil ([&] { return units ("osc2Wave") == wave; })) << "oscillator 2's edit is undone";
    EXPECT_EQ (units ("osc1Wave"), wave);

    // Edits to oscillator 1 still flow to oscillator 2 while cloning.
    setUnits ("osc1Fine", 17.0f);
    EXPECT_TRUE (pumpUntil ([&] { return units ("osc2Fine") == 17.0f; }));
}

TEST_F (OscRelationHubTest, ChipsAndOffsetKnobsFollowTheRelationFromAnywhere)
{
    auto& hub = openCard();
    struct Row
    {
        float relation;
        bool offsetsEnabled;
        float alpha;
    };
    // The rows run 2, 1, 0, starting from the fixture's 0, so every row is a change. Clone
    // disables the three offset knobs and dims them to 0.35; the other relations enable them at
    // full alpha.
    for (const auto& row : { Row { 2.0f, false, 0.35f }, Row { 1.0f, true, 1.0f }, Row { 0.0f, true, 1.0f } })
    {
        setUnits ("oscRelation", row.relation); // as host automation would
        settle();
        for (int chip = 0; chip < 3; ++chip)
            EXPECT_EQ (hub.getChip (chip).isSelected(), chip == (int) row.relation) << row.relation;
        for (auto* knob : { &hub.getDetuneKnob(), &hub.getDriftKnob(), &hub.getPhaseKnob() })
        {
            EXPECT_EQ (knob->isEnabled(), row.offsetsEnabled) << knob->getLabel();
            EXPECT_NEAR (knob->getAlpha(), row.alpha, 0.005f) << knob->getLabel(); // alpha is kept in 8 bits
        }
    }

    skelda::widgets::test::GestureCounter gestures (*processor.parameters.getParameter ("oscRelation"));
    // A chip click sets the relation inside one gesture, and the chip shows as selected after
    // settling.
    hub.getChip (1).triggerClick();
    settle();
    EXPECT_EQ ((int) units ("oscRelation"), 1);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_TRUE (hub.getChip (1).isSelected());
}

TEST_F (OscRelationHubTest, ChoosingTheUnitFromTheMenuCarriesTheDetuneOver)
{
    struct Row
    {
        float startMode;  // 0 cents, 1 hertz
        float startValue; // in the start unit
        int chosenItem;
        const char* convertedId;
        float expected;
    };
    // The expected figures agree with hertz = 440 × (2^(cents/1200) − 1) and its inverse: 12 cents
    // gives 440 × 0.006956 ≈ 3.0604 Hz. Going back, 20 Hz gives 1200 × log2(460/440) ≈ 76.96
    // cents.
    const Row rows[] {
        { 0.0f, 100.0f, OscRelationHub::hertzMenuId, "osc2DetuneHz", 20.0f }, // 26.16 Hz, held at the limit
        { 0.0f, 12.0f, OscRelationHub::hertzMenuId, "osc2DetuneHz", 3.0604f },
        { 0.0f, -50.0f, OscRelationHub::hertzMenuId, "osc2DetuneHz", -12.5259f },
        { 1.0f, 20.0f, OscRelationHub::centsMenuId, "osc2Detune", 76.9564f },
        { 1.0f, -3.5f, OscRelationHub::centsMenuId, "osc2Detune", -13.8262f },
    };
    for (const auto& row : rows)
    {
        card.reset();
        setUnits ("detuneMode", row.startMode);
        // The unit that is not shown starts at 0, so any value read from it afterwards came from
        // the conversion.
        setUnits ("osc2Detune", row.startMode == 0.0f ? row.startValue : 0.0f);
        setUnits ("osc2DetuneHz", row.startMode == 1.0f ? row.startValue : 0.0f);
        auto& hub = openCard();
        // ASSERT stops this row before the menu if the hub bound to the wrong parameter when it
        // opened.
        ASSERT_EQ (hub.getDetuneBinding(), row.startMode == 0.0f ? "osc2Detune" : "osc2DetuneHz");
        EXPECT_TRUE (menuItemTicked (row.startMode == 0.0f ? OscRelationHub::centsMenuId : OscRelationHub::hertzMenuId));

        // The converted value is written to the parameter of the new unit inside one gesture.
        skelda::widgets::test::GestureCounter gestures (*processor.parameters.getParameter (row.convertedId));
        chooseFromDetuneMenu (row.chosenItem);
        settle();
        EXPECT_NEAR (units (row.convertedId), row.expected, 0.01f) << row.startValue;
        EXPECT_EQ (hub.getDetuneBinding(), row.convertedId);
        // The hertz item sets detuneMode to 1 and the cents item sets it to 0.
        EXPECT_EQ ((int) units ("detuneMode"), row.chosenItem == OscRelationHub::hertzMenuId ? 1 : 0);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_TRUE (gestures.balanced());
        EXPECT_TRUE (menuItemTicked (row.chosenItem));
    }
}

// The fixture's mode already shows cents, so choosing cents again must leave both detune values as
// they are.
TEST_F (OscRelationHubTest, ChoosingTheUnitAlreadyShownChangesNothing)
{
    setUnits ("osc2Detune", 40.0f);
    setUnits ("osc2DetuneHz", 1.0f);
    openCard();
    chooseFromDetuneMenu (OscRelationHub::centsMenuId);
    settle();
    EXPECT_NEAR (units ("osc2Detune"), 40.0f, 1e-3f);
    EXPECT_NEAR (units ("osc2DetuneHz"), 1.0f, 1e-3f);
}

TEST_F (OscRelationHubTest, OpeningTheCardConvertsNothingWhateverTheUnit)
{
    // Opening the hub in either unit only picks the binding; the 55 cents and -4 Hz both survive
    // untouched.
    for (const auto mode : { 0.0f, 1.0f })
    {
        card.reset();
        setUnits ("detuneMode", mode);
        setUnits ("osc2Detune", 55.0f);
        setUnits ("osc2DetuneHz", -4.0f);
        auto& hub = openCard();
        settle();
        EXPECT_NEAR (units ("osc2Detune"), 55.0f, 1e-3f);
        EXPECT_NEAR (units ("osc2DetuneHz"), -4.0f, 1e-3f);
        EXPECT_EQ (hub.getDetuneBinding(), mode == 0.0f ? "osc2Detune" : "osc2DetuneHz");
    }
}

// A unit change that comes with its own detune value (a preset, a saved
// state, automation, undo) only moves the knob to the other parameter.
TEST_F (OscRelationHubTest, AUnitChangeFromAPresetOrAStateOnlyRebindsTheKnob)
{
    // A separate processor builds a state and a preset that hold hertz mode, 3 Hz and -20 cents.
    VelmoraAudioProcessor source;
    auto set = [&source] (const char* id, float value)
    {
        auto* parameter = source.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    set ("detuneMode", 1.0f);
    set ("osc2DetuneHz", 3.0f);
    set ("osc2Detune", -20.0f);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    const auto preset = source.createPresetXml();
    ASSERT_NE (preset, nullptr);

    using Load = std::function<void()>;
    const std::pair<const char*, Load> loads[] {
        { "state", [&] { processor.setStateInformation (state.getData(), (int) state.getSize()); } },
        { "preset", [&] { processor.loadPresetXml (*preset, false); } },
    };
    for (const auto& [name, load] : loads)
    {
        card.reset();
        setUnits ("detuneMode", 0.0f);
        // If the hub treated the loaded mode change like a menu choice, it would convert a cents
        // value and overwrite the loaded 3 Hz.
        setUnits ("osc2Detune", 50.0f);
        auto& hub = openCard();

        load();
        settle();
        EXPECT_NEAR (units ("osc2DetuneHz"), 3.0f, 1e-3f) << name;
        EXPECT_NEAR (units ("osc2Detune"), -20.0f, 1e-3f) << name;
        EXPECT_EQ (hub.getDetuneBinding(), "osc2DetuneHz") << name;
        EXPECT_EQ (hub.getDetuneKnob().getValueText(), "+3.00 Hz") << name;
    }
}

TEST_F (OscRelationHubTest, UndoingAUnitChangeKeepsTheDetuneOfTheOldUnit)
{
    setUnits ("osc2Detune", 12.0f);
    setUnits ("osc2DetuneHz", 0.0f);
    auto& hub = openCard();
    // Flushing before clearHistory records the opening state, so the unit change is the only
    // undoable step.
    settleAndFlush();
    auto& history = processor.getUndoRecorder();
    history.clearHistory();

    chooseFromDetuneMenu (OscRelationHub::hertzMenuId);
    settleAndFlush();
    // 12 cents converts to about 3.06 Hz.
    ASSERT_NEAR (units ("osc2DetuneHz"), 3.06f, 0.01f);
    ASSERT_TRUE (history.canUndo());

    // Undo restores detuneMode 0 and osc2DetuneHz 0 together. The hub must rebind without
    // converting 0 Hz back, which would wipe the 12 cents.
    history.undo();
    settle();
    EXPECT_EQ ((int) units ("detuneMode"), 0);
    EXPECT_NEAR (units ("osc2DetuneHz"), 0.0f, 1e-3f);
    EXPECT_NEAR (units ("osc2Detune"), 12.0f, 1e-3f) << "no conversion back from the restored hertz value";
    EXPECT_EQ (hub.getDetuneBinding(), "osc2Detune");
}

TEST_F (OscRelationHubTest, KnobsReadTheirValuesInTheirUnits)
{
    struct Row
    {
        juce::String text, expected;
    };
    const auto degree = juce::String::fromUTF8 ("\xc2\xb0");
    // Cents round to whole numbers (-0.6 shows as -1). Hertz keep two decimals and degrees are
    // whole. Positive values carry a plus sign and zero carries none.
    const Row rows[] {
        { OscRelationHub::formatCents (12.0), "+12 ct" },   { OscRelationHub::formatCents (-7.0), "-7 ct" },
        { OscRelationHub::formatCents (0.4), "0 ct" },      { OscRelationHub::formatCents (-0.6), "-1 ct" },
        { OscRelationHub::formatHertz (3.5), "+3.50 Hz" },  { OscRelationHub::formatHertz (-2.0), "-2.00 Hz" },
        { OscRelationHub::formatHertz (0.0), "0.00 Hz" },   { OscRelationHub::formatDegrees (45.0), "+45" + degree },
        { OscRelationHub::formatDegrees (-90.0), "-90" + degree }, { OscRelationHub::formatDegrees (0.0), "0" + degree },
    };
    for (const auto& row : rows)
        EXPECT_EQ (row.text, row.expected);

    setUnits ("osc2Detune", 12.0f);
    setUnits ("oscDrift", 0.35f);
    setUnits ("osc2PhaseOffset", -90.0f);
    auto& hub = openCard();
    EXPECT_EQ (hub.getDetuneKnob().getValueText(), "+12 ct");
    // A drift of 0.35 shows as a percentage.
    EXPECT_EQ (hub.getDriftKnob().getValueText(), "35%");
    EXPECT_EQ (hub.getPhaseKnob().getValueText(), "-90" + degree);
    for (auto* knob : { &hub.getDetuneKnob(), &hub.getDriftKnob(), &hub.getPhaseKnob() })
        EXPECT_TRUE (knob->getDetents().empty()) << knob->getLabel();
}

TEST_F (OscRelationHubTest, OnlyDriftAndPhaseTakeModulation)
{
    auto& hub = openCard();
    // A drag described as coming from "lfo1".
    const juce::DragAndDropTarget::SourceDetails lfo { "lfo1", nullptr, {} };
    EXPECT_FALSE (hub.getDetuneKnob().isInterestedInDragSource (lfo));
    EXPECT_TRUE (hub.getDriftKnob().isInterestedInDragSource (lfo));
    EXPECT_TRUE (hub.getPhaseKnob().isInterestedInDragSource (lfo));
}

TEST_F (OscRelationHubTest, LayoutOfTheCentreCard)
{
    auto& hub = openCard();
    EXPECT_EQ (hub.getBounds(), juce::Rectangle<int> (0, 0, 216, 216));
    // After 8 px margins, 200 px are split over three chips as 66 + 66 + 68; the last chip takes
    // the remainder.
    EXPECT_EQ (hub.getChip (0).getBounds(), juce::Rectangle<int> (8, 8, 66, 24));
    EXPECT_EQ (hub.getChip (1).getBounds(), juce::Rectangle<int> (74, 8, 66, 24));
    EXPECT_EQ (hub.getChip (2).getBounds(), juce::Rectangle<int> (140, 8, 68, 24));
    EXPECT_EQ (hub.getDetuneKnob().getBounds(), juce::Rectangle<int> (56, 40, 104, 82));
    EXPECT_EQ (hub.getSeparatorY(), 68);
    EXPECT_EQ (hub.getDriftKnob().getBounds(), juce::Rectangle<int> (34, 130, 44, 78));
    EXPECT_EQ (hub.getPhaseKnob().getBounds(), juce::Rectangle<int> (138, 130, 44, 78));

    // At zero height everything collapses: the separator sits at 0 and every child is empty.
    card->setSize (216, 0);
    EXPECT_EQ (hub.getSeparatorY(), 0);
    for (auto* child : hub.getChildren())
        EXPECT_TRUE (child->getBounds().isEmpty());
}

} // namespace
} // namespace velmora::test
