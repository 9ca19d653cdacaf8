#pragma once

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

    void setFrequency (float hz) noexcept { increment = std::isfinite (hz) ? hz * inverseRate : 0.0f; }
    void setMode (int newMode) noexcept { mode = newMode; }
    // Stores the shape (clamped to 0..9) with its loudness gain.
    void setShape (int newShape) noexcept;
    void setDcw (float amount) noexcept { dcw = std::clamp (amount, 0.0f, 1.0f); }

    // Restarts at phase 0, cross-fading from the waveform that was playing.
    void resetPhase() noexcept;

    float getPhase() const noexcept { return phase; }
    float getIncrement() const noexcept { return increment; }
    bool isFading() const noexcept { return fadeRemaining > 0; }
    int getFadeLength() const noexcept { return fadeLength; }

private:
    float valueAt (int waveMode, int waveShape, float atPhase, float dcwAmount, float shapeGain) const noexcept;

    const float* loudnessGains;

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
