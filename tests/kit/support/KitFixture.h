#pragma once

// The set-up every kit test shares: the GUI side of JUCE with a message-loop
// pump, a small processor with one parameter of each kind the controls bind
// to, a gesture-counting parameter listener, and (through the headers below)
// synthetic mouse events, pixel probes, a recording graphics context and a
// repaint counter.

#include "kit/support/MouseEvents.h"
#include "kit/support/PixelProbes.h"
#include "kit/support/RecordingContext.h"
#include "kit/support/RepaintCounter.h"
#include "support/InertProcessor.h"
#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace skelda::widgets::test
{

// Parameter IDs of the dummy processor.
namespace ids
{
inline constexpr const char* amount = "amount"; // float 0..1, default 0.25
inline constexpr const char* cutoff = "cutoff"; // hertz 20..20000, skewed about 1000 Hz, default 1000
inline constexpr const char* mode = "mode";     // choice of 4: "saw", "square", "pulse", "sine", default "saw"
inline constexpr const char* single = "single"; // choice of 1: "only"
inline constexpr const char* power = "power";   // bool, default off
} // namespace ids

// Just enough processor to hold a parameter tree for controls to bind to.
class DummyProcessor final : public velmora::test::InertProcessor
{
public:
    DummyProcessor();

    const juce::String getName() const override { return "KitDummy"; }

    juce::RangedAudioParameter& parameter (const juce::String& id);

    juce::AudioProcessorValueTreeState tree;
};

// Listens to one parameter: counts change gestures and logs every value it
// is set to, noting changes made outside a gesture.
class GestureCounter final : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& parameter);
    ~GestureCounter() override;

    int begins = 0;
    int ends = 0;
    int changesOutsideGesture = 0;
    std::vector<float> values; // normalised, in order

    bool balanced() const noexcept { return begins == ends; }
    void reset() { begins = ends = changesOutsideGesture = 0; values.clear(); }
    bool inGesture() const noexcept { return begins > ends; }

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool gestureIsStarting) override;

    juce::AudioProcessorParameter& parameter;
};

// Base of every kit test: JUCE's GUI side up, the default theme current, the
// ambient light off and the system clipboard in use before and after each test.
class KitTest : public ::testing::Test
{
protected:
    KitTest();
    ~KitTest() override;

    // How long a test waits for something asynchronous before it fails. A
    // busy machine (a shared build host, CI beside other jobs) can hold a
    // timer, a repaint or an X round trip back for far longer than a quiet
    // one; a wait that is met returns at once, so a long deadline costs a
    // passing test nothing.
    static constexpr int waitMilliseconds = velmora::test::waitMilliseconds;

    // Turns the message loop for the given time: delivers callAsync, timers
    // and animations. Not a way to wait for something (see pumpUntil).
    static void pump (int milliseconds);

    // Turns the message loop until the condition holds or the time runs out;
    // returns the condition.
    //
    // The waiting rule: a test that waits for something asynchronous (a
    // listener poll, a timer, a repaint, a window or menu appearing, a focus
    // change, an X round trip) waits for that condition here, with the
    // default deadline or a longer one, and asserts the result with a
    // message naming what never came:
    //     ASSERT_TRUE (pumpUntil ([&] { return menuIsShowing(); })) << "the menu never opened";
    // What reaches controls through posted messages (a click, an async
    // update) or the shared listener poll is waited for with settle().
    // A fixed pump (N) stays only
    //  - where the test checks that something does NOT happen within a time:
    //    say so in a comment beside it (on a busy machine such a check may
    //    pass without proof, which is accepted);
    //  - where the framework demands a minimum time: wait for something
    //    observable first, then pump that minimum, with a comment naming the
    //    guard (a popup menu ignores a button release in its first 250 ms).
    // Where one wait is followed by checks that something happened and that
    // something else did not, wait for what happens first. A test whose
    // outcome depends on paint or thread timing gets a set-up that fixes it.
    // Never lengthen a fixed wait to make a failure rarer.
    [[nodiscard]] static bool pumpUntil (const std::function<bool()>& condition,
                                         int timeoutMilliseconds = waitMilliseconds);

    // Turns the message loop until everything posted before the call
    // (callAsync, async updaters, change messages; not timers) has been
    // delivered: proof, not a guess, that a posted message did not do
    // something.
    [[nodiscard]] static bool pumpPostedMessages() { return velmora::test::pumpPostedMessages(); }

    // Turns the message loop until the work pending now has run: the
    // messages posted so far (a click, an async update, a change message),
    // then two runs of the shared listener poll (the DirtyFlagNotifier timer
    // that carries parameter changes to controls and cards) after them, then
    // what those posted in turn. A change made before the call has reached
    // every control and card that listens to it, and so has what one
    // delivery changes in turn. Timers of their own (an animation, a delay,
    // the parameter tree's flush) are not covered: wait for what they do.
    [[nodiscard]] static bool pumpPendingWork();

    // pumpPendingWork, asserted.
    static void settle() { ASSERT_TRUE (pumpPendingWork()) << "the message loop never ran the pending work"; }

    juce::ScopedJuceInitialiser_GUI gui;
};

// Every floating panel (a dialog's card, an overlay) inside the component
// has ended its entry: fully opaque, its animation over, so input and keys
// meet it as they meet it once a person sees it.
bool floatingPanelsAtRest (juce::Component& root);

// A kit test with the dummy processor's parameters to bind to.
class ParameterKitTest : public KitTest
{
protected:
    DummyProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.tree;
};

} // namespace skelda::widgets::test
