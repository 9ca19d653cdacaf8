// What the Perform page does only while it is really showing: its timers
// and the scope's preview. Needs a window.

#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/WorkspaceHost.h"
#include "ui/pages/MacrosSlideOut.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora::test
{
namespace
{
using ui::MainPage;
using ui::widgets::VoiceScope;

// The workspace in a window, opened on the Sound page.
class PerformPageDisplayTest : public skelda::widgets::test::KitTest
{
protected:
    // The window is 1336 by 776 and the host fills it. The host opens on Sound, so the Perform
    // page starts hidden. The window goes on the desktop so that isShowing can become true.
    void SetUp() override
    {
        window.setSize (1336, 776);
        window.addAndMakeVisible (host);
        host.setBounds (window.getLocalBounds());
        host.setPage (MainPage::sound);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing(); })) << "the window never showed";
        settle();
    }

    void TearDown() override { window.removeFromDesktop(); }

    // Dereferences the cast directly, so the Perform page must be a MacrosSlideOut.
    ui::widgets::MacrosSlideOut& page()
    {
        return *dynamic_cast<ui::widgets::MacrosSlideOut*> (host.getPageComponent (MainPage::perform));
    }

    VoiceScope& scope() { return page().getScopeFrame().getScope(); }

    // The largest absolute sample in the scope's trace; 0 means nothing has been drawn into it.
    float tracePeak()
    {
        const auto& s = scope().getSamples();
        float peak = 0.0f;
        for (auto x : s)
            peak = std::max (peak, std::abs (x));
        return peak;
    }

    // Holds note 60 and pushes one scope-sized stereo block of a sine that repeats every 64
    // samples. At i = 16, sin(2π·16/64) = 1, so that sample equals peak.
    void feedQuietNote (float peak)
    {
        processor.lastNote.store (60);
        juce::AudioBuffer<float> block (2, VoiceScope::numSamples);
        for (int i = 0; i < VoiceScope::numSamples; ++i)
        {
            const float s = peak * std::sin (juce::MathConstants<float>::twoPi * (float) i / 64.0f);
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }
        processor.getEngine().scope().push (block);
    }

    // The host is built from the processor, so the processor must be declared first to exist when
    // the host is constructed.
    VelmoraAudioProcessor processor;
    juce::Component window;
    ui::views::WorkspaceHost host { processor };
};

TEST_F (PerformPageDisplayTest, ThePreviewShowsWithinThreeTicksOfSwitchingToPerform)
{
    // Ticks are driven by hand while the page is hidden; the trace must stay at 0.
    for (int tick = 0; tick < 5; ++tick)
        scope().timerCallback();
    ASSERT_FALSE (scope().isShowing());
    EXPECT_EQ (tracePeak(), 0.0f) << "hidden: nothing is built";

    host.setPage (MainPage::perform);
    ASSERT_TRUE (scope().isShowing());
    int ticks = 0;
    // Stops after three ticks or as soon as a trace appears; the count is printed if the check
    // fails.
    while (ticks < 3 && tracePeak() == 0.0f)
    {
        scope().timerCallback();
        ++ticks;
    }
    EXPECT_GT (tracePeak(), 0.1f) << "after " << ticks << " ticks";
    EXPECT_TRUE (scope().isPreviewing());
}

TEST_F (PerformPageDisplayTest, AHeldNoteBelowTheSilenceFloorTurnsToThePreview)
{
    host.setPage (MainPage::perform);
    // A 0.5 peak is loud enough, so the scope shows the note rather than the preview.
    feedQuietNote (0.5f);
    scope().timerCallback();
    ASSERT_FALSE (scope().isPreviewing());

    // Two ticks at 0.0001 are not yet enough; the third silent tick switches the scope to the
    // preview.
    for (int tick = 0; tick < 2; ++tick)
    {
        feedQuietNote (0.0001f);
        scope().timerCallback();
        EXPECT_FALSE (scope().isPreviewing()) << "silent tick " << tick + 1;
    }
    feedQuietNote (0.0001f);
    scope().timerCallback();
    EXPECT_TRUE (scope().isPreviewing()) << "the third silent tick";
    EXPECT_GT (tracePeak(), 0.1f);
}

TEST_F (PerformPageDisplayTest, APreviewLoopStartedElsewhereShowsWithinOneTick)
{
    host.setPage (MainPage::perform);
    auto& controls = page().getPerformControls();
    // A first tick reads the stopped loop, so the next tick's change comes only from
    // setPreviewLoop.
    controls.timerCallback();
    ASSERT_EQ (controls.getPreviewLoop().getButtonText(), "PREVIEW LOOP");

    processor.setPreviewLoop (true);
    controls.timerCallback();
    EXPECT_EQ (controls.getPreviewLoop().getButtonText(), "STOP LOOP");
    EXPECT_TRUE (controls.getPreviewLoop().getToggleState());
    EXPECT_EQ (controls.statusText(), "Preview loop running");

    // Hidden, the page leaves its controls alone.
    host.setPage (MainPage::sound);
    processor.setPreviewLoop (false);
    controls.timerCallback();
    EXPECT_EQ (controls.getPreviewLoop().getButtonText(), "STOP LOOP");
}

// 24 ticks a second while showing: the octave chip and the status line are
// drawn again only when their texts change.
TEST_F (PerformPageDisplayTest, TheControlsTimerRepaintsOnlyChangedTexts)
{
    host.setPage (MainPage::perform);
    auto& controls = page().getPerformControls();
    controls.timerCallback();
    // Counters are installed after one tick has set the texts, then reset, so only later repaints
    // are counted.
    auto& octaveRepaints = skelda::widgets::test::installRepaintCounter (controls.getOctave());
    auto& controlsRepaints = skelda::widgets::test::installRepaintCounter (controls);
    octaveRepaints.reset();
    controlsRepaints.reset();

    // Five ticks with no change to the processor must not repaint the octave chip or the controls.
    for (int tick = 0; tick < 5; ++tick)
        controls.timerCallback();
    EXPECT_EQ (octaveRepaints.count(), 0);
    EXPECT_EQ (controlsRepaints.count(), 0);

    processor.setPreviewLoop (true);
    controls.timerCallback();
    EXPECT_GT (controlsRepaints.count(), 0) << "the status line now says the loop runs";
    processor.setPreviewLoop (false);
}

// A hidden page's timers would wake the message thread for nothing.
TEST_F (PerformPageDisplayTest, ThePageAndControlsTimersRunOnlyWhileThePageShows)
{
    auto& controls = page().getPerformControls();
    // Pairs the page's timer state with the controls' timer state, so both are compared in one
    // check.
    const auto running = [&] { return std::pair { page().isTimerRunning(), controls.isTimerRunning() }; };
    EXPECT_EQ (running(), std::pair (false, false)) << "opened on the Sound page";

    // The page is shown, hidden, then shown again, so the timers must start, stop and start again.
    for (const auto shown : { MainPage::perform, MainPage::matrix, MainPage::perform })
    {
        host.setPage (shown);
        const bool showing = shown == MainPage::perform;
        // Timers may follow visibility only after messages are handled, so the check is pumped.
        EXPECT_TRUE (pumpUntil ([&] { return running() == std::pair (showing, showing); }))
            << (int) shown << ": the timers never followed the page";
    }
}

TEST_F (PerformPageDisplayTest, ThePageTimerRefreshesTheCardsOnlyWhileShowing)
{
    processor.setMacroValue (1, 0.7f, 0);
    processor.setMacroValue (1, 0.7f, 2);
    // The callback is called by hand while the page is hidden, so the card must keep its old value
    // even though the timer fired.
    page().timerCallback();
    EXPECT_NE (page().getCard (1).getShownValue(), 0.7f);

    host.setPage (MainPage::perform);
    page().timerCallback();
    EXPECT_EQ (page().getCard (1).getShownValue(), 0.7f);
}

} // namespace
} // namespace velmora::test
