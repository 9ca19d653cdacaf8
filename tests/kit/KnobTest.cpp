/*
 * Exercises Knob through a fixture that binds it to the "amount" parameter, counts that
 * parameter's begin and end gestures, and drives it with a synthetic mouse. Each test acts as a
 * user, host or owner would (presses, drags, wheel, keys, drops, menu results, typed entry), then
 * checks the value, whether the gestures stayed balanced, and the hook calls that HookLog
 * recorded. Table tests loop over local Case arrays and tag each failure with the case's name or
 * input. Timer tests call timerCallback directly, so ticks are counted rather than waited for,
 * except where a real one-second deadline has to pass.
 */
#include "kit/Clipboard.h"
#include "kit/Knob.h"
#include "kit/Typography.h"
#include "kit/support/FakeClipboard.h"
#include "kit/support/KitFixture.h"

#include <cmath>
#include <optional>
#include <thread>
#include <utility>

namespace skelda::widgets::test
{
namespace
{
using Detent = Knob::Detent;
namespace menu_ids = modulation::menu_ids;

// The left button plus the command modifier; the depth-drag cases use it as the "ctrl" press.
const juce::ModifierKeys ctrl = left.withFlags (juce::ModifierKeys::commandModifier);

// Hook calls of a control, in order, tagged by which set of hooks made them.
struct HookLog
{
    // Appended in the order the hooks fire; tests compare the whole vector, so the order and the
    // count of calls both matter.
    std::vector<std::string> calls;

    // The getter always reports this fixed depth, and a depth drag's setter values are offsets
    // from it.
    std::function<float()> get (float depth) { return [depth] { return depth; }; }
    // Captures this, so the log must outlive every hook made from it; each test keeps its HookLog
    // alive for the whole press.
    std::function<void()> note (std::string what) { return [this, what] { calls.push_back (what); }; }
    std::function<void (float)> set (std::string tag)
    {
        // Formats to three decimals so that comparisons are on text: a float such as 0.55f is
        // logged as "set 0.550" despite rounding.
        return [this, tag] (float d) { calls.push_back (tag + " " + juce::String (d, 3).toStdString()); };
    }
};
} // namespace

// A medium knob (104 x 100) bound to "amount" (0..1, default 0.25). Its circle
// is centred at (52, 24); the modulation ring has a radius of 22.
class KnobTest : public ParameterKitTest
{
protected:
    // Attaching in the constructor means every test starts bound to "amount" at its default of
    // 0.25.
    KnobTest() { knob.attach (tree, ids::amount); }

    // Declared before gestures and mouse because members are built in declaration order and the
    // mouse is built from this knob.
    Knob knob { KnobSize::medium, false, false };
    // Counts begins, ends and changes made outside a gesture on the same parameter the knob is
    // attached to.
    GestureCounter gestures { processor.parameter (ids::amount) };
    SyntheticMouse mouse { knob };
    // A press here falls inside the modulation ring but not on it, so without ctrl it starts a
    // value drag.
    const juce::Point<float> centre { 52.0f, 24.0f };

    // As a host or the user would: the parameter follows at once.
    void setValue (double value) { knob.setValue (value, juce::sendNotificationSync); }
    // The 1e-6 tolerance absorbs rounding through the parameter; what labels the failure output.
    void expectValue (double expected, const std::string& what = {}) const
    {
        EXPECT_NEAR (knob.getValue(), expected, 1e-6) << what;
    }
};

// Calls the static snapToDetent directly, with no knob. Each Detent is written as value, capture
// range, strength, which matches the field names the setDetents test reads and the range that the
// pulled helper uses.
TEST (KnobDetents, SnapToDetentPullsDraggedValues)
{
    // A single detent at 0.5 that captures within 0.1 and has full strength.
    const std::vector<Detent> one { { 0.5, 0.1, 1.0 } };
    const std::vector<Detent> half { { 0.5, 0.1, 0.5 } };
    // Two detents 0.2 apart with the same range, so 0.5 lies at the same distance from each.
    const std::vector<Detent> twoEqual { { 0.4, 0.2, 1.0 }, { 0.6, 0.2, 0.2 } };
    const auto drag = juce::Slider::absoluteDrag;
    // Only meaningful between the inner edge (t = 1, full pull) and the range edge (t = 0); the
    // cases call it only with values in that band.
    const auto pulled = [] (double value, double detent, double range, double strength)
    {
        // Smoothstep from the edge of the inner zone (full pull) to the edge
        // of the capture range (none), times the strength.
        const auto inner = range * 0.35;
        // Worked for 0.57 against 0.5 with range 0.1: inner is 0.035, t = 1 - 0.035 / 0.065 ≈
        // 0.4615, the smoothstep gives ≈ 0.4424, and the result is 0.57 - 0.07 × 0.4424 ≈ 0.539.
        const auto t = 1.0 - (std::abs (value - detent) - inner) / (range - inner);
        return value + (detent - value) * (3.0 - 2.0 * t) * t * t * strength;
    };

    struct Case
    {
        const char* name;
        double value;
        juce::Slider::DragMode mode;
        bool fine;
        std::vector<Detent> detents;
        double expected;
    };
    // The fine cases show a quarter of the capture range (0.025) with a strength of 0.35. 0.508 is
    // 0.008 from the detent, inside 0.025 × 0.35 = 0.00875, so it snaps. 0.55 is outside 0.025, so
    // it is left alone. The inner edge at 0.465 and the range edge at 0.6 are both exact
    // boundaries. With twoEqual, 0.55 is 0.05 from 0.6, which is inside that detent's inner zone
    // of 0.07.
    const Case cases[] = {
        { "inside the inner zone", 0.53, drag, false, one, 0.5 },
        { "at the inner edge", 0.465, drag, false, one, 0.5 },
        { "between inner zone and range", 0.57, drag, false, one, pulled (0.57, 0.5, 0.1, 1.0) },
        { "halved strength", 0.57, drag, false, half, pulled (0.57, 0.5, 0.1, 0.5) },
        { "at the edge of the range", 0.6, drag, false, one, 0.6 },
        { "outside", 0.62, drag, false, one, 0.62 },
        { "velocity drags snap too", 0.53, juce::Slider::velocityDrag, false, one, 0.5 },
        { "not dragging", 0.53, juce::Slider::notDragging, false, one, 0.53 },
        { "no detents", 0.53, drag, false, {}, 0.53 },
        { "fine: half the range is not captured", 0.55, drag, true, one, 0.55 },
        { "fine: inner zone of a quarter range", 0.508, drag, true, one, 0.5 },
        { "fine: weaker pull", 0.52, drag, true, one, pulled (0.52, 0.5, 0.025, 0.35) },
        { "equal distances: the first wins", 0.5, drag, false, twoEqual, pulled (0.5, 0.4, 0.2, 1.0) },
        { "the nearer one wins", 0.55, drag, false, twoEqual, 0.6 },
        { "unusable detents are skipped", 0.53, drag, false, { { 0.5, -1.0, 1.0 }, { 0.52, 0.1, 0.0 } }, 0.53 },
        { "NaN passes", std::nan (""), drag, false, one, std::nan ("") },
    };

    // Each case is independent: the function is static and keeps no state between calls.
    for (const auto& c : cases)
    {
        const auto result = Knob::snapToDetent (c.value, c.mode, c.fine, c.detents);
        // NaN never equals NaN, so a NaN expectation is checked with isnan, not EXPECT_NEAR.
        if (std::isnan (c.expected))
            EXPECT_TRUE (std::isnan (result)) << c.name;
        else
            EXPECT_NEAR (result, c.expected, 1e-12) << c.name;
    }
}

// The only entries that survive have a finite value, a finite positive range and a finite positive
// strength. Zero strength, a negative or zero range, a NaN value, and an infinite range or
// strength are each dropped.
TEST_F (KnobTest, SetDetentsKeepsOnlyDetentsThatCanAct)
{
    const auto inf = std::numeric_limits<double>::infinity();
    knob.setDetents ({ { 0.5, 0.1, 2.0 },
                       { 0.2, 0.1, 0.0 },
                       { 0.3, -0.1, 1.0 },
                       { 0.4, 0.0, 1.0 },
                       { std::nan (""), 0.1, 1.0 },
                       { 0.6, inf, 1.0 },
                       { 0.7, 0.1, inf },
                       { 0.1, 0.05, 0.4 } });

    const auto& kept = knob.getDetents();
    // ASSERT rather than EXPECT, so the indexing below never reads past a short vector.
    ASSERT_EQ (kept.size(), 2u);
    EXPECT_EQ (kept[0].value, 0.5);
    // A strength above 1 is kept but clamped to 1.
    EXPECT_EQ (kept[0].strength, 1.0);
    // The kept detents stay in the order they were given (0.5, then 0.1), not sorted by value.
    EXPECT_EQ (kept[1].value, 0.1);
    EXPECT_EQ (kept[1].strength, 0.4);

    // An empty list clears every detent.
    knob.setDetents ({});
    EXPECT_TRUE (knob.getDetents().empty());
}

// These drags use the detent at 0.5 with range 0.1, so the inner zone reaches 0.035 from it.
TEST_F (KnobTest, APressOnADetentSnapsAndDragsNeverAccumulateThePull)
{
    knob.setDetents ({ { 0.5, 0.1, 1.0 } });

    setValue (0.52);
    gestures.reset();
    // 0.52 is 0.02 from the detent, inside the inner zone, so the press alone moves the value to
    // 0.5 and opens one gesture.
    mouse.down (centre);
    expectValue (0.5);
    EXPECT_EQ (gestures.begins, 1);
    mouse.up (centre);
    EXPECT_TRUE (gestures.balanced());

    // Part of the way: 0.57 is beyond the inner zone. Every drag event
    // starts again from the unsnapped position.
    setValue (0.57);
    mouse.down (centre);
    // By the smoothstep trace above, the press lands near 0.539.
    const auto first = knob.getValue();
    EXPECT_GT (first, 0.5);
    EXPECT_LT (first, 0.57);
    // Drags that do not move must leave the value where the press put it: if the pull were applied
    // to the already pulled value, the value would creep toward 0.5.
    mouse.drag (centre);
    mouse.drag (centre);
    expectValue (first);
    mouse.up (centre);

    // Shift makes the capture finer: 0.55 is no longer captured.
    setValue (0.55);
    // With shift, the range shrinks to 0.025, and 0.55 is 0.05 away.
    mouse.down (centre, shift);
    expectValue (0.55);
    mouse.up (centre);
}

// 25 pixels move the value by 0.1. Right and up add, left and down subtract, so 25 right plus 25
// down cancel out and 50 down gives 0.25 - 0.2 = 0.05. The last two cases clamp at 0 and 1.
TEST_F (KnobTest, DragsCoverTheRangeIn250PixelsUpOrRight)
{
    struct Case
    {
        juce::Point<float> movement;
        double expected;
    };
    const Case cases[] = {
        { { 0, -25 }, 0.35 },
        { { 25, 0 }, 0.35 },
        { { 25, 25 }, 0.25 },
        { { 0, 50 }, 0.05 },
        { { 0, 200 }, 0.0 },
        { { 300, -300 }, 1.0 },
    };

    for (const auto& c : cases)
    {
        // Reset per case so that the counts, and the one-begin check, cover this drag alone.
        setValue (0.25);
        gestures.reset();
        mouse.dragFromTo (centre, centre + c.movement);
        EXPECT_NEAR (knob.getValue(), c.expected, 1e-6) << c.movement.toString();
        EXPECT_EQ (gestures.begins, 1) << c.movement.toString();
        EXPECT_TRUE (gestures.balanced()) << c.movement.toString();
        // Every value change of a drag must fall inside its gesture.
        EXPECT_EQ (gestures.changesOutsideGesture, 0) << c.movement.toString();
    }

    // Ctrl never switches the knob into velocity mode.
    setValue (0.25);
    // 25 pixels up with ctrl still moves the value by 0.1, the same as a plain drag.
    mouse.dragFromTo (centre, centre + juce::Point<float> (0, -25), 4, ctrl);
    EXPECT_NEAR (knob.getValue(), 0.35, 1e-6);
}

TEST_F (KnobTest, WheelAndKeysNeverSnap)
{
    // The range is 0.2, so the inner zone reaches 0.07 from 0.5.
    knob.setDetents ({ { 0.5, 0.2, 1.0 } });
    setValue (0.45);
    // The wheel moves 0.45 to 0.465, which would be inside the inner zone for a drag, yet the
    // value is not snapped to 0.5.
    mouse.wheel (centre, 0.1f);
    EXPECT_NEAR (knob.getValue(), 0.465, 1e-6);

    setValue (0.45);
    // The key must report itself handled, and the step it takes is left where it lands, short of
    // 0.5.
    EXPECT_TRUE (knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_GT (knob.getValue(), 0.45);
    EXPECT_LT (knob.getValue(), 0.5);
}

TEST_F (KnobTest, AltPressAndDoubleClickOnTheBodyRestoreTheDefault)
{
    setValue (0.8);
    gestures.reset();
    // Alt resets to the default of 0.25 on the press itself, inside a gesture that the release
    // closes.
    mouse.down (centre, alt);
    expectValue (0.25);
    mouse.drag (centre + juce::Point<float> (0, -50)); // no drag follows
    mouse.up (centre);
    expectValue (0.25);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.changesOutsideGesture, 0);

    setValue (0.8);
    // Painted first so that the read-out area is laid out; the double-click at the centre still
    // lands on the body, so it resets the value instead of opening an editor.
    paintOnce (knob);
    mouse.doubleClick (centre);
    expectValue (0.25);
    EXPECT_EQ (knob.getInlineEditor(), nullptr);
    EXPECT_TRUE (gestures.balanced());
}

// With ctrl, or on the ring, a press starts a depth drag that moves the depth by 0.01 per pixel,
// or 0.0025 with shift: 0.35 plus 20 px up gives 0.55, and 0.35 plus 40 px up with shift gives
// 0.45. Results are clamped to the range -1 to 1.
TEST_F (KnobTest, DepthDragsStartWhereTheRulesSay)
{
    struct Case
    {
        const char* name;
        std::function<void (Knob&, HookLog&)> wire;
        juce::ModifierKeys modifiers;
        juce::Point<float> press;
        float up; // pixels dragged upwards
        std::vector<std::string> expected;
        // Defaults to true; only the cases that expect a value drag set it false.
        bool depthDrag = true;
    };

    const auto overlaysOnly = [] (Knob& k, HookLog&)
    {
        k.setModulated (true);
        // One overlay whose second field is 0.3; that field is where a ctrl drag's depth starts
        // when overlays exist.
        k.setModulationOverlayProvider ([] { return std::vector<Knob::ModulationOverlay> { { {}, 0.3f, 0.0f, false } }; });
    };
    // Returns the wiring for a case; the log is bound when the case runs, not when the table is
    // built.
    const auto access = [] (float depth)
    {
        return [depth] (Knob& k, HookLog& log)
        {
            k.setModulated (true);
            k.setModulationDepthAccess (log.get (depth), log.note ("begin"), log.set ("set"), log.note ("end"));
        };
    };

    // The overlay case starts from the overlay's 0.3, not from the getter's 0.9, so 20 px gives
    // 0.5. The ring point (52, 2) is the radius of 22 above the centre, and (52, -3) is 5 px
    // beyond it, still inside the hit tolerance. Routing starts from its own getter's 0.1,
    // anywhere on the knob, so 10 px gives 0.2.
    const Case cases[] = {
        { "ctrl, overlays only: nothing to call", overlaysOnly, ctrl, { 52, 24 }, 20, {} },
        { "ctrl: the first overlay gives the start",
          [&] (Knob& k, HookLog& log) { overlaysOnly (k, log); access (0.9f) (k, log); },
          ctrl, { 52, 24 }, 20, { "begin", "set 0.500", "end" } },
        { "ctrl: depth access", access (0.35f), ctrl, { 52, 24 }, 20, { "begin", "set 0.550", "end" } },
        { "shift: a quarter of the speed", access (0.35f), ctrl.withFlags (juce::ModifierKeys::shiftModifier),
          { 52, 24 }, 40, { "begin", "set 0.450", "end" } },
        { "clamped to 1", access (0.9f), ctrl, { 52, 24 }, 50, { "begin", "set 1.000", "end" } },
        { "downwards to -1", access (-0.5f), ctrl, { 52, 24 }, -80, { "begin", "set -1.000", "end" } },
        { "on the ring without ctrl", access (0.35f), left, { 52, 2 }, 10, { "begin", "set 0.450", "end" } },
        { "just inside the hit tolerance", access (0.35f), left, { 52, 24 - 22 - 5.0f }, 10, { "begin", "set 0.450", "end" } },
        { "off the ring: a value drag", access (0.35f), left, { 52, 24 }, 10, {}, false },
        { "ring, but not modulated",
          [] (Knob& k, HookLog& log) { k.setModulationDepthAccess (log.get (0.35f), log.note ("begin"), log.set ("set"), log.note ("end")); },
          left, { 52, 2 }, 10, {}, false },
        { "ctrl without a setter or overlays: a value drag",
          [] (Knob& k, HookLog& log) { k.setModulated (true); k.setModulationDepthAccess (log.get (0.3f), nullptr, nullptr, nullptr); },
          ctrl, { 52, 24 }, 10, {}, false },
        { "routing: anywhere, even unmodulated",
          [] (Knob& k, HookLog& log)
          {
              k.setModulationDepthAccess (log.get (0.8f), log.note ("begin"), log.set ("set"), log.note ("end"));
              k.enterRoutingMode (5, juce::Colours::orange, log.get (0.1f), log.note ("route begin"),
                                  log.set ("route set"), log.note ("route end"));
          },
          left, { 90, 90 }, 10, { "route begin", "route set 0.200", "route end" } },
        { "routing with a source of 0 is off",
          [] (Knob& k, HookLog& log)
          { k.enterRoutingMode (0, juce::Colours::orange, log.get (0.1f), log.note ("route begin"), log.set ("route set"), log.note ("route end")); },
          left, { 52, 24 }, 10, {}, false },
    };

    for (const auto& c : cases)
    {
        // A fresh knob per case, so that hooks and modulation state from one case never carry into
        // the next; it shares the tree, so it moves the same parameter.
        Knob k (KnobSize::medium, false, false);
        k.attach (tree, ids::amount);
        k.setValue (0.25, juce::sendNotificationSync);
        HookLog log;
        c.wire (k, log);
        // Reset after setValue, so only the press itself is counted.
        gestures.reset();

        SyntheticMouse m (k);
        m.down (c.press, c.modifiers);
        // Whether a press is a depth drag is settled at mouse down.
        EXPECT_EQ (k.isDepthDragActive(), c.depthDrag) << c.name;
        m.drag (c.press - juce::Point<float> (0, c.up));
        m.up (c.press - juce::Point<float> (0, c.up));
        // The release always ends any depth drag.
        EXPECT_FALSE (k.isDepthDragActive()) << c.name;
        EXPECT_EQ (log.calls, c.expected) << c.name;

        // A depth drag leaves the value alone; a value drag moves it.
        if (c.depthDrag)
        {
            // A depth drag goes through the hooks alone: the parameter sees neither a change nor a
            // gesture.
            EXPECT_NEAR (k.getValue(), 0.25, 1e-6) << c.name;
            EXPECT_EQ (gestures.begins, 0) << c.name;
        }
        else
        {
            // A value drag of 10 px must move the value by more than 0.01 and close its gesture.
            EXPECT_GT (std::abs (k.getValue() - 0.25), 0.01) << c.name;
            EXPECT_TRUE (gestures.balanced()) << c.name;
        }
    }
}

TEST_F (KnobTest, RoutingModeChangesMidDragKeepEveryGestureBalanced)
{
    HookLog log;
    const auto enterRouting = [&]
    {
        knob.enterRoutingMode (3, juce::Colours::orange, log.get (0.1f), log.note ("route begin"),
                               log.set ("route set"), log.note ("route end"));
    };
    knob.setModulated (true);
    knob.setModulationDepthAccess (log.get (0.4f), log.note ("begin"), log.set ("set"), log.note ("end"));

    // A plain depth drag stays on its own hooks when routing starts and stops.
    mouse.down (centre, ctrl);
    // Entered after the ctrl press, so this drag keeps its plain hooks: 0.4 plus 10 px gives 0.5,
    // then plus 20 px gives 0.6, and "end" fires once at release.
    enterRouting();
    mouse.drag (centre - juce::Point<float> (0, 10));
    knob.exitRoutingMode();
    mouse.drag (centre - juce::Point<float> (0, 20));
    mouse.up (centre - juce::Point<float> (0, 20));
    EXPECT_EQ (log.calls, (std::vector<std::string> { "begin", "set 0.500", "set 0.600", "end" }));

    // Leaving routing mode ends a routing drag once; the rest of the press
    // drags nothing.
    log.calls.clear();
    enterRouting();
    mouse.down (centre);
    mouse.drag (centre - juce::Point<float> (0, 10));
    // Exiting mid-drag fires "route end" here. The later drags and the release call nothing more,
    // and the second exit after the release adds no second end.
    knob.exitRoutingMode();
    EXPECT_FALSE (knob.isDepthDragActive());
    mouse.drag (centre - juce::Point<float> (0, 60));
    mouse.up (centre - juce::Point<float> (0, 60));
    knob.exitRoutingMode();
    EXPECT_EQ (log.calls, (std::vector<std::string> { "route begin", "route set 0.200", "route end" }));
    expectValue (0.25);
    EXPECT_EQ (gestures.begins, 0);

    // A routing drag started with one set of hooks ends with it, even when
    // routing is entered again with others.
    log.calls.clear();
    enterRouting();
    mouse.down (centre);
    // Re-entering mid-press swaps the routing hooks for new presses only; the "other" hooks are
    // never called by this drag.
    knob.enterRoutingMode (4, juce::Colours::red, log.get (0.0f), log.note ("other begin"), log.set ("other set"),
                           log.note ("other end"));
    mouse.drag (centre - juce::Point<float> (0, 10));
    mouse.up (centre - juce::Point<float> (0, 10));
    knob.exitRoutingMode();
    EXPECT_EQ (log.calls, (std::vector<std::string> { "route begin", "route set 0.200", "route end" }));

    // A value drag carries on through routing mode; the parameter's gesture closes.
    log.calls.clear();
    // Pressed before routing starts, so it is a value drag: 25 px gives 0.35, with one parameter
    // gesture and no hook calls.
    mouse.down (centre);
    enterRouting();
    mouse.drag (centre - juce::Point<float> (0, 25));
    knob.exitRoutingMode();
    mouse.up (centre - juce::Point<float> (0, 25));
    EXPECT_NEAR (knob.getValue(), 0.35, 1e-6);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_TRUE (log.calls.empty());
}

// The phase advances by 1/30 per tick: 15 ticks reach 0.5, and 30 ticks complete a cycle.
TEST_F (KnobTest, TheTimerRunsWhileLearnPendsOrAFlashShows)
{
    knob.setMidiLearnPending (true);
    EXPECT_TRUE (knob.isTimerRunning());
    for (int i = 0; i < 15; ++i)
        knob.timerCallback();
    EXPECT_NEAR (knob.getPulsePhase(), 0.5f, 1e-5f);
    for (int i = 0; i < 15; ++i)
        knob.timerCallback();
    const auto phase = knob.getPulsePhase(); // one cycle a second
    // After a full cycle the phase may sit at either end of the wrap, just above 0 or just under
    // 1, so both are accepted.
    EXPECT_LT (std::min (phase, 1.0f - phase), 1e-4f);
    knob.timerCallback();

    // Ending learn both stops the timer and resets the phase to 0.
    knob.setMidiLearnPending (false);
    EXPECT_FALSE (knob.isTimerRunning());
    EXPECT_EQ (knob.getPulsePhase(), 0.0f);

    // Learn switched off during a flash leaves the flash's timer running.
    knob.flashModulationAssigned();
    knob.setMidiLearnPending (true);
    knob.timerCallback();
    knob.setMidiLearnPending (false);
    EXPECT_TRUE (knob.isTimerRunning());
    EXPECT_TRUE (knob.isFlashActive());
    // The tick taken while learn was on advanced the phase, and ending learn did not reset it
    // while the flash still runs.
    EXPECT_GT (knob.getPulsePhase(), 0.0f);
    knob.timerCallback();
    EXPECT_TRUE (knob.isFlashActive()); // the deadline is a second away
}

TEST_F (KnobTest, ThePulseEndsOnTheFirstTickOnceLearningNoLongerWaits)
{
    bool armed = true;
    // Queried on every tick while learn pends; once it reports false, the next tick ends the
    // pending state.
    knob.setMidiLearnArmedProvider ([&armed] { return armed; });
    knob.setMidiLearnPending (true);
    knob.timerCallback();
    EXPECT_TRUE (knob.isMidiLearnPending());

    armed = false;
    knob.timerCallback();
    EXPECT_FALSE (knob.isMidiLearnPending());
    EXPECT_FALSE (knob.isTimerRunning());
    EXPECT_EQ (knob.getPulsePhase(), 0.0f);

    // A flash that shows meanwhile keeps its own time.
    armed = true;
    knob.setMidiLearnPending (true);
    // The flash is started after learn, and the tick that ends learn must leave the flash and its
    // timer alone.
    knob.flashModulationAssigned();
    armed = false;
    knob.timerCallback();
    EXPECT_FALSE (knob.isMidiLearnPending());
    EXPECT_TRUE (knob.isTimerRunning());
    EXPECT_TRUE (knob.isFlashActive());
}

TEST_F (KnobTest, AFlashEndsOnTheFirstTickAfterItsDeadline)
{
    // Three knobs with the same flash: one plain, one also learning, one that is painted after the
    // deadline.
    Knob plain (KnobSize::small, false, false);
    Knob learning (KnobSize::small, false, false);
    Knob painted (KnobSize::small, false, false);
    for (auto* k : { &plain, &learning, &painted })
        k->flashModulationAssigned();
    learning.setMidiLearnPending (true);

    // A minimum, not a wait: the flash lasts a second from its start, and a
    // busy machine only makes the sleep longer.
    std::this_thread::sleep_for (std::chrono::milliseconds (1020));

    // Past the deadline, a single tick ends the flash and, with nothing else pending, stops the
    // timer.
    plain.timerCallback();
    EXPECT_FALSE (plain.isFlashActive());
    EXPECT_FALSE (plain.isTimerRunning());

    // The flash ends, but the learn pulse still needs the timer.
    learning.timerCallback();
    EXPECT_FALSE (learning.isFlashActive());
    EXPECT_TRUE (learning.isTimerRunning());

    // Painting after the deadline ends the flash; the next tick stops the timer.
    paintOnce (painted);
    EXPECT_FALSE (painted.isFlashActive());
    painted.timerCallback();
    EXPECT_FALSE (painted.isTimerRunning());
}

// A drop the callback accepts marks the knob modulated, starts the flash and its timer, clears the
// hover, and refreshes the tooltip from the summary.
TEST_F (KnobTest, AnAcceptedDropModulatesFlashesAndPostsTheMenu)
{
    // Held by unique_ptr so the knob can be destroyed before the posted menu is delivered.
    auto dropped = std::make_unique<Knob> (KnobSize::medium, false, false);
    juce::Component chip;
    std::vector<int> sources;
    dropped->setAcceptsModulationDrops (true);
    dropped->setModulationSummary ([] { return juce::String ("Amp env +20%"); }, nullptr);
    dropped->setOnModulationSourceDropped ([&] (int s) { sources.push_back (s); return true; });

    // The "ampEnv" description reaches the callback as source 9.
    const juce::DragAndDropTarget::SourceDetails details (juce::var ("ampEnv"), &chip, {});
    dropped->itemDragEnter (details);
    EXPECT_TRUE (dropped->isDragHover());
    dropped->itemDropped (details);

    EXPECT_EQ (sources, std::vector<int> { 9 });
    EXPECT_FALSE (dropped->isDragHover());
    EXPECT_TRUE (dropped->isModulated());
    EXPECT_TRUE (dropped->isFlashActive());
    EXPECT_TRUE (dropped->isTimerRunning());
    EXPECT_TRUE (dropped->getTooltip().startsWith ("Amp env +20%"));

    // The posted menu finds no knob and does nothing.
    dropped.reset();
    // ASSERT that delivery happened; if the message were never pumped, the path that runs after
    // the knob is destroyed would go untested.
    ASSERT_TRUE (pumpPostedMessages()) << "the posted menu was never delivered";
}

TEST_F (KnobTest, RefusedOrUnknownDropsChangeOnlyTheHover)
{
    juce::Component chip;
    int calls = 0;
    knob.setAcceptsModulationDrops (true);
    knob.setOnModulationSourceDropped ([&] (int) { ++calls; return false; });

    // "lfo1" is a source but the callback refuses it. A number, and "LFO1" with different case,
    // are not sources at all and never reach the callback.
    for (const auto& description : { juce::var ("lfo1"), juce::var (17), juce::var ("LFO1") })
    {
        const juce::DragAndDropTarget::SourceDetails details (description, &chip, {});
        knob.itemDragEnter (details);
        knob.itemDropped (details);
        EXPECT_FALSE (knob.isDragHover());
        EXPECT_FALSE (knob.isModulated());
        EXPECT_FALSE (knob.isFlashActive());
        EXPECT_FALSE (knob.isTimerRunning());
    }
    EXPECT_EQ (calls, 1); // only "lfo1" is a source

    // Turning drops off clears both the hover and the highlight that was set before.
    knob.setDragHighlight (true, juce::Colours::orange);
    knob.itemDragEnter ({ juce::var (3), &chip, {} });
    knob.setAcceptsModulationDrops (false);
    EXPECT_FALSE (knob.isDragHover());
    EXPECT_FALSE (knob.isDragHighlighted());
}

TEST_F (KnobTest, MenuResultsActOnTheValueAndTheHooks)
{
    FakeClipboard clip;
    HookLog log;
    // The menu passes the chosen item's offset from firstSource plus one: firstSource + 1 reaches
    // the callback as 2.
    knob.setModulationSourceMenu ({ "Velocity", "Key", "Mod wheel" }, [&] (int s) { log.calls.push_back ("chose " + std::to_string (s)); });
    knob.setModulationSummary ([] { return juce::String ("Key +10%"); }, log.note ("remove"));
    knob.setOnToggleMidiLearn (log.note ("learn"));
    knob.setOnRevealInMatrix (log.note ("reveal"));

    // Choosing a source also marks the knob modulated, and the tooltip then comes from the
    // summary.
    knob.handleMenuResult (menu_ids::firstSource + 1);
    EXPECT_EQ (log.calls, std::vector<std::string> { "chose 2" });
    EXPECT_TRUE (knob.isModulated());
    EXPECT_TRUE (knob.getTooltip().startsWith ("Key +10%"));

    knob.handleMenuResult (menu_ids::removeModulation);
    EXPECT_FALSE (knob.isModulated());
    knob.handleMenuResult (menu_ids::midiLearn);
    knob.handleMenuResult (menu_ids::revealInMatrix);
    // Ids that map to no action call no hook and leave the state as it was.
    for (const auto nothing : { 0, 1, 9, 100, 104, 300, -5 })
        knob.handleMenuResult (nothing);
    EXPECT_EQ (log.calls, (std::vector<std::string> { "chose 2", "remove", "learn", "reveal" }));
    EXPECT_FALSE (knob.isModulated());

    setValue (0.8);
    gestures.reset();
    knob.handleMenuResult (menu_ids::copyValue);
    // Copy writes the value as plain text through the clipboard, here the fake one.
    EXPECT_EQ (clip.text, "0.8");
    // Resetting to the default goes through a gesture, like an alt press.
    knob.handleMenuResult (menu_ids::resetToDefault);
    expectValue (0.25);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);

    // Typed entry from the menu opens even before the read-out has bounds, and again after a
    // paint.
    knob.handleMenuResult (menu_ids::enterValue);
    EXPECT_NE (knob.getInlineEditor(), nullptr); // before any paint too
    paintOnce (knob);
    knob.handleMenuResult (menu_ids::enterValue);
    EXPECT_NE (knob.getInlineEditor(), nullptr);
}

TEST_F (KnobTest, PasteTakesTheLeadingNumberAndIgnoresNonFiniteText)
{
    FakeClipboard clip;
    struct Case
    {
        const char* text;
        double expected;
    };
    // Parsing takes the leading number and skips leading spaces: "12 dB" gives 12, clamped to 1,
    // and "-3" is clamped to 0. Text that parses as NaN or infinity, including "1e999", which
    // overflows, leaves 0.6.
    const Case cases[] = {
        { "0.4", 0.4 },
        { "12 dB", 1.0 },  // the leading number, clamped
        { "-3", 0.0 },
        { " 0.75xyz", 0.75 },
        { "nan", 0.6 },    // no value: unchanged
        { "NaN", 0.6 },
        { "inf", 0.6 },
        { "-inf", 0.6 },
        { "1e999", 0.6 },
    };

    for (const auto& c : cases)
    {
        setValue (0.6);
        clip.text = c.text;
        knob.handleMenuResult (menu_ids::pasteValue);
        expectValue (c.expected, c.text);
        // The parameter itself must never hold a non-finite value, whatever the knob shows.
        EXPECT_TRUE (std::isfinite (processor.parameter (ids::amount).getValue())) << c.text;
    }
}

TEST_F (KnobTest, TypedEntryOpensOverTheReadOutAndCommitsParsedText)
{
    // The formatter shows 0.25 as "25 %", and typed "80 %" is read back through the percent sign
    // as 0.8.
    knob.setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v * 100)) + " %"; });
    paintOnce (knob);
    // The read-out is wider than the 104 px knob, reaching 4 px past each side.
    EXPECT_EQ (knob.getValueTextBounds(), juce::Rectangle<int> (-4, 70, 112, 28));

    struct Case
    {
        const char* typed;
        int key;
        double expected;
    };
    const Case cases[] = {
        { "80 %", juce::KeyPress::returnKey, 0.8 },
        { "0.3", juce::KeyPress::returnKey, 0.3 },
        { "loud", juce::KeyPress::returnKey, 0.25 }, // rejected: unchanged
        { "0.9", juce::KeyPress::escapeKey, 0.25 },
    };

    for (const auto& c : cases)
    {
        setValue (0.25);
        gestures.reset();
        // (52, 84) lies inside the read-out bounds checked above, so this double-click opens the
        // editor instead of resetting the value.
        mouse.doubleClick ({ 52.0f, 84.0f });
        auto* editor = knob.getInlineEditor();
        ASSERT_NE (editor, nullptr) << c.typed;
        EXPECT_EQ (editor->getText(), "25 %");
        EXPECT_EQ (editor->getBounds(), knob.getValueTextBounds());
        EXPECT_EQ (editor->getFont().getHeight(), fontFor (6).getHeight());
        EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::centred);

        editor->insertTextAtCaret (c.typed);
        editor->keyPressed (juce::KeyPress (c.key));
        // The editor goes away through the message loop, so the test pumps until it is gone before
        // checking the value.
        ASSERT_TRUE (pumpUntil ([&] { return knob.getInlineEditor() == nullptr; })) << c.typed;
        // Return commits text that parses. Text that does not parse, and escape, both leave the
        // value at 0.25 without a gesture left open.
        expectValue (c.expected, c.typed);
        EXPECT_TRUE (gestures.balanced()) << c.typed;
        EXPECT_EQ (gestures.changesOutsideGesture, 0) << c.typed;
    }

    // An owner's parser reads what the grammar cannot ("6 tenths"); what it
    // refuses leaves the value, and what it gives is kept inside the range.
    knob.setValueParser ([] (const juce::String& text) -> std::optional<double>
    {
        if (! text.endsWith ("tenths"))
            return std::nullopt;
        // "40 tenths" gives 4.0, which the knob clamps to 1. "0.3" does not end in "tenths", so
        // the parser refuses it and the value stays at 0.25.
        return text.getDoubleValue() / 10.0;
    });
    for (const auto& [typed, expected] : { std::pair { "6 tenths", 0.6 }, std::pair { "0.3", 0.25 },
                                           std::pair { "40 tenths", 1.0 } })
    {
        setValue (0.25);
        knob.beginInlineEdit();
        auto* editor = knob.getInlineEditor();
        ASSERT_NE (editor, nullptr) << typed;
        editor->setText (typed);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([&] { return knob.getInlineEditor() == nullptr; })) << typed;
        expectValue (expected, typed);
    }
    // An empty parser restores the built-in grammar for later entries.
    knob.setValueParser ({});

    // A second entry replaces an open one.
    knob.beginInlineEdit();
    auto* first = knob.getInlineEditor();
    knob.beginInlineEdit();
    EXPECT_NE (knob.getInlineEditor(), first);
    // The old editor is removed, not stacked: the knob keeps a single child.
    EXPECT_EQ (knob.getNumChildComponents(), 1);
}

// A knob that has painted no read-out (not yet, or one that paints itself
// without one) still takes typed entry, over its body less its margins; the
// read-out stays empty, so the cursor and the double-click treat that area
// as the body.
TEST_F (KnobTest, WithoutAReadOutTypedEntryOpensOverTheBodyLessItsMargins)
{
    setValue (0.25);
    knob.beginInlineEdit();
    auto* editor = knob.getInlineEditor();
    ASSERT_NE (editor, nullptr);
    // The margins are 8 px at each side and 2 px at top and bottom: 104 - 16 = 88 and 100 - 4 =
    // 96.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (8, 2, 88, 96));
    EXPECT_TRUE (knob.getValueTextBounds().isEmpty());

    editor->setText ("0.7");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return knob.getInlineEditor() == nullptr; }));
    expectValue (0.7);
    EXPECT_TRUE (knob.getValueTextBounds().isEmpty());

    const juce::Point<float> insideTheEntryArea { 52.0f, 84.0f };
    mouse.move (insideTheEntryArea);
    EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    // With no read-out, (52, 84) counts as body, so the double-click resets the value to 0.25
    // instead of opening an editor.
    mouse.doubleClick (insideTheEntryArea);
    expectValue (0.25);
    EXPECT_EQ (knob.getInlineEditor(), nullptr);

    // Too small for the margins: an empty area, never a negative one.
    Knob tiny (KnobSize::small, false, false);
    tiny.setSize (12, 3);
    tiny.beginInlineEdit();
    ASSERT_NE (tiny.getInlineEditor(), nullptr);
    // 12 - 16 and 3 - 4 would both be negative, and each clamps to 0.
    EXPECT_EQ (tiny.getInlineEditor()->getBounds(), juce::Rectangle<int> (8, 2, 0, 0));
}

// In a parent, a knob without a read-out opens its entry there: one line high,
// centred on the dial, as wide as the wider of its margins' area and
// "-100.00 %" with the caret's room, and moved inward at the parent's edges.
// The knob still owns it: a commit or the knob's end takes it out of the parent.
TEST_F (KnobTest, WithoutAReadOutInAParentTypedEntryOpensThereCentredOnTheDial)
{
    juce::Component parent;
    parent.setSize (300, 200);
    // One line of the font plus 4 px.
    const auto lineHeight = (int) std::ceil (fontFor (6).getHeight()) + 4;
    // The text, the caret's 2 px and a 2 px border each side, clear of the
    // focus outline.
    const auto textFits = textWidth (fontFor (6), "-100.00 %") + 2 + 4;
    // The small knob's dial centre, taken from the same geometry the knob draws with.
    const auto smallCentre = knobGeometry (KnobSize::small, { 0.0f, 0.0f, 44.0f, 104.0f }).centre.roundToInt();
    // Guards the premise: the small knob's margin area of 44 - 16 = 28 px is narrower than the
    // text, so the text width decides.
    ASSERT_GT (textFits, 44 - 16);

    Knob small (KnobSize::small, false, false);
    small.attach (tree, ids::amount);
    struct Case
    {
        const char* what;
        Knob& knob;
        juce::Point<int> position;
        juce::Rectangle<int> expected;
    };
    // The medium knob at (100, 50) has its dial at (52, 24), so its editor is centred on (152,
    // 74). The small knob at 256 ends at 300, the parent's right edge, so its editor is moved left
    // to end there; at 0 it is moved right to start at 0.
    const Case cases[] {
        { "medium: its margins' area is wider", knob, { 100, 50 },
          juce::Rectangle<int> (88, lineHeight).withCentre ({ 152, 74 }) },
        { "small, in the middle", small, { 128, 50 },
          juce::Rectangle<int> (textFits, lineHeight).withCentre (smallCentre + juce::Point<int> (128, 50)) },
        { "small, at the left edge", small, { 0, 0 },
          juce::Rectangle<int> (textFits, lineHeight).withCentre (smallCentre).withX (0) },
        { "small, at the right edge", small, { 256, 0 },
          juce::Rectangle<int> (textFits, lineHeight).withCentre (smallCentre).withRightX (300) },
    };
    for (const auto& c : cases)
    {
        parent.addAndMakeVisible (c.knob);
        c.knob.setTopLeftPosition (c.position);
        // This sets the fixture knob, but both knobs share the "amount" parameter, so the knob
        // under test also shows 0.25.
        setValue (0.25);
        c.knob.beginInlineEdit();
        auto* editor = c.knob.getInlineEditor();
        ASSERT_NE (editor, nullptr) << c.what;
        EXPECT_EQ (editor->getParentComponent(), &parent) << c.what;
        EXPECT_EQ (editor->getBounds(), c.expected) << c.what;
        EXPECT_EQ (editor->getText(), "0.25") << c.what;
        EXPECT_TRUE (c.knob.getValueTextBounds().isEmpty()) << c.what;

        editor->setText ("0.7");
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([&] { return c.knob.getInlineEditor() == nullptr; })) << c.what;
        // Checked on the fixture knob, which follows the committed value through the shared
        // parameter.
        expectValue (0.7, c.what);
        // After the commit, the editor has left the parent and only the knob remains.
        EXPECT_EQ (parent.getNumChildComponents(), 1) << c.what;
        parent.removeChildComponent (&c.knob);
    }

    auto doomed = std::make_unique<Knob> (KnobSize::small, false, false);
    parent.addAndMakeVisible (*doomed);
    doomed->beginInlineEdit();
    ASSERT_NE (doomed->getInlineEditor(), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 2);
    doomed.reset();
    // Destroying the knob removes its editor from the parent as well: the count goes from 2
    // children to 0.
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST_F (KnobTest, ADisabledKnobHasNoReadOutToEditAndIgnoresTheMouse)
{
    knob.setEnabled (false);
    paintOnce (knob);
    // A disabled knob lays out no read-out even when it paints, so typed entry has nowhere to
    // open.
    EXPECT_TRUE (knob.getValueTextBounds().isEmpty());
    knob.beginInlineEdit();
    EXPECT_EQ (knob.getInlineEditor(), nullptr);

    setValue (0.6);
    mouse.dragFromTo (centre, centre - juce::Point<float> (0, 50));
    mouse.doubleClick (centre);
    // Neither the drag nor the double-click moves the value.
    expectValue (0.6);

    // Nor does a dragged modulation source land on it or mark it.
    juce::Component chip;
    int drops = 0;
    knob.setAcceptsModulationDrops (true);
    knob.setOnModulationSourceDropped ([&] (int) { ++drops; return true; });
    // It refuses the drag outright, and a drop delivered anyway never calls the callback.
    EXPECT_FALSE (knob.isInterestedInDragSource ({ juce::var (1), &chip, {} }));
    knob.itemDropped ({ juce::var (1), &chip, {} });
    EXPECT_EQ (drops, 0);
    knob.setDragHighlight (true, juce::Colours::orange);
    EXPECT_FALSE (knob.isDragHighlighted());
}

TEST_F (KnobTest, TheCursorShowsWhatAPressWouldDo)
{
    paintOnce (knob);
    const auto cursorAt = [&] (juce::Point<float> p)
    {
        mouse.move (p);
        return knob.getMouseCursor();
    };

    // Over the read-out the cursor shows text entry; over the body it shows up-down dragging.
    EXPECT_EQ (cursorAt ({ 52, 84 }), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    EXPECT_EQ (cursorAt (centre), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // In routing mode a press anywhere drags depth, so the read-out area shows the drag cursor as
    // well.
    knob.enterRoutingMode (2, juce::Colours::orange, nullptr, nullptr, [] (float) {}, nullptr);
    EXPECT_EQ (cursorAt ({ 52, 84 }), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    knob.exitRoutingMode();

    knob.setEnabled (false);
    EXPECT_EQ (cursorAt (centre), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (KnobTest, SettersStoreClampAndDefault)
{
    Knob hero (KnobSize::hero, true, false);
    // The hero knob, given true as its second argument, is 96 by 132.
    EXPECT_EQ (hero.getBounds(), juce::Rectangle<int> (0, 0, 96, 132));
    // An out-of-range KnobSize (7) gets the medium dimensions. Every size takes keyboard focus and
    // uses the rotary drag style.
    for (const auto& [size, width, height] : { std::tuple { KnobSize::small, 44, 104 }, std::tuple { KnobSize::medium, 104, 100 },
                                               std::tuple { KnobSize::large, 104, 108 }, std::tuple { KnobSize (7), 104, 100 } })
    {
        Knob k (size, false, false);
        EXPECT_EQ (k.getWidth(), width) << size;
        EXPECT_EQ (k.getHeight(), height) << size;
        EXPECT_TRUE (k.getWantsKeyboardFocus());
        EXPECT_EQ (k.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    }

    knob.setLabel ("Cutoff");
    EXPECT_EQ (knob.getLabel(), "Cutoff");
    // The label also becomes the accessibility title.
    EXPECT_EQ (knob.getTitle(), "Cutoff");

    for (const auto& [given, stored] : { std::pair { 1.4, 1.0 }, std::pair { -0.2, 0.0 }, std::pair { 0.3, 0.3 } })
    {
        // The live ring is clamped to the range 0 to 1.
        knob.setLiveModulation (given);
        EXPECT_EQ (knob.getLiveModulation(), stored) << given;
    }

    setValue (0.5);
    knob.setValueFormatter ([] (double) { return juce::String ("custom"); });
    EXPECT_EQ (knob.getValueText(), "custom");
    knob.setValueFormatter (nullptr);
    // With no formatter, the value is shown with two decimals.
    EXPECT_EQ (knob.getValueText(), "0.50");

    // The parameter's default is the value every reset restores.
    knob.attach (tree, ids::cutoff);
    // Re-attaching takes the new parameter's range and default: cutoff resets to 1000 and starts
    // at 20.
    EXPECT_NEAR (knob.getDoubleClickReturnValue(), 1000.0, 0.01);
    EXPECT_DOUBLE_EQ (knob.getMinimum(), 20.0);
}

// The editor feeds every wired knob its live ring 20 times a second.
TEST_F (KnobTest, AnUnchangedLiveRingCostsNoPaint)
{
    knob.setVisible (true);
    auto& repaints = installRepaintCounter (knob);
    repaints.reset();
    struct Step
    {
        double position;
        int repaintsAfter;
    };
    // Repaints only when the stored ring changes. A repeated 0.5 costs nothing; 1.3 stores 1.0, so
    // the 1.0 after it costs nothing. NaN costs one repaint and the 0.0 after it none, so both end
    // on the same stored ring.
    for (const auto& step : { Step { 0.5, 1 }, Step { 0.5, 1 }, Step { 0.75, 2 }, Step { 1.3, 3 }, Step { 1.0, 3 },
                              Step { std::nan (""), 4 }, Step { 0.0, 4 } })
    {
        knob.setLiveModulation (step.position);
        EXPECT_EQ (repaints.count(), step.repaintsAfter) << step.position;
    }
}

} // namespace skelda::widgets::test
