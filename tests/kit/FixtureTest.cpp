// The shared fixture itself: later kit tests lean on these helpers, so they
// must see what they claim to see.
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// A red-filling component that counts its paints and appends each mouse event to log as a short
// token. A test can then compare a whole event sequence with one string.
class FixtureProbe final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::red);
    }
    void mouseDown (const juce::MouseEvent& e) override { log << "down " << e.getPosition().toString() << ";"; }
    void mouseDrag (const juce::MouseEvent& e) override
    {
        // Logs the horizontal distance from the press and whether the event already counts as a
        // drag.
        log << "drag " << e.getDistanceFromDragStartX() << (e.mouseWasDraggedSinceMouseDown() ? " moved" : "") << ";";
    }
    void mouseUp (const juce::MouseEvent& e) override
    {
        // Records whether the release still reports the left button and whether a drag happened,
        // which tells a click from a drag in the log.
        log << "up" << (e.mods.isLeftButtonDown() ? " left" : "") << (e.mouseWasDraggedSinceMouseDown() ? " dragged" : "") << ";";
    }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
    {
        log << "wheel " << wheel.deltaY << ";";
    }

    int paints = 0;
    juce::String log;
};
} // namespace

using KitFixture = ParameterKitTest;

TEST_F (KitFixture, DummyProcessorHoldsOneParameterOfEachKind)
{
    auto* amount = dynamic_cast<juce::AudioParameterFloat*> (&processor.parameter (ids::amount));
    auto* cutoff = dynamic_cast<juce::AudioParameterFloat*> (&processor.parameter (ids::cutoff));
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (&processor.parameter (ids::mode));
    auto* single = dynamic_cast<juce::AudioParameterChoice*> (&processor.parameter (ids::single));
    auto* power = dynamic_cast<juce::AudioParameterBool*> (&processor.parameter (ids::power));
    ASSERT_TRUE (amount && cutoff && mode && single && power);

    // Later kit tests start from these defaults: amount at 0.25 and cutoff at 1000.
    EXPECT_FLOAT_EQ (amount->get(), 0.25f);
    EXPECT_FLOAT_EQ (cutoff->get(), 1000.0f);
    EXPECT_NEAR (cutoff->convertTo0to1 (cutoff->get()), 0.5f, 1.0e-4f); // skewed: 1 kHz sits mid-travel
    EXPECT_EQ (mode->choices.size(), 4);
    EXPECT_EQ (single->choices.size(), 1);
    EXPECT_FALSE (power->get());
}

TEST_F (KitFixture, GestureCounterSeesGesturesAndStrayChanges)
{
    auto& amount = processor.parameter (ids::amount);
    GestureCounter counter (amount);

    amount.beginChangeGesture();
    amount.setValueNotifyingHost (0.5f);
    amount.setValueNotifyingHost (0.75f);
    EXPECT_TRUE (counter.inGesture());
    amount.endChangeGesture();
    // This change comes after endChangeGesture, so it is the one counted outside a gesture, while
    // values keeps all three.
    amount.setValueNotifyingHost (0.1f);

    EXPECT_EQ (counter.begins, 1);
    EXPECT_TRUE (counter.balanced());
    EXPECT_EQ (counter.values, (std::vector<float> { 0.5f, 0.75f, 0.1f }));
    EXPECT_EQ (counter.changesOutsideGesture, 1);
}

TEST_F (KitFixture, PumpDeliversAsyncCallsAndTimers)
{
    int calls = 0;
    juce::MessageManager::callAsync ([&] { ++calls; });
    // callAsync never runs the call inline; it waits for the message loop to deliver it.
    EXPECT_EQ (calls, 0);
    ASSERT_TRUE (pumpPostedMessages()) << "the posted call never came back";
    EXPECT_EQ (calls, 1);

    int ticks = 0;
    // A local Timer subclass that forwards each callback to onTick. The juce::Timer destructor
    // stops the 5 ms timer when the test ends.
    struct Ticker final : juce::Timer
    {
        std::function<void()> onTick;
        void timerCallback() override { onTick(); }
    } ticker;
    ticker.onTick = [&] { ++ticks; };
    ticker.startTimer (5);
    // Three ticks need repeated pumping, so this checks that pumpUntil keeps delivering timer
    // callbacks until the condition holds.
    EXPECT_TRUE (pumpUntil ([&] { return ticks >= 3; }));
}

TEST_F (KitFixture, SyntheticMouseCarriesPressPositionDragAndButtons)
{
    FixtureProbe probe;
    probe.setBounds (0, 0, 100, 20);
    SyntheticMouse mouse (probe);

    // Two steps from x 10 to 50 give drags 20 and 40 px from the press. A left-button release
    // flagged as dragged follows, as the expected log shows.
    mouse.dragFromTo ({ 10, 10 }, { 50, 10 }, 2);
    mouse.wheel ({ 5, 5 }, 0.5f);
    EXPECT_EQ (probe.log, "down 10, 10;drag 20 moved;drag 40 moved;up left dragged;wheel 0.5;");

    probe.log.clear();
    // A click logs a press and a release with no drag between them.
    mouse.click ({ 3, 4 });
    EXPECT_EQ (probe.log, "down 3, 4;up left;");
}

TEST_F (KitFixture, RepaintCounterCountsRepaintsOfVisibleComponentsAndStillPaints)
{
    juce::Component parent;
    parent.setBounds (0, 0, 50, 50);
    FixtureProbe probe;
    // addChildComponent leaves the probe hidden, which the first repaint check relies on.
    parent.addChildComponent (probe);
    probe.setBounds (10, 10, 20, 20);
    auto& counter = installRepaintCounter (probe);

    probe.repaint();
    EXPECT_EQ (counter.count(), 0) << "hidden components do not repaint";

    probe.setVisible (true);
    // Making the probe visible may itself request a repaint, so the counter is cleared before
    // counting.
    counter.reset();
    probe.repaint();
    probe.repaint (0, 0, 5, 5);
    // The whole-component repaint and the partial repaint count once each.
    EXPECT_EQ (counter.count(), 2);

    // Painting through the parent still reaches the component's own paint.
    const auto image = snapshot (parent);
    EXPECT_EQ (probe.paints, 1);
    EXPECT_EQ (pixelAt (image, 20, 20), juce::Colours::red);
    // The probe's 20 x 20 bounds at (10, 10) give exactly 400 red pixels.
    EXPECT_EQ (countPixels (image, isNear (juce::Colours::red)), 400);
    EXPECT_EQ (boundsOfPixels (image, isNear (juce::Colours::red)), juce::Rectangle<int> (10, 10, 20, 20));
}

TEST_F (KitFixture, RecordingContextLogsFillsOutlinesGlyphsAndLayers)
{
    RecordingContext context;
    {
        juce::Graphics g (context);
        // The origin shifts every later operation by (5, 5), so recorded bounds and gradient
        // points come out in device coordinates.
        g.setOrigin (5, 5);
        g.setColour (juce::Colours::blue);
        g.fillRect (0, 0, 10, 10);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0, 0, juce::Colours::black, 0, 10, false));
        g.fillRoundedRectangle (0, 0, 40, 20, 4);
        g.setColour (juce::Colours::green);
        g.drawRoundedRectangle (juce::Rectangle<float> (0, 0, 40, 20).reduced (1.5f), 4, 3);
        g.beginTransparencyLayer (0.5f);
        g.setFont (14.0f);
        g.drawSingleLineText ("Hi", 0, 15);
        g.endTransparencyLayer();
    }

    const auto fills = context.fills();
    // The filled rectangle, the gradient rounded rectangle and the stroked outline are the three
    // fills. Text is recorded as glyphs, not fills.
    ASSERT_EQ (fills.size(), 3u);
    EXPECT_EQ (fills[0].kind, RecordedOp::Kind::fillRect);
    EXPECT_EQ (fills[0].bounds(), juce::Rectangle<float> (5, 5, 10, 10));
    EXPECT_TRUE (fills[1].isGradient());
    EXPECT_EQ (fills[1].gradientStops(), 2);
    EXPECT_EQ (fills[1].fill.gradient->point2, juce::Point<float> (5, 15)); // in device coordinates
    EXPECT_FALSE (fills[1].isOutline());
    EXPECT_TRUE (fills[2].isOutline());
    EXPECT_NEAR (fills[2].outlineWidth(), 3.0f, 0.1f);
    EXPECT_EQ (context.outlines().size(), 1u);

    EXPECT_EQ (context.glyphs().size(), 2u);
    const auto& ops = context.operations();
    // The layer begins at index 3, right after the three fills, so colour, origin and font changes
    // add no operations.
    EXPECT_EQ (ops[3].kind, RecordedOp::Kind::beginLayer);
    EXPECT_FLOAT_EQ (ops[3].opacity, 0.5f);
    EXPECT_EQ (ops.back().kind, RecordedOp::Kind::endLayer);
}

} // namespace skelda::widgets::test
