#pragma once

#include "dsp/DiodeFilter.h"
#include "dsp/LadderFilter.h"
#include "dsp/PhaseFilter.h"
#include "dsp/StateFilter.h"

namespace velmora::dsp
{

// The voice's filter: four models behind one cutoff and one resonance, with
// an equal-power cross-fade of 5 ms whenever the model changes. Only the
// model that plays (and, during a fade, the one fading out) runs; the others
// keep their memories for when they are chosen again.
class VoiceFilter
{
public:
    enum Model { ladder = 0, diode = 1, state = 2, phase = 3 };

    VoiceFilter() noexcept { prepare (sampleRate); }

    // Clears every memory and the fade; coefficients follow the stored cutoff
    // and resonance at the new rate.
    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;

    // Coefficients are recomputed only when the cutoff moves by 0.001 Hz or
    // more; they use the cutoff clamped to 20 Hz .. 0.45 x the rate.
    void setCutoff (float hz) noexcept;
    // Clamped to 0..1; moves below 1e-6 are ignored.
    void setResonance (float resonance) noexcept;

    // Takes the cutoff and its coefficients from a filter at the same rate
    // that was given the same cutoffs as this one: the voice's four filters
    // share one tangent per sample instead of each taking its own.
    void followCutoff (const VoiceFilter& leader) noexcept;
    // Takes cutoff, resonance and phase settings from a filter that was given
    // the same settings as this one. The setters depend only on the values
    // given, so a filter that skipped some calls and then follows is in the
    // state it would have had from all of them.
    void followSettings (const VoiceFilter& leader) noexcept;

    // A new model fades in over 5 ms; a request during a fade waits for it to end.
    void requestModel (int model) noexcept;
    // At a note start: the model plays at once, without a fade.
    void snapModel (int model) noexcept;

    void setPhaseMix (float mix) noexcept { phaseModel.setMix (mix); }
    void setPhaseNotch (float notch) noexcept { phaseModel.setNotch (notch); }
    void setPhaseStereoOffset (float octaves) noexcept { phaseModel.setStereoOffset (octaves); }

    float getCutoff() const noexcept { return cutoff; }
    float getResonance() const noexcept { return resonance; }
    int getModel() const noexcept { return current; }
    bool isFading() const noexcept { return remaining > 0; }

    float process (float x) noexcept
    {
        if (remaining <= 0)
            return processModel (current, x);

        const float theta = (1.0f - (float) remaining / (float) fadeLength) * 1.57079632679489661923f;
        const float y = processModel (previous, x) * std::cos (theta) + processModel (current, x) * std::sin (theta);
        if (--remaining == 0 && pending)
        {
            previous = current;
            current = pendingModel;
            pending = false;
            remaining = fadeLength;
        }
        return y;
    }

    // The left and right channel's filters, one sample each: two ladders that
    // both play without a fade run side by side (see LadderFilter::processPair),
    // anything else each on its own. Either way the result is each filter's process().
    // Speed path (P2: forced into the voice's 2x loop, which outgrew the compiler's own inlining): P2 −1.6 % in instructions.
    [[gnu::always_inline]] static void processPair (VoiceFilter& left, VoiceFilter& right, float& x0, float& x1) noexcept
    {
        if (left.current == ladder && right.current == ladder && left.remaining <= 0 && right.remaining <= 0)
        {
            LadderFilter::processPair (left.ladderModel, right.ladderModel, x0, x1);
            return;
        }
        x0 = left.process (x0);
        x1 = right.process (x1);
    }

    // One model alone; a model index outside 0..3 passes the input through.
    float processModel (int model, float x) noexcept
    {
        switch (model)
        {
            case ladder: return ladderModel.process (x);
            case diode:  return diodeModel.process (x);
            case state:  return stateModel.process (x);
            case phase:  return phaseModel.process (x);
            default:     return x;
        }
    }

private:
    void updateCutoffCoefficients() noexcept;
    void applyCutoffCoefficients() noexcept;
    void updateResonance() noexcept;

    double sampleRate = 88200.0;
    // pi / rate and the highest cutoff, taken once per rate instead of at every cutoff move.
    double radiansPerHz = 3.14159265358979323846 / 88200.0;
    double highestCutoff = 0.45 * 88200.0;
    float cutoff = 20000.0f;
    OnePoleCoefficients cutoffCoefficients;
    float centreHz = 20000.0f;
    float resonance = 0.0f;

    LadderFilter ladderModel;
    DiodeFilter diodeModel;
    StateFilter stateModel;
    PhaseFilter phaseModel;

    int current = ladder;
    int previous = ladder;
    int fadeLength = 1;
    int remaining = 0;
    bool pending = false;
    int pendingModel = ladder;
};

} // namespace velmora::dsp
