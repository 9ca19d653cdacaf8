/*
 * Pitch helpers evaluated per sample: exponential ratios from semitones or cents, the detuned pair
 * for oscillator 2, and one-pole glide coefficients. It also holds the beat phase and drift walk
 * steps, which keep state between calls.
 */
#include "dsp/Pitch.h"

#include "dsp/Fades.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

float semitonesToRatio (float semitones) noexcept
{
    return semitones == 0.0f ? 1.0f : std::exp2 (semitones * (1.0f / 12.0f));
}

float noteToFrequency (float note) noexcept
{
    return 440.0f * std::exp2 ((note - 69.0f) * (1.0f / 12.0f));
}

StereoFrequencies detunedOscillator2 (float f0, bool hzMode, float detune, float beatHz, float spread) noexcept
{
    // Spread 0 gives a mirror of 1 (both copies alike), 0.5 gives 0 and 1 gives -1.
    const float mirror = 1.0f - 2.0f * spread;

    if (hzMode)
    {
        const float offset = detune + beatHz;
        // With f0 100, detune 2, beat 1 and spread 1, this gives 103 Hz and 97 Hz.
        return { f0 + offset, f0 + mirror * offset };
    }

    const float left = detune == 0.0f ? f0 : f0 * std::exp2 (detune * (1.0f / 1200.0f));
    const float mirroredCents = mirror * detune;
    const float right = mirroredCents == 0.0f ? f0 : f0 * std::exp2 (mirroredCents * (1.0f / 1200.0f));
    return { left + beatHz, right + mirror * beatHz };
}

float subOscillatorRatio (float octaveChoice, float semitone, float fineCents) noexcept
{
    // A choice of 0 gives -2 octaves; trunc drops any fractional part of the choice.
    const float octaves = std::trunc (octaveChoice) - 2.0f;
    return std::exp2 (semitone * (1.0f / 12.0f) + octaves + fineCents * (1.0f / 1200.0f));
}

float glideCoefficient (float glideSeconds, double sampleRate) noexcept
{
    // The negated test also sends a NaN glide time to 1.
    if (! (glideSeconds > 0.0f) || sampleRate <= 0.0)
        return 1.0f;
    // For 0.1 s at 48000 Hz, 4800 samples give 1 - e^(-1/4800), about 0.000208.
    return (float) (1.0 - std::exp (-1.0 / (sampleRate * std::min ((double) glideSeconds, 2.0))));
}

void BeatPhase::advance (StereoFrequencies oscillator2, float inverseSampleRate) noexcept
{
    phase += std::abs (oscillator2.left - oscillator2.right) * inverseSampleRate;
    // The negated test catches NaN as well, and wrapUnit only runs when the phase is out of range.
    if (phase >= 1.0f || ! (phase >= 0.0f))
        phase = wrapUnit (phase);
}

float BeatPhase::sineOf (float beatPhase) noexcept
{
    return std::sin (6.28318530717959f * beatPhase);
}

float DriftWalk::process (float amount) noexcept
{
    if (! (amount > 0.0f))
        return 1.0f;

    const float value = walk.step();
    // With a walk value of 1 and an amount of 1, this is 60 cents: 2^0.05, about 1.035.
    return std::exp2 (value * std::min (amount, 1.0f) * maximumCents * (1.0f / 1200.0f));
}

} // namespace velmora::dsp
