/*
 * Tests the editor's card helpers: typedValueParser, and each control kind's inline text entry
 * checked against the shared typed-text table, detentsFor, the knob factories, and
 * layoutStandardCard through a small StandardCard panel. typeInto drives each control's own edit
 * path, presses Return, and waits on the message loop until the entry closes. realValue and
 * setRealValue read and write a parameter in its own units through the tree's normalisation. Each
 * typed case first sets a known value, so a text that names no value can be shown to leave that
 * value in place.
 */
#include "common/UnitText.h"
#include "kit/BypassablePanel.h"
#include "kit/support/KitFixture.h"
#include "kit/support/RecordingContext.h"
#include "processor/PluginProcessor.h"
#include "support/EditorFixture.h"
#include "support/TypedTextCases.h"
#include "ui/editor/Header.h"
#include "ui/pages/CardHelpers.h"
#include "ui/pages/EffectCards.h"
#include "ui/pages/EnvelopesPanel.h"
#include "ui/pages/MacrosSlideOut.h"
#include "ui/pages/OscCard.h"
#include "ui/pages/SourceCards.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

namespace velmora::test
{
namespace
{
using namespace ui::widgets;
using Detents = std::vector<skelda::widgets::Knob::Detent>;

class CardHelpersTest : public skelda::widgets::test::KitTest
{
protected:
    static void typeInto (juce::Slider& control, const juce::String& text);
};

// Typed entry reads a parameter's text as the host does, in the parameter's
// own units; text without a value gives nothing, so the control stays.
TEST_F (CardHelpersTest, TypedValueParserReadsTextInTheParametersUnits)
{
    VelmoraAudioProcessor processor;
    struct Row
    {
        const char* id;
        const char* typed;
        std::optional<double> expected;
    };
    // The expected values are what the parser returns in the parameter's stored units, which can
    // differ from the typed amount: "1.50 s" gives 1500 for a time in milliseconds, "40 %" gives
    // 0.4, "2 s" gives 500 here, and "long" gives nothing.
    const Row rows[] {
        { "delayTimeMs", "1.50 s", 1500.0 }, { "delayTimeMs", "250 ms", 250.0 }, { "delayTimeMs", "250", 250.0 },
        { "reverbPredelayMs", "0.1 s", 100.0 }, { "limiterReleaseMs", "2 s", 500.0 },
        { "crushRateHz", "2.2 kHz", 2200.0 },  { "delayFeedback", "40 %", 0.4 },  { "delayTimeMs", "long", std::nullopt },
    };
    for (const auto& row : rows)
    {
        const auto parser = typedValueParser (processor.parameters, row.id);
        // ASSERT stops the row on a null parser, because calling it would dereference nothing.
        ASSERT_TRUE (parser != nullptr) << row.id;
        const auto parsed = parser (row.typed);
        // Presence is compared first, so a row that expects no value fails cleanly instead of
        // dereferencing an empty optional.
        ASSERT_EQ (parsed.has_value(), row.expected.has_value()) << row.id << " <- " << row.typed;
        if (parsed.has_value())
        {
            EXPECT_NEAR (*parsed, *row.expected, 1.0e-6) << row.id << " <- " << row.typed;
        }
    }
    // An unknown id gives no parser at all, not one that always returns nothing.
    EXPECT_TRUE (typedValueParser (processor.parameters, "noSuchParameter") == nullptr);
}

// Types into a control's inline editor and presses Return, as a person would.
void CardHelpersTest::typeInto (juce::Slider& control, const juce::String& text)
{
    // An inline chip slider takes committed text directly, with no editor to open, so it returns
    // before the paint-and-open path.
    if (auto* chip = dynamic_cast<skelda::widgets::InlineChipSlider*> (&control))
    {
        chip->commitText (text);
        return;
    }

    skelda::widgets::test::paintOnce (control);
    // entry is a getter and not a pointer, so it can be asked again after Return: once the entry
    // closes it reports null. A slider of any other kind leaves entry empty, and the assert below
    // fails.
    std::function<juce::TextEditor*()> entry;
    if (auto* knob = dynamic_cast<skelda::widgets::Knob*> (&control))
    {
        knob->beginInlineEdit();
        entry = [knob] { return knob->getInlineEditor(); };
    }
    else if (auto* field = dynamic_cast<skelda::widgets::ScrubField*> (&control))
    {
        field->enterEditMode();
        entry = [field] { return field->getInlineEditor(); };
    }
    auto* editor = entry != nullptr ? entry() : nullptr;
    ASSERT_NE (editor, nullptr) << text;
    editor->setText (text);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // pumpUntil runs the message loop until the getter reports no editor. A false result means
    // Return never closed the entry.
    ASSERT_TRUE (pumpUntil ([&entry] { return entry() == nullptr; })) << text << ": Return never closed the entry";
}

float realValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    auto* parameter = tree.getParameter (id);
    // convertFrom0to1 maps the stored 0..1 value back into the parameter's own units. The id must
    // name an existing parameter, since the pointer is used unchecked.
    return parameter->convertFrom0to1 (parameter->getValue());
}

void setRealValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    // Going through setValueNotifyingHost passes the change to anything attached to the parameter,
    // such as a knob's attachment.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A field with its owner's parser reads what the host reads; text that names
// no value leaves the field where it was instead of taking the default.
TEST_F (CardHelpersTest, AFieldWithItsOwnersParserReadsTypedTextAsTheHostDoes)
{
    VelmoraAudioProcessor processor;
    auto& tree = processor.parameters;
    for (const auto& c : kTypedTexts)
    {
        const auto text = juce::String::fromUTF8 (c.text);
        SCOPED_TRACE (juce::String (c.id) + " <- \"" + text + "\"");
        auto* parameter = tree.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        // Each case starts from the same normalised 0.37, and `before` records it in units, so a
        // text with no value must leave exactly this.
        parameter->setValueNotifyingHost (0.37f);
        const auto before = realValue (tree, c.id);

        // A fresh knob is made per case, attached and then given the parser, so no entry state
        // carries from one row to the next.
        skelda::widgets::Knob knob (skelda::widgets::KnobSize::small, false, false);
        knob.attach (tree, c.id);
        knob.setValueParser (typedValueParser (tree, c.id));
        typeInto (knob, text);

        // Rows with a value expect the table's value. The others expect the field to keep
        // `before`, whereas the host would take the default stored in value.
        const auto expected = c.holdsValue ? c.value : before;
        // The tolerance is relative plus a small absolute term, so that rows expecting 0 still
        // have a margin. For example, -120 allows about 0.012.
        EXPECT_NEAR (realValue (tree, c.id), expected, std::abs (expected) * 1.0e-4f + 1.0e-5f);
    }
}

// The editor's level and time controls take the words and bare numbers
// their texts suggest: "OFF" where a level shows it, milliseconds below a
// second (also before a "k"); a fraction leaves a time where it was.
TEST_F (CardHelpersTest, LevelAndTimeControlsOfTheEditorReadTypedTextAsTheHostDoes)
{
    PrivateHome home;
    VelmoraAudioProcessor processor;
    auto& tree = processor.parameters;
    OscCard oscA (processor, 1);
    SubCard sub (processor);
    NoiseCard noise (processor);
    EnvelopesPanel envelopes (tree, processor);
    ui::Header header (processor);
    PerformControls perform (processor);
    DelayCard delay (tree, processor);
    oscA.setSize (440, 216);
    sub.setSize (104, 328);
    noise.setSize (104, 328);
    envelopes.setSize (1336, 328);
    header.setSize (1336, 32);

    struct Row
    {
        const char* what;
        std::function<juce::Slider&()> control;
        const char* id;
        const char* typed;
        std::optional<float> expected; // none: the value stays
    };
    // Finds the delay card's knob labelled "TIME" among its knobs. It throws if there is none, so
    // the row fails instead of typing into some other control.
    const auto delayTime = [&]() -> juce::Slider&
    {
        for (auto& knob : delay.getKnobs())
            if (knob->getLabel() == "TIME")
                return *knob;
        throw std::logic_error ("no delay time knob");
    };
    // Each row reaches its control through a getter, so the lookup runs only when that row is
    // tested. A nullopt expectation means the typed text must leave the value as it was.
    const Row rows[] {
        { "osc A level", [&]() -> juce::Slider& { return oscA.getLevelKnob(); }, "osc1Level", "OFF", -90.0f },
        { "sub level", [&]() -> juce::Slider& { return sub.getLevelKnob(); }, "subLevel", "-inf dB", -120.0f },
        { "noise level", [&]() -> juce::Slider& { return noise.getLevelKnob(); }, "noiseLevel", "off", -90.0f },
        { "master", [&]() -> juce::Slider& { return header.getMasterChip(); }, "outputGain", "OFF", -60.0f },
        { "amp attack", [&]() -> juce::Slider& { return envelopes.getAmpCard().getField (0); }, "ampAttack", "250", 0.25f },
        { "filter release", [&]() -> juce::Slider& { return envelopes.getFilterCard().getField (3); }, "filterRelease",
          "1,5 s", 1.5f },
        { "DCW B decay", [&]() -> juce::Slider& { return envelopes.getDcwCard (1).getField (1); }, "osc2DcwDecay", "40",
          0.04f },
        { "glide", [&]() -> juce::Slider& { return perform.getGlide(); }, "glideTime", "100", 0.1f },
        { "amp attack in k", [&]() -> juce::Slider& { return envelopes.getAmpCard().getField (0); }, "ampAttack", "1k",
          1.0f },
        { "DCW A release in k", [&]() -> juce::Slider& { return envelopes.getDcwCard (0).getField (3); },
          "osc1DcwRelease", "0.5k", 0.5f },
        { "amp decay, a fraction", [&]() -> juce::Slider& { return envelopes.getAmpCard().getField (1); }, "ampDecay",
          "1/4", std::nullopt },
        { "delay time, a fraction", delayTime, "delayTimeMs", "1/4", std::nullopt },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row starts at the midpoint of the parameter's normalised range, converted to units.
        // settle then lets the controls catch up before `before` is read.
        setRealValue (tree, row.id, tree.getParameter (row.id)->getNormalisableRange().convertFrom0to1 (0.5f));
        settle();
        const auto before = realValue (tree, row.id);
        typeInto (row.control(), row.typed);
        // Rows with no expectation compare against the value read just before typing.
        const auto expected = row.expected.value_or (before);
        // The tolerance here is relative only, so the allowed error scales with the expected
        // value.
        EXPECT_NEAR (realValue (tree, row.id), expected, std::abs (expected) * 1.0e-4f);
    }
}

TEST_F (CardHelpersTest, DetentsMatchTheParameterIdExactly)
{
    struct Row
    {
        const char* id;
        double value, capture, strength; // capture 0: none
    };
    // The last four ids differ from real ones only by being empty, by letter case or by a trailing
    // space. They expect no detent, which shows the lookup matches ids exactly.
    const Row rows[] {
        { "outputGain", 0.0, 0.5, 0.82 },     { "limiterCeilingDb", 0.0, 0.5, 0.82 },
        { "subSemitone", 0.0, 0.5, 0.82 },    { "osc2Fine", 0.0, 1.25, 0.82 },
        { "osc2Detune", 0.0, 1.25, 0.82 },    { "osc2PhaseOffset", 0.0, 3.0, 0.78 },
        { "lfo1Phase", 0.0, 3.0, 0.78 },      { "osc2DetuneHz", 0.0, 0.35, 0.82 },
        { "mbdMix", 0.5, 0.04, 0.76 },        { "phaseMix", 0.5, 0.04, 0.76 },
        { "drive", 0, 0, 0 },                 { "delayTimeMs", 0, 0, 0 },
        { "", 0, 0, 0 },                      { "OutputGain", 0, 0, 0 },
        { "mbdmix", 0, 0, 0 },                { "osc2DetuneHz ", 0, 0, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        const auto detents = detentsFor (row.id);
        // A capture of 0 marks rows that must get no detent at all.
        if (row.capture == 0.0)
        {
            EXPECT_TRUE (detents.empty());
            continue;
        }
        // A matching id gets exactly one detent, and its fields are compared exactly, as the table
        // states them.
        ASSERT_EQ (detents.size(), 1u);
        EXPECT_EQ (detents[0].value, row.value);
        EXPECT_EQ (detents[0].captureRange, row.capture);
        EXPECT_EQ (detents[0].strength, row.strength);
    }
}

TEST_F (CardHelpersTest, KnobFactoriesSetCaptionFormatterAndStyle)
{
    // The two true flags show up below as isModulated and as a bipolar paint state. The formatter
    // turns the value 0.6 into "0.60 Hz".
    auto knob = makeKnob ("Rate", [] (double v) { return frequencyText (v); }, skelda::widgets::KnobSize::large, true, true);
    knob->setRange (0.0, 20.0);
    knob->setValue (0.6, juce::dontSendNotification);
    EXPECT_EQ (knob->getLabel(), "Rate");
    EXPECT_EQ (knob->getValueText(), "0.60 Hz");
    EXPECT_TRUE (knob->isModulated());
    const auto state = knob->paintState();
    EXPECT_EQ (state.size, skelda::widgets::KnobSize::large);
    EXPECT_TRUE (state.bipolar);

    // An empty formatter keeps the knob's own value text. The default factory gives a small knob
    // that is neither modulated nor bipolar.
    auto plain = makeDefaultKnob ("Mix", {});
    plain->setRange (0.0, 1.0);
    plain->setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (plain->getValueText(), "0.50") << "no formatter keeps the knob's own";
    EXPECT_FALSE (plain->isModulated());
    EXPECT_EQ (plain->paintState().size, skelda::widgets::KnobSize::small);
    EXPECT_FALSE (plain->paintState().bipolar);
}

// A card with a mode field and four knob slots, laid out the standard way.
class StandardCard : public skelda::widgets::BypassablePanel
{
public:
    // The four knob slots and the mode field are added as visible children. resized lays them out
    // from present and withMode, so those must be set before setBounds.
    StandardCard() : BypassablePanel ("Card")
    {
        for (auto& knob : knobs)
            addAndMakeVisible (knob);
        addAndMakeVisible (mode);
    }

    void resized() override
    {
        // Slots start as null and are filled only for present knobs, so layoutStandardCard sees
        // absent slots as null and leaves those components unplaced.
        std::array<juce::Component*, 4> slots {};
        for (size_t i = 0; i < slots.size(); ++i)
            if (present[i])
                slots[i] = &knobs[i];
        // The mode field is passed only when withMode is set; otherwise null means the card has
        // none.
        layoutStandardCard (*this, withMode ? &mode : nullptr, slots);
    }

    std::array<juce::Component, 4> knobs;
    juce::Component mode;
    std::array<bool, 4> present { true, true, true, true };
    bool withMode = false;
};

TEST_F (CardHelpersTest, StandardCardCentresItsKnobRowAndKeepsGapsOfEmptySlots)
{
    using R = juce::Rectangle<int>;
    struct Row
    {
        const char* what;
        R card;
        bool withMode;
        std::array<bool, 4> present;
        std::array<R, 4> expected; // empty: not placed
        R mode;
    };
    // With four knobs, each is 44 wide with an 8 gap, from x 32 to 232. An empty slot drops its
    // width but keeps a gap, so slot 3 starts 16 past slot 1's right edge (76 to 92). In the
    // narrow card the row runs out, and slots 3 and 4 get zero width at x 116.
    const Row rows[] {
        { "four knobs", { 0, 0, 264, 200 }, false, { true, true, true, true },
          { R { 32, 68, 44, 104 }, R { 84, 68, 44, 104 }, R { 136, 68, 44, 104 }, R { 188, 68, 44, 104 } }, {} },
        { "slot 2 empty keeps its gap", { 0, 0, 264, 200 }, false, { true, false, true, true },
          { R { 32, 68, 44, 104 }, R {}, R { 92, 68, 44, 104 }, R { 144, 68, 44, 104 } }, {} },
        { "with a mode field", { 0, 0, 264, 300 }, true, { true, true, false, false },
          { R { 32, 140, 44, 104 }, R { 84, 140, 44, 104 }, R {}, R {} }, R { 16, 56, 232, 72 } },
        // 160 high: ih 128, header 40, gap 12, 76 left; the row rises by 14.
        { "short card", { 0, 0, 264, 160 }, false, { true, true, true, true },
          { R { 32, 54, 44, 104 }, R { 84, 54, 44, 104 }, R { 136, 54, 44, 104 }, R { 188, 54, 44, 104 } }, {} },
        { "narrow card", { 0, 0, 132, 200 }, false, { true, true, true, true },
          { R { 16, 68, 44, 104 }, R { 68, 68, 44, 104 }, R { 116, 68, 0, 104 }, R { 116, 68, 0, 104 } }, {} },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        StandardCard card;
        card.present = row.present;
        card.withMode = row.withMode;
        card.setBounds (row.card);
        for (size_t i = 0; i < 4; ++i)
            if (row.present[i])
                EXPECT_EQ (card.knobs[i].getBounds(), row.expected[i]) << "slot " << i + 1;
            else
                EXPECT_TRUE (card.knobs[i].getBounds().isEmpty()) << "slot " << i + 1;
        if (row.withMode)
        {
            EXPECT_EQ (card.mode.getBounds(), row.mode);
        }
    }
}

TEST_F (CardHelpersTest, StandardCardWithoutAFirstKnobLeavesTheBodyAlone)
{
    StandardCard card;
    card.present = { false, true, true, true };
    card.withMode = true;
    card.setBounds (0, 0, 264, 300);
    // With no first knob, layoutStandardCard places nothing, neither the mode field nor any of the
    // other knobs.
    EXPECT_TRUE (card.mode.getBounds().isEmpty());
    for (auto& knob : card.knobs)
        EXPECT_TRUE (knob.getBounds().isEmpty());
}

} // namespace
} // namespace velmora::test
