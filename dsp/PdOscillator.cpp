#include "dsp/PdOscillator.h"

#include "dsp/Fades.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{
namespace
{
// The oscillators read the resonant shapes at their full brightness.
constexpr float oscillatorResonance = 16.0f;
} // namespace

PdOscillator::PdOscillator() noexcept
    : loudnessGains (shapeLoudnessGains()) // built here, off the audio thread
{
    settings.gain = loudnessGains[0];
    oldSettings = settings;
}

void PdOscillator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    inverseRate = newSampleRate > 0.0 ? (float) (1.0 / newSampleRate) : 0.0f;
    fadeLength = samplesFor (0.005, newSampleRate);
    envelope.setSampleRate (newSampleRate);
    reset();
}

void PdOscillator::reset() noexcept
{
    phase = 0.0f;
    increment = 0.0f;
    wrapped = false;
    wrapFraction = 0.0f;
    pendingCorrection = 0.0f;
    lastEffectiveDcw = 0.0f;
    fadeRemaining = 0;
    oldPhase = 0.0f;
    oldIncrement = 0.0f;
    envelope.reset();
}

void PdOscillator::setShape (int shape) noexcept
{
    settings.shape = std::clamp (shape, 0, pdShapeCount - 1);
    settings.gain = loudnessGains[settings.shape];
}

void PdOscillator::resetPhase (float newPhase) noexcept
{
    oldPhase = phase;
    oldDcw = lastEffectiveDcw;
    oldIncrement = increment;
    oldSettings = settings;
    fadeRemaining = fadeLength;
    phase = wrapUnit (newPhase);
}

namespace
{
// The phase read through the pulse width's knee: a half cycle up to the width,
// the other half after it.
float skewedPhase (float atPhase, float width) noexcept
{
    if (width == 0.5f)
        return atPhase;
    return atPhase < width ? atPhase * 0.5f / width : 0.5f + (atPhase - width) * 0.5f / (1.0f - width);
}
} // namespace

float PdOscillator::shapeValue (int shape, float atPhase, float dcw, float width, float shapeGain, bool antiAliased) const noexcept
{
    if (shape == 8)
    {
        const float naive = atPhase < width ? 1.0f : -1.0f;
        if (! antiAliased)
            return naive * shapeGain;

        float fallingEdge = atPhase - width;
        if (fallingEdge < 0.0f)
            fallingEdge += 1.0f;

        // Each edge is a step of 2, which the residual corrects at unit weight; the
        // offset removes the pulse's DC.
        return (naive - (2.0f * width - 1.0f) + polyBlep (atPhase, increment) - polyBlep (fallingEdge, increment))
               * shapeGain;
    }

    return pdWaveform (shape, skewedPhase (atPhase, width), dcw, oscillatorResonance) * shapeGain;
}

float PdOscillator::waveValue (float atPhase, float dcw, const ShapeSettings& s, bool antiAliased) const noexcept
{
    if (s.shape == 8)
        return shapeValue (s.shape, atPhase, dcw, s.pulseWidth, s.gain, antiAliased);

    // Both shapes of a morph read the same skewed phase: it is taken once.
    const float skewed = skewedPhase (atPhase, s.pulseWidth);
    float v = pdWaveform (s.shape, skewed, dcw, oscillatorResonance) * s.gain;

    if (s.morph > 0.0f)
    {
        const int next = (s.shape + 1) % pdShapeCount;
        const float target = next == 8 ? shapeValue (next, atPhase, dcw, s.pulseWidth, loudnessGains[next], antiAliased)
                                       : pdWaveform (next, skewed, dcw, oscillatorResonance) * loudnessGains[next];
        v += (target - v) * s.morph;
    }

    return v;
}

float PdOscillator::process() noexcept
{
    return step<true>();
}

void PdOscillator::advanceSilently() noexcept
{
    step<false>();
}

template <bool audible>
float PdOscillator::step() noexcept
{
    increment = frequency * inverseRate;

    bool restarted = false;
    float jump = 0.0f;

    if (syncEnabled && partner != nullptr && partner->wrapped)
    {
        const float before = audible ? waveValue (phase, lastEffectiveDcw, settings, true) : 0.0f;
        // The partner wrapped part-way through its last step: this instance has run
        // for the rest of that step since the restart.
        phase = wrapUnit ((1.0f - std::clamp (partner->wrapFraction, 0.0f, 1.0f)) * increment);
        if (audible)
            jump = waveValue (phase, lastEffectiveDcw, settings, true) - before;
        restarted = true;
    }

    // A backwards-running oscillator is as bright as a forwards one at the same speed.
    const float limit = std::clamp (1.0f - dcwLimitSlope * std::abs (increment), 0.0f, 1.0f);
    const float dcw = std::min (std::clamp (envelope.getNextSample() * dcwDepth, 0.0f, 1.0f), limit);
    lastEffectiveDcw = dcw;

    float v = audible ? waveValue (phase, dcw, settings, true) : 0.0f;

    if (restarted && std::abs (jump) > 1.0e-9f)
    {
        v += polyBlep (phase, increment) * jump;
        // The second half of the smoothing belongs to the restart, so its residual is
        // taken at the restart phase: a weight of 0..1 that never adds more than the
        // jump. (At the phase after the next advance it would weigh 1..4.)
        pendingCorrection = -jump * polyBlep (phase + 1.0f - increment, increment);
    }
    else if (pendingCorrection != 0.0f)
    {
        v += pendingCorrection;
        pendingCorrection = 0.0f;
    }

    if (fadeRemaining > 0)
    {
        if (audible)
        {
            const float old = waveValue (oldPhase, oldDcw, oldSettings, false);
            const float r = smoothstepFadeIn (fadeRemaining, fadeLength);
            v = (1.0f - r) * old + r * v;
        }
        oldPhase = wrapUnit (oldPhase + oldIncrement);
        --fadeRemaining;
    }

    phase += increment;
    if (phase >= 1.0f)
    {
        wrapped = true;
        wrapFraction = increment > 0.0f ? std::clamp (1.0f - (phase - 1.0f) / increment, 0.0f, 1.0f) : 0.0f;
        phase = wrapUnit (phase);
    }
    else
    {
        // Only upward wraps restart a synced partner; a negative frequency runs the
        // cycle backwards and wraps down here.
        wrapped = false;
        wrapFraction = 0.0f;
        if (! (phase >= 0.0f))
            phase = wrapUnit (phase);
    }

    return v;
}

} // namespace velmora::dsp
