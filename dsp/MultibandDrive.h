#pragma once

#include "dsp/BandSplitter.h"
#include "dsp/DriveShaper.h"
#include "dsp/RangeClamp.h"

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
        // A splitter keeps its frequency within the rate's range: a crossover
        // that a lower rate held down comes back to the one asked for.
        lowSplitter.setFrequency (lowCrossover);
        highSplitter.setFrequency (highCrossover);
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
        bandsBefore.held = false;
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
        m = clampToRange (m, 0.0f, 1.0f);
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
    // A band's shaper; its last input and output lag while the bands run side by side.
    const DriveShaper& bandShaper (int band) const noexcept { return shapers[(size_t) band]; }

    // Each band takes its straight path or its curve at once, as its amount
    // asks (at a note from silence).
    void snapBandCurves() noexcept
    {
        for (auto& shaper : shapers)
            shaper.snapCurve();
    }

    float process (float x) noexcept
    {
        if (! isRunning())
            return x;

        catchUpShapers();
        const auto [lowBand, rest] = lowSplitter.split (x);
        const auto [midBand, highBand] = highSplitter.split (rest);
        const float driven = shapers[low].process (lowBand) + shapers[mid].process (midBand)
                             + shapers[high].process (highBand);
        return x + (driven - x) * mix;
    }

    // Speed path (P2: the multiband drive): part of a P2 step of −21 % in instructions (14822 to 11652 a frame).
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

        left.catchUpShapers();
        right.catchUpShapers();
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

    // Speed path (P2): part of steps of P2 −10 % in instructions and −6 % in wall-clock time.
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
        left.bandsBefore.takeFrom (left.shapers);
        right.bandsBefore.takeFrom (right.shapers);
        const auto midHighBefore = (FloatLanes) _mm_movelh_ps (left.bandsBefore.midHighInputs(), right.bandsBefore.midHighInputs());
        const FloatLanes lowsBefore { left.bandsBefore.input[2], right.bandsBefore.input[2], left0.low, right0.low };

        const auto passMidHigh0 = DriveShaper::softLanes<4> (midHighShapers, midHigh0, midHighBefore);
        const auto passMidHigh1 = DriveShaper::softLanes<4> (midHighShapers, midHigh1, midHigh0);
        const auto passLows = DriveShaper::softLanes<4> (lowShapers, lows, lowsBefore);

        if ((passMidHigh0.on & passMidHigh1.on & passLows.on) != 0xfu)
        {
            const FloatLanes bands[] = { midHigh0, midHigh1, lows };
            const DriveShaper::Lanes passes[] = { passMidHigh0, passMidHigh1, passLows };
            finishAlone (left, right, x0, x1, bands, passes);
            return;
        }

        // Every step ran in lanes: the shapers' last inputs and outputs stay
        // here until a shaper next runs alone.
        left.markBandsRunning();
        right.markBandsRunning();
        left.bandsBefore.hold ((__m128) midHigh1, left1.low, (__m128) passMidHigh1.y, passLows.y[2]);
        right.bandsBefore.hold (_mm_movehl_ps ((__m128) midHigh1, (__m128) midHigh1), right1.low,
                                _mm_movehl_ps ((__m128) passMidHigh1.y, (__m128) passMidHigh1.y), passLows.y[3]);

        // Lanes: left and right at the first sample, then at the second.
        const auto mids = (FloatLanes) _mm_shuffle_ps ((__m128) passMidHigh0.y, (__m128) passMidHigh1.y, _MM_SHUFFLE (2, 0, 2, 0));
        const auto highs = (FloatLanes) _mm_shuffle_ps ((__m128) passMidHigh0.y, (__m128) passMidHigh1.y, _MM_SHUFFLE (3, 1, 3, 1));
        const FloatLanes driven = (passLows.y + mids) + highs;
        const auto dry = (FloatLanes) _mm_unpacklo_ps (loadPair (x0), loadPair (x1));
        const FloatLanes mixes { left.mix, right.mix, left.mix, right.mix };
        const FloatLanes wet = dry + (driven - dry) * mixes;
        const __m128 byChannel = _mm_shuffle_ps ((__m128) wet, (__m128) wet, _MM_SHUFFLE (3, 1, 2, 0));
        _mm_storel_pi ((__m64*) x0, byChannel);
        _mm_storeh_pi ((__m64*) x1, byChannel);
    }

private:
    // Out of line, to keep the side-by-side path's registers its own.
    [[gnu::noinline]] static void processPairEach (MultibandDrive& left, MultibandDrive& right, float* x0, float* x1) noexcept
    {
        for (int k = 0; k < 2; ++k)
            processPair (left, right, x0[k], x1[k]);
    }

    // The end of processPairTwice where some band steps run alone: the
    // shapers catch up, take their lanes' results or run process(), in lane
    // order, and the bands mix one sample at a time.
    [[gnu::noinline]] static void finishAlone (MultibandDrive& left, MultibandDrive& right, float* x0, float* x1,
                                               const FloatLanes (&bands)[3], const DriveShaper::Lanes (&passes)[3]) noexcept
    {
        left.catchUpShapers();
        right.catchUpShapers();
        DriveShaper* const midHighShapers[] = { &left.shapers[mid], &left.shapers[high], &right.shapers[mid], &right.shapers[high] };
        DriveShaper* const lowShapers[] = { &left.shapers[low], &right.shapers[low], &left.shapers[low], &right.shapers[low] };

        float midHighBands0[4], midHighBands1[4], lowBands[4];
        _mm_storeu_ps (midHighBands0, (__m128) bands[0]);
        _mm_storeu_ps (midHighBands1, (__m128) bands[1]);
        _mm_storeu_ps (lowBands, (__m128) bands[2]);
        DriveShaper::takeLanes<4> (midHighShapers, midHighBands0, passes[0]);
        DriveShaper::takeLanes<4> (midHighShapers, midHighBands1, passes[1]);
        DriveShaper::takeLanes<4> (lowShapers, lowBands, passes[2]);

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

    [[gnu::always_inline]] static __m128 loadPair (const float* x) noexcept { return _mm_loadl_pi (_mm_setzero_ps(), (const __m64*) x); }

    // The band shapers' last inputs and outputs (mid, high, low) while the
    // bands run side by side: a pass that runs every step in lanes keeps them
    // here instead of writing them back to each shaper, and the shapers take
    // them only before one of them runs alone (or is read).
    struct BandsBefore
    {
        float input[3] {}, output[3] {};
        bool held = false; // the shapers lag behind these

        // The shapers' inputs, unless these are already ahead of them.
        [[gnu::always_inline]] void takeFrom (const std::array<DriveShaper, 3>& s) noexcept
        {
            if (held)
                return;
            input[0] = s[mid].getPreviousInput();
            input[1] = s[high].getPreviousInput();
            input[2] = s[low].getPreviousInput();
        }

        [[gnu::always_inline]] __m128 midHighInputs() const noexcept { return loadPair (input); }

        // Lanes 0 and 1 of the mid and high inputs and outputs.
        [[gnu::always_inline]] void hold (__m128 midHighInputs, float lowInput, __m128 midHighOutputs, float lowOutput) noexcept
        {
            _mm_storel_pi ((__m64*) input, midHighInputs);
            _mm_storel_pi ((__m64*) output, midHighOutputs);
            input[2] = lowInput;
            output[2] = lowOutput;
            held = true;
        }
    };

    void catchUpShapers() noexcept
    {
        if (bandsBefore.held)
            handHeldStepsToShapers();
    }

    [[gnu::noinline]] void handHeldStepsToShapers() noexcept
    {
        bandsBefore.held = false;
        DriveShaper* const s[] = { &shapers[mid], &shapers[high], &shapers[low] };
        float inputs[] = { bandsBefore.input[0], bandsBefore.input[1], bandsBefore.input[2] };
        const FloatLanes outputs { bandsBefore.output[0], bandsBefore.output[1], bandsBefore.output[2], 0.0f };
        DriveShaper::takeLanes<3> (s, inputs, { outputs, 0x7u });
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

    // The band shapers have run since the last reset, though only in lanes.
    void markBandsRunning() noexcept
    {
        for (auto& shaper : shapers)
            shaper.markRunning();
    }

    bool enabled = false;
    float mix = 1.0f;
    float lowCrossover = 200.0f;
    float highCrossover = 2200.0f;
    BandSplitter lowSplitter, highSplitter;
    std::array<DriveShaper, 3> shapers;
    std::array<int, 3> selectedModes {};
    BandsBefore bandsBefore;
};

} // namespace velmora::dsp
