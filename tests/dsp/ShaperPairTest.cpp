#include "dsp/DriveShaper.h"
#include "dsp/MultibandDrive.h"
#include "dsp/SaturationStage.h"

#include "support/FloatBits.h"
#include "support/SampleRates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

using velmora::dsp::DriveShaper;
using velmora::dsp::MultibandDrive;
using velmora::dsp::SaturationStage;
using velmora::test::sameBits;
using velmora::test::voiceRate;

// The stereo shapers run left and right side by side where both take the same
// path. That must be a pure speed-up: every sample equal, bit for bit, to what
// each shaper gives on its own, whichever path each channel takes.
namespace
{
// Once a NaN has reached the crossovers' memories, which NaN comes out (its
// sign) depends on the order the compiler gives a sum's operands: any NaN is
// the same result there.
bool sameBitsOrBothNaN (float a, float b)
{
    return sameBits (a, b) || (std::isnan (a) && std::isnan (b));
}

// Left and right inputs that keep switching between the shapers' paths: slow
// and fast sines (short and long steps), held values, near-silence, loud
// bursts, and a NaN and infinities in one channel only.
std::vector<std::pair<float, float>> mixedInput()
{
    std::vector<std::pair<float, float>> input;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < 6000; ++i)
    {
        const double t = i / voiceRate;
        float left = (float) (0.8 * std::sin (2.0 * M_PI * 110.0 * t));
        float right = (float) (0.8 * std::sin (2.0 * M_PI * 3300.0 * t + 0.3));
        if (i >= 1000 && i < 1200)
            right = left; // both channels alike
        if (i >= 1500 && i < 1700)
            left = 0.25f; // held
        if (i >= 1600 && i < 1650)
            right = -0.5f; // both held
        if (i >= 2000 && i < 2300)
            right *= 1.0e-6f; // near silence
        if (i >= 2500 && i < 2800)
            left = 4.0f * noise (random); // loud, long steps
        if (i >= 3000 && i < 3100)
            right = 1.0e-3f * noise (random);
        input.emplace_back (left, right);
    }
    input.insert (input.begin() + 3500, { std::numeric_limits<float>::quiet_NaN(), 0.1f });
    input.insert (input.begin() + 3600, { 0.2f, std::numeric_limits<float>::infinity() });
    input.insert (input.begin() + 3700, { -std::numeric_limits<float>::infinity(), -0.2f });
    return input;
}

template <typename Stage, typename Single, typename Pair>
void expectPairMatchesSingles (Stage left, Stage right, Single single, Pair pair, bool (*same) (float, float) = sameBits)
{
    Stage soloLeft = left, soloRight = right;
    int index = 0;
    for (auto [l, r] : mixedInput())
    {
        const float expectedLeft = single (soloLeft, l);
        const float expectedRight = single (soloRight, r);
        pair (left, right, l, r);
        ASSERT_TRUE (same (l, expectedLeft)) << "left, sample " << index << ": " << l << " vs " << expectedLeft;
        ASSERT_TRUE (same (r, expectedRight)) << "right, sample " << index << ": " << r << " vs " << expectedRight;
        ++index;
    }
}
} // namespace

TEST (ShaperPair, SaturationPairEqualsEachStageAlone)
{
    struct Case
    {
        float drive, bias;
    };
    // Off, the three character stages' ratios, and a steep curve.
    for (const auto c : { Case { 0.0f, 0.0f }, Case { 1.12f, 0.224f }, Case { 0.72f, 0.176f }, Case { 0.44f, 0.128f },
                          Case { 6.0f, 0.5f } })
    {
        SCOPED_TRACE (testing::Message() << "drive " << c.drive << ", bias " << c.bias);
        SaturationStage left, right;
        left.set (c.drive, c.bias);
        right.set (c.drive, c.bias);
        expectPairMatchesSingles (
            left, right, [] (SaturationStage& s, float x) { return s.process (x); },
            [] (SaturationStage& a, SaturationStage& b, float& x0, float& x1) { SaturationStage::processPair (a, b, x0, x1); });
    }
}

TEST (ShaperPair, SaturationRunEqualsEachStageAlone)
{
    struct Case
    {
        float leftDrive, leftBias, rightDrive, rightBias;
    };
    // Both off, the character stages' ratios, a steep curve, and one side off.
    constexpr Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f },
        { 1.12f, 0.224f, 1.12f, 0.224f },
        { 0.44f, 0.128f, 0.44f, 0.128f },
        { 6.0f, 0.5f, 6.0f, 0.5f },
        { 0.0f, 0.0f, 0.72f, 0.176f },
    };
    // Single samples, the two-sample form alone, an odd tail, and a block.
    constexpr int runLengths[] = { 1, 2, 3, 64 };

    const auto input = mixedInput();
    for (const auto& c : cases)
        for (int runLength : runLengths)
        {
            SCOPED_TRACE (testing::Message() << "drive " << c.leftDrive << "/" << c.rightDrive << ", runs of " << runLength);
            SaturationStage left, right;
            left.set (c.leftDrive, c.leftBias);
            right.set (c.rightDrive, c.rightBias);
            SaturationStage soloLeft = left, soloRight = right;

            std::vector<float> l, r;
            for (auto [x0, x1] : input)
            {
                l.push_back (x0);
                r.push_back (x1);
            }
            for (size_t begin = 0; begin < l.size(); begin += (size_t) runLength)
            {
                const int n = (int) std::min ((size_t) runLength, l.size() - begin);
                SaturationStage::processRun (left, right, l.data() + begin, r.data() + begin, n);
            }

            for (size_t i = 0; i < input.size(); ++i)
            {
                const float expectedLeft = soloLeft.process (input[i].first);
                const float expectedRight = soloRight.process (input[i].second);
                ASSERT_TRUE (sameBits (l[i], expectedLeft)) << "left, sample " << i << ": " << l[i] << " vs " << expectedLeft;
                ASSERT_TRUE (sameBits (r[i], expectedRight)) << "right, sample " << i << ": " << r[i] << " vs " << expectedRight;
            }
        }
}

TEST (ShaperPair, DrivePairEqualsEachShaperAlone)
{
    struct Case
    {
        int leftMode, rightMode;
        float leftDb, rightDb;
    };
    // Alike; different amounts; 0 dB (a pass); modes that never pair; one channel fading.
    for (const auto c : { Case { DriveShaper::soft, DriveShaper::soft, 12.0f, 12.0f },
                          Case { DriveShaper::soft, DriveShaper::soft, 3.0f, 24.0f },
                          Case { DriveShaper::soft, DriveShaper::soft, 0.0f, 0.0f },
                          Case { DriveShaper::soft, DriveShaper::diode, 12.0f, 12.0f },
                          Case { DriveShaper::fold, DriveShaper::fold, 9.0f, 9.0f } })
    {
        SCOPED_TRACE (testing::Message() << "modes " << c.leftMode << "/" << c.rightMode << ", " << c.leftDb << "/" << c.rightDb << " dB");
        DriveShaper left, right;
        for (auto [shaper, mode, dB] : { std::tuple { &left, c.leftMode, c.leftDb }, std::tuple { &right, c.rightMode, c.rightDb } })
        {
            shaper->prepare (voiceRate);
            shaper->snapMode (mode);
            shaper->setAmountDb (dB);
        }
        expectPairMatchesSingles (
            left, right, [] (DriveShaper& s, float x) { return s.process (x); },
            [] (DriveShaper& a, DriveShaper& b, float& x0, float& x1) { DriveShaper::processPair (a, b, x0, x1); });
    }

    // A curve change on one side fades over 5 ms while the other keeps pairing.
    DriveShaper left, right;
    for (auto* shaper : { &left, &right })
    {
        shaper->prepare (voiceRate);
        shaper->snapMode (DriveShaper::soft);
        shaper->setAmountDb (12.0f);
    }
    right.requestMode (DriveShaper::fold);
    expectPairMatchesSingles (
        left, right, [] (DriveShaper& s, float x) { return s.process (x); },
        [] (DriveShaper& a, DriveShaper& b, float& x0, float& x1) { DriveShaper::processPair (a, b, x0, x1); });
}


// A pair at 0 dB with no fade on either side just passes its input; that must
// leave both shapers as process() would, so that what follows (a fade, whose
// step limit starts from the last output, or a raised amount, which averages
// from the previous input) sounds the same. Changes are made mid-stream, over
// the input's loud bursts, NaN and infinities.
TEST (ShaperPair, DrivePairPassingAtZeroDbLeavesEachShaperAsAlone)
{
    struct Change
    {
        int sample;
        bool left, right;
        int mode; // a curve to fade to, or -1
        float dB; // an amount to set, or -1
    };
    struct Case
    {
        const char* name;
        float leftDb, rightDb;
        std::vector<Change> changes;
    };
    constexpr int none = -1;
    const Case cases[] = {
        { "both pass, then both driven", 0.0f, 0.0f, { { 4000, true, true, none, 12.0f } } },
        { "one side fades at 0 dB over a loud burst", 0.0f, 0.0f, { { 2450, true, false, DriveShaper::fold, -1.0f } } },
        { "fades ending after a NaN, then driven", 0.0f, 0.0f,
          { { 3300, true, false, DriveShaper::diode, -1.0f }, { 3400, false, true, DriveShaper::fold, -1.0f },
            { 5000, true, true, none, 6.0f } } },
        { "one side driven, then back to 0 dB", 0.0f, 12.0f, { { 1500, false, true, none, 0.0f }, { 4500, true, false, none, 9.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DriveShaper left, right;
        for (auto [shaper, dB] : { std::pair { &left, c.leftDb }, std::pair { &right, c.rightDb } })
        {
            shaper->prepare (voiceRate);
            shaper->snapMode (DriveShaper::soft);
            shaper->setAmountDb (dB);
        }
        DriveShaper soloLeft = left, soloRight = right;
        const auto input = mixedInput();
        for (int i = 0; i < (int) input.size(); ++i)
        {
            for (const auto& change : c.changes)
                if (change.sample == i)
                    for (auto* shaper : { change.left ? &left : nullptr, change.left ? &soloLeft : nullptr,
                                          change.right ? &right : nullptr, change.right ? &soloRight : nullptr })
                    {
                        if (shaper != nullptr && change.mode != none)
                            shaper->requestMode (change.mode);
                        if (shaper != nullptr && change.dB >= 0.0f)
                            shaper->setAmountDb (change.dB);
                    }
            auto [l, r] = input[(size_t) i];
            const float expectedLeft = soloLeft.process (l), expectedRight = soloRight.process (r);
            DriveShaper::processPair (left, right, l, r);
            ASSERT_TRUE (sameBits (l, expectedLeft)) << "left, sample " << i << ": " << l << " vs " << expectedLeft;
            ASSERT_TRUE (sameBits (r, expectedRight)) << "right, sample " << i << ": " << r << " vs " << expectedRight;
            ASSERT_TRUE (sameBits (left.getPreviousInput(), soloLeft.getPreviousInput())
                         && sameBits (right.getPreviousInput(), soloRight.getPreviousInput()))
                << "sample " << i;
            ASSERT_EQ (left.isFading(), soloLeft.isFading()) << "sample " << i;
            ASSERT_EQ (right.isFading(), soloRight.isFading()) << "sample " << i;
        }
    }
}

namespace
{
// An enabled unit at 2x with the three bands at different amounts.
void prepareBands (MultibandDrive& unit)
{
    unit.prepare (voiceRate);
    unit.setEnabled (true);
    unit.setMix (0.8f);
    unit.setCrossovers (200.0f, 2200.0f);
    unit.setBandAmountDb (MultibandDrive::low, 6.0f);
    unit.setBandAmountDb (MultibandDrive::mid, 12.0f);
    unit.setBandAmountDb (MultibandDrive::high, 24.0f);
}
} // namespace

TEST (ShaperPair, MultibandPairEqualsEachUnitAlone)
{
    // Band amounts apart, one band passing at 0 dB, one on another curve, and
    // one fading between curves while the rest run side by side.
    MultibandDrive left, right;
    for (auto* unit : { &left, &right })
        prepareBands (*unit);
    right.setBandAmountDb (MultibandDrive::low, 0.0f);
    right.requestBandMode (MultibandDrive::mid, DriveShaper::diode);
    left.requestBandMode (MultibandDrive::high, DriveShaper::fold);
    expectPairMatchesSingles (
        left, right, [] (MultibandDrive& u, float x) { return u.process (x); },
        [] (MultibandDrive& a, MultibandDrive& b, float& x0, float& x1) { MultibandDrive::processPair (a, b, x0, x1); },
        sameBitsOrBothNaN);

    // One unit off: each runs alone.
    right.setEnabled (false);
    expectPairMatchesSingles (
        left, right, [] (MultibandDrive& u, float x) { return u.process (x); },
        [] (MultibandDrive& a, MultibandDrive& b, float& x0, float& x1) { MultibandDrive::processPair (a, b, x0, x1); },
        sameBitsOrBothNaN);
}

// Two samples at a time, both units' twelve band steps in lanes: every sample
// as each unit alone gives it, whichever path each band takes and wherever a
// fade's end falls within the pair.
TEST (ShaperPair, MultibandPairOnTwoSamplesEqualsEachUnitAlone)
{
    struct Case
    {
        const char* name;
        float rightLowDb;
        int rightMidMode, leftHighMode;
        bool rightEnabled;
        int lead; // samples run one at a time first, moving where the pairs start
    };
    constexpr int soft = DriveShaper::soft;
    for (const auto c : { Case { "all soft", 6.0f, soft, soft, true, 0 },
                          Case { "a band at 0 dB, two fading to other curves", 0.0f, DriveShaper::diode, DriveShaper::fold, true, 0 },
                          Case { "the same, pairs starting one sample later", 0.0f, DriveShaper::diode, DriveShaper::fold, true, 1 },
                          Case { "one unit off", 6.0f, soft, soft, false, 0 } })
    {
        SCOPED_TRACE (c.name);
        MultibandDrive left, right;
        for (auto* unit : { &left, &right })
            prepareBands (*unit);
        right.setBandAmountDb (MultibandDrive::low, c.rightLowDb);
        right.requestBandMode (MultibandDrive::mid, c.rightMidMode);
        left.requestBandMode (MultibandDrive::high, c.leftHighMode);
        right.setEnabled (c.rightEnabled);

        MultibandDrive soloLeft = left, soloRight = right;
        const auto input = mixedInput();
        for (size_t i = 0; i < (size_t) c.lead; ++i)
        {
            auto [l, r] = input[i];
            const float expectedLeft = soloLeft.process (l), expectedRight = soloRight.process (r);
            MultibandDrive::processPair (left, right, l, r);
            ASSERT_TRUE (sameBitsOrBothNaN (l, expectedLeft) && sameBitsOrBothNaN (r, expectedRight)) << "lead sample " << i;
        }
        for (size_t i = (size_t) c.lead; i + 1 < input.size(); i += 2)
        {
            float l[] = { input[i].first, input[i + 1].first };
            float r[] = { input[i].second, input[i + 1].second };
            const float expectedLeft[] = { soloLeft.process (l[0]), soloLeft.process (l[1]) };
            const float expectedRight[] = { soloRight.process (r[0]), soloRight.process (r[1]) };
            MultibandDrive::processPairTwice (left, right, l, r);
            for (size_t k = 0; k < 2; ++k)
            {
                ASSERT_TRUE (sameBitsOrBothNaN (l[k], expectedLeft[k])) << "left, sample " << i + k << ": " << l[k] << " vs " << expectedLeft[k];
                ASSERT_TRUE (sameBitsOrBothNaN (r[k], expectedRight[k])) << "right, sample " << i + k << ": " << r[k] << " vs " << expectedRight[k];
            }
        }
    }
}

// Two samples at a time while the settings move between pairs and stretches
// run one sample at a time (as a pair, or each unit alone): the bands that
// ran side by side hand their last steps on to whichever path runs next, so
// every sample stays what each unit alone gives.
TEST (ShaperPair, MultibandPairOnTwoSamplesFollowsSettingsMoves)
{
    using Apply = void (*) (MultibandDrive& unit, bool isLeft);
    struct Move
    {
        size_t at;
        const char* name;
        Apply apply;
    };
    const Move moves[] = {
        { 300, "left mid fades to diode", [] (MultibandDrive& u, bool isLeft) { if (isLeft) u.requestBandMode (MultibandDrive::mid, DriveShaper::diode); } },
        { 700, "left mid fades back to soft", [] (MultibandDrive& u, bool isLeft) { if (isLeft) u.requestBandMode (MultibandDrive::mid, DriveShaper::soft); } },
        { 1300, "right high to 0 dB", [] (MultibandDrive& u, bool isLeft) { if (! isLeft) u.setBandAmountDb (MultibandDrive::high, 0.0f); } },
        { 1450, "right high to 18 dB", [] (MultibandDrive& u, bool isLeft) { if (! isLeft) u.setBandAmountDb (MultibandDrive::high, 18.0f); } },
        { 1700, "all bands to 3 dB", [] (MultibandDrive& u, bool) { for (int b = 0; b < 3; ++b) u.setBandAmountDb (b, 3.0f); } },
        { 1900, "switched off and on (cleared)", [] (MultibandDrive& u, bool) { u.setEnabled (false); u.setEnabled (true); } },
        { 2000, "mix to 0 (both units stop)", [] (MultibandDrive& u, bool) { u.setMix (0.0f); } },
        { 2101, "mix back", [] (MultibandDrive& u, bool) { u.setMix (0.8f); } },
        { 3000, "left low fades to fold", [] (MultibandDrive& u, bool isLeft) { if (isLeft) u.requestBandMode (MultibandDrive::low, DriveShaper::fold); } },
        { 3300, "left low fades back to soft", [] (MultibandDrive& u, bool isLeft) { if (isLeft) u.requestBandMode (MultibandDrive::low, DriveShaper::soft); } },
        { 3900, "switched off and on (clears the NaN)", [] (MultibandDrive& u, bool) { u.setEnabled (false); u.setEnabled (true); } },
        { 4500, "crossovers move", [] (MultibandDrive& u, bool) { u.setCrossovers (300.0f, 4000.0f); } },
    };
    enum class Run { twice, pair, alone };
    struct Stretch
    {
        size_t from, to;
        Run run;
    };
    // Odd lengths, so that the pairs after them start one sample later.
    const Stretch stretches[] = { { 1100, 1131, Run::pair }, { 2400, 2411, Run::alone }, { 2460, 2461, Run::pair } };
    auto runAt = [&stretches] (size_t i) {
        for (const auto& s : stretches)
            if (i >= s.from && i < s.to)
                return s.run;
        return Run::twice;
    };

    MultibandDrive left, right;
    for (auto* unit : { &left, &right })
        prepareBands (*unit);
    MultibandDrive soloLeft = left, soloRight = right;
    const auto input = mixedInput();
    size_t nextMove = 0;
    for (size_t i = 0; i + 1 < input.size();)
    {
        for (; nextMove < std::size (moves) && moves[nextMove].at <= i; ++nextMove)
        {
            SCOPED_TRACE (moves[nextMove].name);
            for (auto [unit, isLeft] : { std::pair { &left, true }, std::pair { &right, false }, std::pair { &soloLeft, true },
                                         std::pair { &soloRight, false } })
                moves[nextMove].apply (*unit, isLeft);
        }

        const Run run = runAt (i);
        const size_t count = run == Run::twice && runAt (i + 1) == Run::twice ? 2 : 1;
        float l[] = { input[i].first, input[i + 1].first };
        float r[] = { input[i].second, input[i + 1].second };
        float expectedLeft[2], expectedRight[2];
        for (size_t k = 0; k < count; ++k)
        {
            expectedLeft[k] = soloLeft.process (l[k]);
            expectedRight[k] = soloRight.process (r[k]);
        }
        if (count == 2)
            MultibandDrive::processPairTwice (left, right, l, r);
        else if (run == Run::pair)
            MultibandDrive::processPair (left, right, l[0], r[0]);
        else
        {
            l[0] = left.process (l[0]);
            r[0] = right.process (r[0]);
        }
        for (size_t k = 0; k < count; ++k)
        {
            ASSERT_TRUE (sameBitsOrBothNaN (l[k], expectedLeft[k])) << "left, sample " << i + k << ": " << l[k] << " vs " << expectedLeft[k];
            ASSERT_TRUE (sameBitsOrBothNaN (r[k], expectedRight[k])) << "right, sample " << i + k << ": " << r[k] << " vs " << expectedRight[k];
        }
        i += count;
    }
    EXPECT_EQ (nextMove, std::size (moves));
}
