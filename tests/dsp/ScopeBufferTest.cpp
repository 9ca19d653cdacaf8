/*
 * Tests for `ScopeBuffer`, which keeps the last 4096 mono samples of the blocks it is pushed,
 * averaging stereo blocks. `read` copies from where the previous read stopped, up to a maximum,
 * and returns the count copied. Each ramp block holds its samples' absolute positions as values,
 * so a read shows which positions were kept and where the reader resumed. `reset` starts the
 * positions again from zero.
 */
#include "dsp/ScopeBuffer.h"

#include <gtest/gtest.h>

#include <vector>

using velmora::dsp::ScopeBuffer;

namespace
{
// A block whose samples count up from `first`, so a read shows which absolute
// samples arrived.
juce::AudioBuffer<float> rampBlock (int numSamples, int channels, float first)
{
    // Every channel gets the same ramp, so averaging the channels leaves the values unchanged.
    juce::AudioBuffer<float> block (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (c, i, first + (float) i);
    return block;
}

std::vector<float> readAll (ScopeBuffer& scope, int maximum)
{
    // The vector is sized to the maximum first, then shrunk to the count that `read` returns.
    std::vector<float> out ((size_t) maximum);
    out.resize ((size_t) scope.read (out.data(), maximum));
    return out;
}
} // namespace

TEST (ScopeBuffer, MonoBlockIsStoredUnchangedAndStereoIsAveraged)
{
    ScopeBuffer scope;
    scope.push (rampBlock (4, 1, 1.0f));
    EXPECT_EQ (readAll (scope, 16), (std::vector<float> { 1, 2, 3, 4 }));

    juce::AudioBuffer<float> stereo (2, 2);
    stereo.setSample (0, 0, 1.0f);
    stereo.setSample (1, 0, 0.0f);
    stereo.setSample (0, 1, -0.5f);
    stereo.setSample (1, 1, 0.25f);
    scope.push (stereo);
    // The stereo samples average to (1 + 0) / 2 = 0.5 and (-0.5 + 0.25) / 2 = -0.125.
    EXPECT_EQ (readAll (scope, 16), (std::vector<float> { 0.5f, -0.125f }));
}

TEST (ScopeBuffer, SecondReadWithoutPushReturnsNothing)
{
    ScopeBuffer scope;
    scope.push (rampBlock (100, 2, 0.0f));
    // A stereo block of 100 frames counts as 100 samples, not 200.
    EXPECT_EQ (readAll (scope, 1024).size(), 100u);
    EXPECT_TRUE (readAll (scope, 1024).empty());
}

TEST (ScopeBuffer, ReaderContinuesWhereItStopped)
{
    ScopeBuffer scope;
    scope.push (rampBlock (3000, 1, 0.0f));
    const auto first = readAll (scope, 1024);
    ASSERT_EQ (first.size(), 1024u);
    EXPECT_EQ (first.front(), 0.0f);
    EXPECT_EQ (first.back(), 1023.0f);
    const auto second = readAll (scope, 1024);
    ASSERT_EQ (second.size(), 1024u);
    EXPECT_EQ (second.front(), 1024.0f);
}

TEST (ScopeBuffer, LongBlockKeepsOnlyItsTailAndCountsEverySample)
{
    ScopeBuffer scope;
    scope.push (rampBlock (10000, 1, 0.0f));
    const auto got = readAll (scope, 8192);
    // Only the last 4096 of the 10000 samples are kept, so the first value is 5904.
    ASSERT_EQ (got.size(), 4096u);
    EXPECT_EQ (got.front(), 10000.0f - 4096.0f);
    EXPECT_EQ (got.back(), 9999.0f);

    // The next block continues the absolute count from 10000.
    scope.push (rampBlock (1, 1, 42.0f));
    // The pushed sample's value is 42 even though its position is 10000; the read returns exactly
    // that one new sample.
    EXPECT_EQ (readAll (scope, 8), (std::vector<float> { 42.0f }));
}

TEST (ScopeBuffer, ReaderFarBehindSkipsToOldestSample)
{
    ScopeBuffer scope;
    scope.push (rampBlock (100, 1, 0.0f));
    (void) readAll (scope, 50);
    for (int block = 0; block < 20; ++block)
        scope.push (rampBlock (500, 1, 100.0f + 500.0f * (float) block));

    const auto got = readAll (scope, 1024);
    ASSERT_EQ (got.size(), 1024u);
    // The reader stopped at 50, and 10100 samples have now been pushed. The oldest kept sample is
    // 10100 - 4096 = 6004, so the read resumes there.
    EXPECT_EQ (got.front(), 10100.0f - 4096.0f);
}

TEST (ScopeBuffer, ResetStartsAgainFromIndexZero)
{
    ScopeBuffer scope;
    scope.push (rampBlock (3000, 1, 7.0f));
    scope.reset();
    scope.push (rampBlock (512, 2, 0.0f));
    const auto got = readAll (scope, 1024);
    ASSERT_EQ (got.size(), 512u);
    // `reset` discards both the 3000 stored samples and the reader's position.
    EXPECT_EQ (got.front(), 0.0f);
}

TEST (ScopeBuffer, NullDestinationOrZeroMaximumLeavesCursor)
{
    ScopeBuffer scope;
    scope.push (rampBlock (10, 1, 0.0f));
    // A null destination or a zero maximum copies nothing and leaves the cursor where it was, so
    // all 10 samples are still readable afterwards.
    EXPECT_EQ (scope.read (nullptr, 10), 0);
    float one = 0.0f;
    EXPECT_EQ (scope.read (&one, 0), 0);
    EXPECT_EQ (readAll (scope, 64).size(), 10u);
}
