#pragma once

#include "dsp/LfoSyncDivisions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

// LFO 1: sine, triangle, square or sample-and-hold, at a free rate or at a
// tempo division. Set every host sample, so the division lookup (a range
// conversion) runs only when the unmodulated rate moves.
class Lfo
{
public:
    enum Shape { sine = 0, triangle = 1, square = 2, sampleAndHold = 3 };

    static constexpr juce::int64 constructionSeed = 12648430; // 0xC0FFEE
    static constexpr juce::int64 preparedSeed = 17760527;
    static constexpr float minRate = 0.001f;
    static constexpr float maxRate = 200.0f;

    Lfo() : rateRange (0.05f, 20.0f), random (constructionSeed) {}

    // The lfo1Rate range whose normalised position picks a sync division.
    void setRateRange (const juce::NormalisableRange<float>& range)
    {
        rateRange = range;
        forgetLastUpdate();
    }

    const juce::NormalisableRange<float>& getRateRange() const noexcept { return rateRange; }

    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        inverseSampleRate = newSampleRate > 0.0 ? 1.0 / newSampleRate : 0.0;
        phase = 0.0f;
        heldValue = 0.0f;
        // Forget the last shape too, so a prepared LFO draws the same values
        // as a new one whatever it played before.
        shape = sine;
        forgetLastUpdate();
        random.setSeed (preparedSeed);
        refreshIncrement();
    }

    // Phase 0; the held value is 0, or a fresh random value for "s&h".
    void retrigger() noexcept
    {
        phase = 0.0f;
        heldValue = shape == sampleAndHold ? drawHeldValue() : 0.0f;
    }

    void setTempo (float bpm) noexcept
    {
        tempo = bpm;
        if (synced)
            refreshIncrement();
    }

    // rate: the modulated rate (used while free); unmodulatedRate: the knob
    // position, which picks the division while synced; phase in degrees.
    void update (float rateHz, float unmodulatedRateHz, float phaseDegrees, int shapeIndex, bool sync) noexcept
    {
        // Called every sample with, most of the time, what it was given last.
        if (rateHz == lastRate && unmodulatedRateHz == lastUnmodulatedRate && phaseDegrees == lastPhaseDegrees
            && shapeIndex == shape && sync == synced)
            return;
        lastRate = rateHz;
        lastPhaseDegrees = phaseDegrees;

        rate = std::clamp (rateHz, minRate, maxRate);

        if (! (unmodulatedRateHz == lastUnmodulatedRate))
        {
            lastUnmodulatedRate = unmodulatedRateHz;
            divisionIndex = ui::widgets::lfoSyncDivisionRow (rateRange.convertTo0to1 (unmodulatedRateHz));
            beats = std::clamp (ui::widgets::kLfoSyncDivisions[(size_t) divisionIndex].beats, 1.0f / 32.0f, 16.0f);
        }

        const int newShape = std::clamp (shapeIndex, 0, 3);
        if (newShape != shape && newShape == sampleAndHold)
            heldValue = drawHeldValue();
        shape = newShape;

        synced = sync;
        refreshIncrement();
        phaseOffset = phaseDegrees * 0.017453292f * 0.15915494f;
    }

    void refreshIncrement() noexcept
    {
        const double cyclesPerSecond = synced ? (beats > 0.0f ? tempo / 60.0 / beats : 0.0) : rate;
        increment = (float) (cyclesPerSecond * inverseSampleRate);
    }

    // This sample's value, then one step on. Without `evaluate` only the step
    // is taken (and 0 returned): for a source scaled by a depth of 0.
    float nextValue (bool evaluate = true) noexcept
    {
        float p = phase + phaseOffset;
        p -= std::floor (p);

        float value = 0.0f;
        switch (evaluate ? shape : -1)
        {
            case sine:          value = std::sin (juce::MathConstants<float>::twoPi * p); break;
            case triangle:      value = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p; break;
            case square:        value = p < 0.5f ? 1.0f : -1.0f; break;
            case sampleAndHold: value = heldValue; break;
            default:            break;
        }

        phase += increment;
        if (phase >= 1.0f)
        {
            phase -= std::floor (phase);
            if (shape == sampleAndHold)
                heldValue = drawHeldValue();
        }
        return value;
    }

    float getPhase() const noexcept { return phase; }
    float getIncrement() const noexcept { return increment; }
    float getRate() const noexcept { return rate; }
    float getBeats() const noexcept { return beats; }
    int getDivisionIndex() const noexcept { return divisionIndex; }
    int getShape() const noexcept { return shape; }
    bool isSynced() const noexcept { return synced; }

private:
    float drawHeldValue() noexcept { return 2.0f * random.nextFloat() - 1.0f; }

    void forgetLastUpdate() noexcept
    {
        lastRate = lastUnmodulatedRate = lastPhaseDegrees = std::numeric_limits<float>::quiet_NaN();
    }

    juce::NormalisableRange<float> rateRange;
    juce::Random random;
    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    float phase = 0.0f;
    float increment = 1.0f / 44100.0f;
    float rate = 1.0f;
    float tempo = 120.0f;
    float phaseOffset = 0.0f;
    float heldValue = 0.0f;
    float beats = 0.5f;
    float lastRate = std::numeric_limits<float>::quiet_NaN();
    float lastUnmodulatedRate = std::numeric_limits<float>::quiet_NaN();
    float lastPhaseDegrees = std::numeric_limits<float>::quiet_NaN();
    int divisionIndex = 5;
    int shape = sine;
    bool synced = false;
};

} // namespace velmora::dsp
