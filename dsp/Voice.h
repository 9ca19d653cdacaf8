#pragma once

#include "dsp/DriveFilterChain.h"
#include "dsp/Envelope.h"
#include "dsp/HalfBandDownsampler.h"
#include "dsp/Lfo.h"
#include "dsp/LinearRamps.h"
#include "dsp/MacroValues.h"
#include "dsp/ModulationMatrix.h"
#include "dsp/Pitch.h"
#include "dsp/MultibandDrive.h"
#include "dsp/RandomWalk.h"
#include "dsp/SaturationStage.h"
#include "dsp/VoiceBlockSettings.h"
#include "dsp/VoiceInputs.h"
#include "dsp/VoiceOutputStage.h"
#include "dsp/VoiceParameterSource.h"
#include "dsp/VoiceParameters.h"
#include "dsp/VoiceSmoothers.h"
#include "dsp/VoiceSources.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

namespace velmora::dsp
{

// The single monophonic voice. render() cuts a block segment into chunks;
// each chunk reads the switches and smoother targets once, runs envelopes,
// LFO, random sources and modulation per host sample, generates and shapes
// the sound at twice the host rate, and after down-sampling applies the
// amplitude and the output stages, adding into the caller's buffer.
//
// While it sounds, a note over it moves the velocity, the key, the note random
// and the velocity scales to their new values over 5 ms, as the macro values
// and the route depths move; the effect sections, the amplitude curve and
// auto makeup cross-fade when switched, and the effects take their moving
// settings sample by sample. A note from silence takes every value and
// switch at once.
class Voice
{
public:
    static constexpr int modulationSnapshotSize = 26;
    static constexpr int minimumChunkLength = 64;

    // Seeds of the voice's random generators (the drift walk has its own), set
    // by prepare and reset.
    static constexpr juce::int64 noteRandomSeed = 85622289;
    static constexpr juce::int64 smoothRandomSeed = 94859726;

    // Either pointer may be null: every parameter then reads as absent, every
    // macro as 0.
    Voice (const VoiceParameterSource* source, const MacroValues* macros);

    void prepare (double sampleRate, int maximumBlockSize);
    void reset() noexcept;

    void noteOn (int midiNote, float velocity, bool legato) noexcept;
    void noteOff() noexcept;
    int currentNote() const noexcept { return currentMidiNote; }

    // Adds the voice into [startSample, startSample + numSamples) of the buffer.
    void render (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

    // Known from construction on: the oversampler runs without the
    // framework's integer-latency compensation (whose delay only
    // initProcessing sets), so this is its filters' design latency alone,
    // fixed by its constructor.
    float getLatencyInSamples() const noexcept { return oversampler.getLatencyInSamples(); }
    int getChunkLength() const noexcept { return chunkLength; }

    // Controller values, written by the engine on the audio thread.
    std::atomic<float> modWheel { 0.0f };
    std::atomic<float> pressure { 0.0f };
    float pitchBendSemitones = 0.0f;
    float tempoBpm = 0.0f;

    // Written once per chunk on the audio thread, read by the editor's timer
    // without a lock: each element is its own relaxed atomic.
    using ModulationSnapshot = std::array<std::atomic<float>, modulationSnapshotSize>;
    const ModulationSnapshot& modulationSnapshot() const noexcept { return snapshot; }

    // Read-only views of the note and control state, for the editor and tests.
    // The velocity, the key and the velocity scales are the last note's,
    // where the sound may still be on its way to them.
    float glidingNote() const noexcept { return glideNote; }
    float targetNote() const noexcept { return targetNoteValue; }
    float glideCoefficient() const noexcept { return glideCoeff; }
    float velocityValue() const noexcept { return velocity; }
    float amplifierVelocityScale() const noexcept { return ampVelocityScale; }
    float filterEnvelopeVelocityScale() const noexcept { return filterVelocityScale; }
    float driveVelocityScale() const noexcept { return driveVelScale; }
    const Envelope& amplifierEnvelope() const noexcept { return ampEnvelope; }
    const Envelope& filterEnvelope() const noexcept { return filterEnv; }
    const Envelope& dcwSourceEnvelope (int oscillator) const noexcept { return oscillator == 0 ? dcwSource1 : dcwSource2; }
    const Lfo& lfo() const noexcept { return lfo1; }

    Voice (const Voice&) = delete;
    Voice& operator= (const Voice&) = delete;

private:
    // A switch that cross-fades over a few milliseconds instead of jumping.
    struct RoutingFade
    {
        int current = 0;
        int previous = 0;
        int remaining = 0;
        int length = 1;
    };

    enum EnvelopeSet { ampSet = 0, filterSet = 1, osc1DcwSet = 2, osc2DcwSet = 3, numEnvelopeSets = 4 };

    // What a note start sets, moving to it over 5 ms.
    enum NoteValue { noteVelocity, noteKey, noteRandomValue, noteAmpScale, noteFilterScale, noteDriveScale, numNoteValues };

    //==============================================================================
    // Setup and per-chunk work.
    void bindParameters();
    void bindEnvelopeParameters (int set, const char* prefix);
    // Returns how many samples it rendered from startSample: all of them, or
    // fewer where the note or its tail ends in the chunk (0 when the voice is
    // silent from the start).
    int renderChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;
    void updateBlockSettings() noexcept;
    void applySettingsAtNoteStart() noexcept;
    void updateSmoothingTargets() noexcept;
    // snapDepths: the depths take their parameters at once instead of moving to them.
    void resolveModulationRoutes (bool snapDepths = false) noexcept;
    void writeRouteDepths() noexcept;
    void setNoteValueTargets() noexcept;
    // At a note from silence: the note values, macros, route depths, switches
    // and curves where their targets are, at once.
    void snapToTargets() noexcept;
    // One sample of the note values, macros and route depths on their way;
    // the routes that read them are worked out again.
    void advanceHeldInputs() noexcept;
    bool heldInputsMove() const noexcept { return noteValues.isMoving() || macroValues.isMoving() || routeDepths.isMoving(); }
    void updateEnvelopeParameters (bool force) noexcept;
    void updateLfoRate (float rateHz, float unmodulatedRateHz, float phaseDegrees) noexcept;
    void refreshLfoIncrement() noexcept { lfo1.refreshIncrement(); }
    void updateGlideCoefficient() noexcept;
    void resetPhases (float oscillator2PhaseCycles) noexcept;
    int shiftedTargetNote (int midiNote) const noexcept;
    void exchangeChains() noexcept;
    // Every signal stage back to silence: sources, shapers, filters, the
    // feedback tap, the down-sampler and the output stage. Envelopes, note,
    // modulation and settings stay.
    void clearSignalState() noexcept;
    // A chunk with a sample that is not finite (or a feedback tap that is not)
    // is silenced and clears the signal stages, whatever drove them there.
    void healIfNonFinite (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;

    // Per host sample: control section, then two samples of the signal section.
    void renderControlSample (int index) noexcept;
    void renderSignalPair (float* __restrict left, float* __restrict right, int index2x) noexcept;
    // The gain and the declick, then the output stage: over the chunk while
    // the note sounds, sample by sample in a tail, which may end sooner.
    // Returns the samples rendered.
    int renderOutputStage (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, bool tail) noexcept;
    void fadeMultiband (float* left, float* right) noexcept;
    // Sample i of a character move: the curves before the down-sampler now,
    // the amount kept for the output stage's.
    void followCharacter (int i) noexcept;

    // Per host sample settings of the blocks.
    void evaluateModulation() noexcept;
    bool routedSourcesMoved() const noexcept;
    void storeCarryOvers() noexcept;
    void publishSnapshot() noexcept;
    float beatPhaseSine() noexcept;
    void clearSnapshot() noexcept;
    static float shapeAmplitude (int curve, float envelopeValue) noexcept;
    // By the amplitude curve, or between the old and the new one while it changes.
    float shapedAmplitude (float envelopeValue) noexcept;
    [[gnu::noinline]] float fadeAmplitudeCurve (float envelopeValue) noexcept;

    float value (Smoothed s) const noexcept { return smoothers.value (s); }

    //==============================================================================
    const VoiceParameterSource* parameterSource;
    const MacroValues* macroInputs;

    // Oscillators, sub and noise, with the pitch that drives them.
    VoiceSources soundSources;
    // What the blocks below take from the smoothers and the matrix.
    VoiceBlockSettings blockSettings;

    // Signal blocks, left and right.
    DriveFilterChains chainA, chainB;
    std::array<SaturationStage, 2> character1, character2;
    std::array<MultibandDrive, 2> multiband;
    // After the down-sampler.
    VoiceOutputStage outputStage;

    // Control sources.
    Envelope ampEnvelope, filterEnv, dcwSource1, dcwSource2;
    Lfo lfo1;
    RandomWalk smoothRandom { smoothRandomSeed };
    juce::Random noteRandomGenerator { noteRandomSeed };
    float noteRandom = 0.0f;

    juce::dsp::Oversampling<float> oversampler;
    HalfBandDownsampler downsampler; // the oversampler's down-sampling, both channels at once

    // Smoothed parameters and this sample's values.
    VoiceSmoothers smoothers;

    // Parameter pointers.
    BoundVoiceParameters parameters;
    std::array<std::array<std::atomic<float>*, 4>, numEnvelopeSets> envelopeParameters {};
    std::atomic<float>* lfoShapeParameter = nullptr;
    std::atomic<float>* lfoSyncParameter = nullptr;

    struct SlotParameters
    {
        std::atomic<float>* source = nullptr;
        std::atomic<float>* mode = nullptr;
        std::atomic<float>* curve = nullptr;
        std::array<std::atomic<float>*, 8> destination {};
        std::array<std::atomic<float>*, 8> depth {};
    };
    std::array<SlotParameters, numModulationRoutes> routeParameters {}; // matrix slots 1..8, then macros 1..4

    // Modulation.
    std::array<ModulationRoute, numModulationRoutes> routes {};
    CompiledRoutes compiledRoutes; // the routes above, ready for every sample
    ModulationSums sums;
    AbsoluteOverrides overrides;
    std::array<float, modsource::count> sources {};
    std::array<float, modsource::count> evaluatedSources {}; // the sources the sums above came from
    bool modulationEvaluated = false;
    // What the routes from sources that hold still through a chunk add, worked
    // out once per chunk; every sample starts from these.
    ModulationSums heldSums;
    std::array<float, numMatrixSlots> heldSlotSums {};
    // Whether the per-sample settings must be worked out again (see renderControlSample).
    bool settingsStale = true;
    bool smoothersMoving = true;
    int settingsDriveMode = -1;
    ModulationSnapshot snapshot {};

    // Carry-overs from the matrix.
    float lfoRateOffset = 0.0f;
    float lfoDepthOffset = 0.0f;
    float oscillator2PhaseCarry = 0.0f;
    std::array<float, moddest::numEnvelopeOffsets> envelopeOffsets {};

    // Envelope settings last handed to the envelopes.
    std::array<Envelope::Parameters, numEnvelopeSets> appliedEnvelopeSettings {};
    std::array<bool, numEnvelopeSets> envelopeSettingsApplied {};

    // Note state.
    double sampleRate = 44100.0;
    int currentMidiNote = -1;
    float glideNote = 0.0f;
    float targetNoteValue = 0.0f;
    float glideCoeff = 1.0f;
    float velocity = 1.0f;
    float keyValue = 0.5f;
    float ampVelocityScale = 1.0f;
    float filterVelocityScale = 1.0f;
    float driveVelScale = 1.0f;
    // Where the sound is on its way to the values above (and the note random),
    // the macro values and the route depths (matrix slots, then macros, eight
    // targets each).
    LinearRamps<numNoteValues> noteValues;
    LinearRamps<MacroValues::count> macroValues;
    LinearRamps<numModulationRoutes * 8> routeDepths;
    // heldInputsMove(), kept wherever a target or a step may change it: the
    // control sample reads one flag where a steady note would otherwise ask
    // three counts at every sample (P1: 8 instructions per frame).
    bool heldInputsMoving = false;
    // A note from silence: the drive shapers take their curves at once once
    // the first sample has set their amounts.
    bool snapDriveCurves = false;

    // Per chunk switches.
    bool clone = false;
    int lfoShapeIndex = 0;
    bool lfoSynced = false;

    // Per host sample values shared between the sections.
    float ampValue = 0.0f;
    float filterEnvValue = 0.0f;
    float lfoDepth = 0.0f;
    // The beat phase the sources see at this sample, and its sine, taken again only when it moves.
    float sourceBeatPhase = 0.0f;
    float lastBeatPhase = 0.0f;
    float lastBeatPhaseSine = 0.0f;
    bool beatPhaseRouted = false;
    std::array<float, 2> feedbackSample {};

    // Routing cross-fades, the amplitude curve's, and the declick after a note start from silence.
    RoutingFade drivePosition, subRouting, feedbackPosition;
    RoutingFade ampCurve; // at the host rate
    int declickLength = 1;
    int declickRemaining = 0;

    // Work storage, sized by prepare.
    int chunkLength = 0;
    juce::AudioBuffer<float> hostRateBlock;
    juce::dsp::AudioBlock<float> oversampledBlock; // the up-sampling stage's 2x buffer
    std::vector<float> gainBuffer, noiseLeft, noiseRight;
};

} // namespace velmora::dsp
