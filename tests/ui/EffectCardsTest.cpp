/*
 * Builds all seven effect cards on one processor with every ranged parameter at its default. It
 * then checks their layout at given sizes, their mode dropdowns, knob texts and text round trips,
 * detents, drop targets, bypass dimming and enable chips. Cards are looked up by kind and knobs by
 * caption, and a failed lookup throws logic_error, so the test fails instead of using a bad
 * reference. Parameter changes reach a card through the message loop, so tests settle or use
 * pumpUntil before reading it.
 */
#include "support/RoutingFixture.h"

#include "kit/support/RecordingContext.h"

#include "processor/ModDestinationTable.h"
#include "ui/pages/EffectCards.h"

#include <memory>
#include <vector>

namespace velmora::test
{
namespace
{
using namespace ui::widgets;

// Every card of the Effects page, built on a processor whose effect
// parameters sit at their defaults.
class EffectCardsTest : public RoutingFixture
{
protected:
    EffectCardsTest()
    {
        // Resets every parameter to its default, so the default-text rows see defaults whatever
        // state construction left.
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());

        auto& tree = processor.parameters;
        cards.push_back (std::make_unique<MultibandDriveCard> (tree, processor));
        cards.push_back (std::make_unique<ModFxCard> (tree, processor));
        cards.push_back (std::make_unique<PostEqCard> (tree, processor));
        cards.push_back (std::make_unique<DelayCard> (tree, processor));
        cards.push_back (std::make_unique<ReverbCard> (tree, processor));
        cards.push_back (std::make_unique<BitCrushCard> (tree, processor));
        cards.push_back (std::make_unique<LimiterCard> (tree, processor));
    }

    // Returns the first card of the kind.
    EffectCard& card (EffectKind kind)
    {
        for (auto& c : cards)
            if (c->getKind() == kind)
                return *c;
        throw std::logic_error ("no such card");
    }

    // Returns the first knob of the card whose label equals the caption.
    skelda::widgets::Knob& knob (EffectKind kind, const juce::String& caption)
    {
        for (auto& k : card (kind).getKnobs())
            if (k->getLabel() == caption)
                return *k;
        throw std::logic_error ("no such knob");
    }

    std::vector<std::unique_ptr<EffectCard>> cards;
};

using K = EffectKind;

TEST_F (EffectCardsTest, EachCardLaysItsKnobsOutInOneCentredRowOfBoxes)
{
    // Knob boxes are 44 x 104 and 52 apart, and each row is centred. Six knobs span 6 * 44 + 5 * 8
    // = 304, so on a width of 400 the row starts at (400 - 304) / 2 = 48.
    struct Row
    {
        EffectKind kind;
        int width, height;
        int top;
        std::vector<int> lefts;
    };
    // Tall enough: the rows under a mode band start 140 down, the others 56.
    // Short: the row moves up by half of what the 104-pixel box misses.
    const Row rows[] {
        { K::multibandDrive, 400, 264, 140, { 48, 100, 152, 204, 256, 308 } },
        { K::modFx, 400, 264, 140, { 100, 152, 204, 256 } },
        { K::postEq, 400, 264, 56, { 126, 178, 230 } },
        { K::delay, 400, 264, 140, { 100, 152, 204, 256 } },
        { K::reverb, 400, 264, 56, { 74, 126, 178, 230, 282 } },
        { K::bitCrush, 400, 264, 140, { 100, 152, 204, 256 } },
        { K::limiter, 400, 264, 140, { 152, 204 } },
        { K::delay, 400, 200, 110, { 100, 152, 204, 256 } },
        { K::limiter, 400, 200, 110, { 152, 204 } },
        { K::multibandDrive, 400, 200, 110, { 48, 100, 152, 204, 256, 308 } },
        { K::postEq, 400, 120, 28, { 126, 178, 230 } },
        { K::reverb, 200, 264, 56, { 16, 68, 120 } },
    };
    // With 16 kept at the bottom, a card 200 high leaves only 44 under 140, which is 60 short. The
    // row therefore moves up 30, to 110. A Post EQ card 120 high is 56 short under 56, so its row
    // starts at 28.
    for (const auto& row : rows)
    {
        auto& c = card (row.kind);
        SCOPED_TRACE (c.getTitle().getTitleText() + " " + juce::String (row.width) + "x" + juce::String (row.height));
        c.setSize (row.width, row.height);
        for (size_t i = 0; i < row.lefts.size(); ++i)
            EXPECT_EQ (c.getKnobs()[i]->getBounds(), juce::Rectangle<int> (row.lefts[i], row.top, 44, 104)) << i;
    }

    // A row narrower than its knobs gives the later ones what is left, never more.
    const auto& reverb = card (K::reverb).getKnobs();
    // At width 200 the fourth knob starts at 16 + 3 * 52 = 172, and only 200 - 16 - 172 = 12
    // remains for it.
    EXPECT_EQ (reverb[3]->getBounds(), juce::Rectangle<int> (172, 56, 12, 104));
    EXPECT_EQ (reverb[4]->getWidth(), 0);
}

TEST_F (EffectCardsTest, ModeFieldsFillTheBandOrShareItsRow)
{
    card (K::delay).setSize (400, 264);
    // A single mode field spans the band between the 16-pixel insets.
    EXPECT_EQ (card (K::delay).getModeFields()[0]->getBounds(), juce::Rectangle<int> (16, 56, 368, 72));

    auto& multiband = card (K::multibandDrive);
    multiband.setSize (400, 264);
    const auto& fields = multiband.getModeFields();
    ASSERT_EQ (fields.size(), 3u);
    // The three fields start at 48 like the knob row, are 104 wide and sit 8 apart.
    EXPECT_EQ (fields[0]->getBounds(), juce::Rectangle<int> (48, 56, 104, 72));
    EXPECT_EQ (fields[1]->getBounds(), juce::Rectangle<int> (160, 56, 104, 72));
    EXPECT_EQ (fields[2]->getBounds(), juce::Rectangle<int> (272, 56, 80, 72)) << "HIGH MODE is 24 narrower";
}

TEST_F (EffectCardsTest, ModeFieldsOfferTheParametersChoices)
{
    struct Row
    {
        EffectKind kind;
        size_t index;
        const char* label;
        const char* tooltip;
        juce::StringArray items;
    };
    const juce::StringArray bandModes { "FOLLOW", "SOFT", "DIODE", "FOLD" };
    const Row rows[] {
        { K::multibandDrive, 0, "LOW MODE", "Low drive mode", bandModes },
        { K::multibandDrive, 1, "MID MODE", "Mid drive mode", bandModes },
        { K::multibandDrive, 2, "HIGH MODE", "High drive mode", bandModes },
        { K::modFx, 0, "MODE", "Modulation effect type: chorus, flanger, or phaser", { "CHORUS", "FLANGER", "PHASER" } },
        { K::delay, 0, "MODE", "Delay routing: stereo or ping-pong", { "STEREO", "PING-PONG" } },
        { K::bitCrush, 0, "DITHER", "Dither shape", { "OFF", "TPDF" } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.label);
        auto& c = card (row.kind);
        EXPECT_EQ (c.getModeFields()[row.index]->getLabel(), row.label);
        auto& combo = c.getModeDropdowns()[row.index]->getComboBox();
        EXPECT_EQ (combo.getTooltip(), row.tooltip);
        juce::StringArray items;
        for (int i = 0; i < combo.getNumItems(); ++i)
            items.add (combo.getItemText (i));
        EXPECT_EQ (items, row.items);
    }
    // Cards with no mode band have no mode fields.
    for (auto kind : { K::postEq, K::reverb, K::limiter })
        EXPECT_TRUE (card (kind).getModeFields().empty());
}

TEST_F (EffectCardsTest, KnobsShowTheirDefaultsInTheirOwnUnits)
{
    struct Row
    {
        EffectKind kind;
        const char* caption;
        const char* text;
    };
    const Row rows[] {
        { K::multibandDrive, "LOW", "0.0 dB" },  { K::multibandDrive, "MID", "0.0 dB" },
        { K::multibandDrive, "HIGH", "0.0 dB" }, { K::multibandDrive, "X-LOW", "200 Hz" },
        { K::multibandDrive, "X-HI", "2.2 kHz" }, { K::multibandDrive, "MIX", "100%" },
        { K::modFx, "RATE", "0.60 Hz" },         { K::modFx, "DEPTH", "50%" },
        { K::modFx, "FDBK", "0%" },              { K::modFx, "MIX", "50%" },
        { K::postEq, "TILT", "0.0 dB" },         { K::postEq, "NOTCH", "800 Hz" },
        { K::postEq, "DEPTH", "0%" },            { K::delay, "TIME", "250 ms" },
        { K::delay, "FDBK", "40%" },             { K::delay, "TONE", "6.0 kHz" },
        { K::delay, "MIX", "30%" },              { K::reverb, "PRE", "10 ms" },
        { K::reverb, "BW", "70%" },              { K::reverb, "DECAY", "60%" },
        { K::reverb, "DAMP", "40%" },            { K::reverb, "MIX", "25%" },
        { K::bitCrush, "BITS", "12 bits" },      { K::bitCrush, "JITT", "0%" },
        { K::bitCrush, "MIX", "50%" },
        { K::limiter, "CEIL", "-0.3 dB" },       { K::limiter, "REL", "80 ms" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (knob (row.kind, row.caption).getValueText(), row.text) << row.caption;

    // Each unit switches at its own boundary.
    struct Step
    {
        EffectKind kind;
        const char* caption;
        const char* parameterId;
        float units;
        const char* text;
    };
    // Hz turns to kHz with one decimal above 999. ms shows one decimal at 5 and none at 999, and
    // becomes seconds with two decimals at 1500. Bits round 7.4 to 7, and 12 dB shows no decimal
    // while 0 dB shows one.
    const Step steps[] {
        { K::bitCrush, "RATE", "crushRateHz", 990.0f, "990 Hz" },
        { K::bitCrush, "RATE", "crushRateHz", 1500.0f, "1.5 kHz" },
        { K::multibandDrive, "X-LOW", "mbdLowCross", 60.0f, "60.0 Hz" },
        { K::delay, "TIME", "delayTimeMs", 5.0f, "5.0 ms" },
        { K::delay, "TIME", "delayTimeMs", 999.0f, "999 ms" },
        { K::delay, "TIME", "delayTimeMs", 1500.0f, "1.50 s" },
        { K::bitCrush, "BITS", "crushBits", 7.4f, "7 bits" },
        { K::multibandDrive, "LOW", "mbdLowAmount", 12.0f, "12 dB" },
    };
    for (const auto& step : steps)
    {
        // The card reads the new value only once messages have run.
        setUnits (step.parameterId, step.units);
        settle();
        EXPECT_EQ (knob (step.kind, step.caption).getValueText(), step.text) << step.parameterId << " " << step.units;
    }
}

// A knob shows what the host shows for its parameter, and its own text typed
// back (the read-out opened for editing and committed as it stands) leaves
// the value where it was.
TEST_F (EffectCardsTest, EveryKnobShowsTheHostsTextAndReadsItBack)
{
    // Each knob is checked at three positions along its range.
    for (const auto& units : { 0.2f, 0.55f, 0.97f })
    {
        for (auto& c : cards)
        {
            for (auto& k : c->getKnobs())
            {
                // proportionOfLengthToValue maps the position through the knob's skew, so every
                // knob is tested at the same relative points.
                k->setValue (k->proportionOfLengthToValue (units), juce::sendNotificationSync);
                const auto before = k->getValue();
                const auto text = k->getValueText();
                EXPECT_EQ (text, k->getTextFromValue (before)) << k->getLabel();

                // The knob is given a size and painted once before editing begins.
                k->setBounds (0, 0, 44, 104);
                skelda::widgets::test::paintOnce (*k);
                k->beginInlineEdit();
                auto* editor = k->getInlineEditor();
                ASSERT_NE (editor, nullptr) << k->getLabel();
                EXPECT_EQ (editor->getText(), text);
                // Return commits the text exactly as shown.
                editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                // The inline editor closes on a later message, so the test waits for it.
                ASSERT_TRUE (pumpUntil ([&] { return k->getInlineEditor() == nullptr; })) << k->getLabel();
                EXPECT_EQ (k->getValueText(), text) << k->getLabel() << " read back from \"" << text << '"';
            }
        }
    }
}

TEST_F (EffectCardsTest, MixKnobsSnapToTheMiddleAndTiltAndCeilingToZero)
{
    for (auto& c : cards)
        for (auto& k : c->getKnobs())
        {
            SCOPED_TRACE (c->getTitle().getTitleText() + " " + k->getLabel());
            const auto& detents = k->getDetents();
            if (k->getLabel() == "MIX")
            {
                ASSERT_EQ (detents.size(), 1u);
                EXPECT_EQ (detents[0].value, 0.5);
            }
            else if (k->getLabel() == "TILT" || k->getLabel() == "CEIL")
            {
                ASSERT_EQ (detents.size(), 1u);
                EXPECT_EQ (detents[0].value, 0.0);
            }
            else
            {
                EXPECT_TRUE (detents.empty());
            }
        }
}

// Only six knobs accept a dragged source, and each of them registers one knob target with a
// positive destination.
TEST_F (EffectCardsTest, OnlyTheVoiceEffectsModulatableKnobsAcceptSources)
{
    const juce::DragAndDropTarget::SourceDetails lfo { "lfo1", nullptr, {} };
    const juce::StringArray wired { "mbdLowAmount", "mbdMidAmount", "mbdHighAmount",
                                    "modFxRate",    "modFxDepth",   "postEqNotchHz" };
    int registered = 0;
    for (auto& c : cards)
        for (size_t i = 0; i < c->getKnobs().size(); ++i)
        {
            const auto id = c->knobParameterId (i);
            SCOPED_TRACE (id);
            EXPECT_EQ (c->getKnobs()[i]->isInterestedInDragSource (lfo), wired.contains (id));
            registered += wired.contains (id) ? 1 : 0;
        }
    ASSERT_EQ ((int) context.knobTargets.size(), registered);
    for (const auto& target : context.knobTargets)
        EXPECT_GT (target.destination, 0);

    // Dropping onto MID finds or fills a slot whose first target is the mbd mid destination.
    knob (K::multibandDrive, "MID").itemDropped (lfo);
    const int mid = modDestinationForParamId ("mbdMidAmount");
    const int slot = ui::matrix::findSlotForDestination (processor, mid);
    ASSERT_GT (slot, 0);
    auto* dest = dynamic_cast<juce::AudioParameterChoice*> (
        processor.parameters.getParameter (ui::matrix::targetDestParamId (slot, 1)));
    ASSERT_NE (dest, nullptr);
    EXPECT_EQ (dest->getCurrentChoiceName(), "mbd mid");
    cards.clear(); // before the loop turns: the assignment menu cannot open off-screen
}

// Switching an effect off sets its title's action text to "BYPASS" and dims its knobs and mode
// fields to bypassedAlpha. Switching it on clears the text and restores full alpha.
TEST_F (EffectCardsTest, SwitchingAnEffectOffBadgesItsTitleAndDimsItsControls)
{
    auto& limiter = card (K::limiter);
    auto& delay = card (K::delay);
    // Takes a normalised value: 0 is off and 1 is on.
    auto set = [this] (const char* id, float value) {
        processor.parameters.getParameter (id)->setValueNotifyingHost (value);
    };
    ASSERT_TRUE (limiter.isSectionEnabled());

    set ("limiterEnable", 0.0f);
    set ("delayEnable", 0.0f);
    // The card sees the switch only after messages run.
    ASSERT_TRUE (pumpUntil ([&] { return ! limiter.isSectionEnabled(); }));
    EXPECT_EQ (limiter.getTitle().getActionText(), "BYPASS");
    constexpr auto bypassed = skelda::widgets::BypassablePanel::bypassedAlpha;
    for (auto& k : limiter.getKnobs())
        EXPECT_NEAR (k->getAlpha(), bypassed, 0.005f);
    EXPECT_NEAR (delay.getModeFields()[0]->getAlpha(), bypassed, 0.005f) << "mode fields dim too";

    set ("limiterEnable", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return limiter.isSectionEnabled(); }));
    EXPECT_EQ (limiter.getTitle().getActionText(), "");
    for (auto& k : limiter.getKnobs())
        EXPECT_FLOAT_EQ (k->getAlpha(), 1.0f);
}

// Each card's title text and enable chip match its effect, and each chip is bound to that effect's
// own enable parameter.
TEST_F (EffectCardsTest, TheEnableChipsBindTheirEffectsSwitch)
{
    struct Row
    {
        EffectKind kind;
        const char* title;
        const char* parameter;
    };
    const Row rows[] {
        { K::multibandDrive, "MULTIBAND DRIVE", "mbdEnable" }, { K::modFx, "MOD FX", "modFxEnable" },
        { K::postEq, "POST EQ", "postEqEnable" },              { K::delay, "DELAY", "delayEnable" },
        { K::reverb, "REVERB", "reverbEnable" },               { K::bitCrush, "BIT CRUSH", "crushEnable" },
        { K::limiter, "LIMITER", "limiterEnable" },
    };
    for (const auto& row : rows)
    {
        auto& c = card (row.kind);
        EXPECT_EQ (c.getTitle().getTitleText(), row.title);
        ASSERT_NE (c.getEnableChip(), nullptr);
        EXPECT_EQ (c.getEnableChip()->getParameter(), processor.parameters.getParameter (row.parameter)) << row.title;
    }
}

} // namespace
} // namespace velmora::test
