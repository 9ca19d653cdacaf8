#pragma once

#include "dsp/BandSplitter.h"
#include "dsp/DriveShaper.h"
#include "dsp/SafeClamp.h"

#include <array>
#include <cmath>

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

private:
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
