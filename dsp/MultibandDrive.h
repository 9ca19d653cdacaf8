#pragma once

#include "dsp/BandSplitter.h"
#include "dsp/DriveShaper.h"
#include "dsp/SafeClamp.h"

#include <array>
#include <cmath>
#include <emmintrin.h>

namespace velmora::dsp
{

// Three-band drive for one channel: two crossovers split low, mid and high,
// each band goes through its own drive shaper (no makeup: the curves keep
// unity slope at zero and clip lower as the amount rises), and the sum mixes
// with the dry signal. Runs at twice the host rate.
class MultibandDrive
{
public:
    enum Band { low = 0, mid = 1, high = 2 };

    MultibandDrive() noexcept
    {
        lowSplitter.setFrequency (lowCrossover);
        highSplitter.setFrequency (highCrossover);
    }

    void prepare (double sampleRate) noexcept
    {
        const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
        lowSplitter.prepare (rate);
        highSplitter.prepare (rate);
        for (auto& shaper : shapers)
            shaper.prepare (rate);
        reset();
    }

    // Clears the crossovers; each band shaper keeps its curve with nothing fading.
    void reset() noexcept
    {
        lowSplitter.clear();
        highSplitter.clear();
        for (auto& shaper : shapers)
            shaper.reset();
    }

    // Switching off clears the bands.
    void setEnabled (bool shouldBeEnabled) noexcept
    {
        if (enabled && ! shouldBeEnabled)
            reset();
        enabled = shouldBeEnabled;
    }
    bool isEnabled() const noexcept { return enabled; }

    void setMix (float m) noexcept
    {
        m = clampOrLow (m, 0.0f, 1.0f);
        if (std::abs (m - mix) >= 1.0e-6f)
            mix = m;
    }
    float getMix() const noexcept { return mix; }

    void setCrossovers (float lowHz, float highHz) noexcept
    {
        if (std::abs (lowHz - lowCrossover) >= 1.0e-6f)
        {
            lowCrossover = lowHz;
            lowSplitter.setFrequency (lowHz);
        }
        if (std::abs (highHz - highCrossover) >= 1.0e-6f)
        {
            highCrossover = highHz;
            highSplitter.setFrequency (highHz);
        }
    }
    float getCrossover (int splitter) const noexcept
    {
        return splitter == 0 ? lowSplitter.getFrequency() : highSplitter.getFrequency();
    }

    void setBandAmountDb (int band, float dB) noexcept { shapers[(size_t) band].setAmountDb (dB); }

    // The band amounts of a unit that was given the same amounts as this one.
    void followBandAmounts (const MultibandDrive& leader) noexcept
    {
        for (size_t b = 0; b < shapers.size(); ++b)
            shapers[b].followAmount (leader.shapers[b]);
    }

    // A band's curve fades like the main drive's, only when its choice changes.
    void requestBandMode (int band, int mode) noexcept
    {
        auto& selected = selectedModes[(size_t) band];
        if (mode == selected)
            return;
        selected = mode;
        shapers[(size_t) band].requestMode (mode);
    }
    const DriveShaper& bandShaper (int band) const noexcept { return shapers[(size_t) band]; }

    float process (float x) noexcept
    {
        if (! isRunning())
            return x;

        const auto [lowBand, rest] = lowSplitter.split (x);
        const auto [midBand, highBand] = highSplitter.split (rest);
        const float driven = shapers[low].process (lowBand) + shapers[mid].process (midBand)
                             + shapers[high].process (highBand);
        return x + (driven - x) * mix;
    }

    // process() on the left and the right unit, their six band shapers side
    // by side; the same results as each unit alone.
    static void processPair (MultibandDrive& left, MultibandDrive& right, float& x0, float& x1) noexcept
    {
        if (! left.isRunning() || ! right.isRunning())
        {
            x0 = left.process (x0);
            x1 = right.process (x1);
            return;
        }

        const auto [lowLeft, restLeft] = left.lowSplitter.split (x0);
        const auto [midLeft, highLeft] = left.highSplitter.split (restLeft);
        const auto [lowRight, restRight] = right.lowSplitter.split (x1);
        const auto [midRight, highRight] = right.highSplitter.split (restRight);

        DriveShaper* const shapers[] = { &left.shapers[low],  &left.shapers[mid],  &left.shapers[high],
                                         &right.shapers[low], &right.shapers[mid], &right.shapers[high] };
        float bands[] = { lowLeft, midLeft, highLeft, lowRight, midRight, highRight };
        DriveShaper::processLanes<4> (shapers, bands);
        DriveShaper::processLanes<2> (shapers + 4, bands + 4);

        const float drivenLeft = bands[0] + bands[1] + bands[2];
        const float drivenRight = bands[3] + bands[4] + bands[5];
        x0 = x0 + (drivenLeft - x0) * left.mix;
        x1 = x1 + (drivenRight - x1) * right.mix;
    }

    // processPair() on two samples in a row, x0[k] and x1[k]; the same results.
    // The crossovers run sample after sample, but a band shaper's step needs
    // only its input and the one before, so both samples' twelve band steps
    // run in three passes of four lanes instead of four passes, side by side.
    static void processPairTwice (MultibandDrive& left, MultibandDrive& right, float* x0, float* x1) noexcept
    {
        if (! left.isRunning() || ! right.isRunning())
        {
            processPairEach (left, right, x0, x1);
            return;
        }

        const auto [left0, left1] = left.splitBandsTwice (x0[0], x0[1]);
        const auto [right0, right1] = right.splitBandsTwice (x1[0], x1[1]);

        // Lanes: left mid, left high, right mid, right high at each sample; and
        // left low, right low at the first sample, then at the second.
        DriveShaper* const midHighShapers[] = { &left.shapers[mid], &left.shapers[high], &right.shapers[mid], &right.shapers[high] };
        DriveShaper* const lowShapers[] = { &left.shapers[low], &right.shapers[low], &left.shapers[low], &right.shapers[low] };
        const auto midHigh0 = (FloatLanes) _mm_movelh_ps (left0.midHigh, right0.midHigh);
        const auto midHigh1 = (FloatLanes) _mm_movelh_ps (left1.midHigh, right1.midHigh);
        const FloatLanes lows { left0.low, right0.low, left1.low, right1.low };
        const FloatLanes midHighBefore { left.shapers[mid].getPreviousInput(), left.shapers[high].getPreviousInput(),
                                         right.shapers[mid].getPreviousInput(), right.shapers[high].getPreviousInput() };
        const FloatLanes lowsBefore { left.shapers[low].getPreviousInput(), right.shapers[low].getPreviousInput(), left0.low, right0.low };

        const auto passMidHigh0 = DriveShaper::softLanes<4> (midHighShapers, midHigh0, midHighBefore);
        const auto passMidHigh1 = DriveShaper::softLanes<4> (midHighShapers, midHigh1, midHigh0);
        const auto passLows = DriveShaper::softLanes<4> (lowShapers, lows, lowsBefore);

        float midHighBands0[4], midHighBands1[4], lowBands[4];
        _mm_storeu_ps (midHighBands0, (__m128) midHigh0);
        _mm_storeu_ps (midHighBands1, (__m128) midHigh1);
        _mm_storeu_ps (lowBands, (__m128) lows);
        DriveShaper::takeLanes<4> (midHighShapers, midHighBands0, passMidHigh0);
        DriveShaper::takeLanes<4> (midHighShapers, midHighBands1, passMidHigh1);
        DriveShaper::takeLanes<4> (lowShapers, lowBands, passLows);

        const float* const midHighBands[] = { midHighBands0, midHighBands1 };
        for (int k = 0; k < 2; ++k)
        {
            const float* const b = midHighBands[k];
            const float drivenLeft = lowBands[2 * k] + b[0] + b[1];
            const float drivenRight = lowBands[2 * k + 1] + b[2] + b[3];
            x0[k] = x0[k] + (drivenLeft - x0[k]) * left.mix;
            x1[k] = x1[k] + (drivenRight - x1[k]) * right.mix;
        }
    }

private:
    // Out of line, to keep the side-by-side path's registers its own.
    [[gnu::noinline]] static void processPairEach (MultibandDrive& left, MultibandDrive& right, float* x0, float* x1) noexcept
    {
        for (int k = 0; k < 2; ++k)
            processPair (left, right, x0[k], x1[k]);
    }

    // One sample's bands: the low band, and the mid and high bands in lanes 0 and 1.
    struct SplitBands
    {
        float low;
        __m128 midHigh;
    };

    struct SplitBandsPair
    {
        SplitBands first, second;
    };

    // Two samples in a row through both crossovers. The rest above the low
    // crossover is rounded to float on its way to the next, as split() does.
    [[gnu::always_inline]] SplitBandsPair splitBandsTwice (float first, float second) noexcept
    {
        const auto lowSplit = lowSplitter.splitLanesTwice (first, second);
        const auto highSplit = highSplitter.splitLanesTwice ((float) lowSplit.first[1], (float) lowSplit.second[1]);
        return { { (float) lowSplit.first[0], _mm_cvtpd_ps ((__m128d) highSplit.first) },
                 { (float) lowSplit.second[0], _mm_cvtpd_ps ((__m128d) highSplit.second) } };
    }

    bool isRunning() const noexcept { return enabled && mix > 0.0f; }

    bool enabled = false;
    float mix = 1.0f;
    float lowCrossover = 200.0f;
    float highCrossover = 2200.0f;
    BandSplitter lowSplitter, highSplitter;
    std::array<DriveShaper, 3> shapers;
    std::array<int, 3> selectedModes {};
};

} // namespace velmora::dsp
