/*
 * Checks readBlockTransport, which turns a play head's position info and a fallback tempo into the
 * block's engine tempo, the host's tempo and the transport the steps follow. Each case builds a
 * PositionInfo, serves it from a FakePlayHead and compares every field, with position and loop
 * points compared only where they should be present; a null play head is checked last.
 */
#include "processor/HostTransport.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using velmora::readBlockTransport;
using velmora::test::FakePlayHead;

TEST (HostTransportReading, TakesTheGridOnlyFromAPlayingHostWithAPositionAndAUsableTempo)
{
    using Info = juce::AudioPlayHead::PositionInfo;
    // Builds position info from bpm, ppq and the playing flag; an empty Optional leaves that field
    // absent.
    auto info = [] (juce::Optional<double> bpm, juce::Optional<double> ppq, bool playing) {
        Info i;
        i.setBpm (bpm);
        i.setPpqPosition (ppq);
        i.setIsPlaying (playing);
        return i;
    };
    // Adds the looping flag and loop points to the given info.
    auto looping = [] (Info i, bool flag, juce::Optional<juce::AudioPlayHead::LoopPoints> points) {
        i.setIsLooping (flag);
        i.setLoopPoints (points);
        return i;
    };

    struct Case
    {
        const char* what;
        juce::Optional<Info> position;
        float engineBpm;
        // 0 when the host gives no tempo that counts, as in the cases with no tempo or a NaN
        // tempo.
        double hostBpm;
        double stepTempo;
        bool tempoFromHost, playing, hasPosition;
        double ppq;
        bool loops;
    };
    // With 90 as the fallback, 5 bpm drives the engine and hostBpm as 5 while the steps use 20,
    // not from the host; 5000 is held to 999 everywhere yet is still not the host's, while 999
    // itself counts. A loop counts only with both the flag and its points.
    const Case cases[] = {
        { "a playing host", info (128.0, 3.5, true), 128.0f, 128.0, 128.0, true, true, true, 3.5, false },
        { "a stopped host keeps its position", info (128.0, 3.5, false), 128.0f, 128.0, 128.0, true, false, true, 3.5, false },
        { "a pre-roll position", info (128.0, -1.0, true), 128.0f, 128.0, 128.0, true, true, true, -1.0, false },
        { "no position", info (128.0, {}, true), 128.0f, 128.0, 128.0, true, true, false, 0.0, false },
        { "a position that is not a number", info (128.0, std::nan (""), true), 128.0f, 128.0, 128.0, true, true, false, 0.0, false },
        { "no tempo: the fallback, not the host's grid", info ({}, 3.5, true), 90.0f, 0.0, 90.0, false, true, true, 3.5, false },
        { "a tempo that is not a number", info (std::nan (""), 3.5, true), 90.0f, 0.0, 90.0, false, true, true, 3.5, false },
        { "5 bpm drives the engine, not the steps", info (5.0, 3.5, true), 5.0f, 5.0, 20.0, false, true, true, 3.5, false },
        { "5000 bpm meets the ceiling, not the steps", info (5000.0, 3.5, true), 999.0f, 999.0, 999.0, false, true, true, 3.5, false },
        { "999 bpm is a tempo", info (999.0, 3.5, true), 999.0f, 999.0, 999.0, true, true, true, 3.5, false },
        { "a loop with its points", looping (info (120.0, 1.0, true), true, juce::AudioPlayHead::LoopPoints { 0.0, 7.3 }),
          120.0f, 120.0, 120.0, true, true, true, 1.0, true },
        { "looping without points", looping (info (120.0, 1.0, true), true, {}), 120.0f, 120.0, 120.0, true, true, true, 1.0, false },
        { "points without looping", looping (info (120.0, 1.0, true), false, juce::AudioPlayHead::LoopPoints { 0.0, 7.3 }),
          120.0f, 120.0, 120.0, true, true, true, 1.0, false },
        { "a play head with no position", {}, 90.0f, 0.0, 90.0, false, false, false, 0.0, false },
    };

    for (const auto& c : cases)
    {
        FakePlayHead head;
        head.position = c.position;
        const auto block = readBlockTransport (&head, 90.0f);
        EXPECT_FLOAT_EQ (block.engineBpm, c.engineBpm) << c.what;
        EXPECT_DOUBLE_EQ (block.hostBpm, c.hostBpm) << c.what;
        EXPECT_DOUBLE_EQ (block.transport.tempo, c.stepTempo) << c.what;
        EXPECT_EQ (block.transport.tempoFromHost, c.tempoFromHost) << c.what;
        EXPECT_EQ (block.transport.playing, c.playing) << c.what;
        EXPECT_EQ (block.transport.hasPosition, c.hasPosition) << c.what;
        // The position is compared only where one is expected.
        if (c.hasPosition)
        {
            EXPECT_DOUBLE_EQ (block.transport.position, c.ppq) << c.what;
        }
        EXPECT_EQ (block.transport.looping, c.loops) << c.what;
        if (c.loops)
        {
            EXPECT_DOUBLE_EQ (block.transport.loopStart, 0.0) << c.what;
            EXPECT_DOUBLE_EQ (block.transport.loopEnd, 7.3) << c.what;
        }
    }

    // A null play head gives the fallback tempo, not playing, no position and no tempo from the
    // host.
    const auto none = readBlockTransport (nullptr, 90.0f);
    EXPECT_FLOAT_EQ (none.engineBpm, 90.0f);
    EXPECT_FALSE (none.transport.playing || none.transport.hasPosition || none.transport.tempoFromHost);
}
