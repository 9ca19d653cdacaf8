/*
 * Drives a PeakLevelMeter tick by tick and checks its ballistics, input clamping, threshold
 * colours, drawn bar and repaint behaviour. The fixture's ticks call timerCallback directly. fills
 * paints into a RecordingContext so that tests can search the fill colours and rectangles. Each
 * test sets a level with setLevel, advances ticks, then reads getShown, getPeak, getTarget or the
 * paint. Two tests watch isTimerRunning to see when the meter starts and stops its own timer.
 */
#include "kit/PeakLevelMeter.h"
#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

#include <cmath>
#include <limits>

namespace skelda::widgets::test
{
class PeakLevelMeterTest : public KitTest
{
protected:
    PeakLevelMeter meter;

    PeakLevelMeterTest()
    {
        // Tick counts in the tests are exact only because each test calls timerCallback itself
        // rather than waiting on the clock.
        meter.stopTimer(); // ticks are driven by hand
        // The 132 px height is what the full-scale test expects the capped bar to fill.
        meter.setSize (12, 132);
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            meter.timerCallback();
    }

    std::vector<RecordedOp> fills()
    {
        RecordingContext context;
        juce::Graphics g (context);
        meter.paint (g);
        return context.fills();
    }

    // Passes if any colour fill in one paint is within coloursNear's tolerance of 1 of the given
    // colour.
    bool drawsIn (juce::Colour colour)
    {
        const auto all = fills();
        return std::any_of (all.begin(), all.end(), [colour] (const RecordedOp& op)
                            { return op.isColour() && coloursNear (op.colour(), colour, 1); });
    }
};

TEST_F (PeakLevelMeterTest, RisesAtOnceFallsSteadilyAndHoldsThePeakForASecond)
{
    meter.setLevel (0.0f);
    ticks (1);
    EXPECT_FLOAT_EQ (meter.getShown(), 0.0f);
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.0f);

    // The bar falls 0.6 dB per tick, so 60 ticks take it from 0 to -36 dB while the peak stays
    // held for those same 60 ticks.
    meter.setLevel (-120.0f);
    ticks (60);
    EXPECT_NEAR (meter.getShown(), -36.0f, 1e-3f);
    EXPECT_FLOAT_EQ (meter.getPeak(), 0.0f); // still held

    // The 61st tick releases the peak, which then falls by about 0.2333 dB per tick.
    ticks (1);
    EXPECT_NEAR (meter.getPeak(), -0.2333333f, 1e-4f);
    ticks (39);
    EXPECT_NEAR (meter.getShown(), -60.0f, 1e-3f); // bottom of the scale 100 ticks after the drop

    // The bar reached -60 dB at tick 100 and keeps falling to its -120 dB target by tick 200.
    // Throughout, the peak must never drop below it.
    for (int i = 0; i < 400; ++i)
    {
        meter.timerCallback();
        ASSERT_GE (meter.getPeak(), meter.getShown());
    }
    EXPECT_FLOAT_EQ (meter.getShown(), -120.0f);
}

TEST_F (PeakLevelMeterTest, TargetIsCappedAndNonFiniteLevelsAreSafe)
{
    struct Case
    {
        float level;
        float target;
    };
    // Targets are clamped to the range -120 to +6 dB: +infinity caps at 6, while -infinity and NaN
    // both become -120.
    const Case cases[] = {
        { 12.0f, 6.0f },
        { 6.0f, 6.0f },
        { -3.0f, -3.0f },
        { -500.0f, -120.0f },
        { std::numeric_limits<float>::infinity(), 6.0f },
        { -std::numeric_limits<float>::infinity(), -120.0f },
        { std::numeric_limits<float>::quiet_NaN(), -120.0f },
    };
    for (const auto& c : cases)
    {
        meter.setLevel (c.level);
        EXPECT_FLOAT_EQ (meter.getTarget(), c.target) << c.level;
    }

    // NaN after a loud level: no false clip, and the bar keeps falling.
    meter.setLevel (-10.0f);
    ticks (1);
    meter.setLevel (std::numeric_limits<float>::quiet_NaN());
    // NaN targets -120, so the bar keeps falling at 0.6 dB per tick: -10 less 5 ticks of 0.6 gives
    // -13.
    ticks (5);
    EXPECT_NEAR (meter.getShown(), -13.0f, 1e-3f);
    EXPECT_TRUE (std::isfinite (meter.getPeak()));
    // A NaN must not be taken for a loud level, so nothing is filled in the error colour.
    EXPECT_FALSE (drawsIn (currentTheme().colour (ColourRole::semanticError)));
}

TEST_F (PeakLevelMeterTest, ColoursFollowTheThresholds)
{
    const auto& theme = currentTheme();
    struct Case
    {
        float level;
        ColourRole role;
    };
    // -6 dB itself already takes the warning colour. The switch to the error colour lies somewhere
    // between -3 and -0.5 dB.
    const Case cases[] = {
        { -20.0f, ColourRole::accentDisplay }, { -6.01f, ColourRole::accentDisplay }, { -6.0f, ColourRole::semanticWarn },
        { -3.0f, ColourRole::semanticWarn },   { -0.5f, ColourRole::semanticError },  { 6.0f, ColourRole::semanticError },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (meter.colourFor (c.level), theme.colour (c.role)) << c.level;
        // A fresh meter per case starts from silence, so no earlier level from another case is
        // held in its paint.
        PeakLevelMeter fresh;
        fresh.stopTimer();
        fresh.setSize (12, 132);
        fresh.setLevel (c.level);
        fresh.timerCallback();
        RecordingContext context;
        juce::Graphics g (context);
        fresh.paint (g);
        const auto all = context.fills();
        EXPECT_TRUE (std::any_of (all.begin(), all.end(), [&] (const RecordedOp& op)
                                  { return op.isColour() && op.colour() == theme.colour (c.role); }))
            << c.level;
    }

    // Below the warning level the peak line is a brighter display colour.
    meter.setLevel (-20.0f);
    ticks (1);
    // The brightened colour is matched with a tolerance of 1, so the exact brightening amount of
    // 0.2 is pinned.
    EXPECT_TRUE (drawsIn (theme.colour (ColourRole::accentDisplay).brighter (0.2f)));
}

TEST_F (PeakLevelMeterTest, FullScaleFillsAndTheBottomDrawsNothing)
{
    // The fill count at rest is the baseline. A level at the -60 dB bottom must add no fill at
    // all.
    const auto plateOnly = fills().size();
    meter.setLevel (-60.0f);
    ticks (1);
    EXPECT_EQ (fills().size(), plateOnly);

    // 12 dB is capped to +6, and the error-coloured bar then spans the full 132 px from y 0.
    meter.setLevel (12.0f);
    ticks (1);
    const auto all = fills();
    const auto bar = std::find_if (all.begin(), all.end(), [] (const RecordedOp& op)
                                   { return op.isColour() && op.colour() == currentTheme().colour (ColourRole::semanticError); });
    ASSERT_NE (bar, all.end());
    EXPECT_NEAR (bar->bounds().getY(), 0.0f, 0.5f);
    EXPECT_NEAR (bar->bounds().getHeight(), 132.0f, 0.5f);
}

TEST (PeakLevelMeterSetup, TakesNoClicksAndSleepsUntilALevelMovesIt)
{
    // This meter lives outside the fixture, so the test sets up JUCE's GUI state itself before
    // creating it.
    juce::ScopedJuceInitialiser_GUI gui;
    PeakLevelMeter meter;
    bool self = true, children = true;
    meter.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_FALSE (meter.isTimerRunning()) << "silent, nothing to animate";

    // A new meter already shows -120 dB, so setting that level starts no timer. A different level
    // does, at 16 ms per tick.
    meter.setLevel (-120.0f);
    EXPECT_FALSE (meter.isTimerRunning()) << "the level it already shows";
    meter.setLevel (-12.0f);
    EXPECT_TRUE (meter.isTimerRunning());
    EXPECT_EQ (meter.getTimerInterval(), 16);
}

// The header feeds the meter 20 times a second whether anything sounds or
// not: a meter at rest, or moving below the bottom of its scale, costs no paint.
TEST_F (PeakLevelMeterTest, RepaintsOnlyWhileTheDrawingMovesAndThenSleeps)
{
    meter.setVisible (true);
    auto& repaints = installRepaintCounter (meter);
    repaints.reset();

    // The bar rises at once and the peak lands on the level in the same tick, so exactly one
    // repaint follows and the timer stops.
    meter.setLevel (0.0f);
    ticks (1);
    EXPECT_EQ (repaints.count(), 1) << "the bar jumps up";
    EXPECT_FALSE (meter.isTimerRunning()) << "bar and peak rest on the level";

    repaints.reset();
    meter.setLevel (-120.0f);
    ASSERT_TRUE (meter.isTimerRunning());
    int ticksToRest = 0;
    // The 1000-tick cap keeps a meter that never comes to rest from hanging the test.
    while (meter.isTimerRunning() && ticksToRest < 1000)
    {
        meter.timerCallback();
        ++ticksToRest;
    }
    EXPECT_FALSE (meter.isTimerRunning());
    EXPECT_FLOAT_EQ (meter.getShown(), -120.0f);
    EXPECT_FLOAT_EQ (meter.getPeak(), -120.0f);
    // The bar reaches the bottom (-60 dB) after 100 ticks; the held peak
    // after 60 + 257. Later ticks change nothing that is drawn.
    EXPECT_EQ (ticksToRest, 60 + 515);
    // Repaints stop once the peak passes below -60 dB, 258 ticks at about 0.2333 dB per tick after
    // the 60-tick hold. The remainder of its 515-tick fall to -120 repaints nothing.
    EXPECT_EQ (repaints.count(), 60 + 258);

    repaints.reset();
    // Repeating the resting level neither starts the timer nor repaints.
    meter.setLevel (-120.0f);
    EXPECT_FALSE (meter.isTimerRunning());
    EXPECT_EQ (repaints.count(), 0);
}

} // namespace skelda::widgets::test
