#include "dsp/PdOscillator.h"

#include "dsp/Fades.h"
#include "dsp/PdWaveformLanes.h"
#include "dsp/UnitPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora::dsp
{
namespace
{
// The oscillators read the resonant shapes at their full brightness.
constexpr float oscillatorResonance = 16.0f;

// std::clamp (v, 0, 1), for a float and, comparison for comparison, four lanes.
float unitClamp (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }
FloatLanes unitClamp (FloatLanes v) noexcept
{
    const auto& c = lanes::constants;
    return (FloatLanes) _mm_min_ps ((__m128) c.one, _mm_max_ps ((__m128) c.zero, (__m128) v));
}

// A step's DCW: the envelope level times the depth, held to the limit that
// leaves a fast waveform room for its harmonics. One definition for a step
// alone and for quiet steps taken side by side.
template <typename Value>
[[gnu::always_inline]] inline Value effectiveDcw (Value increment, Value level, Value depth) noexcept
{
    // A backwards-running oscillator is as bright as a forwards one at the same speed.
    const Value limit = unitClamp (detail::constantsFor (increment).one - PdOscillator::dcwLimitSlope * floatlanes::absOf (increment));
    return detail::minOf (unitClamp (level * depth), limit);
}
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
    updateTransition();
    oldPhase = 0.0f;
    oldIncrement = 0.0f;
    // The next phase reset fades from what a new instance holds, not from the
    // shape that played before the reset.
    settings = ShapeSettings {};
    settings.gain = loudnessGains[0];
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
    updateTransition();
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
    const StepRead read = advance<true> (nextDcwLevel());
    return finish (read, waveValue (read.phase, read.dcw, settings, true));
}

void PdOscillator::advanceSilently() noexcept
{
    advance<false> (nextDcwLevel());
}

bool PdOscillator::quietStep (const PdOscillator* const (&instances)[4], FloatLanes levels, QuietStep& step) noexcept
{
    using lanes::Floats;
    const PdOscillator& a = *instances[0];
    const PdOscillator& b = *instances[1];
    const PdOscillator& c = *instances[2];
    const PdOscillator& d = *instances[3];
    const Floats one = lanes::constants.one, zero = lanes::constants.one - lanes::constants.one;
    const Floats frequencies { a.frequency, b.frequency, c.frequency, d.frequency };
    const Floats inverseRates { a.inverseRate, b.inverseRate, c.inverseRate, d.inverseRate };
    const Floats before { a.phase, b.phase, c.phase, d.phase };
    const Floats increments = frequencies * inverseRates;
    const Floats after = before + increments;

    // Either phase wrapping (up past 1, or down below 0 when running backwards)
    // takes the full step.
    const lanes::Mask stayInCycle = (after < one) & (after >= zero);
    if (_mm_movemask_ps ((__m128) stayInCycle) != 0xf)
        return false;

    const Floats depths { a.dcwDepth, b.dcwDepth, c.dcwDepth, d.dcwDepth };
    step = { before, after, increments, effectiveDcw (increments, levels, depths) };
    return true;
}

void PdOscillator::takeQuietStep (const QuietStep& step, int lane) noexcept
{
    increment = step.increments[lane];
    lastEffectiveDcw = step.dcws[lane];
    phase = step.after[lane];
    wrapped = false;
    wrapFraction = 0.0f;
}

void PdOscillator::advanceSilently (PdOscillator* const* instances, int count) noexcept
{
    switch (count)
    {
        case 1: instances[0]->advanceSilently(); break;
        case 2: advanceSilentlyTogether<2> (instances); break;
        case 3: advanceSilentlyTogether<3> (instances); break;
        case 4: advanceSilentlyTogether<4> (instances); break;
        default: break;
    }
}

template <int count>
void PdOscillator::advanceSilentlyTogether (PdOscillator* const* instances) noexcept
{
    static_assert (count >= 2 && count <= 4);

    // In the given order, so that a leader's envelope steps before its followers read it.
    float levels[count];
    bool busy = false;
    for (int i = 0; i < count; ++i)
    {
        levels[i] = instances[i]->nextDcwLevel();
        busy |= *instances[i]->restartSource | instances[i]->inTransition;
    }

    // A restart flag read here is the one each would read alone: a flag of an
    // instance that steps earlier in the group turns false, as no lane wraps.
    if (! busy)
    {
        // Unused lanes repeat the last instance, whose step stays in its cycle as well.
        const int third = count > 2 ? 2 : 1;
        const PdOscillator* const inLanes[] = { instances[0], instances[1], instances[third], instances[count - 1] };
        QuietStep step;
        if (quietStep (inLanes, FloatLanes { levels[0], levels[1], levels[third], levels[count - 1] }, step))
        {
            for (int i = 0; i < count; ++i)
                instances[i]->takeQuietStep (step, i);
            return;
        }
    }

    for (int i = 0; i < count; ++i)
        instances[i]->advance<false> (levels[i]);
}

bool PdOscillator::sameSettings (const ShapeSettings& a, const ShapeSettings& b) noexcept
{
    // The same bits give the same samples (two words compared instead of four
    // floats). Every instance reads the one loudness table.
    static_assert (sizeof (ShapeSettings) == 16);
    return std::memcmp (&a, &b, sizeof (ShapeSettings)) == 0;
}

bool PdOscillator::sharesShapeWith (const PdOscillator& other) const noexcept
{
    return sameSettings (settings, other.settings);
}

bool PdOscillator::inStepWith (const PdOscillator& other) const noexcept
{
    if (phase != other.phase || pendingCorrection != other.pendingCorrection || fadeRemaining != other.fadeRemaining)
        return false;
    return fadeRemaining == 0
           || (oldPhase == other.oldPhase && oldDcw == other.oldDcw && oldIncrement == other.oldIncrement
               && sameSettings (oldSettings, other.oldSettings));
}

namespace
{
lanes::Floats skewedPhases (lanes::Floats atPhase, float width) noexcept
{
    if (width == 0.5f)
        return atPhase;
    return lanes::select (atPhase < width, atPhase * 0.5f / width, 0.5f + (atPhase - width) * 0.5f / (1.0f - width));
}
} // namespace

namespace
{
// waveValue without anti-aliasing, operation for operation, at the phases and
// DCWs in lanes 0 and 1 (2 and 3 repeat them), for settings whose shapes
// (this and, when morphing, the next) are not "pwm".
lanes::Floats nonPwmWaveValues (const PdOscillator::ShapeSettings& s, const float* gains, lanes::Floats phases, lanes::Floats dcws) noexcept
{
    const lanes::Floats skewed = skewedPhases (phases, s.pulseWidth);
    if (s.morph > 0.0f)
    {
        const int next = (s.shape + 1) % pdShapeCount;
        const lanes::Floats both = pdWaveformLanes (s.shape, next, skewed, dcws, oscillatorResonance)
                                   * lanes::Floats { s.gain, s.gain, gains[next], gains[next] };
        const lanes::Floats target = (lanes::Floats) _mm_movehl_ps ((__m128) both, (__m128) both);
        return both + (target - both) * s.morph;
    }
    return pdWaveformLanes (s.shape, skewed, dcws, oscillatorResonance) * s.gain;
}
} // namespace

// Speed path (P2: sync restarts): part of a P2 step of −10 % in wall-clock time and instructions.
void PdOscillator::readFadedPair (const PdOscillator& left, const PdOscillator& right, StepRead& l, StepRead& r) noexcept
{
    const ShapeSettings& s = left.oldSettings;
    const bool pwmRead = s.shape == 8 || (s.morph > 0.0f && s.shape == 7);
    if (l.fading && r.fading && ! pwmRead && sameSettings (s, right.oldSettings))
    {
        const lanes::Floats faded = nonPwmWaveValues (s, left.loudnessGains, lanes::Floats { l.fadedPhase, r.fadedPhase, l.fadedPhase, r.fadedPhase },
                                                      lanes::Floats { left.oldDcw, right.oldDcw, left.oldDcw, right.oldDcw });
        l.fadedOut = faded[0];
        r.fadedOut = faded[1];
        return;
    }
    if (l.fading)
        l.fadedOut = left.waveValue (l.fadedPhase, left.oldDcw, left.oldSettings, false);
    if (r.fading)
        r.fadedOut = right.waveValue (r.fadedPhase, right.oldDcw, right.oldSettings, false);
}

void PdOscillator::processPair (PdOscillator& left, PdOscillator& right, float& leftOut, float& rightOut) noexcept
{
    // A step leaves the shape settings as they are, so they are compared first.
    if (left.sharesShapeWith (right))
        sharedShapeKernel (left.settings) (left, right, leftOut, rightOut);
    else
        processEachAlone (left, right, leftOut, rightOut);
}

void PdOscillator::processEachAlone (PdOscillator& left, PdOscillator& right, float& leftOut, float& rightOut) noexcept
{
    const StepRead l = left.advance<true> (left.nextDcwLevel());
    const StepRead r = right.advance<true> (right.nextDcwLevel());
    leftOut = finish (l, left.waveValue (l.phase, l.dcw, left.settings, true));
    rightOut = finish (r, right.waveValue (r.phase, r.dcw, right.settings, true));
}

bool PdOscillator::advanceQuietPair (PdOscillator& left, PdOscillator& right, float leftLevel, float rightLevel, FloatLanes& phases,
                                     FloatLanes& dcws) noexcept
{
    // One test for the rare cases. A right instance restarted by its left one would
    // have to see the left's wrap from this very step.
    const bool eitherBusy = *left.restartSource | *right.restartSource | left.inTransition | right.inTransition;
    if (eitherBusy || right.restartSource == &left.wrapped)
        return false;

    const PdOscillator* const inLanes[] = { &left, &right, &left, &right };
    QuietStep step;
    if (! quietStep (inLanes, FloatLanes { leftLevel, rightLevel, leftLevel, rightLevel }, step))
        return false;
    phases = step.before;
    dcws = step.dcws;
    left.takeQuietStep (step, 0);
    right.takeQuietStep (step, 1);
    return true;
}

template <int shape, bool morphing>
FloatLanes PdOscillator::readSharedShape (const PdOscillator& left, const PdOscillator& right, FloatLanes phases, FloatLanes dcws) noexcept
{
    constexpr int next = (shape + 1) % pdShapeCount;
    const auto& s = left.settings;
    const float nextGain = left.loudnessGains[next];

    // waveValue operation for operation, left in lane 0 and right in lane 1; a
    // morph's next shape is read in lanes 2 and 3 by the same pass.
    const lanes::Floats skewed = skewedPhases (phases, s.pulseWidth);
    if constexpr (morphing && next != 8)
    {
        const lanes::Floats both = pdWaveformLanes (shape, next, skewed, dcws, oscillatorResonance)
                                   * lanes::Floats { s.gain, s.gain, nextGain, nextGain };
        const lanes::Floats target = (lanes::Floats) _mm_movehl_ps ((__m128) both, (__m128) both); // lanes 2, 3, 2, 3
        return both + (target - both) * s.morph;
    }
    else
    {
        lanes::Floats v = pdWaveformLanes (shape, skewed, dcws, oscillatorResonance) * s.gain;
        if constexpr (morphing) // into "pwm", whose edges are smoothed with each instance's own increment
        {
            const lanes::Floats target { left.shapeValue (next, phases[0], dcws[0], s.pulseWidth, nextGain, true),
                                         right.shapeValue (next, phases[1], dcws[1], s.pulseWidth, nextGain, true), 0.0f, 0.0f };
            v += (target - v) * s.morph;
        }
        return v;
    }
}

template <int shape, bool morphing>
void PdOscillator::processSharedShapeAlone (PdOscillator& left, PdOscillator& right, float leftLevel, float rightLevel, float& leftOut,
                                            float& rightOut) noexcept
{
    StepRead l = left.advance<true, false> (leftLevel);
    StepRead r = right.advance<true, false> (rightLevel);
    const lanes::Floats v = readSharedShape<shape, morphing> (left, right, lanes::Floats { l.phase, r.phase, l.phase, r.phase },
                                                              lanes::Floats { l.dcw, r.dcw, l.dcw, r.dcw });
    readFadedPair (left, right, l, r);
    leftOut = finish (l, v[0]);
    rightOut = finish (r, v[1]);
}

template <int shape, bool morphing>
void PdOscillator::processSharedShapePair (PdOscillator& left, PdOscillator& right, float& leftOut, float& rightOut) noexcept
{
    if constexpr (shape == 8)
    {
        // "pwm" reads its edges with each instance's own increment.
        processEachAlone (left, right, leftOut, rightOut);
    }
    else
    {
        // The left envelope steps first, as a right instance that follows it reads its level.
        const float leftLevel = left.nextDcwLevel();
        const float rightLevel = right.nextDcwLevel();
        lanes::Floats phases, dcws;
        if (advanceQuietPair (left, right, leftLevel, rightLevel, phases, dcws))
        {
            const lanes::Floats v = readSharedShape<shape, morphing> (left, right, phases, dcws);
            leftOut = v[0];
            rightOut = v[1];
        }
        else
        {
            processSharedShapeAlone<shape, morphing> (left, right, leftLevel, rightLevel, leftOut, rightOut);
        }
    }
}

PdOscillator::PairKernel PdOscillator::sharedShapeKernel (const ShapeSettings& shared) noexcept
{
    // Per shape: still, then morphing toward the next shape.
    static constexpr PairKernel kernels[] = {
        processSharedShapePair<0, false>, processSharedShapePair<0, true>,
        processSharedShapePair<1, false>, processSharedShapePair<1, true>,
        processSharedShapePair<2, false>, processSharedShapePair<2, true>,
        processSharedShapePair<3, false>, processSharedShapePair<3, true>,
        processSharedShapePair<4, false>, processSharedShapePair<4, true>,
        processSharedShapePair<5, false>, processSharedShapePair<5, true>,
        processSharedShapePair<6, false>, processSharedShapePair<6, true>,
        processSharedShapePair<7, false>, processSharedShapePair<7, true>,
        processSharedShapePair<8, false>, processSharedShapePair<8, true>,
        processSharedShapePair<9, false>, processSharedShapePair<9, true>,
    };
    static_assert (sizeof (kernels) / sizeof (kernels[0]) == 2 * pdShapeCount);
    return kernels[2 * shared.shape + (shared.morph > 0.0f ? 1 : 0)];
}

float PdOscillator::finish (const StepRead& read, float value) noexcept
{
    if (read.corrected)
        value += read.correction;
    if (read.fading)
        value = (1.0f - read.fadeIn) * read.fadedOut + read.fadeIn * value;
    return value;
}

template <bool audible, bool readsFade>
PdOscillator::StepRead PdOscillator::advance (float dcwLevel) noexcept
{
    increment = frequency * inverseRate;

    bool restarted = false;
    float jump = 0.0f;

    if (*restartSource)
    {
        const float before = audible ? waveValue (phase, lastEffectiveDcw, settings, true) : 0.0f;
        // The partner wrapped part-way through its last step: this instance has run
        // for the rest of that step since the restart.
        phase = wrapUnit ((1.0f - std::clamp (partner->wrapFraction, 0.0f, 1.0f)) * increment);
        if (audible)
            jump = waveValue (phase, lastEffectiveDcw, settings, true) - before;
        restarted = true;
    }

    const float dcw = effectiveDcw (increment, dcwLevel, dcwDepth);
    lastEffectiveDcw = dcw;

    StepRead read;
    read.phase = phase;
    read.dcw = dcw;

    if (restarted && std::abs (jump) > 1.0e-9f)
    {
        read.corrected = true;
        read.correction = polyBlep (phase, increment) * jump;
        // The second half of the smoothing belongs to the restart, so its residual is
        // taken at the restart phase: a weight of 0..1 that never adds more than the
        // jump. (At the phase after the next advance it would weigh 1..4.)
        pendingCorrection = -jump * polyBlep (phase + 1.0f - increment, increment);
    }
    else if (pendingCorrection != 0.0f)
    {
        read.corrected = true;
        read.correction = pendingCorrection;
        pendingCorrection = 0.0f;
    }

    if (fadeRemaining > 0)
    {
        if (audible)
        {
            read.fading = true;
            read.fadedPhase = oldPhase;
            if (readsFade)
                read.fadedOut = waveValue (oldPhase, oldDcw, oldSettings, false);
            read.fadeIn = smoothstepFadeIn (fadeRemaining, fadeLength);
        }
        oldPhase = advanceWrapped (oldPhase, oldIncrement);
        --fadeRemaining;
    }
    updateTransition();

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

    return read;
}

} // namespace velmora::dsp
