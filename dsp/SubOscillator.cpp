#include "dsp/SubOscillator.h"

#include "dsp/Fades.h"
#include "dsp/PdWaveform.h"
#include "dsp/UnitPhase.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{
SubOscillator::SubOscillator() noexcept
    : loudnessGains (shapeLoudnessGains()) // built here, off the audio thread
{
    gain = oldGain = loudnessGains[0];
}

void SubOscillator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    inverseRate = newSampleRate > 0.0 ? (float) (1.0 / newSampleRate) : 0.0f;
    fadeLength = samplesFor (0.005, newSampleRate);
    reset();
}

void SubOscillator::reset() noexcept
{
    phase = 0.0f;
    increment = 0.0f;
    fadeRemaining = 0;
    oldPhase = 0.0f;
}

void SubOscillator::setShape (int newShape) noexcept
{
    shape = std::clamp (newShape, 0, pdShapeCount - 1);
    gain = loudnessGains[shape];
}

void SubOscillator::resetPhase() noexcept
{
    oldPhase = phase;
    oldIncrement = increment;
    oldMode = mode;
    oldShape = shape;
    oldDcw = dcw;
    oldGain = gain;
    fadeRemaining = fadeLength;
    phase = 0.0f;
}

float SubOscillator::valueAt (int waveMode, int waveShape, float atPhase, float dcwAmount, float shapeGain) const noexcept
{
    if (waveMode == pd)
        return pdWaveform (waveShape, atPhase, dcwAmount, 16.0f) * shapeGain;

    return sinCycles (atPhase);
}

float SubOscillator::process() noexcept
{
    float v = valueAt (mode, shape, phase, dcw, gain);

    if (fadeRemaining > 0)
    {
        const float old = valueAt (oldMode, oldShape, oldPhase, oldDcw, oldGain);
        const float r = smoothstepFadeIn (fadeRemaining, fadeLength);
        v = (1.0f - r) * old + r * v;
        oldPhase = advanceWrapped (oldPhase, oldIncrement);
        --fadeRemaining;
    }

    phase = advanceWrapped (phase, increment);
    return v;
}

void SubOscillator::advanceSilently() noexcept
{
    if (fadeRemaining > 0)
    {
        oldPhase = advanceWrapped (oldPhase, oldIncrement);
        --fadeRemaining;
    }
    phase = advanceWrapped (phase, increment);
}

} // namespace velmora::dsp
