#include "support/AudioMeasures.h"
#include "support/SampleRates.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

using velmora::test::hostRate;
using velmora::test::VoiceRig;

namespace
{
struct Injection
{
    const char* name;
    const char* parameter; // briefly NaN, then back at `value`
    float value;
    std::vector<std::pair<const char*, float>> patch;
};

struct Heard
{
    bool finite = true;
    double lastNoteDb = -200.0; // RMS of the new note, past its attack
};

// A note, the parameter NaN for one block (when `inject`), back for a while,
// the note released and a new one played: no reset from outside.
Heard playThroughInjection (const Injection& c, bool inject)
{
    VoiceRig rig;
    for (const auto& [id, value] : c.patch)
        rig.parameters.set (id, value);
    rig.parameters.set (c.parameter, c.value);

    Heard heard;
    auto play = [&] (double seconds) {
        const auto out = rig.render ((int) (seconds * hostRate));
        for (int ch = 0; ch < 2; ++ch)
            heard.finite = heard.finite && velmora::test::allFinite (velmora::test::channelSamples (out, ch));
        return out;
    };

    rig.voice.noteOn (48, 0.8f, false);
    play (0.1);
    if (inject)
        rig.parameters.set (c.parameter, std::numeric_limits<float>::quiet_NaN());
    play ((double) rig.maximumBlockSize / hostRate);
    rig.parameters.set (c.parameter, c.value);
    play (0.1);
    rig.voice.noteOff();
    play (0.4);
    rig.voice.noteOn (48, 0.8f, false);
    const auto last = play (0.3);
    const auto left = velmora::test::channelSamples (last, 0);
    heard.lastNoteDb = velmora::test::rmsDb ({ left.begin() + (int) (0.1 * hostRate), left.end() });
    return heard;
}
} // namespace

// A value that nothing bounds, pushed into the voice for one block through a
// parameter left at NaN, leaves NaN in every stage it reaches: the filters,
// the shapers, the feedback tap, the multiband drive, the down-sampler, the
// modulation effect, the post EQ, the DC blockers and the stereo stage. The
// voice sends no sample that is not finite, and heals itself: once the
// parameter is back, the note released and a new one played (no all-notes-off,
// no reset), the new note sounds as it does in the same passage without the NaN.
// The modulation effect's mix is low, so that where its sweep stands moves
// the level little.
TEST (VoiceHealing, StagesLeftNonFiniteClearThemselvesAndTheNextNoteSounds)
{
    const std::vector<std::pair<const char*, float>> everyStage {
        { "feedbackAmount", 0.5f }, { "drive", 12.0f },     { "character", 0.5f },   { "mbdEnable", 1.0f },
        { "mbdMidAmount", 12.0f },  { "modFxEnable", 1.0f }, { "modFxMix", 0.2f }, { "postEqEnable", 1.0f }, { "postEqTilt", 6.0f },
    };
    auto with = [&everyStage] (std::vector<std::pair<const char*, float>> more) {
        more.insert (more.begin(), everyStage.begin(), everyStage.end());
        return more;
    };
    const Injection cases[] = {
        { "every stage, chorus", "driveMix", 0.5f, with ({ { "modFxMode", 0.0f } }) },
        { "every stage, flanger", "driveMix", 0.5f, with ({ { "modFxMode", 1.0f }, { "modFxFeedback", 0.9f } }) },
        { "every stage, phaser", "driveMix", 0.5f, with ({ { "modFxMode", 2.0f }, { "modFxFeedback", 0.9f } }) },
        { "the feedback tap alone", "feedbackTone", 2500.0f, { { "feedbackAmount", 1.0f } } },
    };
    for (const auto& c : cases)
    {
        const auto clean = playThroughInjection (c, false);
        ASSERT_TRUE (clean.finite) << c.name;
        ASSERT_GT (clean.lastNoteDb, -60.0) << c.name;

        const auto healed = playThroughInjection (c, true);
        EXPECT_TRUE (healed.finite) << c.name;
        // Within 1 dB: the cleared modulation effect starts its sweep afresh.
        EXPECT_NEAR (healed.lastNoteDb, clean.lastNoteDb, 1.0) << c.name;
    }
}
