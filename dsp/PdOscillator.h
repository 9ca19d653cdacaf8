#pragma once

#include "dsp/Envelope.h"
#include "dsp/FloatLanes.h"
#include "dsp/PdWaveform.h"

#include <algorithm>
#include <cmath>

namespace velmora::dsp
{

// PolyBLEP residual of a unit-period phase t advancing by dt per sample: the
// correction that turns a naive step of height 2 at t = 0 into a band-limited one.
// Zero away from the step, and zero when dt is 0 or less (no direction to smooth).
inline float polyBlep (float t, float dt) noexcept
{
    if (dt <= 0.0f)
        return 0.0f;

    if (t < dt)
    {
        const float x = t / dt;
        return 2.0f * x - x * x - 1.0f;
    }

    if (t > 1.0f - dt)
    {
        const float x = (t - 1.0f) / dt;
        return x * x + 2.0f * x + 1.0f;
    }

    return 0.0f;
}

// One phase-distortion oscillator instance, run at twice the host rate. Each
// carries its own DCW envelope, an optional hard-sync link to its partner, a
// waveform morph toward the next shape and a 5 ms cross-fade for phase resets.
class PdOscillator
{
public:
    // Everything that decides the waveform apart from phase and DCW.
    struct ShapeSettings
    {
        int shape = 0;           // 0..9
        float gain = 1.0f;       // loudness gain of the shape
        float pulseWidth = 0.5f; // 0.05..0.95
        float morph = 0.0f;      // 0..1 toward shape (shape + 1) mod 10
    };

    // Above this many cycles per sample the waveform has no room for harmonics:
    // the DCW limit is 1 - 60 x increment, reaching a plain cosine at 1/60.
    static constexpr float dcwLimitSlope = 60.0f;

    PdOscillator() noexcept;

    void prepare (double newSampleRate) noexcept;

    // Clears phase, sync and fade state and silences the DCW envelope.
    void reset() noexcept;

    // The next sample (call once per 2x sample).
    float process() noexcept;

    // Speed path (P1, P2): part of a P2 step of −21 % in instructions (14822 to 11652 a frame).
    // process() on the left and right instances of one oscillator, in that
    // order. When the two share their shape settings (as the voice sets them)
    // both waveforms are read in one pass; the samples are those process() gives.
    static void processPair (PdOscillator& left, PdOscillator& right, float& leftOut, float& rightOut) noexcept;

    // Steps like process() without computing a waveform, for an instance whose
    // output is multiplied by 0: the phase, sync, DCW envelope and fade move on
    // exactly as they would, so the sound resumes seamlessly when it is heard again.
    void advanceSilently() noexcept;

    // Speed path (P1, P2: instances that only keep time): part of a step of P1 −33 %, P2 −6 % in wall-clock time.
    // advanceSilently() on each of `count` instances (up to four), in the order
    // given: their usual steps, where none restarts, fades or wraps, are taken
    // side by side.
    static void advanceSilently (PdOscillator* const* instances, int count) noexcept;

    // Set once per host sample, so kept inline.
    void setFrequency (float hz) noexcept
    {
        // A non-finite frequency would leave the phase NaN for good.
        frequency = std::isfinite (hz) ? hz : 0.0f;
    }
    void setDcwDepth (float depth) noexcept { dcwDepth = std::clamp (depth, 0.0f, 1.0f); }
    void setPulseWidth (float width) noexcept { settings.pulseWidth = std::clamp (width, 0.05f, 0.95f); }
    void setMorph (float amount) noexcept { settings.morph = std::clamp (amount, 0.0f, 1.0f); }

    // Stores the shape (clamped to 0..9) with its loudness gain; takes effect at once.
    void setShape (int shape) noexcept;

    // Hard sync: the phase restarts whenever the partner wrapped on its last step.
    void setPartner (const PdOscillator* other) noexcept
    {
        partner = other;
        updateRestartSource();
    }
    void setSyncEnabled (bool enabled) noexcept
    {
        syncEnabled = enabled;
        updateRestartSource();
    }
    bool isSyncEnabled() const noexcept { return syncEnabled; }

    // Whether `other`, given this instance's settings and envelope level at
    // every step and neither of them synced, plays this instance's samples:
    // the same phase, and the same restart smoothing and reset fade running.
    bool inStepWith (const PdOscillator& other) const noexcept;

    // Restarts at newPhase (wrapped into 0..1), cross-fading from the waveform
    // that was playing over the fade length.
    void resetPhase (float newPhase) noexcept;

    Envelope& dcwEnvelope() noexcept { return envelope; }

    // For an instance whose DCW envelope gets the same settings and notes as the
    // leader's and which always steps right after the leader: the envelope level
    // is then the leader's, read rather than stepped a second time. nullptr (the
    // default) steps its own.
    void followDcwEnvelopeOf (const PdOscillator* leader) noexcept { dcwLeader = leader; }

    // The waveform at a phase: the shape's value, blended toward the next shape by
    // the morph (the "pwm" shape does not morph). Anti-aliasing smooths the "pwm"
    // edges with the current increment.
    float waveValue (float atPhase, float dcw, const ShapeSettings& shapeSettings, bool antiAliased) const noexcept;
    float shapeValue (int shape, float atPhase, float dcw, float width, float shapeGain, bool antiAliased) const noexcept;

    float getPhase() const noexcept { return phase; }
    float getIncrement() const noexcept { return increment; }
    float getFrequency() const noexcept { return frequency; }
    float getDcwDepth() const noexcept { return dcwDepth; }
    float getLastEffectiveDcw() const noexcept { return lastEffectiveDcw; }
    const ShapeSettings& getShapeSettings() const noexcept { return settings; }
    bool wrappedOnLastStep() const noexcept { return wrapped; }
    float getWrapFraction() const noexcept { return wrapFraction; }
    bool isFading() const noexcept { return fadeRemaining > 0; }
    int getFadeLength() const noexcept { return fadeLength; }

private:
    // What a step leaves to do once the waveform at its phase has been read.
    struct StepRead
    {
        float phase = 0.0f;
        float dcw = 0.0f;
        bool corrected = false; // a sync restart's smoothing lands on this sample
        float correction = 0.0f;
        bool fading = false; // a phase reset's cross-fade runs
        float fadedPhase = 0.0f; // where the faded-out waveform is read
        float fadedOut = 0.0f;
        float fadeIn = 1.0f;
    };

    // Every state change of one step: increment, sync, DCW, smoothing, fade and
    // phase advance. The waveform read is the caller's. Inlined into its callers:
    // a call per instance and sample, returning the record through memory, cost
    // more than the copies.
    // `dcwLevel` is this step's DCW envelope level, from nextDcwLevel(). With
    // `readsFade` false a fading step leaves its faded-out value to the caller
    // (see readFadedPair).
    template <bool audible, bool readsFade = audible>
    [[gnu::always_inline]] inline StepRead advance (float dcwLevel) noexcept;
    static float finish (const StepRead& read, float value) noexcept;

    // The DCW envelope's level for this step: stepped, or read from the leader.
    float nextDcwLevel() noexcept { return dcwLeader != nullptr ? dcwLeader->envelope.getLevel() : envelope.getNextSample(); }

    // Speed path (P1, P2): part of a P2 step of −21 % in wall-clock time, −7 % in instructions.
    // advance() of two instances side by side, for the step on nearly every sample:
    // neither restarts, carries a restart's smoothing, fades or wraps. Leaves the
    // phases and DCWs to read (each in lanes 0 and 2 for the left, 1 and 3 for the
    // right) and returns true; returns false, having changed nothing, when any of
    // that happens, for the caller to step each alone with the same levels.
    [[gnu::always_inline]] static inline bool advanceQuietPair (PdOscillator& left, PdOscillator& right, float leftLevel, float rightLevel,
                                                               FloatLanes& phases, FloatLanes& dcws) noexcept;
    // The usual step of the instances in lanes 0 to 3 (a lane may repeat another's
    // instance), advance()'s arithmetic operand for operand: the phases before and
    // after it, the increments and the DCWs. False where any lane would wrap.
    struct QuietStep
    {
        FloatLanes before, after, increments, dcws;
    };
    [[gnu::always_inline]] static inline bool quietStep (const PdOscillator* const (&instances)[4], FloatLanes levels, QuietStep& step) noexcept;
    // Takes lane `lane` of a quiet step as this instance's step.
    [[gnu::always_inline]] inline void takeQuietStep (const QuietStep& step, int lane) noexcept;
    // advanceSilently (instances, count) for a count of 2 to 4.
    template <int count>
    static void advanceSilentlyTogether (PdOscillator* const* instances) noexcept;
    void updateTransition() noexcept { inTransition = pendingCorrection != 0.0f || fadeRemaining > 0; }

    bool sharesShapeWith (const PdOscillator& other) const noexcept;
    static bool sameSettings (const ShapeSettings& a, const ShapeSettings& b) noexcept;

    // The flag that restarts this instance when set: the partner's wrap while
    // synced, else one that never is, so a step tests one flag.
    void updateRestartSource() noexcept { restartSource = syncEnabled && partner != nullptr ? &partner->wrapped : &neverRestarts; }
    static constexpr bool neverRestarts = false;

    // processPair for two instances that share their shape settings, compiled
    // once per shape and morph state so that no shape is looked up per sample.
    using PairKernel = void (*) (PdOscillator&, PdOscillator&, float&, float&) noexcept;
    static PairKernel sharedShapeKernel (const ShapeSettings& shared) noexcept;
    template <int shape, bool morphing>
    static void processSharedShapePair (PdOscillator& left, PdOscillator& right, float& leftOut, float& rightOut) noexcept;
    // The shared shape's waveform at the pair's phases and DCWs (left in lanes 0 and
    // 2, right in 1 and 3): the left's in lane 0, the right's in lane 1.
    template <int shape, bool morphing>
    [[gnu::always_inline]] static inline FloatLanes readSharedShape (const PdOscillator& left, const PdOscillator& right, FloatLanes phases,
                                                                    FloatLanes dcws) noexcept;
    // processSharedShapePair's step for the samples where advanceQuietPair declines:
    // kept out of line, so that the usual path carries none of its state.
    template <int shape, bool morphing>
    [[gnu::noinline]] static void processSharedShapeAlone (PdOscillator& left, PdOscillator& right, float leftLevel, float rightLevel,
                                                          float& leftOut, float& rightOut) noexcept;
    static void processEachAlone (PdOscillator& left, PdOscillator& right, float& leftOut, float& rightOut) noexcept;

    // The faded-out values of two steps taken with advance<true, false>: in one
    // lane pass when both fade from the same settings (a phase reset of the voice
    // resets both), else one by one.
    static void readFadedPair (const PdOscillator& left, const PdOscillator& right, StepRead& l, StepRead& r) noexcept;

    const float* loudnessGains;

    double sampleRate = 88200.0;
    float inverseRate = 1.0f / 88200.0f;

    float phase = 0.0f;
    float increment = 0.0f;
    float frequency = 0.0f;
    float dcwDepth = 0.0f;
    ShapeSettings settings;

    Envelope envelope;
    const PdOscillator* dcwLeader = nullptr;

    const PdOscillator* partner = nullptr;
    bool syncEnabled = false;
    const bool* restartSource = &neverRestarts;
    bool wrapped = false;
    float wrapFraction = 0.0f;
    // Second half of a sync restart's smoothing, added to the next sample.
    float pendingCorrection = 0.0f;
    // Whether that smoothing or a phase reset's fade still has samples to run.
    bool inTransition = false;
    float lastEffectiveDcw = 0.0f;

    int fadeLength = 1;
    int fadeRemaining = 0;
    float oldPhase = 0.0f;
    float oldDcw = 0.0f;
    float oldIncrement = 0.0f;
    ShapeSettings oldSettings;
};

} // namespace velmora::dsp
