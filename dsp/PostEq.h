#pragma once

#include "dsp/Biquad.h"
#include "dsp/RangeClamp.h"

#include <cmath>

namespace velmora::dsp
{

// The voice's post EQ for one channel: a tilt made of a low shelf at 200 Hz
// and a high shelf at 2500 Hz moving in opposite directions, and a peaking
// notch (Q 4) that cuts up to 18 dB. Runs at the host rate.
//
// A flat tilt or notch passes its sections by, once they have settled: a
// section that ran keeps running a quarter second after its setting turns
// flat, by when its memories are those of a section that passes the signal.
// A section that starts again (its setting moving off flat, or the EQ
// switched on) takes up the memories it would hold had it passed the signal
// all along, its last two inputs as both inputs and outputs, rather than old
// or cleared ones. Either way it takes over or hands back the signal without
// a step.
class PostEq
{
public:
    // Takes the rate (44100 when 0 or less), clears the memories and computes
    // the coefficients from the stored settings.
    void prepare (double newSampleRate) noexcept;

    // Clears the memories of the three sections.
    void reset() noexcept;

    // Switching off clears the memories; the coefficients follow the settings either way.
    void setEnabled (bool shouldBeEnabled) noexcept
    {
        if (enabled && ! shouldBeEnabled)
            reset();
        enabled = shouldBeEnabled;
    }
    bool isEnabled() const noexcept { return enabled; }

    // dB, -12..12: positive lowers the lows and raises the highs by as much.
    // The voice hands every setting over at every sample, so the setters are
    // inline; a setting that moved by less than its tolerance keeps the
    // coefficients as they are.
    void setTilt (float dB) noexcept
    {
        if (storeIfMoved (tilt, clampToRange (dB, -12.0f, 12.0f), 0.001f))
            updateTilt();
    }
    void setNotchFrequency (float hz) noexcept
    {
        if (storeIfMoved (notchFrequency, clampToRange (hz, 10.0f, 20000.0f), 0.01f))
            updateNotch();
    }
    // 0..1: the notch cuts 18 dB x depth.
    void setNotchDepth (float newDepth) noexcept
    {
        if (storeIfMoved (notchDepth, clampToRange (newDepth, 0.0f, 1.0f), 0.001f))
            updateNotch();
    }

    float getTilt() const noexcept { return tilt; }
    float getNotchFrequency() const noexcept { return notchFrequency; }
    float getNotchDepth() const noexcept { return notchDepth; }

    float process (float x) noexcept
    {
        const double in1 = monoInputs[0], in2 = monoInputs[1];
        monoInputs[1] = in1;
        monoInputs[0] = x;
        if (! enabled)
            return x;

        const auto run = chooseSections (lowShelf, highShelf, notch, monoRunning, 1, in1, in2);
        double y = x;
        if (run.shelves)
            y = highShelf.process (lowShelf.process (y, lowShelfCoefficients), highShelfCoefficients);
        if (run.notch)
            y = notch.process (y, notchCoefficients);
        return (float) y;
    }

    // Left and right in one pass, for two channels that get the same settings:
    // each channel takes process()'s operations in the same order, so its
    // samples, from memories of its own beside those of process().
    void processStereo (float& left, float& right) noexcept { processBlock (&left, &right, 1); }

    // processStereo() over a block, in place; the settings hold through it.
    void processBlock (float* left, float* right, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;
        const BiquadLanes in1 = stereoInputs[0], in2 = stereoInputs[1];
        stereoInputs[0] = BiquadLanes { left[numSamples - 1], right[numSamples - 1] };
        stereoInputs[1] = numSamples > 1 ? BiquadLanes { left[numSamples - 2], right[numSamples - 2] } : in1;
        if (! enabled)
            return;

        const auto run = chooseSections (stereoLowShelf, stereoHighShelf, stereoNotch, stereoRunning, numSamples, in1, in2);
        if (run.shelves && run.notch)
            runSections<true, true> (left, right, numSamples);
        else if (run.shelves)
            runSections<true, false> (left, right, numSamples);
        else if (run.notch)
            runSections<false, true> (left, right, numSamples);
    }

    void updateTilt() noexcept;
    void updateNotch() noexcept;

private:
    // The memories live in locals through the block, where the stores of the
    // samples cannot touch them.
    template <bool tilted, bool notched>
    void runSections (float* left, float* right, int numSamples) noexcept
    {
        BiquadLaneState low = stereoLowShelf, high = stereoHighShelf, cut = stereoNotch;
        for (int i = 0; i < numSamples; ++i)
        {
            BiquadLanes y { left[i], right[i] };
            if constexpr (tilted)
                y = high.process (low.process (y, lowShelfLanes), highShelfLanes);
            if constexpr (notched)
                y = cut.process (y, notchLanes);
            left[i] = (float) y[0];
            right[i] = (float) y[1];
        }
        stereoLowShelf = low;
        stereoHighShelf = high;
        stereoNotch = cut;
    }

    // Which sections ran at the last sample, and for how many samples each
    // has run on a flat setting.
    struct Running
    {
        bool shelves = false, notch = false;
        int shelvesFlatFor = 0, notchFlatFor = 0;
    };

    // The sections to run over the next n samples (see the class comment).
    // Sections about to run after passing their input take the memories of a
    // section that passed it: its last two inputs (in1 the later) as inputs
    // and outputs; the notch's inputs are the shelves' outputs while they run.
    template <typename State, typename Value>
    Running chooseSections (State& low, State& high, State& cut, Running& running, int n, Value in1, Value in2) const noexcept
    {
        const bool tilted = std::abs (tilt) > 0.01f;
        const bool notched = notchDepth > 0.001f;
        Running next;
        next.shelvesFlatFor = tilted ? 0 : running.shelvesFlatFor + n;
        next.notchFlatFor = notched ? 0 : running.notchFlatFor + n;
        next.shelves = tilted || (running.shelves && running.shelvesFlatFor < settleSamples);
        next.notch = notched || (running.notch && running.notchFlatFor < settleSamples);

        const auto passing = [] (State& s, Value later, Value earlier) {
            s.x1 = s.y1 = later;
            s.x2 = s.y2 = earlier;
        };
        if (next.shelves && ! running.shelves)
        {
            passing (low, in1, in2);
            passing (high, in1, in2);
        }
        if (next.notch && ! running.notch)
        {
            if (next.shelves)
                passing (cut, high.y1, high.y2);
            else
                passing (cut, in1, in2);
        }
        running = next;
        return next;
    }

    static bool storeIfMoved (float& setting, float value, float tolerance) noexcept
    {
        if (std::abs (value - setting) < tolerance)
            return false;
        setting = value;
        return true;
    }

    double sampleRate = 44100.0;
    int settleSamples = 11025; // a quarter second: the notch at its lowest (50 Hz, Q 4) settles in about 200 ms
    bool enabled = false;
    float tilt = 0.0f;
    float notchFrequency = 800.0f;
    float notchDepth = 0.0f;
    BiquadCoefficients lowShelfCoefficients, highShelfCoefficients, notchCoefficients;
    BiquadState lowShelf, highShelf, notch;
    BiquadLaneCoefficients lowShelfLanes, highShelfLanes, notchLanes;
    BiquadLaneState stereoLowShelf, stereoHighShelf, stereoNotch;
    // The last two inputs, the later first, of process() and of the stereo
    // path, and which of their sections ran last.
    double monoInputs[2] {};
    BiquadLanes stereoInputs[2] {};
    Running monoRunning, stereoRunning;
};

} // namespace velmora::dsp
