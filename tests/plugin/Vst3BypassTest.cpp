// The built VST3 bypassed as a DAW bypasses it: the "Bypass" parameter the
// wrapper adds (a mixer strip's on/off switch, the host's automation), moved
// at the start of a block while a part plays.

#include "HostedState.h"
#include "Vst3HostFixture.h"
#include "support/AudioMeasures.h"
#include "support/MessageLoop.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

int at (double seconds) { return juce::roundToInt (seconds * rate); }

// Something the host does at a sample: a MIDI message there, or its bypass
// switched, which takes effect at the start of the first block from there on.
struct Cue
{
    int sample = 0;
    std::optional<juce::MidiMessage> message;
    bool bypassed = false;
};

Cue midiAt (int sample, const juce::MidiMessage& message) { return { sample, message, false }; }
Cue midiAt (double seconds, const juce::MidiMessage& message) { return midiAt (at (seconds), message); }
Cue bypassAt (int sample, bool bypassed) { return { sample, std::nullopt, bypassed }; }
Cue bypassAt (double seconds, bool bypassed) { return bypassAt (at (seconds), bypassed); }

juce::MidiMessage noteOn (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage noteOff (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage allNotesOff() { return juce::MidiMessage::controllerEvent (1, 123, 0); }

// What the host heard: the left channel, and the sample at which each
// switch of the bypass took effect.
struct Take
{
    std::vector<float> left;
    std::vector<int> switches;

    std::vector<float> between (int from, int to) const
    {
        from = std::clamp (from, 0, (int) left.size());
        to = std::clamp (to, from, (int) left.size());
        return { left.begin() + from, left.begin() + to };
    }
};

// The first sample from `from` on that is not exactly 0, or `to` when none is.
int firstSoundIn (const Take& take, int from, int to)
{
    for (int i = from; i < to && i < (int) take.left.size(); ++i)
        if (take.left[(size_t) i] != 0.0f)
            return i;
    return to;
}

class Vst3Bypass : public velmora::test::Vst3HostFixture
{
protected:
    // A fresh instance, prepared, playing a factory preset the host chose.
    std::unique_ptr<juce::AudioPluginInstance> loadPlaying (const juce::String& preset, int blockSize)
    {
        auto instance = loadPrepared (blockSize);
        if (instance == nullptr)
            return nullptr;

        int program = -1;
        for (int i = 0; i < instance->getNumPrograms(); ++i)
            if (instance->getProgramName (i) == preset)
                program = i;
        EXPECT_GE (program, 0) << preset;
        instance->setCurrentProgram (program);
        // The host's choice reaches the plug-in through its controller, on the message loop.
        EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return velmora::test::playingPreset (*instance) == preset; }))
            << preset;
        return instance;
    }

    // Plays the cues (in time order) for `seconds`, in blocks of `blockSize`.
    static Take play (juce::AudioPluginInstance& instance, const std::vector<Cue>& cues, double seconds, int blockSize)
    {
        auto* bypass = instance.getBypassParameter();
        EXPECT_NE (bypass, nullptr);
        Take take;
        if (bypass == nullptr)
            return take;

        juce::AudioBuffer<float> buffer (2, blockSize);
        bool bypassed = false;
        for (int start = 0; start < at (seconds); start += blockSize)
        {
            juce::MidiBuffer midi;
            bool wanted = bypassed;
            for (const auto& cue : cues)
            {
                if (cue.message.has_value() && cue.sample >= start && cue.sample < start + blockSize)
                    midi.addEvent (*cue.message, cue.sample - start);
                else if (! cue.message.has_value() && cue.sample <= start)
                    wanted = cue.bypassed;
            }
            if (wanted != bypassed)
            {
                bypass->setValueNotifyingHost (wanted ? 1.0f : 0.0f);
                bypassed = wanted;
                take.switches.push_back (start);
            }

            buffer.clear();
            instance.processBlock (buffer, midi);
            take.left.insert (take.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return take;
    }

    Take playPreset (const juce::String& preset, const std::vector<Cue>& cues, double seconds, int blockSize = 512)
    {
        auto instance = loadPlaying (preset, blockSize);
        if (instance == nullptr)
        {
            ADD_FAILURE() << "no plug-in found in " << VELMORA_VST3_BUNDLE;
            return {};
        }
        auto take = play (*instance, cues, seconds, blockSize);
        instance->releaseResources();
        return take;
    }
};

const int fadeLength = at (0.005);
} // namespace

// The note is let go while the plug-in is off: when it comes back, nothing
// sounds until the next key, which plays as after an all-notes-off.
TEST_F (Vst3Bypass, ANoteLetGoDuringTheBypassIsSilentAfterItAndTheNextNotePlaysAsAfterAFlush)
{
    const auto take = playPreset ("init clean", { midiAt (0.5, noteOn (60)), bypassAt (1.0, true), midiAt (1.5, noteOff (60)),
                                                  bypassAt (2.0, false), midiAt (3.0, noteOn (60)) },
                                  3.2);
    ASSERT_EQ (take.switches.size(), 2u);
    EXPECT_EQ (firstSoundIn (take, take.switches[1], at (3.0)), at (3.0)) << "sound after the bypass, before the next key";

    const auto reference = playPreset ("init clean", { midiAt (0.5, noteOn (60)), midiAt (take.switches[0], allNotesOff()),
                                                       midiAt (1.5, noteOff (60)), midiAt (3.0, noteOn (60)) },
                                       3.2);
    const double next = velmora::test::rmsDb (take.between (at (3.0), at (3.1)));
    EXPECT_GT (next, -40.0) << "the next note is silent";
    EXPECT_NEAR (next, velmora::test::rmsDb (reference.between (at (3.0), at (3.1))), 0.1);
}

// A chord released while bypassed leaves nothing running: the arpeggiator
// and the pattern start again from the next keys.
TEST_F (Vst3Bypass, AnArpeggioOrPatternReleasedDuringTheBypassDoesNotRunOnAfterIt)
{
    for (const auto* preset : { "minor stepper arp", "acid sequence 303" })
    {
        std::vector<Cue> cues;
        for (int note : { 48, 51, 55 })
            cues.push_back (midiAt (0.5, noteOn (note)));
        cues.push_back (bypassAt (1.0, true));
        for (int note : { 48, 51, 55 })
            cues.push_back (midiAt (1.5, noteOff (note)));
        cues.push_back (bypassAt (2.0, false));

        const auto take = playPreset (preset, cues, 4.0);
        ASSERT_EQ (take.switches.size(), 2u) << preset;
        EXPECT_GT (velmora::test::rmsDb (take.between (at (0.5), take.switches[0])), -40.0) << preset << " never played";
        const int end = (int) take.left.size();
        EXPECT_EQ (firstSoundIn (take, take.switches[1], end), end) << preset << ": sound after the bypass";
    }
}

// The sound fades out over 5 ms from where the bypass starts, at any block
// size, then stays silent until the bypass ends.
TEST_F (Vst3Bypass, TheBypassStartsWithAShortFadeWithoutAClick)
{
    for (int blockSize : { 512, 32 })
    {
        const auto take = playPreset ("init clean", { midiAt (0.5, noteOn (60)), bypassAt (1.0, true), bypassAt (2.0, false) },
                                      2.5, blockSize);
        ASSERT_EQ (take.switches.size(), 2u) << blockSize;
        const int start = take.switches[0];

        const auto steady = take.between (start - at (0.1), start);
        const double fadeShare = std::pow (10.0, (velmora::test::rmsDb (take.between (start, start + at (0.0025)))
                                                  - velmora::test::rmsDb (steady))
                                                     / 20.0);
        EXPECT_GE (fadeShare, 0.25) << blockSize << ": the sound is cut, not faded";

        const float steadyStep = velmora::test::largestStep (steady);
        EXPECT_LE (velmora::test::largestStep (take.between (start - 1, start + at (0.01))), 1.5f * steadyStep)
            << blockSize << ": the bypass clicks";
        EXPECT_EQ (firstSoundIn (take, start + fadeLength, take.switches[1]), take.switches[1])
            << blockSize << ": sound after the fade";
    }
}

// However short the bypass, the fade runs to its end and the notes are
// flushed before anything sounds after it.
TEST_F (Vst3Bypass, ABypassShorterThanTheFadeStillFadesAndFlushesTheHeldNote)
{
    constexpr int blockSize = 32;
    const int start = at (1.0);
    ASSERT_EQ (start % blockSize, 0);

    struct Case
    {
        const char* what;
        int switchedBlocks;
    };
    for (const auto& c : { Case { "one block", 1 }, Case { "switched at every block", 20 } })
    {
        std::vector<Cue> cues { midiAt (0.5, noteOn (60)) };
        for (int block = 0; block <= c.switchedBlocks; ++block)
            cues.push_back (bypassAt (start + block * blockSize, block % 2 == 0 && block < c.switchedBlocks));
        cues.push_back (midiAt (2.0, noteOn (60)));

        const auto take = playPreset ("init clean", cues, 2.2, blockSize);
        ASSERT_FALSE (take.switches.empty()) << c.what;
        ASSERT_EQ (take.switches[0], start) << c.what;
        EXPECT_TRUE (velmora::test::allFinite (take.left)) << c.what;

        const float steadyStep = velmora::test::largestStep (take.between (start - at (0.1), start));
        EXPECT_LE (velmora::test::largestStep (take.between (start - 1, at (2.0))), 1.5f * steadyStep) << c.what;
        EXPECT_EQ (firstSoundIn (take, start + fadeLength, at (2.0)), at (2.0)) << c.what << ": the held note sounds again";
        EXPECT_GT (velmora::test::rmsDb (take.between (at (2.0), at (2.1))), -40.0) << c.what << ": the next note is silent";
    }
}

// The wheel the host moves back to centre during the bypass is at centre for
// the next note.
TEST_F (Vst3Bypass, APitchWheelCentredDuringTheBypassLeavesTheNextNoteInTune)
{
    const auto take = playPreset ("init clean", { midiAt (0.5, noteOn (60)), midiAt (0.8, juce::MidiMessage::pitchWheel (1, 16383)),
                                                  bypassAt (1.0, true), midiAt (1.5, juce::MidiMessage::pitchWheel (1, 8192)),
                                                  bypassAt (2.0, false), midiAt (3.0, noteOn (60)) },
                                  3.6);
    const auto unbent = playPreset ("init clean", { midiAt (0.5, noteOn (60)), midiAt (1.0, allNotesOff()), midiAt (3.0, noteOn (60)) },
                                    3.6);

    const double expected = velmora::test::estimatePitch (unbent.between (at (3.1), at (3.6)), rate);
    ASSERT_GT (expected, 0.0);
    EXPECT_NEAR (velmora::test::cents (velmora::test::estimatePitch (take.between (at (3.1), at (3.6)), rate), expected), 0.0, 1.0);
}

TEST_F (Vst3Bypass, ANotePlayedOnlyDuringTheBypassIsNeverHeard)
{
    const auto take = playPreset ("init clean", { bypassAt (1.0, true), midiAt (1.2, noteOn (60)), midiAt (1.4, noteOff (60)),
                                                  bypassAt (2.0, false) },
                                  3.0);
    ASSERT_EQ (take.switches.size(), 2u);
    EXPECT_EQ (firstSoundIn (take, 0, (int) take.left.size()), (int) take.left.size());
}
