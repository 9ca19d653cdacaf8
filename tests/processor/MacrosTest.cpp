/*
 * Tests for a MacroBank built over a LayoutHost's parameter tree, with a change callback that
 * counts messages and a shared atomic preset-dirty flag. GestureCounter listens on the same host
 * and tallies gesture begins and ends per parameter ID, so each test can check both what the bank
 * stores and what a host would record. The tests cover the four default macros, ignored
 * out-of-range indices, renaming, targets read from their parameters, gesture phases of setValue,
 * the spread of randomise, reset, and the audio thread's pull of values from the parameters.
 */
#include "processor/Macros.h"
#include "support/LayoutHost.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using velmora::MacroBank;
using velmora::MacroTarget;

namespace
{
// Counts the change gestures a host would record, per parameter ID.
class GestureCounter final : public juce::AudioProcessorListener
{
public:
    // Value changes are ignored here; only gesture boundaries are counted.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override { ++begins[idOf (p, index)]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override { ++ends[idOf (p, index)]; }

    std::map<juce::String, int> begins, ends;

private:
    // Turns a processor index into its parameter ID; the reference dynamic_cast throws
    // std::bad_cast if the parameter is not a RangedAudioParameter.
    static juce::String idOf (juce::AudioProcessor* p, int index)
    {
        return dynamic_cast<juce::RangedAudioParameter&> (*p->getParameters()[index]).getParameterID();
    }
};

// A macro bank over the real layout, as the processor holds it, with its
// change messages counted as they are sent.
class MacroBankTest : public ::testing::Test
{
protected:
    // The counter is attached in the constructor body, after every member including the bank
    // exists, and detached before any member is destroyed.
    MacroBankTest() { host.addListener (&gestures); }
    ~MacroBankTest() override { host.removeListener (&gestures); }

    // Writes a plain value as host automation would, converting it to 0..1 first; ASSERT_NE leaves
    // the helper early on an unknown ID.
    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = host.tree.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float parameterValue (const juce::String& id) { return host.tree.getRawParameterValue (id)->load(); }

    // Macro indices are 0-based and the IDs 1-based: valueId (1) gives "macro2Value".
    static juce::String valueId (int macro) { return "macro" + juce::String (macro + 1) + "Value"; }

    // Declaration order is construction order: the GUI initialiser and the host must exist before
    // the bank, which takes host.tree and the dirty flag.
    juce::ScopedJuceInitialiser_GUI gui;
    velmora::test::LayoutHost host;
    GestureCounter gestures;
    int messages = 0;
    std::atomic<bool> presetDirty { false };
    MacroBank macros { host.tree, [this] { ++messages; }, presetDirty };
};

// Compares every field of one target record, with what naming the record in a failure message.
void expectTarget (const MacroTarget& t, int number, int destination, const char* name, float depth, bool assigned,
                   const char* what)
{
    EXPECT_EQ (t.targetNumber, number) << what;
    EXPECT_EQ (t.destIndex, destination) << what;
    EXPECT_EQ (t.destName, juce::String (name)) << what;
    EXPECT_FLOAT_EQ (t.depth, depth) << what;
    EXPECT_EQ (t.assigned, assigned) << what;
}
} // namespace

//==============================================================================
TEST_F (MacroBankTest, StartsWithTheFourDefaultMacros)
{
    const char* names[] = { "GROW", "MOTION", "WEIGHT", "AIR" };
    const char* targets[] = { "drive", "oscDrift", "filterCutoff", "noiseLevel" };
    const float depths[] = { 0.35f, 0.4f, -0.4f, 0.55f };
    const auto assignments = macros.getAssignments();
    for (int m = 0; m < 4; ++m)
    {
        EXPECT_EQ (macros.getName (m), names[m]);
        EXPECT_EQ (assignments[(size_t) m].name, names[m]);
        EXPECT_EQ (assignments[(size_t) m].targetParameterId, targets[m]);
        EXPECT_FLOAT_EQ (assignments[(size_t) m].depth, depths[m]);
        EXPECT_EQ (macros.getValue (m), 0.0f);
    }
    EXPECT_EQ (velmora::defaultMacroAssignments()[2].name, "WEIGHT");
}

// Macros 4 and -1 and targets 8 and -1 fall outside the bank, so nothing changes, nothing is sent,
// and no gesture begins.
TEST_F (MacroBankTest, IndicesOutsideTheMacrosAndTargetsAreIgnored)
{
    macros.setName (5, "X");
    macros.setName (-1, "X");
    macros.setValue (4, 0.5f, 0);
    macros.randomise (4, 1.0f);
    EXPECT_EQ (messages, 0);
    EXPECT_FALSE (presetDirty.load());
    EXPECT_TRUE (gestures.begins.empty());

    EXPECT_EQ (macros.getName (4), juce::String());
    EXPECT_EQ (macros.getValue (-1), 0.0f);
    EXPECT_FALSE (macros.hasTargets (4));
    for (auto [m, t] : { std::pair { -1, 0 }, std::pair { 4, 0 }, std::pair { 0, 8 }, std::pair { 0, -1 } })
        expectTarget (macros.getTarget (m, t), 0, 0, "", 0.0f, false, "empty record");
    for (const auto& t : macros.getTargets (9))
        expectTarget (t, 0, 0, "", 0.0f, false, "empty records");
}

TEST_F (MacroBankTest, RenamingMarksThePresetModifiedAndBroadcasts)
{
    // Renaming alone marks the preset dirty and sends exactly one message.
    macros.setName (2, "DEPTH");
    EXPECT_EQ (macros.getName (2), "DEPTH");
    EXPECT_EQ (macros.getAssignments()[2].targetParameterId, "filterCutoff") << "only the name changes";
    EXPECT_TRUE (presetDirty.load());
    EXPECT_EQ (messages, 1);

    // State and preset reads replace all four at once, without a message.
    auto assignments = velmora::defaultMacroAssignments();
    assignments[0].name = "BITE";
    // A bulk replace of all four assignments sends no message, so the count stays at 1.
    macros.setAssignments (assignments);
    EXPECT_EQ (macros.getName (0), "BITE");
    EXPECT_EQ (macros.getName (2), "WEIGHT");
    EXPECT_EQ (messages, 1);
}

TEST_F (MacroBankTest, TargetsAreReadFromTheirParameters)
{
    // Target numbers are 1-based: macro 4's fourth target (index 3) reports number 4 and
    // destination 34.
    expectTarget (macros.getTarget (0, 0), 1, 2, "drive", 0.35f, true, "macro 1 target 1");
    expectTarget (macros.getTarget (2, 0), 1, 1, "cutoff", -0.4f, true, "macro 3 target 1");
    expectTarget (macros.getTarget (3, 3), 4, 34, "eq notch hz", 0.18f, true, "macro 4 target 4");
    expectTarget (macros.getTarget (1, 4), 5, 0, "UNASSIGNED", 0.0f, false, "an off target");

    // A write to macro2Target6Dest reaches macro index 1, target index 5, with no call on the
    // bank.
    setParameter ("macro2Target6Dest", 58.0f);
    setParameter ("macro2Target6Depth", -0.7f);
    expectTarget (macros.getTargets (1)[5], 6, 58, "osc2 fine", -0.7f, true, "a new target");

    EXPECT_TRUE (macros.hasTargets (3));
    // Clearing only the first four destinations is enough to empty macro 4, so its later targets
    // start unassigned in this layout.
    for (int t = 1; t <= 4; ++t)
        setParameter ("macro4Target" + juce::String (t) + "Dest", 0.0f);
    EXPECT_FALSE (macros.hasTargets (3));
    EXPECT_TRUE (macros.hasTargets (2));
}

TEST_F (MacroBankTest, ValuesReachTheHostInsideOneGesture)
{
    const auto id = valueId (1);
    // Phase 0 opens a gesture, 1 stays inside it and 2 closes it: one begin and one end over three
    // calls.
    macros.setValue (1, 0.3f, 0);
    EXPECT_EQ (gestures.begins[id], 1);
    EXPECT_EQ (gestures.ends[id], 0);
    macros.setValue (1, 0.5f, 1);
    EXPECT_FLOAT_EQ (parameterValue (id), 0.5f);
    // 1.7 is clamped to 1 both in the bank and in the host parameter.
    macros.setValue (1, 1.7f, 2);
    EXPECT_EQ (gestures.begins[id], 1);
    EXPECT_EQ (gestures.ends[id], 1);
    EXPECT_EQ (macros.getValue (1), 1.0f) << "clamped";
    EXPECT_EQ (parameterValue (id), 1.0f);

    // A NaN value reads back as 0.
    macros.setValue (1, std::nanf (""), 1);
    EXPECT_EQ (macros.getValue (1), 0.0f);
    EXPECT_EQ (messages, 0) << "moving a value sends no change message";
}

TEST_F (MacroBankTest, RandomisingWithAmountZeroKeepsTheValueButStillShowsTheHostAGesture)
{
    // Amount 0 leaves the value where it was, yet each randomise still sends one gesture and one
    // message: two passes give 2.
    for (float start : { 0.0f, 0.6f })
    {
        macros.setValue (0, start, 1);
        gestures.begins.clear();
        gestures.ends.clear();
        macros.randomise (0, 0.0f);
        EXPECT_EQ (macros.getValue (0), start);
        EXPECT_EQ (gestures.begins[valueId (0)], 1);
        EXPECT_EQ (gestures.ends[valueId (0)], 1);
    }
    EXPECT_EQ (messages, 2) << "one per randomise";
}

TEST_F (MacroBankTest, RandomisedValuesSpreadAsTheirStartAndAmountAllow)
{
    // A fixed seed keeps the 2000 draws and the counts at each end the same from run to run.
    juce::Random::getSystemRandom().setSeed (42);
    struct Case { float start, amount, low, high; int atZero, atOne; };
    // From (almost) 0 a macro lands anywhere in 0..amount; from the middle
    // with amount 1 a quarter of the draws clamp to each end.
    const Case cases[] = {
        { 0.0005f, 1.0f, 0.0f, 1.0f, 0, 0 },
        { 0.0f, 0.3f, 0.0f, 0.3f, 0, 0 },
        { 0.5f, 1.0f, 0.0f, 1.0f, 500, 500 },
        { 0.8f, 0.1f, 0.7f, 0.9f, 0, 0 },
        { 0.5f, 5.0f, 0.0f, 1.0f, 500, 500 }, // an amount above 1 counts as 1
    };
    for (const auto& c : cases)
    {
        float low = 1.0f, high = 0.0f;
        int atZero = 0, atOne = 0;
        for (int i = 0; i < 2000; ++i)
        {
            macros.setValue (3, c.start, 1);
            macros.randomise (3, c.amount);
            const float v = macros.getValue (3);
            low = std::min (low, v);
            high = std::max (high, v);
            atZero += v == 0.0f ? 1 : 0;
            atOne += v == 1.0f ? 1 : 0;
        }
        EXPECT_GE (low, c.low) << c.start << " " << c.amount;
        EXPECT_LE (high, c.high) << c.start << " " << c.amount;
        // The band must also be reached within 0.02 at both ends, so a draw that used only part of
        // it fails.
        EXPECT_LT (low, c.low + 0.02f) << "reaches the low end: " << c.start << " " << c.amount;
        EXPECT_GT (high, c.high - 0.02f) << "reaches the high end: " << c.start << " " << c.amount;
        // 500 of 2000 draws is a quarter; 80 leaves room for random spread.
        EXPECT_NEAR (atZero, c.atZero, 80) << c.start << " " << c.amount;
        EXPECT_NEAR (atOne, c.atOne, 80) << c.start << " " << c.amount;
    }
}

TEST_F (MacroBankTest, RandomiseAllAndResetMoveEveryValueAndBroadcastFiveTimes)
{
    juce::Random::getSystemRandom().setSeed (7);
    // The test expects 5 messages for a randomiseAll of four macros, and one gesture on each value
    // parameter.
    macros.randomiseAll (1.0f);
    EXPECT_EQ (messages, 5);
    int moved = 0;
    for (int m = 0; m < 4; ++m)
    {
        moved += macros.getValue (m) > 0.0f ? 1 : 0;
        EXPECT_EQ (parameterValue (valueId (m)), macros.getValue (m));
        EXPECT_EQ (gestures.begins[valueId (m)], 1);
        EXPECT_EQ (gestures.ends[valueId (m)], 1);
    }
    EXPECT_EQ (moved, 4);
    // Equal values here would mean one draw was shared by two macros.
    EXPECT_NE (macros.getValue (0), macros.getValue (1)) << "a new draw for each macro";

    // Reset sends another 5 messages, making 10, and opens a second gesture on each value
    // parameter.
    macros.reset();
    EXPECT_EQ (messages, 10);
    for (int m = 0; m < 4; ++m)
    {
        EXPECT_EQ (macros.getValue (m), 0.0f);
        EXPECT_EQ (parameterValue (valueId (m)), 0.0f);
        EXPECT_EQ (gestures.begins[valueId (m)], 2);
        EXPECT_EQ (gestures.ends[valueId (m)], 2);
    }
    // Names and targets stay.
    EXPECT_EQ (macros.getName (1), "MOTION");
    expectTarget (macros.getTarget (0, 0), 1, 2, "drive", 0.35f, true, "after reset");
}

TEST_F (MacroBankTest, TheAudioThreadTakesValuesFromTheParameters)
{
    // A parameter write is not visible in getValue until readValuesFromParameters runs, as it does
    // once per block.
    setParameter (valueId (2), 0.25f);
    EXPECT_EQ (macros.getValue (2), 0.0f) << "not before the block reads it";
    macros.readValuesFromParameters();
    EXPECT_FLOAT_EQ (macros.getValue (2), 0.25f);
    EXPECT_FLOAT_EQ (macros.getValues().get (2), 0.25f) << "what the voice reads";

    // A preset load zeroes the values; the next block takes the parameters again.
    macros.zeroValues();
    EXPECT_EQ (macros.getValue (2), 0.0f);
    macros.readValuesFromParameters();
    EXPECT_FLOAT_EQ (macros.getValue (2), 0.25f);
}

TEST (MacroBankWithoutParameters, StoresValuesAndReadsTargetsAsUnassigned)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The layout holds only "gain", so no macro value or target parameters exist.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "gain", 0.0f, 1.0f, 0.5f));
    velmora::test::LayoutHost host (std::move (layout));
    std::atomic<bool> dirty { false };
    int messages = 0;
    MacroBank macros (host.tree, [&] { ++messages; }, dirty);

    macros.setValue (1, 0.4f, 0);
    EXPECT_FLOAT_EQ (macros.getValue (1), 0.4f);
    macros.readValuesFromParameters();
    // With no parameter to read, the stored 0.4 survives the read.
    EXPECT_FLOAT_EQ (macros.getValue (1), 0.4f) << "a macro without a parameter is skipped";
    // Missing target parameters still give a 1-based number: macro 2's third target reports 3.
    expectTarget (macros.getTarget (1, 2), 3, 0, "UNASSIGNED", 0.0f, false, "missing target parameters");
    EXPECT_FALSE (macros.hasTargets (1));
    macros.reset();
    EXPECT_EQ (macros.getValue (1), 0.0f);
    // Reset sends the same 5 messages as it does over the full layout.
    EXPECT_EQ (messages, 5);
}
