/*
 * Tests a scope widget that draws a live trace from the engine's scope ring while a note is held
 * and the signal is above a silence floor, and otherwise draws a preview built from the oscillator
 * parameters. The fixture writes parameters in their own units, pushes sample blocks into the ring
 * and drives the widget by calling timerCallback by hand, so each tick is one read of the ring.
 * The live tests cover the gain, the silence floor, which samples a tick keeps, repaints and the
 * smoothed spectrum. The preview tests cover the mix, the -60 dB cutoff, the trigger point and
 * source changes. The last tests check VoiceScopeFrame's layout and how its selector maps presses
 * to sources.
 */
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/pages/VoiceScope.h"

#include <algorithm>
#include <cmath>

namespace velmora::test
{
namespace
{
using ui::widgets::VoiceScope;
using ui::widgets::VoiceScopeFrame;
using skelda::widgets::test::SyntheticMouse;

// Samples reach the scope the way the audio thread puts them there: through
// the scope ring's own writer.
class VoiceScopeTest : public skelda::widgets::test::KitTest
{
protected:
    // Both oscillators start on shape 3 at 0 dB with no phase offset, so their previews are
    // identical; the mix test depends on this default.
    VoiceScopeTest() { setOscillators (3, 3, 0.0f, 0.0f, 0.0f); }

    // A sine of period 64 samples, so every block reaches its peak exactly.
    void feed (float peak, int count = VoiceScope::numSamples)
    {
        // The same sine goes into both channels, and the default count fills exactly one trace per
        // feed.
        juce::AudioBuffer<float> block (2, count);
        for (int i = 0; i < count; ++i)
        {
            // With a 64-sample period the sine reaches its peak at i = 16 (twoPi * 16 / 64 = pi /
            // 2), which is the sample the short-read test checks against 0.5.
            const float s = peak * std::sin (juce::MathConstants<float>::twoPi * (float) i / 64.0f);
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }
        processor.getEngine().scope().push (block);
    }

    // Storing -1 stands for no note held, as the liveness test's last case shows.
    void holdNote (int note) { processor.lastNote.store (note); }

    void setUnits (const char* id, float units)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // convertTo0to1 maps plain units (a choice index, dB or degrees) to the normalised value
        // that setValueNotifyingHost expects.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
    }

    void setOscillators (int shape1, int shape2, float level1Db, float level2Db, float offsetDegrees)
    {
        setUnits ("osc1Wave", (float) shape1);
        setUnits ("osc2Wave", (float) shape2);
        // Both DCW depths are pinned to 0.6, so only the arguments vary between the oscillators.
        setUnits ("osc1DcwDepth", 0.6f);
        setUnits ("osc2DcwDepth", 0.6f);
        setUnits ("osc1Level", level1Db);
        setUnits ("osc2Level", level2Db);
        setUnits ("osc2PhaseOffset", offsetDegrees);
    }

    // Largest absolute sample; an all-zero trace gives 0.
    static float peakOf (const VoiceScope& scope)
    {
        float peak = 0.0f;
        for (auto s : scope.getSamples())
            peak = std::max (peak, std::abs (s));
        return peak;
    }

    // The preview of one source, rebuilt by a source change with no note held.
    std::array<float, VoiceScope::numSamples> previewOf (int source)
    {
        VoiceScope scope (processor);
        // Selecting the other source first makes the second setSource a real change, which
        // rebuilds the preview; this works only while no note is held.
        scope.setSource (source == VoiceScope::osc1 ? VoiceScope::osc2 : VoiceScope::osc1);
        scope.setSource (source);
        return scope.getSamples();
    }

    // Element-wise largest absolute difference, used as a tolerance check between two traces.
    static float largestDifference (const std::array<float, VoiceScope::numSamples>& a,
                                    const std::array<float, VoiceScope::numSamples>& b)
    {
        float d = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            d = std::max (d, std::abs (a[i] - b[i]));
        return d;
    }

    VelmoraAudioProcessor processor;
};

// The 0.0005 case expects 1 rather than the clamped 4 that 0.85 / 0.0005 = 1700 would give, so a
// trace this quiet is shown unboosted even though it counts as live.
TEST_F (VoiceScopeTest, LiveGainSettlesToBringThePeakNearFullHeightWithinLimits)
{
    holdNote (48);
    struct Case
    {
        float peak, gain;
    };
    // 0.85 / peak, never below 1 or above 4.
    for (const auto c : { Case { 0.1f, 4.0f }, Case { 0.5f, 1.7f }, Case { 1.0f, 1.0f }, Case { 0.0005f, 1.0f } })
    {
        VoiceScope scope (processor);
        // 120 ticks, four seconds at the timer's rate, give the smoothed gain time to reach its
        // target before it is checked.
        for (int tick = 0; tick < 120; ++tick)
        {
            feed (c.peak);
            scope.timerCallback();
        }
        EXPECT_FALSE (scope.isPreviewing()) << c.peak;
        EXPECT_NEAR (scope.getGain(), c.gain, 0.01f) << c.peak;
    }
}

TEST_F (VoiceScopeTest, OnlyAHeldNoteAboveTheSilenceFloorCountsAsLive)
{
    struct Case
    {
        int note;
        float peak;
        bool live;
    };
    // 0.0002 counts as live and 0.0001 does not, so the silence floor lies between them; with note
    // -1 even a 0.5 peak stays on the preview.
    const Case cases[] { { 60, 0.5f, true },
                         { 60, 0.0002f, true },
                         { 60, 0.0001f, false },
                         { -1, 0.5f, false } };
    for (const auto& c : cases)
    {
        holdNote (c.note);
        VoiceScope scope (processor);
        feed (c.peak);
        scope.timerCallback();
        EXPECT_EQ (! scope.isPreviewing(), c.live) << c.note << " " << c.peak;
    }
}

TEST_F (VoiceScopeTest, ATickShowsTheNewestSamplesWhenMoreThanATraceArrived)
{
    holdNote (60);
    VoiceScope scope (processor);
    // The scope and the ring persist across counts, so each tick must consume only the block
    // pushed just before it.
    for (const int count : { 3000, 1024, 1500 })
    {
        SCOPED_TRACE (count);
        juce::AudioBuffer<float> ramp (2, count);
        for (int i = 0; i < count; ++i)
            for (int channel = 0; channel < 2; ++channel)
                ramp.setSample (channel, i, 0.1f + 0.8f * (float) i / (float) count);
        processor.getEngine().scope().push (ramp);
        scope.timerCallback();

        const auto& s = scope.getSamples();
        const auto expected = [count] (int i) { return 0.1f + 0.8f * (float) i / (float) count; };
        EXPECT_FLOAT_EQ (s.back(), expected (count - 1));
        EXPECT_FLOAT_EQ (s.front(), expected (count - VoiceScope::numSamples));
    }
}

TEST_F (VoiceScopeTest, AShortLiveReadLeavesZerosBehindTheNewSamples)
{
    holdNote (60);
    VoiceScope scope (processor);
    feed (0.5f);
    scope.timerCallback();
    ASSERT_GT (peakOf (scope), 0.4f);

    // After a full trace, a 100-sample block fills only the first 100 positions; the rest must be
    // zero rather than left over from the previous trace.
    feed (0.5f, 100);
    scope.timerCallback();
    const auto& s = scope.getSamples();
    EXPECT_NEAR (s[16], 0.5f, 1.0e-6f);
    EXPECT_TRUE (std::all_of (s.begin() + 100, s.end(), [] (float x) { return x == 0.0f; }));
}

// The timer runs 30 times a second, shown or not: a tick repaints only when
// the trace, the gain or a spectrum bar moved.
TEST_F (VoiceScopeTest, AStillScopeStopsRepaintingOnceItsSmoothingHasSettled)
{
    holdNote (60);
    VoiceScope scope (processor);
    scope.setVisible (true);
    auto& repaints = skelda::widgets::test::installRepaintCounter (scope);

    for (int i = 0; i < 4; ++i)
    {
        repaints.reset();
        // Peaks of 0.3, 0.4, 0.5 and 0.6 make every trace differ from the one before, so every
        // tick must repaint exactly once.
        feed (0.3f + 0.1f * (float) i);
        scope.timerCallback();
        EXPECT_EQ (repaints.count(), 1) << "a new live trace, tick " << i;
    }

    // Nothing new arrives: gain and spectrum settle, then nothing moves.
    int lastRepaint = -1;
    // 300 ticks are ten seconds at 30 per second; the last repaint has to come before tick 200.
    for (int tick = 0; tick < 300; ++tick)
    {
        repaints.reset();
        scope.timerCallback();
        if (repaints.count() > 0)
            lastRepaint = tick;
    }
    EXPECT_LT (lastRepaint, 200) << "settled within a few seconds";

    // One more second of ticks after settling must not repaint at all.
    repaints.reset();
    for (int tick = 0; tick < 30; ++tick)
        scope.timerCallback();
    EXPECT_EQ (repaints.count(), 0);
}

TEST_F (VoiceScopeTest, MixOfIdenticalOscillatorsEqualsEitherTrace)
{
    // The constructor's identical oscillators make these three previews comparable.
    const auto one = previewOf (VoiceScope::osc1);
    const auto two = previewOf (VoiceScope::osc2);
    const auto mix = previewOf (VoiceScope::mix);
    // Guards against a silent preview, for which the equality checks below would pass trivially.
    ASSERT_GT (*std::max_element (one.begin(), one.end()), 0.1f);
    // Together with the next test this fits the mix being half the sum of the two sources: (a + a)
    // / 2 = a here, and a / 2 when oscillator 2 is cut.
    EXPECT_LT (largestDifference (mix, one), 1.0e-6f);
    EXPECT_LT (largestDifference (mix, two), 1.0e-6f);
}

TEST_F (VoiceScopeTest, AnOscillatorAtOrBelowMinusSixtyDecibelsLeavesThePreview)
{
    // Two different shapes, so any contribution from oscillator 2 would show up in the mix.
    setOscillators (0, 5, 0.0f, -60.0f, 0.0f);
    const auto one = previewOf (VoiceScope::osc1);
    auto mix = previewOf (VoiceScope::mix);
    auto halfOne = one;
    for (auto& s : halfOne)
        s *= 0.5f;
    EXPECT_LT (largestDifference (mix, halfOne), 1.0e-6f) << "at -60 dB osc 2 adds nothing";

    // -59 dB is about 0.0011 in linear gain, just above the cutoff, so oscillator 2 must now
    // change the mix measurably.
    setUnits ("osc2Level", -59.0f);
    mix = previewOf (VoiceScope::mix);
    EXPECT_GT (largestDifference (mix, halfOne), 1.0e-4f) << "just above it, it is heard";

    // -90 dB is far below the cutoff, so oscillator 1's own preview becomes all zeros.
    setUnits ("osc1Level", -90.0f);
    const auto silentOne = previewOf (VoiceScope::osc1);
    EXPECT_EQ (*std::max_element (silentOne.begin(), silentOne.end()), 0.0f);
}

TEST_F (VoiceScopeTest, ASourceChangeRebuildsThePreviewAtOnceOnlyWithNoNoteHeld)
{
    // Different shapes and a 90-degree offset give the two oscillators clearly different previews.
    setOscillators (0, 4, 0.0f, 0.0f, 90.0f);
    VoiceScope scope (processor);
    scope.setSource (VoiceScope::osc1);
    const auto first = scope.getSamples();
    EXPECT_TRUE (scope.isPreviewing());

    scope.setSource (VoiceScope::osc2);
    EXPECT_GT (largestDifference (scope.getSamples(), first), 0.1f);

    // Once a note is held, setSource still records the new source but leaves the shown samples
    // alone.
    holdNote (60);
    const auto held = scope.getSamples();
    scope.setSource (VoiceScope::osc1);
    EXPECT_EQ (scope.getSource(), VoiceScope::osc1);
    EXPECT_EQ (largestDifference (scope.getSamples(), held), 0.0f) << "a held note keeps what the scope shows";
}

TEST_F (VoiceScopeTest, ThePreviewStartsOnARisingEdgeAfterADip)
{
    struct Case
    {
        int shape;
        float offset;
    };
    // Three shapes and one phase offset of 137 degrees, each checked on oscillator 2.
    for (const auto c : { Case { 0, 0.0f }, Case { 4, 0.0f }, Case { 6, 0.0f }, Case { 0, 137.0f } })
    {
        setOscillators (c.shape, c.shape, 0.0f, 0.0f, c.offset);
        VoiceScope scope (processor);
        scope.setSource (VoiceScope::osc2);
        scope.timerCallback();
        ASSERT_TRUE (scope.isPreviewing());

        const auto& s = scope.getSamples();
        const int t = scope.getTriggerIndex();
        const float peak = peakOf (scope);
        // The trigger must fall in the first half of the trace, land on a non-negative sample
        // right after a negative one, and come after a dip to at least -0.3 of the peak.
        ASSERT_GT (t, 0) << c.shape;
        ASSERT_LT (t, VoiceScope::numSamples / 2) << c.shape;
        EXPECT_GE (s[(size_t) t], 0.0f) << c.shape;
        EXPECT_LT (s[(size_t) t - 1], 0.0f) << c.shape;
        EXPECT_TRUE (std::any_of (s.begin(), s.begin() + t, [peak] (float x) { return x <= -0.3f * peak; }))
            << c.shape;
        // The preview is drawn at unit gain; only live traces are scaled.
        EXPECT_EQ (scope.getGain(), 1.0f);
    }

    // Too quiet to trigger on: drawn from the start.
    setOscillators (0, 0, -54.0f, -54.0f, 0.0f);
    VoiceScope quiet (processor);
    quiet.setSource (VoiceScope::osc1);
    quiet.timerCallback();
    EXPECT_EQ (quiet.getTriggerIndex(), 0);
}

TEST_F (VoiceScopeTest, SpectrumBarsArePitchedFourPixelsApartUpToNinetySix)
{
    struct Case
    {
        float width;
        int bars;
    };
    // The count is the width divided by 4, rounded down and capped at 96: 203 / 4 = 50.75 gives
    // 50, 3.9 gives 0, and 1000 is capped at 96.
    for (const auto c : { Case { 0.0f, 0 }, Case { 3.9f, 0 }, Case { 4.0f, 1 }, Case { 203.0f, 50 },
                          Case { 384.0f, 96 }, Case { 1000.0f, 96 } })
        EXPECT_EQ (VoiceScope::spectrumBarCount (c.width), c.bars) << c.width;
}

TEST_F (VoiceScopeTest, TheSpectrumFollowsTheTraceWithSmoothing)
{
    holdNote (60);
    VoiceScope scope (processor);
    feed (0.5f);
    scope.timerCallback();
    // The sine's 64-sample period puts it in bin 16.
    const auto& spectrum = scope.getSpectrum();
    const auto loudest = std::max_element (spectrum.begin(), spectrum.end()) - spectrum.begin();
    EXPECT_EQ (loudest, 16);
    const float first = spectrum[16];
    feed (0.5f);
    scope.timerCallback();
    // If each bar moves 0.4 of the way toward the new frame F, starting from 0, the first tick
    // gives 0.4F and the second gives 0.4F + 0.4(F - 0.4F) = 0.64F, which is 1.6 times the first.
    EXPECT_NEAR (scope.getSpectrum()[16], first * 1.6f, first * 0.01f) << "0.4 of each new frame";
}

// Same setup under its own name so the frame tests report separately.
class VoiceScopeFrameTest : public VoiceScopeTest
{
};

TEST_F (VoiceScopeFrameTest, TheSelectorSitsAboveTheWellAndTheScopeInsideIt)
{
    VoiceScopeFrame frame (processor, true);
    frame.setSize (600, 260);
    // An 8 px margin, a 160 x 24 selector, then an 8 px gap, so the well starts at y = 40 and is
    // 600 - 16 = 584 wide and 260 - 40 - 8 = 212 tall.
    EXPECT_EQ (frame.getSelectorBounds(), juce::Rectangle<int> (8, 8, 160, 24));
    EXPECT_EQ (frame.getWellBounds(), juce::Rectangle<int> (8, 40, 584, 212));
    // The scope sits one pixel inside the well on every side: 584 - 2 = 582 by 212 - 2 = 210.
    EXPECT_EQ (frame.getScope().getBounds(), juce::Rectangle<int> (9, 41, 582, 210));

    VoiceScopeFrame plain (processor, false);
    plain.setSize (600, 260);
    EXPECT_TRUE (plain.getSelectorBounds().isEmpty());
    // Without a selector the well starts at the margin and is 260 - 16 = 244 tall.
    EXPECT_EQ (plain.getWellBounds(), juce::Rectangle<int> (8, 8, 584, 244));
    EXPECT_EQ (plain.getScope().getBounds(), juce::Rectangle<int> (9, 9, 582, 242));

    // A zero width leaves no room, so the well and the scope both come out empty.
    plain.setSize (0, 260);
    EXPECT_TRUE (plain.getWellBounds().isEmpty());
    EXPECT_TRUE (plain.getScope().getBounds().isEmpty());
}

TEST_F (VoiceScopeFrameTest, PressesInTheSelectorChooseTheSourceByThirds)
{
    VoiceScopeFrame frame (processor, true);
    frame.setSize (600, 260);
    SyntheticMouse mouse (frame);
    struct Case
    {
        float x, y;
        int source;
    };
    // Starts on MIX; presses outside the selector change nothing.
    const Case cases[] { { 10.0f, 20.0f, 0 }, { 300.0f, 20.0f, 0 }, { 62.0f, 20.0f, 1 },
                         { 167.0f, 31.0f, 2 }, { 20.0f, 100.0f, 2 } };
    for (const auto& c : cases)
    {
        mouse.click ({ c.x, c.y });
        EXPECT_EQ (frame.getScope().getSource(), c.source) << c.x << ", " << c.y;
    }

    VoiceScopeFrame plain (processor, false);
    plain.setSize (600, 260);
    SyntheticMouse plainMouse (plain);
    // A frame built without a selector ignores a press where the selector would be, so the source
    // stays on mix.
    plainMouse.click ({ 10.0f, 20.0f });
    EXPECT_EQ (plain.getScope().getSource(), VoiceScope::mix);
}

} // namespace
} // namespace velmora::test
