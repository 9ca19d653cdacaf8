#pragma once

#include "dsp/RandomWalk.h"

#include <juce_core/juce_core.h>

namespace velmora::dsp
{

// Pitch arithmetic of the voice, evaluated once per host sample.

// 2^(semitones / 12); exactly 1 for 0, so an untransposed path costs no exp2.
float semitonesToRatio (float semitones) noexcept;

// semitonesToRatio that keeps its last argument and result: a transposition
// that holds still from one sample to the next costs a comparison instead of
// an exponential, with the same bits.
class SemitoneRatio
{
public:
    float operator() (float semitones) noexcept
    {
        if (semitones != lastSemitones)
        {
            lastSemitones = semitones;
            lastRatio = semitonesToRatio (semitones);
        }
        return lastRatio;
    }

private:
    float lastSemitones = 0.0f;
    float lastRatio = 1.0f;
};

// Equal-tempered frequency of a (fractional) MIDI note, A4 = 69 = 440 Hz.
float noteToFrequency (float note) noexcept;

struct StereoFrequencies
{
    float left = 0.0f;
    float right = 0.0f;
};

// Oscillator 2's left and right frequencies before its transposition. `detune`
// is in Hz when hzMode is set, else in cents; `beatHz` and `spread` (0..1) are
// the reese controls. Spread mirrors the right copy: M = 1 - 2 x spread, so 0.5
// leaves it undetuned and 1 detunes it the other way. In clone, pass zeros.
StereoFrequencies detunedOscillator2 (float f0, bool hzMode, float detune, float beatHz, float spread) noexcept;

// Sub oscillator frequency ratio from the raw `subOctave` choice (index 0 is
// two octaves down), `subSemitone` and `subFine` (cents).
float subOscillatorRatio (float octaveChoice, float semitone, float fineCents) noexcept;

// Per-sample glide coefficient for a glide time in seconds (at most 2 s);
// 1 (no glide) for a time of 0 or less.
float glideCoefficient (float glideSeconds, double sampleRate) noexcept;

// Phase of the beat between oscillator 2's left and right copies (0..1); its
// sine is a modulation source.
class BeatPhase
{
public:
    void reset() noexcept { phase = 0.0f; }
    void advance (StereoFrequencies oscillator2, float inverseSampleRate) noexcept;
    float getPhase() const noexcept { return phase; }
    float sine() const noexcept { return sineOf (phase); }
    // The sine of a phase this beat had.
    static float sineOf (float beatPhase) noexcept;

private:
    float phase = 0.0f;
};

// Slow random pitch wander shared by the oscillators: a random walk with a new
// target every 220 ms, approached with a 35 ms one-pole glide, at most 60 cents deep.
class DriftWalk
{
public:
    static constexpr juce::int64 seed = 1510806068;
    static constexpr float maximumCents = 60.0f;

    void prepare (double sampleRate) { walk.prepare (sampleRate, 0.22, 0.035); }
    // Reseeds and rests the walk at 0.
    void reset() noexcept { walk.reset(); }

    // Steps the walk for one host sample at drift amount q (0..1) and returns the
    // frequency factor 2^(value x q x 60 / 1200). With q at 0 the walk rests and
    // the factor is 1.
    float process (float amount) noexcept;

    float getValue() const noexcept { return walk.getValue(); }
    int getPeriod() const noexcept { return walk.getPeriod(); }
    float getCoefficient() const noexcept { return walk.getCoefficient(); }

private:
    RandomWalk walk { seed };
};

} // namespace velmora::dsp
