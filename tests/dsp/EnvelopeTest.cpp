#include "dsp/Envelope.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using velmora::dsp::Envelope;

namespace
{
constexpr double millisecondRate = 1000.0; // one sample per millisecond keeps the arithmetic readable

Envelope makeEnvelope (Envelope::Parameters p)
{
    Envelope e;
    e.setSampleRate (millisecondRate);
    e.setParameters (p);
    return e;
}

// Runs the envelope for n samples and returns what it produced.
std::vector<float> runEnvelope (Envelope& e, int n)
{
    std::vector<float> out ((size_t) n);
    for (auto& v : out)
        v = e.getNextSample();
    return out;
}
} // namespace

TEST (Envelope, FollowsTheFrameworkAdsrWhileSettingsStayFixed)
{
    struct Case
    {
        float attack, decay, sustain, release;
        int holdSamples;
    };
    const Case cases[] = {
        { 0.01f, 0.05f, 0.6f, 0.1f, 200 },   // every stage
        { 0.0f, 0.05f, 0.3f, 0.02f, 100 },   // no attack: starts at 1 in decay
        { 0.0f, 0.0f, 0.4f, 0.05f, 30 },     // straight to sustain
        { 0.02f, 0.0f, 0.5f, 0.0f, 50 },     // attack jumps to sustain, no release
        { 0.05f, 0.05f, 0.0f, 0.03f, 20 },   // released during the attack
        { 0.005f, 0.2f, 1.0f, 0.5f, 40 },    // sustain 1: no decay to speak of
    };

    for (const auto& c : cases)
    {
        juce::ADSR reference;
        reference.setSampleRate (millisecondRate);
        reference.setParameters ({ c.attack, c.decay, c.sustain, c.release });
        auto ours = makeEnvelope ({ c.attack, c.decay, c.sustain, c.release });

        reference.noteOn();
        ours.noteOn();
        for (int i = 0; i < c.holdSamples; ++i)
            ASSERT_EQ (ours.getNextSample(), reference.getNextSample()) << "attack " << c.attack << " sample " << i;

        reference.noteOff();
        ours.noteOff();
        for (int i = 0; i < 800; ++i)
        {
            ASSERT_EQ (ours.getNextSample(), reference.getNextSample()) << "attack " << c.attack << " release " << i;
            ASSERT_EQ (ours.isActive(), reference.isActive());
        }
        EXPECT_FALSE (ours.isActive());
    }
}

TEST (Envelope, ReleaseContinuesFromTheCurrentLevelWhenSettingsChange)
{
    // Sustain 0 is the case where juce::ADSR drops to idle at once.
    for (float sustain : { 0.0f, 0.8f })
    {
        auto e = makeEnvelope ({ 0.0f, 0.001f, 1.0f, 0.1f });
        e.noteOn();
        runEnvelope (e, 10);
        e.noteOff();
        runEnvelope (e, 50); // half way down: level 0.5
        const float before = e.getLevel();
        ASSERT_NEAR (before, 0.5f, 1e-4f);

        e.setParameters ({ 0.0f, 0.001f, sustain, 0.2f }); // new release time 200 ms
        const auto tail = runEnvelope (e, 250);

        // From the release's start level 1, 200 ms give a slope of 1/200 per sample.
        EXPECT_NEAR (tail[0], before - 1.0f / 200.0f, 1e-5f) << "sustain " << sustain;
        float largestStep = 0.0f;
        float previous = before;
        int silentFrom = -1;
        for (int i = 0; i < (int) tail.size(); ++i)
        {
            largestStep = std::max (largestStep, std::abs (tail[(size_t) i] - previous));
            previous = tail[(size_t) i];
            if (silentFrom < 0 && tail[(size_t) i] == 0.0f)
                silentFrom = i;
        }
        EXPECT_LT (largestStep, 0.006f) << "sustain " << sustain; // one slope step, no drop
        // The remaining 0.5 takes half the new release time.
        EXPECT_NEAR (silentFrom, 99, 1) << "sustain " << sustain;
        EXPECT_FALSE (e.isActive());
    }
}

TEST (Envelope, ReleaseTimeChangingEveryFewSamplesStillEnds)
{
    auto e = makeEnvelope ({ 0.0f, 0.0f, 1.0f, 0.1f });
    e.noteOn();
    runEnvelope (e, 5);
    e.noteOff();
    int n = 0;
    for (; e.isActive() && n < 10000; n += 8)
    {
        e.setParameters ({ 0.0f, 0.0f, 1.0f, n % 16 == 0 ? 0.1f : 0.11f });
        runEnvelope (e, 8);
    }
    EXPECT_FALSE (e.isActive());
    EXPECT_NEAR (n, 105, 10);
}

TEST (Envelope, ReleaseTimeZeroEndsAtOnce)
{
    auto e = makeEnvelope ({ 0.0f, 0.0f, 0.8f, 0.0f });
    e.noteOn();
    EXPECT_FLOAT_EQ (e.getNextSample(), 0.8f);
    e.noteOff();
    EXPECT_FALSE (e.isActive());
    EXPECT_EQ (e.getNextSample(), 0.0f);

    // Set during a running release: silent from the next sample on.
    e.setParameters ({ 0.0f, 0.0f, 0.8f, 0.5f });
    e.noteOn();
    runEnvelope (e, 3);
    e.noteOff();
    runEnvelope (e, 10);
    ASSERT_TRUE (e.isActive());
    e.setParameters ({ 0.0f, 0.0f, 0.8f, 0.0f });
    EXPECT_FALSE (e.isActive());
    EXPECT_EQ (e.getNextSample(), 0.0f);
}

TEST (Envelope, AttackAndDecayRatesFollowSettingChangesFromTheCurrentLevel)
{
    auto e = makeEnvelope ({ 0.1f, 0.1f, 0.5f, 0.1f });
    e.noteOn();
    runEnvelope (e, 50);
    EXPECT_NEAR (e.getLevel(), 0.5f, 1e-4f);

    // A shorter attack speeds up the rest of the rise without a jump.
    e.setParameters ({ 0.01f, 0.1f, 0.5f, 0.1f });
    EXPECT_NEAR (e.getNextSample(), 0.6f, 1e-4f);
    runEnvelope (e, 5);
    EXPECT_EQ (e.getStage(), Envelope::Stage::decay);
    EXPECT_GT (e.getLevel(), 0.98f);

    // Raising the sustain above the decaying level ends the decay; the level
    // rises to it over 5 ms (5 samples here).
    runEnvelope (e, 10);
    const float decayed = e.getLevel();
    e.setParameters ({ 0.01f, 0.1f, 0.99f, 0.1f });
    EXPECT_EQ (e.getStage(), Envelope::Stage::sustain);
    const auto rise = runEnvelope (e, 6);
    EXPECT_NEAR (rise[0], decayed + (0.99f - decayed) / 5.0f, 1e-5f);
    EXPECT_FLOAT_EQ (rise[4], 0.99f);
    EXPECT_FLOAT_EQ (rise[5], 0.99f);
}

TEST (Envelope, ANewSustainLevelIsReachedInAStraightLineOver5Ms)
{
    struct Case
    {
        float from, to;
    };
    // Down, up, all the way to silence, and a second change half way through the first.
    const Case cases[] = { { 1.0f, 0.6f }, { 0.2f, 0.9f }, { 0.8f, 0.0f } };

    for (const auto& c : cases)
    {
        auto e = makeEnvelope ({ 0.0f, 0.0f, c.from, 0.1f });
        e.noteOn();
        runEnvelope (e, 10);

        e.setParameters ({ 0.0f, 0.0f, c.to, 0.1f });
        const auto glide = runEnvelope (e, 8);
        const float step = (c.to - c.from) / 5.0f;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (glide[(size_t) i], c.from + step * (float) (i + 1), 1e-5f) << c.from << " to " << c.to << " sample " << i;
        EXPECT_EQ (glide[4], c.to) << "on the new level after 5 ms";
        EXPECT_EQ (glide[7], c.to);
        EXPECT_EQ (e.getStage(), Envelope::Stage::sustain);
    }

    auto e = makeEnvelope ({ 0.0f, 0.0f, 1.0f, 0.1f });
    e.noteOn();
    runEnvelope (e, 10);
    e.setParameters ({ 0.0f, 0.0f, 0.0f, 0.1f });
    runEnvelope (e, 2); // 0.6
    e.setParameters ({ 0.0f, 0.0f, 0.8f, 0.1f });
    const auto turn = runEnvelope (e, 5);
    EXPECT_NEAR (turn[0], 0.64f, 1e-5f) << "turns back from where it is";
    EXPECT_FLOAT_EQ (turn[4], 0.8f);
}

TEST (Envelope, ResetSilencesAndSampleRateScalesTimes)
{
    Envelope e;
    e.setSampleRate (48000.0);
    e.setParameters ({ 0.01f, 0.0f, 1.0f, 0.01f });
    e.noteOn();
    int samplesToPeak = 0;
    while (e.getNextSample() < 1.0f && samplesToPeak < 10000)
        ++samplesToPeak;
    EXPECT_NEAR (samplesToPeak, 479, 1); // 10 ms at 48 kHz

    e.reset();
    EXPECT_FALSE (e.isActive());
    EXPECT_EQ (e.getLevel(), 0.0f);
    EXPECT_EQ (e.getNextSample(), 0.0f);
}
