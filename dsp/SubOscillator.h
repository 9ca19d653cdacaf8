#pragma once

#include "dsp/FloatLanes.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

// The sub oscillator, run at twice the host rate: a sine, or a phase-distortion
// shape read without sync, pulse width or anti-aliasing, with the same 5 ms
// cross-fade as the main oscillators when its phase is reset.
class SubOscillator
{
public:
    enum Mode { sine = 0, pd = 1 };

    SubOscillator() noexcept;

    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;

    float process() noexcept;

    // Steps phase and fade without computing a waveform, for a sub whose output
    // is multiplied by 0.
    void advanceSilently() noexcept;

    // The frequency moves the next step, never a value already read.
    void setFrequency (float hz) noexcept { increment = std::isfinite (hz) ? hz * inverseRate : 0.0f; }
    void setMode (int newMode) noexcept;
    // Stores the shape (clamped to 0..9) with its loudness gain.
    void setShape (int newShape) noexcept;
    void setDcw (float amount) noexcept
    {
        dcw = std::clamp (amount, 0.0f, 1.0f);
        holdsNext = false;
    }

    // Restarts at phase 0, cross-fading from the waveform that was playing.
    void resetPhase() noexcept;

    float getPhase() const noexcept { return phase; }
    float getIncrement() const noexcept { return increment; }
    bool isFading() const noexcept { return fadeRemaining > 0; }
    int getFadeLength() const noexcept { return fadeLength; }

private:
    float valueAt (int waveMode, int waveShape, float atPhase, float dcwAmount, float shapeGain) const noexcept;

    // valueAt for the current mode and shape on the phases in lanes 0 and 1
    // (2 and 3 repeat them), chosen when the mode or shape is set.
    using LaneReader = FloatLanes (*) (FloatLanes phases, float dcwAmount, float shapeGain) noexcept;
    void updateReader() noexcept;

    const float* loudnessGains;
    LaneReader reader = nullptr;
    // Speed path (P2: the sub): part of a P2 step of −10 % in wall-clock time and instructions.
    // The voice sets the sub once per host sample and reads it twice: the
    // second value is read in the same lane pass as the first and held here
    // until that call, unless a setting that shapes the wave moves first.
    bool holdsNext = false;
    float nextValue = 0.0f;

    double sampleRate = 88200.0;
    float inverseRate = 1.0f / 88200.0f;
    float phase = 0.0f;
    float increment = 0.0f;
    int mode = sine;
    int shape = 0;
    float dcw = 0.0f;
    float gain = 1.0f;

    int fadeLength = 1;
    int fadeRemaining = 0;
    float oldPhase = 0.0f;
    float oldIncrement = 0.0f;
    int oldMode = sine;
    int oldShape = 0;
    float oldDcw = 0.0f;
    float oldGain = 1.0f;
};

} // namespace velmora::dsp
