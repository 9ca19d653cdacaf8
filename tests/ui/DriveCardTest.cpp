/*
 * Checks driveTransfer's three curves numerically, then checks a DriveCard built on the routing
 * fixture's processor: layout, the enable chip tied to driveMix, knob texts, detents and
 * modulation targets, thumbnail dragging and typed entry. A last test puts a DriveThumbnail on a
 * tree without its parameters. The fixture's mouse helper calls a thumbnail handler directly with
 * a hand-built MouseEvent whose press position is the down field, so down must be set before any
 * drag is measured. openCard rebuilds the card and settles before returning.
 */
#include "support/RoutingFixture.h"

#include "ui/pages/DriveCard.h"

#include <cmath>
#include <memory>

namespace velmora::test
{
namespace
{
using ui::widgets::DriveCard;
using ui::widgets::driveTransfer;

TEST (DriveTransferTest, TheThreeCurvesAtKeyInputs)
{
    // Soft mode is divided by tanh of the gain, so input 1 always maps to 1. At gain 3, input 0.5
    // gives tanh(1.5) / tanh(3).
    const auto tanh3 = std::tanh (3.0);
    struct Row
    {
        int mode;
        double input, gain, expected;
    };
    const Row rows[] {
        { 0, 0.5, 1.0, 0.5 },   // soft at unity gain is the identity
        { 0, -1.0, 1.0, -1.0 },
        { 0, 1.0, 3.0, 1.0 },   // soft always reaches full scale at the edge
        { 0, 0.5, 3.0, std::tanh (1.5) / tanh3 },
        { 0, -0.5, 3.0, -std::tanh (1.5) / tanh3 },
        { 2, 1.0, 1.0, 0.7 * std::sin (1.0) }, // fold at unity gain is 0.7 sin v
        { 2, -0.5, 1.0, 0.7 * std::sin (-0.5) },
        { 2, 0.5, 2.0, 0.7 * std::sin (3.5) }, // six times the extra gain in frequency
        { 1, 0.0, 1.0, -0.0072238595 }, // the diode pair rests below zero
        { 1, 0.0, 4.0, -0.0018059649 },
        { 1, 0.5, 1.0, 0.3564052221 },
        { 1, 1.0, 1.0, 0.8063999968 },
        { 1, 1.0, 4.0, 0.8765999991 },
        { 7, 0.3, 9.0, 0.3 },   // an unknown mode passes the input
        { -1, -0.8, 2.0, -0.8 },
    };
    for (const auto& row : rows)
        EXPECT_NEAR (driveTransfer (row.mode, row.input, row.gain), row.expected, 1e-8)
            << row.mode << " " << row.input << " " << row.gain;

    // The diode pair is lopsided: its reverse branch is 0.7 of the forward
    // one, so small signals come out pulled below zero, unlike soft and fold.
    for (const auto gain : { 1.0, 4.0 })
    {
        // For an odd curve the outputs at +0.02 and -0.02 cancel. The diode sum stays below -0.002
        // at both gains.
        EXPECT_LT (driveTransfer (1, 0.02, gain) + driveTransfer (1, -0.02, gain), -0.002) << gain;
        EXPECT_NEAR (driveTransfer (0, 0.02, gain) + driveTransfer (0, -0.02, gain), 0.0, 1e-12) << gain;
        EXPECT_NEAR (driveTransfer (2, 0.02, gain) + driveTransfer (2, -0.02, gain), 0.0, 1e-12) << gain;
    }
}

class DriveCardTest : public RoutingFixture
{
protected:
    // Each call replaces any previous card. Settling first lets pending asynchronous updates land
    // before the test reads the card. The default size is the one the layout test expects.
    DriveCard& openCard (int width = 328, int height = 216)
    {
        card = std::make_unique<DriveCard> (processor.parameters, processor);
        card->setSize (width, height);
        settle();
        return *card;
    }

    ui::widgets::DriveThumbnail& thumbnail() { return card->getThumbnail(); }

    // The event's press position is always the down field, not at, so drags are measured from
    // where down was last set.
    void mouse (void (juce::Component::*handler) (const juce::MouseEvent&), juce::Point<float> at, int clicks = 1)
    {
        juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &thumbnail(), &thumbnail(), juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(),
                            clicks, false);
        (thumbnail().*handler) (e);
    }

    // Sends down, up, then a two-click double click at one point, in the order a real double click
    // arrives.
    void doubleClick()
    {
        down = { 80.0f, 16.0f };
        mouse (&juce::Component::mouseDown, down);
        mouse (&juce::Component::mouseUp, down);
        mouse (&juce::Component::mouseDoubleClick, down, 2);
    }

    juce::Point<float> down;
    std::unique_ptr<DriveCard> card;
};

TEST_F (DriveCardTest, LayoutOfTheSoundPageCard)
{
    auto& drive = openCard();
    // The thumbnail is inset 16 px on each side of the 328 px card, giving 296. The knobs are 60
    // px wide and spaced 92 px apart.
    EXPECT_EQ (drive.getThumbnail().getBounds(), juce::Rectangle<int> (16, 48, 296, 32));
    EXPECT_EQ (drive.getAmountKnob().getBounds(), juce::Rectangle<int> (42, 96, 60, 104));
    EXPECT_EQ (drive.getFeedbackKnob().getBounds(), juce::Rectangle<int> (134, 96, 60, 104));
    EXPECT_EQ (drive.getMixKnob().getBounds(), juce::Rectangle<int> (226, 96, 60, 104));
    EXPECT_EQ (drive.getModeDropdown().getRight(), 328 - 16 - drive.headerRightInset());

    // A short card keeps the knob row and gives the thumbnail what is left.
    drive.setSize (328, 150);
    EXPECT_EQ (drive.getAmountKnob().getBounds(), juce::Rectangle<int> (42, 48, 60, 86));
    EXPECT_TRUE (drive.getThumbnail().getBounds().isEmpty());
}

TEST_F (DriveCardTest, TheEnableChipIsTheMixAboveHalf)
{
    struct Row
    {
        float mix;
        bool on;
    };
    auto& drive = openCard();
    // The rows end on 0.8, so the chip clicks below start from an enabled section.
    for (const auto& row : { Row { 0.49f, false }, Row { 0.5f, true }, Row { 0.0f, false }, Row { 0.8f, true } })
    {
        setUnits ("driveMix", row.mix);
        // State reaches the card asynchronously, so this polls. ASSERT stops the loop if the state
        // never matches.
        ASSERT_TRUE (pumpUntil ([&] { return drive.isSectionEnabled() == row.on; })) << row.mix;
        // A disabled section dims both the knobs and the thumbnail to the panel's bypass alpha.
        const auto alpha = row.on ? 1.0f : skelda::widgets::BypassablePanel::bypassedAlpha;
        EXPECT_NEAR (drive.getAmountKnob().getAlpha(), alpha, 0.005f) << row.mix;
        EXPECT_NEAR (drive.getThumbnail().getAlpha(), alpha, 0.005f) << row.mix;
    }

    // From on (0.8) the chip writes 0, then from off it writes full mix.
    skelda::widgets::test::GestureCounter gestures (*processor.parameters.getParameter ("driveMix"));
    drive.getEnableChip()->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return units ("driveMix") == 0.0f && ! drive.isSectionEnabled(); }));
    drive.getEnableChip()->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return units ("driveMix") == 1.0f && drive.isSectionEnabled(); }));
    // Each click writes in its own gesture, so two begins are expected.
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_TRUE (gestures.balanced());
}

TEST_F (DriveCardTest, KnobsDetentsTextsAndModulation)
{
    setUnits ("drive", 12.0f);
    setUnits ("feedbackAmount", 0.35f);
    setUnits ("driveMix", 0.5f);
    auto& drive = openCard();
    // Each knob shows what the host shows for its parameter: feedback is a fraction.
    for (auto [knob, text] : { std::pair { &drive.getAmountKnob(), "12 dB" },
                               std::pair { &drive.getFeedbackKnob(), "35%" }, std::pair { &drive.getMixKnob(), "50%" } })
    {
        EXPECT_EQ (knob->getValueText(), text);
        EXPECT_EQ (knob->getTextFromValue (knob->getValue()), text);
    }

    EXPECT_TRUE (drive.getAmountKnob().getDetents().empty());
    EXPECT_TRUE (drive.getFeedbackKnob().getDetents().empty());
    ASSERT_EQ (drive.getMixKnob().getDetents().size(), 1u);
    EXPECT_EQ (drive.getMixKnob().getDetents()[0].value, 0.5);

    // A drag source described as lfo1 stands for an LFO being dropped on a knob.
    const juce::DragAndDropTarget::SourceDetails lfo { "lfo1", nullptr, {} };
    EXPECT_TRUE (drive.getAmountKnob().isInterestedInDragSource (lfo));
    EXPECT_TRUE (drive.getFeedbackKnob().isInterestedInDragSource (lfo));
    EXPECT_FALSE (drive.getMixKnob().isInterestedInDragSource (lfo)) << "the mix is no modulation destination";
}

TEST_F (DriveCardTest, DraggingTheThumbnailMovesTheAmountInOneGesture)
{
    // Drive spans 0 to 24 dB, so 6 dB is a quarter of the range. A 50 px drag adds a quarter,
    // making 200 px the full range.
    setUnits ("drive", 6.0f); // a quarter of the range
    openCard();
    skelda::widgets::test::GestureCounter gestures (*processor.parameters.getParameter ("drive"));

    down = { 100.0f, 20.0f };
    mouse (&juce::Component::mouseDown, down);
    mouse (&juce::Component::mouseDrag, { 100.0f, -30.0f }); // 50 px up: a quarter more
    EXPECT_NEAR (units ("drive"), 12.0f, 1e-3f);
    // Back at the press height: the value is measured from the press, not from the last drag, and
    // x is ignored.
    mouse (&juce::Component::mouseDrag, { 300.0f, 20.0f }); // sideways counts for nothing
    EXPECT_NEAR (units ("drive"), 6.0f, 1e-3f);
    mouse (&juce::Component::mouseDrag, { 100.0f, 400.0f }); // far down: held at the bottom
    EXPECT_EQ (units ("drive"), 0.0f);
    mouse (&juce::Component::mouseDrag, { 100.0f, -400.0f });
    EXPECT_EQ (units ("drive"), 24.0f);
    mouse (&juce::Component::mouseUp, { 100.0f, -400.0f });

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
}

TEST_F (DriveCardTest, TypedEntryParsesClampsAndIgnoresWhatItCannotRead)
{
    struct Row
    {
        const char* typed;
        juce::KeyPress key;
        float expected;
    };
    const juce::KeyPress enter (juce::KeyPress::returnKey), escape (juce::KeyPress::escapeKey);
    // Unreadable text, an empty entry and a lone minus sign leave the value at 3. Escape discards
    // 18. Values outside 0..24 are clamped.
    const Row rows[] {
        { "6", enter, 6.0f },
        { "9.5 dB", enter, 9.5f },
        { "40", enter, 24.0f }, // above the range: the parser holds it at the top
        { "-3", enter, 0.0f },
        { "loud", enter, 3.0f },
        { "", enter, 3.0f },
        { "-", enter, 3.0f },
        { "18", escape, 3.0f },
    };
    openCard();
    for (const auto& row : rows)
    {
        // Resetting to 3 each row keeps the rows independent and makes the editor open with 3.0.
        setUnits ("drive", 3.0f);
        doubleClick();
        auto* editor = thumbnail().getInlineEditor();
        ASSERT_NE (editor, nullptr) << row.typed;
        EXPECT_EQ (editor->getText(), "3.0");
        editor->setText (row.typed, false);
        editor->keyPressed (row.key);
        // The editor closes in every row, whether it commits, discards or cannot read the text.
        EXPECT_TRUE (pumpUntil ([&] { return thumbnail().getInlineEditor() == nullptr; })) << row.typed << ": the entry never closed";
        EXPECT_NEAR (units ("drive"), row.expected, 1e-3f) << row.typed;
    }
}

TEST_F (DriveCardTest, ASecondDoubleClickReplacesTheOpenEditor)
{
    openCard();
    doubleClick();
    auto* first = thumbnail().getInlineEditor();
    ASSERT_NE (first, nullptr);
    // Inside the 296 x 32 thumbnail, the 288 x 20 editor is inset 4 px on each side and centred
    // vertically at y 6.
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (4, 6, 288, 20));
    doubleClick();
    ASSERT_NE (thumbnail().getInlineEditor(), nullptr);
    // The thumbnail still has one child, so the second editor took the first one's place.
    EXPECT_EQ (thumbnail().getNumChildComponents(), 1);
}

} // namespace
} // namespace velmora::test

namespace velmora::test
{
namespace
{
// The kit fixture's tree has neither drive nor driveMode.
class DriveThumbnailWithoutParametersTest : public skelda::widgets::test::ParameterKitTest
{
};

TEST_F (DriveThumbnailWithoutParametersTest, DrawsAtZeroDecibelsAndEditsNothing)
{
    ui::widgets::DriveThumbnail thumbnail (tree); // a tree without "drive" and "driveMode"
    thumbnail.setSize (160, 68);
    // A non-null snapshot shows the thumbnail still paints when its parameters are missing.
    EXPECT_FALSE (skelda::widgets::test::snapshot (thumbnail).isNull());

    // The same two-click event is fed to every handler below, including the double click that
    // would open the editor.
    const auto e = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 20.0f }, {}, 1.0f, 0.0f,
                                     0.0f, 0.0f, 0.0f, &thumbnail, &thumbnail, juce::Time::getCurrentTime(),
                                     { 20.0f, 20.0f }, juce::Time::getCurrentTime(), 2, false);
    thumbnail.mouseDown (e);
    thumbnail.mouseDrag (e.withNewPosition (juce::Point<float> (20.0f, -80.0f)));
    thumbnail.mouseUp (e);
    thumbnail.mouseDoubleClick (e);
    EXPECT_EQ (thumbnail.getInlineEditor(), nullptr);
}

} // namespace
} // namespace velmora::test
