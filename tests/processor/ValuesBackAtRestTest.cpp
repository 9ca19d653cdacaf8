#include "support/ChangeTake.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

#include <vector>

using velmora::test::ChangeTake;
using velmora::test::ProcessorTest;
using velmora::test::Setting;

// A drive brought back to 0 dB (a host's automation in small steps, a macro
// turned slowly home, a single nudge) plays the straight path again, as a
// drive that never moved does: a knob that reads 0 dB sounds the same however
// it got there.
namespace
{
struct Return
{
    const char* name;
    std::vector<Setting> context;
    const char* id;
    float from;
    float to;
    int steps; // one per block
    int block = 512; // samples
};

const Return returns[] {
    { "DRIVE soft, 6 dB home in 50 steps", {}, "drive", 6.0f, 0.0f, 50 },
    { "DRIVE diode, 6 dB home in 50 steps", { { "driveMode", 1.0f } }, "drive", 6.0f, 0.0f, 50 },
    { "DRIVE fold, 6 dB home in 50 steps", { { "driveMode", 2.0f } }, "drive", 6.0f, 0.0f, 50 },
    { "DRIVE nudged home from 0.036 dB", {}, "drive", 0.036f, 0.0f, 1 },
    { "DRIVE home slower than 1e-6 dB a sample", {}, "drive", 0.01f, 0.0f, 50 },
    { "MB DRIVE LOW, 6 dB home in 50 steps", { { "mbdEnable", 1.0f }, { "osc1Level", 6.0f }, { "outputGain", -12.0f } },
      "mbdLowAmount", 6.0f, 0.0f, 50 },
    { "MB DRIVE MID, 6 dB home in 50 steps",
      { { "mbdEnable", 1.0f }, { "mbdLowCross", 60.0f }, { "osc1Level", 6.0f }, { "outputGain", -12.0f } }, "mbdMidAmount", 6.0f, 0.0f,
      50 },
    { "MB DRIVE HIGH, 6 dB home in 50 steps",
      { { "mbdEnable", 1.0f }, { "mbdHighCross", 800.0f }, { "osc1DcwDepth", 1.0f }, { "osc1Level", 6.0f }, { "outputGain", -12.0f } },
      "mbdHighAmount", 6.0f, 0.0f, 50 },
    // Its first route drives the main drive; a step every 2 ms, as a hand on a
    // controller makes them.
    { "macro 1 turned home from 30 % in 0.2 % steps", {}, "macro1Value", 0.3f, 0.0f, 150, 96 },
};

class ValuesBackAtRest : public ProcessorTest
{
protected:
    struct Takes
    {
        std::vector<float> held;  // from 20 ms after the return, both channels
        std::vector<float> later; // a note from silence afterwards, both channels
    };

    // The held note while the value comes home, and a later note from
    // silence; `moving` false plays the same blocks and notes with the value
    // at home throughout.
    static Takes play (VelmoraAudioProcessor& target, const Return& r, bool moving)
    {
        for (const auto& s : r.context)
            setParameter (target, s.id, s.value);
        setParameter (target, r.id, moving ? r.from : r.to);

        ChangeTake take (target, sampleRate, r.block);
        take.play (0.2, noteOn (60, 100));
        for (int step = 1; step <= r.steps; ++step)
        {
            if (moving)
                setParameter (target, r.id, r.from + (r.to - r.from) * (float) step / (float) r.steps);
            take.playBlocks (1);
        }
        const int heldFrom = take.now() - r.block + (int) (0.02 * sampleRate);
        take.play (0.15);
        const int heldTo = take.now();
        take.play (1.0, noteOff (60));
        EXPECT_FALSE (target.getEngine().getVoice().amplifierEnvelope().isActive()) << r.name;

        const int laterFrom = take.now();
        take.play (0.3, noteOn (48, 100));

        Takes takes;
        for (const auto* channel : { &take.left, &take.right })
        {
            takes.held.insert (takes.held.end(), channel->begin() + heldFrom, channel->begin() + heldTo);
            takes.later.insert (takes.later.end(), channel->begin() + laterFrom, channel->end());
        }
        return takes;
    }
};

TEST_F (ValuesBackAtRest, ADriveBroughtBackToZeroDbSoundsAsOneThatNeverMoved)
{
    for (const auto& r : returns)
    {
        auto moved = preparedProcessor();
        auto still = preparedProcessor();
        const auto back = play (*moved, r, true);
        const auto never = play (*still, r, false);

        EXPECT_NEAR (velmora::test::rmsDb (back.held), velmora::test::rmsDb (never.held), 0.05) << r.name << ": the held note";
        EXPECT_GT (velmora::test::peak (never.later), 0.05f) << r.name;
        EXPECT_EQ (velmora::test::bitHash (back.later), velmora::test::bitHash (never.later))
            << r.name << ": a later note from silence, sample for sample";
    }
}
} // namespace
