/*
 * Produces the sub oscillator's samples from a phase that wraps in 0..1, either a sine or a
 * phase-distortion shape scaled by that shape's loudness gain. updateReader picks a lane function
 * whenever the mode or shape changes, and process uses it to compute two consecutive samples in
 * one pass: it returns the first and holds the second for the next call. A change that shapes the
 * wave clears the held sample. resetPhase copies the whole playing state into the old* fields, and
 * process then blends that old wave into the new one over fadeLength samples, bypassing the lane
 * path.
 */
#include "dsp/SubOscillator.h"

#include "dsp/Fades.h"
#include "dsp/PdWaveform.h"
#include "dsp/PdWaveformLanes.h"
#include "dsp/UnitPhase.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{
namespace
{
constexpr float subResonance = 16.0f;

// valueAt's two modes on lanes, operation for operation, so each lane is the
// scalar value bit for bit.
FloatLanes sineLanes (FloatLanes phases, float, float) noexcept
{
    return sinCycles (phases);
}

template <int shape>
FloatLanes shapeLanes (FloatLanes phases, float dcwAmount, float shapeGain) noexcept
{
    return pdWaveformLanes (shape, phases, lanes::splat (dcwAmount), subResonance) * shapeGain;
}
} // namespace

SubOscillator::SubOscillator() noexcept
    : loudnessGains (shapeLoudnessGains()) // built here, off the audio thread
{
    gain = oldGain = loudnessGains[0];
    updateReader();
}

void SubOscillator::updateReader() noexcept
{
    static constexpr LaneReader shapeReaders[] = {
        shapeLanes<0>, shapeLanes<1>, shapeLanes<2>, shapeLanes<3>, shapeLanes<4>,
        shapeLanes<5>, shapeLanes<6>, shapeLanes<7>, shapeLanes<8>, shapeLanes<9>,
    };
    static_assert (sizeof (shapeReaders) / sizeof (shapeReaders[0]) == pdShapeCount);
    // shape indexes the table directly, which relies on setShape clamping it to 0..9; the
    // static_assert keeps the table's size equal to pdShapeCount.
    reader = mode == pd ? shapeReaders[shape] : sineLanes;
    holdsNext = false;
}

void SubOscillator::setMode (int newMode) noexcept
{
    mode = newMode;
    updateReader();
}

void SubOscillator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // A rate of 0 or less gives an inverse of 0, so every frequency then yields a zero increment
    // and the phase stands still.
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
    // The next phase reset fades from what a new sub holds, not from the
    // wave that played before the reset.
    mode = sine;
    shape = 0;
    dcw = 0.0f;
    gain = loudnessGains[0];
    updateReader();
}

void SubOscillator::setShape (int newShape) noexcept
{
    shape = std::clamp (newShape, 0, pdShapeCount - 1);
    gain = loudnessGains[shape];
    updateReader();
}

void SubOscillator::resetPhase() noexcept
{
    // The outgoing wave keeps advancing with its own increment during the fade, so the old side
    // keeps its pitch instead of freezing.
    oldPhase = phase;
    oldIncrement = increment;
    oldMode = mode;
    oldShape = shape;
    oldDcw = dcw;
    oldGain = gain;
    fadeRemaining = fadeLength;
    phase = 0.0f;
    // The held sample was read at the phase just discarded, so it must not be returned after the
    // jump to 0.
    holdsNext = false;
}

float SubOscillator::valueAt (int waveMode, int waveShape, float atPhase, float dcwAmount, float shapeGain) const noexcept
{
    if (waveMode == pd)
        return pdWaveform (waveShape, atPhase, dcwAmount, subResonance) * shapeGain;

    return sinCycles (atPhase);
}

float SubOscillator::process() noexcept
{
    if (holdsNext)
    {
        // Read at this very phase by the last call.
        holdsNext = false;
        phase = advanceWrapped (phase, increment);
        return nextValue;
    }

    if (fadeRemaining > 0)
    {
        // The fade path evaluates the old and new waves one sample at a time through valueAt,
        // because each side may use a different mode, shape, dcw and gain.
        float v = valueAt (mode, shape, phase, dcw, gain);
        const float old = valueAt (oldMode, oldShape, oldPhase, oldDcw, oldGain);
        const float r = smoothstepFadeIn (fadeRemaining, fadeLength);
        v = (1.0f - r) * old + r * v;
        oldPhase = advanceWrapped (oldPhase, oldIncrement);
        --fadeRemaining;
        phase = advanceWrapped (phase, increment);
        return v;
    }

    // This sample and the next, which needs only the step between them.
    const float following = advanceWrapped (phase, increment);
    // The lanes are read at phase and at phase plus one increment. Lanes 2 and 3 only duplicate 0
    // and 1 to fill the register.
    const FloatLanes v = reader (FloatLanes { phase, following, phase, following }, dcw, gain);
    phase = following;
    nextValue = v[1];
    holdsNext = true;
    return v[0];
}

void SubOscillator::advanceSilently() noexcept
{
    holdsNext = false;
    // The fade counter keeps counting while muted, so a fade started before muting ends on the
    // same sample as it would have audibly.
    if (fadeRemaining > 0)
    {
        oldPhase = advanceWrapped (oldPhase, oldIncrement);
        --fadeRemaining;
    }
    phase = advanceWrapped (phase, increment);
}

} // namespace velmora::dsp
