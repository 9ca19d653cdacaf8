/*
 * Exercises the sub and noise source cards over a live processor: the power button that drops a
 * level to -90 dB and brings back the remembered one, the sub's shape choice split over two
 * parameters, the knob texts, the narrow layout and the dimming while off. kSources pairs each
 * kind with its level parameter and a factory returning the shared SourceCard base, so the loops
 * run each shared check against both kinds with the kind's name on the trace. Parameters change
 * through the fixture, and settle() lets the cards catch up before checks.
 */
#include "SoundCardFixture.h"

#include "ui/pages/SourceCards.h"

#include <functional>
#include <memory>

namespace velmora::test
{
namespace
{
using namespace ui::widgets;
using skelda::widgets::test::GestureCounter;
using Rect = juce::Rectangle<int>;

struct SourceKind
{
    const char* name;
    const char* levelId;
    // Returns the base type, so the shared tests reach only what SourceCard offers.
    std::function<std::unique_ptr<SourceCard> (VelmoraAudioProcessor&)> make;
};

const SourceKind kSources[] {
    { "sub", "subLevel", [] (VelmoraAudioProcessor& p) { return std::make_unique<SubCard> (p); } },
    { "noise", "noiseLevel", [] (VelmoraAudioProcessor& p) { return std::make_unique<NoiseCard> (p); } },
};

class SourceCardsTest : public SoundCardTest
{
protected:
    std::unique_ptr<SourceCard> build (const SourceKind& kind)
    {
        auto card = kind.make (processor);
        // 104 by 328 is the size the layout test expects; the bounds are set after construction.
        card->setBounds (0, 0, 104, 328);
        return card;
    }

    void pressPower (SourceCard& card)
    {
        card.getPowerButton().triggerClick();
        // Settling after the click lets the card's parameter writes and its state update land
        // before the checks.
        settle();
    }
};

TEST_F (SourceCardsTest, PowerButtonBringsBackTheLatestLevel)
{
    for (const auto& kind : kSources)
    {
        SCOPED_TRACE (kind.name);
        setReal (kind.levelId, -12.0f);
        auto card = build (kind);
        // The level moves after construction, so getting -6 back shows the card tracks the latest
        // level rather than the one it was built with.
        setReal (kind.levelId, -6.0f);
        settle();

        GestureCounter gestures (parameter (kind.levelId));
        pressPower (*card);
        EXPECT_FLOAT_EQ (real (kind.levelId), -90.0f);
        EXPECT_TRUE (card->isPowerOff());
        EXPECT_FALSE (card->getPowerButton().getToggleState());

        pressPower (*card);
        EXPECT_NEAR (real (kind.levelId), -6.0f, 1e-4f);
        EXPECT_FALSE (card->isPowerOff());
        EXPECT_TRUE (card->getPowerButton().getToggleState());
        // One gesture per press, each opened and closed, with no value written outside one.
        EXPECT_EQ (gestures.begins, 2);
        EXPECT_TRUE (gestures.balanced());
        EXPECT_EQ (gestures.changesOutsideGesture, 0);
    }
}

TEST_F (SourceCardsTest, ASourceOffSinceConstructionComesBackAtZeroDecibels)
{
    for (const auto& kind : kSources)
    {
        SCOPED_TRACE (kind.name);
        setReal (kind.levelId, -90.0f);
        // Built already off, the card has never seen an audible level, so switching on falls back
        // to 0 dB.
        auto card = build (kind);
        EXPECT_TRUE (card->isPowerOff());
        pressPower (*card);
        EXPECT_FLOAT_EQ (real (kind.levelId), 0.0f);
    }
}

TEST_F (SourceCardsTest, SubLevelsBelowMinusNinetyCountAsOffAndKeepTheRememberedLevel)
{
    setReal ("subLevel", -20.0f);
    SubCard card (processor);
    // -100 lies below the -90 floor yet still reads as off, and it does not overwrite the
    // remembered -20.
    setReal ("subLevel", -100.0f);
    settle();
    EXPECT_TRUE (card.isPowerOff());
    EXPECT_FALSE (card.getPowerButton().getToggleState());

    pressPower (card);
    EXPECT_NEAR (real ("subLevel"), -20.0f, 1e-4f);
}

TEST_F (SourceCardsTest, SubShapeMapsOntoModeAndWaveInSeparateGestures)
{
    SubCard card (processor);
    setReal ("subWave", 3.0f);
    GestureCounter mode (parameter ("subMode"));
    GestureCounter wave (parameter ("subWave"));

    auto& combo = card.getChoice().getComboBox();
    // One choice writes two parameters, each inside its own gesture: here mode 1 and wave 5.
    combo.setSelectedId (7, juce::sendNotificationSync); // RSAW
    EXPECT_EQ (real ("subMode"), 1.0f);
    EXPECT_EQ (real ("subWave"), 5.0f);
    EXPECT_EQ (mode.begins, 1);
    EXPECT_EQ (wave.begins, 1);
    EXPECT_TRUE (mode.balanced() && wave.balanced());
    EXPECT_EQ (mode.changesOutsideGesture + wave.changesOutsideGesture, 0);

    mode.reset();
    wave.reset();
    // Choosing back only moves the mode; the wave keeps 5 and receives no write at all.
    combo.setSelectedId (1, juce::sendNotificationSync); // SINE
    EXPECT_EQ (real ("subMode"), 0.0f);
    EXPECT_EQ (real ("subWave"), 5.0f);
    EXPECT_EQ (mode.begins, 1);
    EXPECT_TRUE (wave.values.empty());
}

TEST_F (SourceCardsTest, SubShapeShowsSineWhateverTheWaveHolds)
{
    SubCard card (processor);
    struct Case
    {
        float mode, wave;
        int id;
        const char* text;
    };
    for (const auto& c : { Case { 0.0f, 7.0f, 1, "SINE" }, Case { 1.0f, 7.0f, 9, "RTRP" }, Case { 1.0f, 0.0f, 2, "SAW" },
                           Case { 0.0f, 9.0f, 1, "SINE" } })
    {
        SCOPED_TRACE (c.text);
        // The wave is written before the mode; with mode 0 the choice shows id 1 whether the wave
        // holds 7 or 9, while with mode 1 the id follows the wave.
        setReal ("subWave", c.wave);
        setReal ("subMode", c.mode);
        settle();
        EXPECT_EQ (card.getChoice().getSelectedId(), c.id);
        EXPECT_EQ (card.getChoice().getComboBox().getText(), c.text);
    }
}

TEST_F (SourceCardsTest, KnobTexts)
{
    // The host's texts: one decimal below 10 dB, whole decibels from there.
    struct Case
    {
        std::function<juce::String (double)> format;
        double value;
        juce::String text;
    };
    // Edge cases: the sub shows OFF from -90 down, but -89.6 rounds to -90 dB; noise has no OFF;
    // -9.96 rounds to -10.0 and so switches to whole decibels; 999 Hz stays in hertz while 1000
    // becomes 1.0 kHz.
    const Case cases[] {
        { subLevelText, -90.0, "OFF" },
        { subLevelText, -120.0, "OFF" },
        { subLevelText, -89.6, "-90 dB" },
        { subLevelText, -6.0, "-6.0 dB" },
        { subLevelText, 0.0, "0.0 dB" },
        { noiseLevelText, -90.0, "-90 dB" },
        { noiseLevelText, -12.4, "-12 dB" },
        { noiseHpfText, 20.0, "20.0 Hz" },
        { noiseHpfText, 999.0, "999 Hz" },
        { noiseHpfText, 1000.0, "1.0 kHz" },
        { noiseHpfText, 2500.0, "2.5 kHz" },
        { noiseHpfText, 2345.68, "2.3 kHz" },
        { noiseHpfText, 8000.0, "8.0 kHz" },
        { noiseLevelText, -9.96, "-10 dB" },
        { noiseLevelText, -45.678, "-46 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), c.text) << c.value;

    // The knobs show them; the sub's DIRT is a plain percentage.
    SubCard sub (processor);
    NoiseCard noise (processor);
    // The knobs are read right after the writes, with no settle, so their texts follow the
    // parameters directly.
    setReal ("subDriveSend", 0.35f);
    setReal ("noiseHpf", 8000.0f);
    EXPECT_EQ (sub.getLevelKnob().getValueText(), "OFF");
    EXPECT_EQ (noise.getLevelKnob().getValueText(), "-90 dB");
    EXPECT_EQ (sub.getSecondKnob().getValueText(), "35%");
    EXPECT_EQ (noise.getSecondKnob().getValueText(), "8.0 kHz");
}

TEST_F (SourceCardsTest, LayoutOfTheNarrowCard)
{
    for (const auto& kind : kSources)
    {
        SCOPED_TRACE (kind.name);
        auto card = build (kind);
        EXPECT_EQ (card->getTitleLabel().getBounds(), Rect (8, 8, 56, 24));
        // The title and the power button share the 8-pixel top row; 72 + 24 = 96 leaves the same
        // 8-pixel margin on the right of the 104-wide card.
        EXPECT_EQ (card->getPowerButton().getBounds(), Rect (72, 8, 24, 24));
        EXPECT_EQ (card->getChoice().getBounds(), Rect (8, 36, 88, 28));
        EXPECT_EQ (card->getLevelKnob().getBounds(), Rect (8, 86, 88, 108));
        EXPECT_EQ (card->getSecondKnob().getBounds(), Rect (8, 202, 88, 104));
    }
}

TEST_F (SourceCardsTest, ControlsDimWhenOffButThePowerButtonKeepsItsOpacity)
{
    for (const auto& kind : kSources)
    {
        SCOPED_TRACE (kind.name);
        // Off from the start, so the first checks see the off look without any press.
        setReal (kind.levelId, -90.0f);
        auto card = build (kind);
        const std::vector<juce::Component*> controls { &card->getChoice(), &card->getLevelKnob(),
                                                       &card->getSecondKnob() };

        for (auto* c : controls)
            EXPECT_NEAR (c->getAlpha(), 0.9f, 0.005f);
        EXPECT_NEAR (card->getTitleLabel().getAlpha(), 0.9f, 0.005f);
        EXPECT_FLOAT_EQ (card->getPowerButton().getAlpha(), 1.0f);

        writeSnapshotIfAsked (*card, juce::String (kind.name) + "-card-off");
        setReal (kind.levelId, -10.0f);
        // The power state follows the parameter asynchronously, so the test pumps until it flips
        // and stops here if it never does.
        ASSERT_TRUE (pumpUntil ([&] { return ! card->isPowerOff(); }));
        for (auto* c : controls)
            EXPECT_NEAR (c->getAlpha(), 0.92f, 0.005f);
        EXPECT_NEAR (card->getTitleLabel().getAlpha(), 0.88f, 0.005f);
        EXPECT_FLOAT_EQ (card->getPowerButton().getAlpha(), 1.0f);
        EXPECT_EQ (tierOf (*card), "primary"); // the tier does not follow the power state
        writeSnapshotIfAsked (*card, juce::String (kind.name) + "-card-on");
    }
}

} // namespace
} // namespace velmora::test
