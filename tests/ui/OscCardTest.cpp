/*
 * Tests for the oscillator card. They check how the power button remembers and restores the level,
 * and the opacities and enabled states under power off and clone lock. They also cover the shape
 * knob's rebinding by wave, the one-step undoable copy from the other oscillator, value texts,
 * captions and tooltips, the layout geometry, and the veil painted over a powered-off card. Writes
 * made after a card exists go through write or press, which wait on a probe listener created after
 * the card. Because the shared poll delivers in creation order, the card has handled the change
 * before the test checks it.
 */
#include "support/RoutingFixture.h"

#include "kit/AsyncListeners.h"
#include "kit/support/PixelProbes.h"
#include "processor/ModDestinationTable.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/Palette.h"
#include "ui/pages/OscCard.h"

#include <memory>

namespace velmora::test
{
namespace
{
using ui::widgets::OscCard;

// Opacities are stored in eight bits.
constexpr float kAlphaRounding = 0.5f / 255.0f + 1e-6f;

// The prefix that the fine field's value text puts before a negative cent count, built from UTF-8
// bytes.
juce::String minus() { return juce::String::fromUTF8 ("\xe2\x88\x92"); }

class OscCardTest : public RoutingFixture
{
protected:
    // Oscillator 1 is card A and 2 is card B. The 440 by 216 size is the one the layout test
    // measures, and the card registers its controls in the fixture's context, which
    // registeredDestination reads.
    std::unique_ptr<OscCard> makeCard (int oscillator)
    {
        auto card = std::make_unique<OscCard> (processor, oscillator);
        card->setSize (440, 216);
        return card;
    }

    // Runs the action, then turns the message loop until the parameter's
    // change has reached every listener made before this call: the shared
    // poll delivers to listeners in the order they were made.
    void afterChangeOf (const juce::String& id, const std::function<void()>& action)
    {
        bool delivered = false;
        // Created after any card in the test, so it comes later in delivery order than the card's
        // own listeners.
        skelda::widgets::AsyncParamListener probe (processor.parameters, juce::StringArray { id },
                                                   [&delivered] { delivered = true; });
        action();
        // On a timeout this fails with the parameter id; being an ASSERT in a helper, it returns
        // only from this helper, and the test goes on.
        ASSERT_TRUE (pumpUntil ([&] { return delivered; })) << id;
    }

    // Sets a parameter the way automation or a typed value would.
    void write (const juce::String& id, float value)
    {
        afterChangeOf (id, [&] { setUnits (id, value); });
    }

    void press (OscCard& card)
    {
        // The power button acts by writing the oscillator's Level parameter, so waiting on that
        // parameter covers the card's reaction too.
        afterChangeOf ("osc" + juce::String (card.getOscillator()) + "Level",
                       [&] { card.getPowerButton().triggerClick(); });
    }

    // Searches knobTargets only, so a scrub field, or a control never registered, gives -1; fields
    // are listed in scrubTargets.
    int registeredDestination (juce::Component& control)
    {
        for (const auto& entry : context.knobTargets)
            if (entry.control.get() == &control)
                return entry.destination;
        return -1;
    }
};

TEST_F (OscCardTest, ThePowerButtonBringsBackTheRememberedLevel)
{
    struct Step
    {
        enum Kind { write, press } kind;
        float level;      // written, for a write
        float expectedDb; // the level afterwards
        bool off;         // badge "OFF" and button dark
    };
    struct Case
    {
        const char* what;
        float levelAtCreation;
        bool offAtCreation;
        std::vector<Step> steps;
    };
    // -90 dB is the floor and means off. Traced: a card created off comes back at 0 dB; a level
    // present at creation is not remembered (case three returns to 0, not -6); while off, the
    // first level written above the floor is kept (-20, not the later -10); and a press remembers
    // the level at that moment (-3, then -40).
    const Case cases[] {
        { "off and on again", -12.0f, false,
          { { Step::press, 0, -90.0f, true }, { Step::press, 0, -12.0f, false } } },
        { "off when created: back at 0 dB", -90.0f, true, { { Step::press, 0, 0.0f, false } } },
        { "on when created, then the knob to the floor", -6.0f, false,
          { { Step::write, -90.0f, -90.0f, true }, { Step::press, 0, 0.0f, false } } },
        { "switched on elsewhere: the first level above the floor", -90.0f, true,
          { { Step::write, -20.0f, -20.0f, false },
            { Step::write, -10.0f, -10.0f, false },
            { Step::write, -90.0f, -90.0f, true },
            { Step::press, 0, -20.0f, false } } },
        { "a press remembers the level of its moment", 0.0f, false,
          { { Step::write, -3.0f, -3.0f, false },
            { Step::press, 0, -90.0f, true },
            { Step::press, 0, -3.0f, false },
            { Step::write, -40.0f, -40.0f, false },
            { Step::press, 0, -90.0f, true },
            { Step::press, 0, -40.0f, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Parameter values carry over from the previous case, so each case sets its starting level
        // before building its fresh card.
        setUnits ("osc1Level", c.levelAtCreation);
        auto card = makeCard (1);
        EXPECT_EQ (card->isPowerOff(), c.offAtCreation);
        EXPECT_EQ (card->getPowerButton().getToggleState(), ! c.offAtCreation);

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& step = c.steps[i];
            SCOPED_TRACE ("step " + juce::String ((int) i + 1));
            if (step.kind == Step::press)
                press (*card);
            else
                write ("osc1Level", step.level);

            EXPECT_NEAR (units ("osc1Level"), step.expectedDb, 1e-3f);
            EXPECT_EQ (card->isPowerOff(), step.off);
            EXPECT_EQ (card->getTitle().getActionText(), step.off ? "OFF" : "");
            EXPECT_EQ (card->getPowerButton().getToggleState(), ! step.off);
            // An off card is given the utility tier and an on card the primary tier.
            EXPECT_EQ (card->getProperties()[ui::properties::velmoraHierarchyTier].toString(),
                       step.off ? "utility" : "primary");
        }
    }
}

TEST_F (OscCardTest, PowerStateSetsTheChildrensOpacities)
{
    setUnits ("osc1Wave", 1.0f); // square: the PW field shows
    setUnits ("osc1Level", -6.0f);
    auto card = makeCard (1);

    // Turns the card off from -6 dB.
    press (*card);
    // The DCW view dims far more (0.14) than the other children (0.9), while the power button
    // stays fully opaque.
    EXPECT_NEAR (card->getDcwView().getAlpha(), 0.14f, kAlphaRounding);
    EXPECT_NEAR (card->getWaveStrip().getAlpha(), 0.9f, kAlphaRounding);
    EXPECT_NEAR (card->getShapeKnob().getAlpha(), 0.9f, kAlphaRounding);
    EXPECT_NEAR (card->getPulseWidthField().getAlpha(), 0.9f, kAlphaRounding);
    EXPECT_NEAR (card->getTitle().getAlpha(), 0.9f, kAlphaRounding);
    EXPECT_NEAR (card->getPowerButton().getAlpha(), 1.0f, kAlphaRounding);

    press (*card);
    EXPECT_NEAR (card->getDcwView().getAlpha(), 1.0f, kAlphaRounding);
    EXPECT_NEAR (card->getWaveStrip().getAlpha(), 1.0f, kAlphaRounding);
    EXPECT_NEAR (card->getShapeKnob().getAlpha(), 1.0f, kAlphaRounding);
    EXPECT_NEAR (card->getTitle().getAlpha(), 1.0f, kAlphaRounding);
    EXPECT_NEAR (card->getPulseWidthField().getAlpha(), 0.9f, kAlphaRounding) << "kept until the wave is applied again";

    // Applied with the oscillator off, the wave gives the field its own off alpha.
    press (*card);
    // Wave 2 is applied while off, so the field takes the off alpha of 0.9.
    write ("osc1Wave", 2.0f);
    EXPECT_NEAR (card->getPulseWidthField().getAlpha(), 0.9f, kAlphaRounding);
    // Wave 9 while off, then power on, then wave 1 applied while on: only now does the field
    // return to 1.0.
    write ("osc1Wave", 9.0f);
    press (*card);
    write ("osc1Wave", 1.0f);
    EXPECT_NEAR (card->getPulseWidthField().getAlpha(), 1.0f, kAlphaRounding);
}

TEST_F (OscCardTest, ShapeFollowsTheWaveWithItsBindingTooltipAndRoute)
{
    setUnits ("osc2DcwDepth", 0.25f);
    setUnits ("osc2PulseWidth", 0.8f);
    setUnits ("osc2Wave", 0.0f);
    auto card = makeCard (2);

    struct Row
    {
        int wave;
        const char* binding;
        bool pulseWidthShown;
    };
    // Wave 8 binds the knob to pulse width and hides the field; waves 1, 2 and 9 show the field
    // with the knob on DCW depth; waves 0 and 5 hide the field and keep DCW depth. The rows switch
    // back and forth to check rebinding both ways.
    const Row rows[] {
        { 8, "osc2PulseWidth", false }, { 1, "osc2DcwDepth", true },  { 8, "osc2PulseWidth", false },
        { 2, "osc2DcwDepth", true },    { 9, "osc2DcwDepth", true },  { 0, "osc2DcwDepth", false },
        { 5, "osc2DcwDepth", false },   { 8, "osc2PulseWidth", false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.wave);
        write ("osc2Wave", (float) row.wave);
        const auto pwm = row.wave == 8;
        auto& knob = card->getShapeKnob();

        EXPECT_EQ (card->getShapeBinding(), row.binding);
        // 0.8 is the pulse width and 0.25 the DCW depth set above, so the knob reloads its value
        // from whichever parameter it is now bound to.
        EXPECT_NEAR (knob.getValue(), pwm ? 0.8 : 0.25, 1e-5) << "the knob shows the bound parameter";
        // The knob's modulation destination is registered anew for the bound parameter.
        EXPECT_EQ (registeredDestination (knob), modDestinationForParamId (row.binding));
        EXPECT_TRUE (knob.getTooltip().startsWith (
            pwm ? "PWM duty cycle. Appears as 'osc2 pw' when selected as a modulation destination"
                : "Phase distortion amount. Appears as 'osc2 dcw' when selected as a modulation destination"))
            << knob.getTooltip();
        EXPECT_EQ (card->getPulseWidthField().isVisible(), row.pulseWidthShown);
        EXPECT_EQ (card->getPulseWidthField().isEnabled(), row.pulseWidthShown);
        // A hidden field is also given empty bounds.
        EXPECT_EQ (card->getPulseWidthField().getBounds().isEmpty(), ! row.pulseWidthShown);
        EXPECT_TRUE (card->getWaveStrip().getCell (row.wave).getToggleState());
    }

    // A knob turn after rebinding writes the bound parameter only.
    auto& knob = card->getShapeKnob();
    // A synchronous notification, so the parameter is written before the checks below.
    knob.setValue (0.6, juce::sendNotificationSync);
    EXPECT_NEAR (units ("osc2PulseWidth"), 0.6f, 1e-5f);
    EXPECT_NEAR (units ("osc2DcwDepth"), 0.25f, 1e-5f);
}

TEST_F (OscCardTest, CopyingTheOtherOscillatorIsOneUndoStep)
{
    const char* suffixes[] { "Wave",       "DcwDepth", "DcwAttack",  "DcwDecay", "DcwSustain",
                             "DcwRelease", "Level",    "PulseWidth", "Semitone", "Fine" };
    // Each parameter gets a source value that differs from its own value, so a parameter the copy
    // missed would show.
    const float sourceValues[] { 5.0f, 0.7f, 0.12f, 0.8f, 0.4f, 2.5f, -9.0f, 0.3f, 7.0f, -12.0f };
    const float ownValues[] { 1.0f, 0.1f, 0.005f, 0.05f, 0.9f, 0.04f, -3.0f, 0.6f, -5.0f, 20.0f };
    for (size_t i = 0; i < std::size (suffixes); ++i)
    {
        setUnits (juce::String ("osc2") + suffixes[i], sourceValues[i]);
        setUnits (juce::String ("osc1") + suffixes[i], ownValues[i]);
    }
    auto card = makeCard (1);
    auto& history = processor.getUndoRecorder();
    // Starts from an empty history, so the undo count below is exact.
    history.clearHistory();

    // An edit just before the copy stays a step of its own.
    editUnits ("filterCutoff", 900.0f);
    card->copyFromOtherOscillator();

    for (size_t i = 0; i < std::size (suffixes); ++i)
        EXPECT_NEAR (units (juce::String ("osc1") + suffixes[i]), sourceValues[i], 1e-3f) << suffixes[i];
    // The description names the source oscillator first and the destination second.
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Copy OSC B to OSC A");

    // A later edit is a step of its own.
    editUnits ("osc1Semitone", 3.0f);
    // The first undo reverts only the later semitone edit, back to the copied 7.
    ASSERT_TRUE (history.undo());
    EXPECT_NEAR (units ("osc1Semitone"), 7.0f, 1e-3f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "Copy OSC B to OSC A");

    // The second undo reverts the whole copy in one step.
    ASSERT_TRUE (history.undo());
    for (size_t i = 0; i < std::size (suffixes); ++i)
        EXPECT_NEAR (units (juce::String ("osc1") + suffixes[i]), ownValues[i], 1e-3f) << suffixes[i];
    EXPECT_NEAR (units ("filterCutoff"), 900.0f, 1.0f) << "the earlier edit is not part of the copy";
    for (size_t i = 0; i < std::size (suffixes); ++i)
        EXPECT_NEAR (units (juce::String ("osc2") + suffixes[i]), sourceValues[i], 1e-3f) << "source untouched";

    // The third undo removes the cutoff edit, and then nothing is left: three steps in all.
    ASSERT_TRUE (history.undo());
    EXPECT_FALSE (history.canUndo());
    EXPECT_NE (units ("filterCutoff"), 900.0f);
}

TEST_F (OscCardTest, CloneModeLocksOscillatorBButNotItsPitch)
{
    setUnits ("oscRelation", 0.0f);
    setUnits ("osc1Wave", 1.0f);
    setUnits ("osc2Wave", 1.0f);
    setUnits ("osc1Level", 0.0f);
    setUnits ("osc2Level", 0.0f);
    auto a = makeCard (1);
    auto b = makeCard (2);

    // A relation value of 2 locks card B.
    write ("oscRelation", 2.0f);
    EXPECT_TRUE (b->isCloneLocked());
    EXPECT_EQ (b->getProperties()[ui::properties::velmoraHierarchyTier].toString(), "utility");
    EXPECT_FALSE (b->getCopyButton().isVisible());
    EXPECT_FALSE (b->getCopyButton().isEnabled());
    EXPECT_NEAR (b->getCopyButton().getAlpha(), 0.0f, kAlphaRounding);
    // The DCW view dims to 0.55, while each control in the list below dims to 0.3 and is disabled.
    EXPECT_NEAR (b->getDcwView().getAlpha(), 0.55f, kAlphaRounding);
    // getSyncToggle returns a pointer, since only card B has one.
    for (auto* control : { (juce::Component*) &b->getPulseWidthField(), (juce::Component*) &b->getShapeKnob(),
                           (juce::Component*) &b->getLevelKnob(), (juce::Component*) &b->getWaveStrip(),
                           (juce::Component*) b->getSyncToggle(), (juce::Component*) &b->getPowerButton() })
    {
        SCOPED_TRACE (control->getTitle());
        EXPECT_NEAR (control->getAlpha(), 0.3f, kAlphaRounding);
        EXPECT_FALSE (control->isEnabled());
    }

    // The locked power button writes nothing: B's level is the hub's.
    b->getPowerButton().triggerClick();
    settle();
    // The raw value stays at 0, so the click had no effect on the level.
    EXPECT_FLOAT_EQ (*processor.parameters.getRawParameterValue ("osc2Level"), 0.0f);
    // Pitch stays editable under the lock, at full opacity.
    for (auto* pitch : { &b->getSemitoneField(), &b->getFineField() })
    {
        EXPECT_TRUE (pitch->isEnabled());
        EXPECT_NEAR (pitch->getAlpha(), 1.0f, kAlphaRounding);
    }

    // A's card keeps its look.
    EXPECT_FALSE (a->isCloneLocked());
    EXPECT_EQ (a->getProperties()[ui::properties::velmoraHierarchyTier].toString(), "primary");
    EXPECT_TRUE (a->getCopyButton().isVisible());
    EXPECT_TRUE (a->getShapeKnob().isEnabled());
    EXPECT_NEAR (a->getShapeKnob().getAlpha(), 1.0f, kAlphaRounding);
    EXPECT_TRUE (a->getPulseWidthField().isEnabled());

    // While locked the power state is not shown; leaving the lock shows it.
    write ("osc2Level", -90.0f);
    write ("osc2Wave", 8.0f);
    EXPECT_EQ (b->getTitle().getActionText(), "");
    EXPECT_FALSE (b->getPulseWidthField().isEnabled()) << "the wave does not unlock the field";
    EXPECT_EQ (b->getShapeBinding(), "osc2PulseWidth") << "the binding still follows the wave";

    // Relation 1 lifts the lock, and the off state written above is shown at once: the badge and
    // the utility tier.
    write ("oscRelation", 1.0f);
    EXPECT_FALSE (b->isCloneLocked());
    EXPECT_EQ (b->getTitle().getActionText(), "OFF");
    EXPECT_EQ (b->getProperties()[ui::properties::velmoraHierarchyTier].toString(), "utility");
    EXPECT_TRUE (b->getCopyButton().isVisible());
    EXPECT_TRUE (b->getShapeKnob().isEnabled());
    EXPECT_TRUE (b->getWaveStrip().isEnabled());
    EXPECT_TRUE (b->getPowerButton().isEnabled());
    EXPECT_NEAR (b->getPowerButton().getAlpha(), 1.0f, kAlphaRounding);
    // Both cards report the new relation.
    EXPECT_EQ (b->getRelationMode(), 1);
    EXPECT_EQ (a->getRelationMode(), 1);
}

TEST_F (OscCardTest, ValueTextsOfTheControls)
{
    setUnits ("osc1Wave", 0.0f);
    auto card = makeCard (1);
    struct Row
    {
        const char* id;
        float value;
        juce::String expected;
        std::function<juce::String (OscCard&)> text;
    };
    const auto level = [] (OscCard& c) { return c.getLevelKnob().getValueText(); };
    const auto semitone = [] (OscCard& c) { return c.getSemitoneField().getValueText(); };
    const auto fine = [] (OscCard& c) { return c.getFineField().getValueText(); };
    const auto width = [] (OscCard& c) { return c.getPulseWidthField().getValueText(); };
    const auto shape = [] (OscCard& c) { return c.getShapeKnob().getValueText(); };

    // Level texts show one decimal below 10 dB in size after rounding, and whole dB otherwise:
    // -9.96 rounds to -10.0 and shows "-10 dB", while -9.94 shows "-9.9 dB"; the floor shows OFF.
    // Semitones get a + sign above zero, the fine field prefixes negatives with minus(), and
    // widths and shape are whole percentages.
    const Row rows[] {
        { "osc1Level", -6.0f, "-6.0 dB", level },
        { "osc1Level", -12.0f, "-12 dB", level },
        { "osc1Level", -90.0f, "OFF", level },
        { "osc1Level", 3.0f, "3.0 dB", level },
        { "osc1Level", 0.0f, "0.0 dB", level },
        { "osc1Level", -23.4567f, "-23 dB", level },
        { "osc1Level", -9.96f, "-10 dB", level },
        { "osc1Level", -9.94f, "-9.9 dB", level },
        { "osc1Level", 5.55f, "5.6 dB", level },
        { "osc1Semitone", 7.0f, "+7 st", semitone },
        { "osc1Semitone", 0.0f, "0 st", semitone },
        { "osc1Semitone", -12.0f, "-12 st", semitone },
        { "osc1Fine", -12.0f, minus() + "12 ct", fine },
        { "osc1Fine", 0.0f, "0 ct", fine },
        { "osc1PulseWidth", 0.12f, "12%", width },
        { "osc1PulseWidth", 0.5f, "50%", width },
        { "osc1DcwDepth", 0.35f, "35%", shape },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + " " + juce::String (row.value));
        // No wait for delivery here; the text is read right after the write.
        setUnits (row.id, row.value);
        EXPECT_EQ (row.text (*card), row.expected);
    }
}

TEST_F (OscCardTest, TextsAndTooltipsNameTheOscillator)
{
    auto a = makeCard (1);
    auto b = makeCard (2);

    EXPECT_EQ (a->getTitle().getTitleText(), "Oscillator A");
    // Qualified because OscCard's own getTitle returns the header widget; this one is the
    // component's accessible title.
    EXPECT_EQ (a->juce::Component::getTitle(), "Oscillator A panel");
    EXPECT_EQ (b->juce::Component::getTitle(), "Oscillator B panel");
    EXPECT_EQ (a->getCopyButton().getButtonText(), "Copy from B");
    EXPECT_EQ (b->getCopyButton().getButtonText(), "Copy from A");
    EXPECT_EQ (a->getCopyButton().getTooltip(),
               "Copy all settings from OSC B to OSC A (wave, shape, envelope, pitch and level). Undoable.");
    EXPECT_EQ (a->getPowerButton().getTitle(), "Oscillator A enable");
    EXPECT_EQ (b->getPowerButton().getHelpText(), "Toggle OSC B. When off its level is at -inf dB.");
    EXPECT_TRUE ((bool) b->getPowerButton().getProperties()[ui::properties::velmoraIgnoresParentAlpha]);
    EXPECT_TRUE (a->getLevelKnob().getTooltip().startsWith ("Oscillator A mix level"));
    // Only oscillator B has a sync toggle.
    EXPECT_EQ (a->getSyncToggle(), nullptr);
    ASSERT_NE (b->getSyncToggle(), nullptr);
    EXPECT_EQ (b->getSyncToggle()->getTooltip(),
               juce::String::fromUTF8 ("Hard-sync OSC B to OSC A \xe2\x80\x94 B's phase resets on every A cycle."));

    // Wired for modulation: SHAPE, PW and LVL; the pitch fields are not destinations.
    EXPECT_EQ (registeredDestination (a->getLevelKnob()), modDestinationForParamId ("osc1Level"));
    bool pulseWidthRegistered = false;
    // Scrub fields are registered in scrubTargets, apart from knobs.
    for (const auto& entry : context.scrubTargets)
    {
        EXPECT_NE (entry.control.get(), &a->getSemitoneField());
        EXPECT_NE (entry.control.get(), &a->getFineField());
        pulseWidthRegistered = pulseWidthRegistered || (entry.control.get() == &a->getPulseWidthField()
                                                        && entry.destination == modDestinationForParamId ("osc1PulseWidth"));
    }
    EXPECT_TRUE (pulseWidthRegistered);
}

TEST_F (OscCardTest, LayoutOfTheDesignSizeCard)
{
    setUnits ("osc2Wave", 1.0f);
    setUnits ("osc2Level", 0.0f);
    auto b = makeCard (2);

    // 16-pixel margins with 8-pixel gaps. Across: 16 + 296 + 8 = 320, then 320 + 104 = 424,
    // leaving 16 to the 440 edge. Down: header 8 to 32, DCW 40 to 132, wave strip 140 to 176,
    // bottom row 184 to 208, leaving 8 to 216.
    const auto areas = OscCard::layoutAreas ({ 0, 0, 440, 216 });
    EXPECT_EQ (areas.header, juce::Rectangle<int> (16, 8, 408, 24));
    EXPECT_EQ (areas.dcw, juce::Rectangle<int> (16, 40, 296, 92));
    EXPECT_EQ (areas.waveStrip, juce::Rectangle<int> (16, 140, 296, 36));
    EXPECT_EQ (areas.bottomRow, juce::Rectangle<int> (16, 184, 296, 24));
    EXPECT_EQ (areas.shape, juce::Rectangle<int> (320, 40, 104, 86));
    EXPECT_EQ (areas.level, juce::Rectangle<int> (320, 134, 104, 74));

    // The header fills from the right, with 8-pixel gaps: power at 424 - 24 = 400, copy ending at
    // 392, sync ending at 288, and the title ending by 224.
    EXPECT_EQ (b->getPowerButton().getBounds(), juce::Rectangle<int> (400, 8, 24, 24));
    EXPECT_EQ (b->getCopyButton().getBounds(), juce::Rectangle<int> (296, 8, 96, 24));
    EXPECT_EQ (b->getSyncToggle()->getBounds(), juce::Rectangle<int> (232, 8, 56, 24));
    EXPECT_EQ (b->getTitle().getX(), 16);
    EXPECT_GT (b->getTitle().getWidth(), 0);
    EXPECT_LE (b->getTitle().getRight(), 224);
    EXPECT_EQ (b->getDcwView().getBounds(), areas.dcw);
    EXPECT_EQ (b->getWaveStrip().getBounds(), areas.waveStrip);
    EXPECT_EQ (b->getShapeKnob().getBounds(), juce::Rectangle<int> (320, 40, 104, 86));
    // The 44-pixel level knob is centred in its area: 320 + (104 - 44) / 2 = 350.
    EXPECT_EQ (b->getLevelKnob().getBounds(), juce::Rectangle<int> (350, 134, 44, 74));
    // SEMI and FINE are wide enough to show "+12 st" and "-50 ct" beside their captions.
    EXPECT_EQ (b->getSemitoneField().getBounds(), juce::Rectangle<int> (16, 184, 88, 24));
    // Fields sit 4 pixels apart: 16 + 88 + 4 = 108, 108 + 88 + 4 = 200, and the width field ends
    // at 296, the row's right edge.
    EXPECT_EQ (b->getFineField().getBounds(), juce::Rectangle<int> (108, 184, 88, 24));
    EXPECT_EQ (b->getPulseWidthField().getBounds(), juce::Rectangle<int> (200, 184, 96, 24));
    EXPECT_EQ (b->getSemitoneField().getValueText(), "0 st");

    // Off, the title makes room for its badge; locked, the copy button leaves the header.
    const auto onWidth = b->getTitle().getWidth();
    press (*b);
    EXPECT_GT (b->getTitle().getWidth(), onWidth);
    write ("oscRelation", 2.0f);
    // With the copy button gone, sync moves right to 400 - 8 - 56 = 336.
    EXPECT_EQ (b->getSyncToggle()->getBounds(), juce::Rectangle<int> (336, 8, 56, 24));

    // An empty rectangle, one too narrow (32) and one too short (16) all give empty areas.
    for (auto empty : { juce::Rectangle<int>(), juce::Rectangle<int> (0, 0, 32, 200), juce::Rectangle<int> (0, 0, 300, 16) })
    {
        const auto none = OscCard::layoutAreas (empty);
        EXPECT_TRUE (none.header.isEmpty() && none.dcw.isEmpty() && none.bottomRow.isEmpty() && none.shape.isEmpty())
            << empty.toString();
    }
}

TEST_F (OscCardTest, TheOffVeilCoversTheBodyOutToTheFrameInBothAppearances)
{
    // Written before any card is made, so each card is created off.
    write ("osc2Level", -90.0f);

    const auto render = [] (OscCard& card)
    {
        juce::Image image (juce::Image::ARGB, card.getWidth(), card.getHeight(), true);
        juce::Graphics g (image);
        // The true argument makes the render ignore the card's own alpha, so the card's own
        // drawing is compared.
        card.paintEntireComponent (g, true);
        return image;
    };

    // Places in the body where no control paints: the margins inside the
    // frame, the space behind the knobs, the gap under the header.
    std::vector<juce::Point<int>> body;
    // Points near the left and right edges of the frame, down the card's height.
    for (const int y : { 50, 100, 150, 200 })
        for (const int x : { 2, 4, 6, 433, 435, 437 })
            body.push_back ({ x, y });
    // Points in the strip below the bottom row, across the width.
    for (const int x : { 4, 60, 200, 300, 420, 435 })
        for (const int y : { 209, 211, 213 })
            body.push_back ({ x, y });
    for (const auto p : { juce::Point<int> { 330, 60 }, { 330, 180 }, { 412, 200 }, { 200, 38 } })
        body.push_back (p);
    // Header points: the veil must not reach them, so they must stay unchanged.
    const std::vector<juce::Point<int>> header { { 250, 12 }, { 250, 28 }, { 4, 20 } };

    auto& palette = ui::Palette::live();
    for (const bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        // Each appearance is applied before its card is built.
        ui::applyBuiltInTheme ("dark", dark);
        auto card = makeCard (2);
        ASSERT_TRUE (card->isPowerOff());

        // The veil's colour made unmistakable: every pixel the veil covers changes.
        const auto plain = render (*card);
        const auto ground = palette[ui::PaletteToken::bgGround];
        // The second render has bgGround replaced by magenta; a pixel the veil covers then differs
        // from the first render, because the veil is drawn from that colour.
        palette.setBaseColour (ui::PaletteToken::bgGround, juce::Colours::magenta);
        const auto marked = render (*card);
        palette.setBaseColour (ui::PaletteToken::bgGround, ground);

        using skelda::widgets::test::pixelAt;
        for (const auto p : body)
            EXPECT_FALSE (skelda::widgets::test::coloursNear (pixelAt (plain, p.x, p.y), pixelAt (marked, p.x, p.y)))
                << "undimmed at " << p.toString();
        for (const auto p : header)
            EXPECT_EQ (pixelAt (plain, p.x, p.y), pixelAt (marked, p.x, p.y)) << "the header stays clear at " << p.toString();
    }
    // As the other tests expect it: the startup colours.
    ui::applyBuiltInTheme ("dark", true);
    // The widget kit's theme is also reset to its default, besides the palette's built-in theme.
    skelda::widgets::currentTheme().replaceWith (skelda::widgets::makeDefaultTheme());
}

} // namespace
} // namespace velmora::test
