/*
 * Checks the noise generator, the one-pole high-pass and the pitch helpers. White noise must
 * follow a reference xorshift from each seed; pink and brown are checked by spectral slope and
 * range, and colour 3 is silent. The high-pass is checked for DC blocking, passband level and the
 * clamping of cutoff and coefficient. The pitch tests cover semitone ratios, a cached ratio that
 * must match fresh evaluation bit for bit, oscillator two's detune and beat, the sub-oscillator
 * ratio, the glide coefficient, and a drift walk that must repeat after prepare or reset.
 */
#include "dsp/NoiseGenerator.h"
#include "dsp/OnePoleHighPass.h"
#include "dsp/Pitch.h"
#include "support/AudioMeasures.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

using velmora::dsp::NoiseGenerator;
using velmora::dsp::OnePoleHighPass;

namespace
{
// Marsaglia's 32-bit xorshift (13, 17, 5), read as a signed fraction of 2^31.
float referenceWhite (std::uint32_t& x)
{
    // The three shift-xor steps update the state in place, so consecutive calls continue one
    // sequence.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Reading the state as a signed 32-bit integer and dividing by 2^31 maps it onto [-1, 1).
    return (float) (std::int32_t) x / 2147483648.0f;
}

std::vector<float> noise (NoiseGenerator& generator, int n)
{
    std::vector<float> out ((size_t) n);
    for (auto& v : out)
        v = generator.next();
    return out;
}

// Power in [lowHz, highHz) from a Hann-windowed FFT, averaged over 16 blocks.
double bandPower (const std::vector<float>& x, double rate, double lowHz, double highHz)
{
    // The signal is cut into 16 consecutive blocks of 4096, so it needs at least 65536 samples.
    // The transform's buffer is twice the block size, as performFrequencyOnlyForwardTransform
    // requires.
    constexpr int order = 12, size = 1 << order;
    juce::dsp::FFT fft (order);
    double sum = 0.0;
    for (int block = 0; block < 16; ++block)
    {
        std::vector<float> data (2 * size, 0.0f);
        for (int i = 0; i < size; ++i)
            data[(size_t) i] =
                x[(size_t) (block * size + i)] * (float) (0.5 - 0.5 * std::cos (2 * std::numbers::pi * i / size));
        fft.performFrequencyOnlyForwardTransform (data.data());
        // Bin 0 (DC) is skipped. Each bin is rate/4096 wide, about 11.7 Hz at 48 kHz. The result
        // is a sum, whose scale cancels when two bands are compared.
        for (int k = 1; k < size / 2; ++k)
        {
            const double hz = k * rate / size;
            if (hz >= lowHz && hz < highHz)
                sum += (double) data[(size_t) k] * data[(size_t) k];
        }
    }
    return sum;
}

using velmora::test::cents;
} // namespace

TEST (NoiseGenerator, FixedSeedsGiveTheSameSequenceEveryTime)
{
    struct Case
    {
        bool prepared;
        std::uint32_t seed;
    };
    // Unprepared, then the left and right seeds the voice uses.
    const Case cases[] = { { false, 0xC0FFEE13u }, { true, NoiseGenerator::leftSeed }, { true, NoiseGenerator::rightSeed } };
    for (const auto& c : cases)
    {
        NoiseGenerator generator;
        if (c.prepared)
            generator.prepare (48000.0, c.seed);
        // The reference starts from the same seed and must match every sample exactly.
        std::uint32_t x = c.seed;
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (generator.next(), referenceWhite (x)) << c.seed << " sample " << i;
    }

    // Every colour repeats after a fresh prepare with the same seed, and the two
    // channels differ.
    for (int colour : { 0, 1, 2 })
    {
        NoiseGenerator a, b, right;
        a.prepare (48000.0, NoiseGenerator::leftSeed);
        b.prepare (48000.0, NoiseGenerator::leftSeed);
        right.prepare (48000.0, NoiseGenerator::rightSeed);
        for (auto* g : { &a, &b, &right })
            g->setColour (colour);
        const auto first = noise (a, 4096);
        // The same seed repeats the sequence exactly; the right seed must give a different one.
        EXPECT_EQ (first, noise (b, 4096)) << colour;
        EXPECT_NE (first, noise (right, 4096)) << colour;
    }
}

TEST (NoiseGenerator, ColoursHaveTheirSpectralSlope)
{
    // Power in an octave band: white rises 3 dB per octave, pink stays level,
    // brown (above its 16 Hz leak) falls 3 dB per octave. Compared four octaves apart.
    struct Case
    {
        int colour;
        double expectedDb;
    };
    // 3200..6400 Hz is four octaves above 200..400 Hz. White power per octave doubles each octave,
    // so 4 x 3 = 12 dB; brown falls by the same. Each must land within 2 dB.
    const Case cases[] = { { NoiseGenerator::white, 12.0 }, { NoiseGenerator::pink, 0.0 }, { NoiseGenerator::brown, -12.0 } };
    for (const auto& c : cases)
    {
        NoiseGenerator generator;
        generator.prepare (48000.0, NoiseGenerator::leftSeed);
        generator.setColour (c.colour);
        const auto x = noise (generator, 16 << 12);
        const double slopeDb = 10.0 * std::log10 (bandPower (x, 48000.0, 3200.0, 6400.0) / bandPower (x, 48000.0, 200.0, 400.0));
        EXPECT_NEAR (slopeDb, c.expectedDb, 2.0) << "colour " << c.colour;
        // Every colour must stay finite and within -1..1.
        EXPECT_TRUE (std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v) && std::abs (v) <= 1.0f; }));
    }

    NoiseGenerator white;
    white.prepare (48000.0, NoiseGenerator::rightSeed);
    double sum = 0.0, squares = 0.0;
    for (float v : noise (white, 1 << 18))
    {
        sum += v;
        squares += (double) v * v;
    }
    EXPECT_NEAR (sum / (1 << 18), 0.0, 0.005);
    // Uniform noise on -1..1 has an RMS of 1/sqrt(3), about 0.577.
    EXPECT_NEAR (std::sqrt (squares / (1 << 18)), 1.0 / std::sqrt (3.0), 0.005); // uniform over -1..1

    NoiseGenerator none;
    // Colour 3 gives 0 even on an unprepared generator.
    none.setColour (3);
    EXPECT_EQ (none.next(), 0.0f);
}

TEST (NoiseGenerator, BrownNoiseNeverLeavesFullScaleEvenWithAHeavyLeak)
{
    // At a rate of 100 Hz the leak coefficient is 1: the walk would jump around
    // most if anything could push it out.
    for (double rate : { 100.0, 8000.0, 96000.0 })
    {
        NoiseGenerator brown;
        brown.prepare (rate, NoiseGenerator::leftSeed);
        brown.setColour (NoiseGenerator::brown);
        float lowest = 0.0f, highest = 0.0f;
        for (float v : noise (brown, 1 << 20))
        {
            lowest = std::min (lowest, v);
            highest = std::max (highest, v);
        }
        EXPECT_GE (lowest, -1.0f) << rate;
        EXPECT_LE (highest, 1.0f) << rate;
    }
}

TEST (OnePoleHighPass, BlocksDcPassesHighsAndClampsItsCutoff)
{
    OnePoleHighPass filter;
    filter.prepare (48000.0, 20.0f);
    // At 20 Hz and 48 kHz the coefficient is exp(-2 pi x 20 / 48000), about 0.99738.
    EXPECT_NEAR (filter.getCoefficient(), std::exp (-2.0 * std::numbers::pi * 20.0 / 48000.0), 1e-7);

    float out = 0.0f;
    for (int i = 0; i < 48000; ++i)
        out = filter.process (1.0f);
    EXPECT_LT (std::abs (out), 1e-3f); // a step has died away within a second

    // State is cleared, so the decayed DC response does not carry into the 5 kHz measurement.
    filter.reset();
    float highPeak = 0.0f;
    for (int i = 0; i < 4800; ++i)
        highPeak = std::max (highPeak,
                             std::abs (filter.process ((float) std::sin (2 * std::numbers::pi * 5000.0 * i / 48000.0))));
    EXPECT_NEAR (highPeak, 1.0f, 0.01f);

    struct Case
    {
        double rate;
        float requested, cutoff, coefficient;
    };
    // At 48 kHz a request of 30000 is held at 0.45 x 48000 = 21600. A negative cutoff becomes 0,
    // which gives a coefficient of 1. With no rate the coefficient is 0 and the output is silent,
    // while the cutoff is still held at 20000.
    const Case cases[] = {
        { 48000.0, 30000.0f, 21600.0f, (float) std::exp (-2.0 * std::numbers::pi * 0.45) }, // at most 0.45 x rate
        { 48000.0, -5.0f, 0.0f, 1.0f },                                                   // no negative cutoff
        { 0.0, 100.0f, 100.0f, 0.0f },                                                    // no rate: silent
        { 0.0, 30000.0f, 20000.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        OnePoleHighPass f;
        f.prepare (c.rate, 1000.0f);
        f.setFrequency (c.requested);
        EXPECT_FLOAT_EQ (f.getCutoff(), c.cutoff) << c.rate << " " << c.requested;
        EXPECT_NEAR (f.getCoefficient(), c.coefficient, 1e-6f) << c.rate << " " << c.requested;
        if (c.rate <= 0.0)
        {
            EXPECT_EQ (f.process (1.0f), 0.0f);
        }
    }
}

TEST (Pitch, RatiosAndNoteFrequencies)
{
    EXPECT_EQ (velmora::dsp::semitonesToRatio (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (velmora::dsp::semitonesToRatio (12.0f), 2.0f);
    EXPECT_FLOAT_EQ (velmora::dsp::semitonesToRatio (-24.0f), 0.25f);
    // 0.07 semitones is 7 cents.
    EXPECT_NEAR (cents (velmora::dsp::semitonesToRatio (0.07f)), 7.0, 0.01);

    // Each note is checked against its frequency in cents, for example note 69 at 440 Hz and note
    // 21 at 27.5 Hz, to within 0.01 cent.
    for (auto [note, hz] : { std::pair { 69.0f, 440.0f }, { 57.0f, 220.0f }, { 21.0f, 27.5f }, { 105.0f, 3520.0f } })
        EXPECT_NEAR (cents (velmora::dsp::noteToFrequency (note) / hz), 0.0, 0.01) << note;
}

TEST (Pitch, AKeptRatioGivesTheExponentialsBitsThroughRepeatsAndChanges)
{
    // Held values, a sign change of zero, NaN and a return to an earlier value:
    // each must give what a fresh evaluation gives, bit for bit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The sequence repeats values, flips to -0.0, passes NaN twice and returns to 12.5, so a
    // cached result is reused, discarded and recomputed.
    const float sequence[] { 0.0f, 0.0f, 7.0f, 7.0f, -0.0f, 12.5f, nan, nan, 12.5f, -24.0f, -24.0f, 0.0f, 3.25f };
    velmora::dsp::SemitoneRatio kept;
    for (const float semitones : sequence)
    {
        const float expected = velmora::dsp::semitonesToRatio (semitones);
        const float got = kept (semitones);
        // NaN never equals itself, so NaN is checked by kind; every other value is compared bit
        // for bit with bit_cast.
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (got)) << semitones;
        else
            EXPECT_EQ (std::bit_cast<std::uint32_t> (got), std::bit_cast<std::uint32_t> (expected)) << semitones;
    }
}

TEST (Pitch, DetuneModesSpreadAndBeat)
{
    constexpr float f0 = 110.0f;
    // The frequencies 10 cents above and below f0.
    const float up10 = f0 * std::exp2 (10.0f / 1200.0f), down10 = f0 * std::exp2 (-10.0f / 1200.0f);
    struct Case
    {
        const char* what;
        bool hz;
        float detune, beat, spread, left, right;
    };
    // In these rows the right copy's offset is the left one's times 1 - 2 x spread. Spread 0.5
    // leaves it on the note, spread 1 mirrors it, and spread 0.25 halves it (5 Hz gives 2.5 Hz).
    // The beat is added on the left and follows the same mirror on the right.
    const Case cases[] = {
        { "cents, no spread", false, 10.0f, 0.0f, 0.0f, up10, up10 },
        { "cents, spread 0.5 leaves the right copy on the note", false, 10.0f, 0.0f, 0.5f, up10, f0 },
        { "cents, spread 1 detunes the copies apart", false, 10.0f, 0.0f, 1.0f, up10, down10 },
        { "cents with beat: the beat follows the mirror", false, 10.0f, 3.0f, 1.0f, up10 + 3.0f, down10 - 3.0f },
        { "hz", true, 5.0f, 0.0f, 0.0f, f0 + 5.0f, f0 + 5.0f },
        { "hz, spread 0.25 halves the right detune", true, 5.0f, 0.0f, 0.25f, f0 + 5.0f, f0 + 2.5f },
        { "hz, beat 2 with spread 1: 2 Hz either side", true, 0.0f, 2.0f, 1.0f, f0 + 2.0f, f0 - 2.0f },
        { "clone passes zeros: both on the note", false, 0.0f, 0.0f, 0.0f, f0, f0 },
    };
    for (const auto& c : cases)
    {
        const auto pair = velmora::dsp::detunedOscillator2 (f0, c.hz, c.detune, c.beat, c.spread);
        EXPECT_NEAR (pair.left, c.left, 1e-3f) << c.what;
        EXPECT_NEAR (pair.right, c.right, 1e-3f) << c.what;
    }

    // The beat phase turns at the difference of the two copies: 4 Hz here.
    velmora::dsp::BeatPhase beat;
    // Left is f0 + 2 Hz and right is f0 - 2 Hz, so the phase turns 4 times a second.
    const auto pair = velmora::dsp::detunedOscillator2 (f0, true, 0.0f, 2.0f, 1.0f);
    for (int i = 0; i < 6000; ++i)
        beat.advance (pair, 1.0f / 48000.0f);
    // 6000 steps of 1/48000 s is 0.125 s, half a cycle at 4 Hz, so sine() is near 0. Another
    // 0.0625 s reaches 0.75 of a cycle, where sine() is -1.
    EXPECT_NEAR (beat.getPhase(), 0.5f, 1e-3f); // 0.125 s
    EXPECT_NEAR (beat.sine(), 0.0f, 1e-2f);
    for (int i = 0; i < 3000; ++i)
        beat.advance (pair, 1.0f / 48000.0f);
    EXPECT_NEAR (beat.getPhase(), 0.75f, 1e-3f);
    EXPECT_NEAR (beat.sine(), -1.0f, 1e-3f);
}

TEST (Pitch, SubOscillatorRatioFromOctaveSemitoneAndFine)
{
    struct Case
    {
        float octaveChoice, semitone, fine, ratio;
    };
    // The octave choice gives 2^(choice - 2). Seven semitones add 2^(7/12), about 1.4983, and -50
    // cents gives 2^(-50/1200), about 0.97153. A choice of 1.7 drops its fraction and acts as 1.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.25f }, // "-2"
        { 1.0f, 0.0f, 0.0f, 0.5f },  // "-1": one octave below the note
        { 2.0f, 0.0f, 0.0f, 1.0f },  // "0"
        { 4.0f, 0.0f, 0.0f, 4.0f },  // "+2"
        { 1.0f, 12.0f, 0.0f, 1.0f },
        { 2.0f, 7.0f, 0.0f, 1.4983071f },
        { 2.0f, 0.0f, -50.0f, 0.9715319f },
        { 1.7f, 0.0f, 0.0f, 0.5f }, // the integer part of the choice
    };
    for (const auto& c : cases)
        EXPECT_NEAR (velmora::dsp::subOscillatorRatio (c.octaveChoice, c.semitone, c.fine), c.ratio, 1e-5f)
            << c.octaveChoice << " " << c.semitone << " " << c.fine;
}

TEST (Pitch, GlideCoversTwoThirdsOfTheIntervalInTheGlideTime)
{
    // Zero or negative time gives a coefficient of 1, an instant jump; 5 s gives the same
    // coefficient as 2 s.
    EXPECT_EQ (velmora::dsp::glideCoefficient (0.0f, 48000.0), 1.0f);
    EXPECT_EQ (velmora::dsp::glideCoefficient (-1.0f, 48000.0), 1.0f);
    EXPECT_EQ (velmora::dsp::glideCoefficient (5.0f, 48000.0), velmora::dsp::glideCoefficient (2.0f, 48000.0));

    for (float seconds : { 0.05f, 0.5f, 2.0f })
    {
        const float k = velmora::dsp::glideCoefficient (seconds, 48000.0);
        float note = 40.0f;
        // One step per sample for the glide time, starting at 40 and heading for 52. After that
        // many steps the note has covered 1 - e^-1, about 0.632, of the 12 semitones.
        for (int i = 0; i < (int) (seconds * 48000.0f); ++i)
            note += (52.0f - note) * k;
        EXPECT_NEAR ((note - 40.0f) / 12.0f, 1.0 - std::exp (-1.0), 1e-3) << seconds;
    }
}

TEST (Pitch, DriftWandersWithinSixtyCentsAndRepeatsAfterPrepare)
{
    velmora::dsp::DriftWalk walk, twin;
    walk.prepare (48000.0);
    twin.prepare (48000.0);
    // 10560 samples is 0.22 s at 48 kHz. The coefficient is a one-pole smoother with a 35 ms time
    // constant.
    EXPECT_EQ (walk.getPeriod(), 10560);
    EXPECT_NEAR (walk.getCoefficient(), 1.0 - std::exp (-1.0 / (48000.0 * 0.035)), 1e-9);

    // Resting: no drift, and the walk does not move.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (walk.process (0.0f), 1.0f);
    EXPECT_EQ (walk.getValue(), 0.0f);

    double lowest = 0.0, highest = 0.0;
    std::vector<float> first;
    // Ten seconds at full amount. The twin must match bit for bit, and every factor must stay
    // within ±60 cents.
    for (int i = 0; i < 48000 * 10; ++i)
    {
        const float factor = walk.process (1.0f);
        ASSERT_EQ (factor, twin.process (1.0f)) << i;
        lowest = std::min (lowest, cents (factor));
        highest = std::max (highest, cents (factor));
        if (i < 20000)
            first.push_back (factor);
    }
    EXPECT_GE (lowest, -60.0);
    EXPECT_LE (highest, 60.0);
    EXPECT_GT (highest - lowest, 40.0); // it does wander

    // Half the amount halves the depth of the same walk.
    walk.reset();
    twin.reset();
    for (int i = 0; i < 20000; ++i)
    {
        EXPECT_NEAR (cents (walk.process (1.0f)), cents (first[(size_t) i]), 1e-3) << i;
        const double half = cents (twin.process (0.5f));
        EXPECT_NEAR (half, 0.5 * cents (first[(size_t) i]), 1e-3) << i;
    }
}
