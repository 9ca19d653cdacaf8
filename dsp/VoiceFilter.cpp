/*
 * Sets up and steers the four models behind one filter: prepare derives the rate's constants and
 * pushes coefficients to every model, the setters recompute only when a value really moves, the
 * follow methods copy a leader's results instead of recomputing them, and requestModel and
 * snapModel set the fade state that process() reads.
 */
#include "dsp/VoiceFilter.h"

#include "dsp/Fades.h"
#include "dsp/PrewarpTan.h"

namespace velmora::dsp
{

void VoiceFilter::prepare (double newSampleRate) noexcept
{
    // A rate of 0 or less falls back to 88200, the members' default rate.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 88200.0;
    radiansPerHz = 3.14159265358979323846 / sampleRate;
    highestCutoff = 0.45 * sampleRate;
    fadeLength = samplesFor (0.005, sampleRate);
    diodeModel.prepare (sampleRate);
    phaseModel.prepare (sampleRate);
    updateCutoffCoefficients();
    updateResonance();
    reset();
}

void VoiceFilter::reset() noexcept
{
    ladderModel.reset();
    diodeModel.reset();
    stateModel.reset();
    phaseModel.reset();
    // Setting previous to current drops a fade that was cut short, so only the playing model
    // remains.
    previous = current;
    remaining = 0;
    pending = false;
}

void VoiceFilter::setCutoff (float hz) noexcept
{
    if (std::abs (hz - cutoff) < 0.001f)
        return;
    cutoff = hz;
    updateCutoffCoefficients();
}

void VoiceFilter::setResonance (float r) noexcept
{
    r = std::clamp (r, 0.0f, 1.0f);
    if (std::abs (r - resonance) < 1.0e-6f)
        return;
    resonance = r;
    updateResonance();
}

void VoiceFilter::followCutoff (const VoiceFilter& leader) noexcept
{
    // Nothing to copy when both match; at another rate the leader's coefficients do not fit, so
    // the tangent is taken here instead.
    if (leader.cutoff == cutoff && leader.sampleRate == sampleRate)
        return;
    if (leader.sampleRate != sampleRate)
    {
        setCutoff (leader.cutoff);
        return;
    }
    cutoff = leader.cutoff;
    cutoffCoefficients = leader.cutoffCoefficients;
    centreHz = leader.centreHz;
    applyCutoffCoefficients();
}

void VoiceFilter::followSettings (const VoiceFilter& leader) noexcept
{
    followCutoff (leader);
    if (leader.resonance != resonance)
    {
        resonance = leader.resonance;
        updateResonance();
    }
    phaseModel.followSettings (leader.phaseModel);
}

void VoiceFilter::updateCutoffCoefficients() noexcept
{
    // For example, 30000 Hz at 44100 Hz is clamped to 19845 Hz.
    const double hz = std::clamp ((double) cutoff, 20.0, highestCutoff);
    // The rate's part is worked out apart from the cutoff, so that the
    // coefficients do not wait on a division by the rate; for every float
    // cutoff at the usual rates the float tangent comes out the same.
    cutoffCoefficients = OnePoleCoefficients::fromWarpedCutoff ((float) prewarpTan (hz * radiansPerHz));
    centreHz = (float) hz;
    applyCutoffCoefficients();
}

void VoiceFilter::applyCutoffCoefficients() noexcept
{
    ladderModel.setCoefficients (cutoffCoefficients);
    diodeModel.setCoefficients (cutoffCoefficients);
    stateModel.setCoefficients (cutoffCoefficients);
    phaseModel.setCentre (centreHz);
}

void VoiceFilter::updateResonance() noexcept
{
    ladderModel.setResonance (resonance);
    diodeModel.setResonance (resonance);
    stateModel.setResonance (resonance);
    phaseModel.setResonance (resonance);
}

void VoiceFilter::requestModel (int model) noexcept
{
    // Asking for the playing model cancels any waiting request; a running fade carries on.
    if (model == current)
    {
        pending = false;
        return;
    }
    if (remaining <= 0)
    {
        previous = current;
        current = model;
        remaining = fadeLength;
    }
    else
    {
        // Only the latest request waits: a later one replaces it.
        pending = true;
        pendingModel = model;
    }
}

void VoiceFilter::snapModel (int model) noexcept
{
    // previous is set too, so a later fade does not start from a stale model.
    current = previous = model;
    remaining = 0;
    pending = false;
}

} // namespace velmora::dsp
