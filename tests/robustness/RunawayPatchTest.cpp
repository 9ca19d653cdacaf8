#include "robustness/PeakBound.h"
#include "robustness/RobustnessRig.h"

#include <vector>

using velmora::test::RobustnessRig;

namespace
{
struct Setting
{
    juce::String id;
    float value; // in the parameter's own units; choices by index
};
using Patch = std::vector<Setting>;

// The initial patch (the first program) with these settings and the limiter
// on or off.
void applyPatch (RobustnessRig& rig, const Patch& patch, bool limiter)
{
    rig.host.processor().setCurrentProgram (0);
    for (const auto& s : patch)
        ASSERT_TRUE (rig.host.set (s.id, s.value)) << s.id;
    rig.host.set ("limiterEnable", limiter ? 1.0f : 0.0f);
}

constexpr float velocitySource = 1.0f;
constexpr float osc1LevelDestination = 8.0f;
constexpr float outputDestination = 19.0f;

// Matrix slots (from 1) whose eight targets all take one destination at full
// depth, from the velocity.
Patch slotsOnto (std::initializer_list<int> slots, float destination)
{
    Patch patch;
    for (int slot : slots)
    {
        const juce::String s (slot);
        patch.push_back ({ "mod" + s + "Source", velocitySource });
        for (int t = 1; t <= 8; ++t)
        {
            patch.push_back ({ "mod" + s + "Target" + juce::String (t) + "Dest", destination });
            patch.push_back ({ "mod" + s + "Target" + juce::String (t) + "Depth", 1.0f });
        }
    }
    return patch;
}

// Plays the passage with the limiter off and on: never a non-finite sample,
// the peak within the design's bound (off) or the ceiling (on), and the note
// played again after its release sounds (within 20 dB of the first time).
void expectBoundedAndSoundingAgain (RobustnessRig& rig, const Patch& patch, const juce::String& name)
{
    for (bool limiter : { false, true })
    {
        rig.host.prepare (48000.0, 512);
        applyPatch (rig, patch, limiter);
        RobustnessRig::Passage passage;
        passage.heldSeconds = 0.3;
        const auto m = rig.playPassage (passage);
        const auto context = name + (limiter ? ", limiter on" : ", limiter off");
        EXPECT_EQ (m.firstNonFinite, -1) << context;
        EXPECT_LE (m.peak, limiter ? rig.outputBound() : velmora::test::designPeakBound()) << context;
        EXPECT_GE (m.againPeak, 0.1f * m.heldPeak) << context;
        EXPECT_GT (m.againPeak, 0.0f) << context;
    }
}
} // namespace

// Patches that ran away: loops whose gain passed 1 with nothing to hold them,
// and level routes summed past any float. Each now stays finite and within the
// design's bound, and its voice sounds again after a note-off.
TEST (RunawayPatches, LoopsAndLevelSumsThatRanAwayStayBounded)
{
    RobustnessRig rig;
    const std::pair<const char*, Patch> patches[] = {
        { "pre-drive feedback 0.2 at +24 dB makeup", { { "feedbackAmount", 0.2f }, { "driveGain", 24.0f } } },
        { "diode at 24 dB, auto makeup, feedback 1",
          { { "drive", 24.0f }, { "driveMode", 1.0f }, { "driveAutoMakeup", 1.0f }, { "feedbackAmount", 1.0f } } },
        { "diode at 24 dB, auto makeup, feedback 0.72",
          { { "drive", 24.0f }, { "driveMode", 1.0f }, { "driveAutoMakeup", 1.0f }, { "feedbackAmount", 0.72f } } },
        { "diode at 24 dB, feedback 0.3 at +24 dB makeup",
          { { "drive", 24.0f }, { "driveMode", 1.0f }, { "feedbackAmount", 0.3f }, { "driveGain", 24.0f } } },
        { "sixteen routes on osc 1 level", slotsOnto ({ 1, 2 }, osc1LevelDestination) },
        { "twenty-four routes on the output", slotsOnto ({ 1, 2, 3 }, outputDestination) },
    };
    for (const auto& [name, patch] : patches)
        expectBoundedAndSoundingAgain (rig, patch, name);
}

// The drive and feedback loop over every model, curve, order and extreme of
// its gains, at full resonance.
TEST (RunawayPatches, DriveAndFeedbackGridAtFullResonance)
{
    RobustnessRig rig;
    int cases = 0;
    for (int model = 0; model < 4; ++model)
        for (int curve = 0; curve < 3; ++curve)
            for (int feedbackPosition = 0; feedbackPosition < 2; ++feedbackPosition)
                for (int drivePosition = 0; drivePosition < 2; ++drivePosition)
                    for (float drive : { 0.0f, 24.0f })
                        for (float makeup : { -12.0f, 0.0f, 24.0f })
                            for (float feedback : { 0.0f, 1.0f })
                            {
                                rig.host.prepare (48000.0, 512);
                                applyPatch (rig,
                                            { { "filterReso", 1.0f }, { "filterModel", (float) model }, { "driveMode", (float) curve },
                                              { "feedbackPosition", (float) feedbackPosition }, { "drivePosition", (float) drivePosition },
                                              { "drive", drive }, { "driveGain", makeup }, { "feedbackAmount", feedback } },
                                            false);
                                const auto m = rig.playPassage ({});
                                const auto context = "model " + juce::String (model) + ", curve " + juce::String (curve) + ", feedback "
                                                     + juce::String (feedbackPosition == 0 ? "pre" : "post") + " " + juce::String (feedback)
                                                     + ", drive " + juce::String (drivePosition == 0 ? "pre" : "post") + " "
                                                     + juce::String (drive) + " dB, makeup " + juce::String (makeup) + " dB";
                                ASSERT_EQ (m.firstNonFinite, -1) << context;
                                ASSERT_LE (m.peak, velmora::test::designPeakBound()) << context;
                                ASSERT_GE (m.againPeak, 0.1f * m.heldPeak) << context;
                                ASSERT_GT (m.againPeak, 0.0f) << context;
                                ++cases;
                            }
    EXPECT_EQ (cases, 4 * 3 * 2 * 2 * 2 * 3 * 2);
}
