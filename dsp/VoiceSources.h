#pragma once

#include "dsp/DecibelGain.h"
#include "dsp/Envelope.h"
#include "dsp/ExpLanes.h"
#include "dsp/FloatLanes.h"
#include "dsp/NoiseGeneratorPair.h"
#include "dsp/OnePoleHighPassPair.h"
#include "dsp/PdOscillator.h"
#include "dsp/Pitch.h"
#include "dsp/SubOscillator.h"
#include "dsp/VoiceInputs.h"

#include <algorithm>
#include <array>
#include <limits>

namespace velmora::dsp
{

// The voice's sound sources and the pitch that drives them: oscillators 1 and
// 2, each as a left and a right instance with its DCW envelope (each oscillator
// 1 instance is the hard-sync partner of the oscillator 2 instance of its
// channel), one centred sub, the left and right noise generators with their
// high-pass filters, the drift walk and the beat phase. The voice asks for
// frequencies, levels and the post-filter noise once per host sample, and for
// the sound twice per host sample, at twice the host rate; the oscillators' mix
// leaves with the pre-drive noise through the 15 Hz DC blocker.
//
// What is worked out per host or 2x sample is defined here, inline: the voice
// calls it from its render loop in another file.
class VoiceSources
{
public:
    void prepare (double hostRate);
    // Clears phases, fades, noise filters and the DC blocker; rests the drift walk.
    void reset() noexcept;

    //==============================================================================
    // At a chunk or note start.
    void updateShapes (const BoundVoiceParameters& parameters) noexcept;
    // Sync changes take effect only at a note start.
    void applySyncFlags (const BoundVoiceParameters& parameters) noexcept;
    void resetPhases (float oscillator2PhaseCycles) noexcept;
    void dcwEnvelopesNoteOn() noexcept;
    void dcwEnvelopesNoteOff() noexcept;
    void setDcwEnvelopeParameters (int oscillator, const Envelope::Parameters& parameters) noexcept;
    // The chunk's switches, read once by the voice for a chunk that sounds.
    void beginChunk (bool ringMode, bool hzDetune, bool clone) noexcept;

    //==============================================================================
    // Per host sample.
    void updateFrequencies (const SettingInputs& in, const BoundVoiceParameters& parameters, float glideNote,
                            bool settingsMoved) noexcept;
    void updateLevels (const SettingInputs& in, const BoundVoiceParameters& parameters) noexcept;
    // One step of both generators, high-passed and scaled by the routing share
    // of the noise level, for the post-filter noise; sets the pre-drive amount.
    void stepPostFilterNoise (const SettingInputs& in, float routingShare, float& left, float& right) noexcept;
    // The beat phase the modulation sees at this sample, before it advances.
    float beatPhase() const noexcept { return beat.getPhase(); }

    // Per 2x sample.
    void render (float& oscillatorMixLeft, float& oscillatorMixRight, float& subLeft, float& subRight) noexcept;
    // Adds the pre-drive noise and blocks DC at 15 Hz.
    void addPreDriveNoise (float& left, float& right) noexcept;

private:
    // Speed path (P2: the level routes' gains in one lane exponential): part of a P2 step of −21 % in wall-clock time, −7 % in instructions.
    // Routes' level amounts in dB as gains, 0 at -90 dB or below: the same as
    // the framework's conversion to float precision, through one exponential
    // instead of a power, and the four levels' in one go, since they move at
    // every sample of a modulated patch. An amount of 0 gives exactly 1.
    static FloatLanes modulationGains (FloatLanes dB) noexcept
    {
        const FloatLanes gains = expLanes (dB * floatlanes::splat (0.115129255f));
        return (FloatLanes) ((LaneMask) gains & (dB > floatlanes::splat (-90.0f)));
    }

    void updateOscillatorFrequencies (const SettingInputs& in, float glideNote) noexcept;

    //==============================================================================
    std::array<PdOscillator, 2> oscillator1, oscillator2;
    SubOscillator subOscillator;
    // Speed path (P2: the noise, its high-passes and the DC blocker as pairs): part of a P2 step of −21 % in instructions (11552 to 9162 a frame).
    NoiseGeneratorPair noise;
    OnePoleHighPassPair postFilterNoiseHighPass, preDriveNoiseHighPass;
    OnePoleHighPassPair dcBlocker2x;
    DriftWalk drift;
    BeatPhase beat;
    float inverseSampleRate = (float) (1.0 / 44100.0);

    // Per chunk switches.
    bool ringMode = false;
    bool hzDetune = false;
    bool clone = false;
    // Both oscillator 1 instances play the same samples through this chunk.
    bool oscillator1InStep = false;

    // Per host sample levels.
    float oscillator1Gain = 0.0f;
    float oscillator2Gain = 0.0f;
    float subGain = 0.0f;
    float noiseGain = 0.0f;
    float preDriveNoiseAmount = 0.0f;
    DecibelGain osc1LevelGain { -90.0f }, osc2LevelGain { -90.0f }, subLevelGain { -110.0f }, noiseLevelGain { -90.0f };

    // The note's frequency and the sub ratio, taken again only when their inputs move.
    float lastPitchNote = std::numeric_limits<float>::quiet_NaN();
    float notePitchHz = 0.0f;
    std::array<float, 3> lastSubPitch { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f };
    float subRatio = 1.0f;
    // The note's frequency after bend and pitch routes, oscillator 2's detuned
    // pair and whether the drift walks, as the oscillators' frequencies last took them.
    float pitchHz = 0.0f;
    StereoFrequencies oscillator2Detuned;
    bool driftRunning = false;
    SemitoneRatio pitchRatio, oscillator1Ratio, oscillator2Ratio;
};

//==============================================================================
// Pitch, detune, reese, drift and beat phase of one host sample. While
// neither the settings nor the gliding note moved and the drift rests, the
// oscillators keep last sample's frequencies: only the beat runs on.
inline void VoiceSources::updateFrequencies (const SettingInputs& in, const BoundVoiceParameters& parameters, float glideNote,
                                             bool settingsMoved) noexcept
{
    // Speed path (P1, P2: the control step's skip): part of a step of P1 −33 %, P2 −6 % in wall-clock time.
    if (settingsMoved || driftRunning || glideNote != lastPitchNote)
        updateOscillatorFrequencies (in, glideNote);
    beat.advance (oscillator2Detuned, inverseSampleRate);

    const std::array<float, 3> subPitch { parameters.raw (VoiceParam::subOctave, 0.0f), parameters.raw (VoiceParam::subSemitone, 0.0f),
                                          parameters.raw (VoiceParam::subFine, 0.0f) };
    if (subPitch != lastSubPitch)
    {
        lastSubPitch = subPitch;
        subRatio = subOscillatorRatio (subPitch[0], subPitch[1], subPitch[2]);
    }
    subOscillator.setFrequency (subRatio * pitchHz);
}

inline void VoiceSources::updateOscillatorFrequencies (const SettingInputs& in, float glideNote) noexcept
{
    const auto& amount = in.sums.amount;
    const auto& overrides = in.overrides;

    if (glideNote != lastPitchNote)
    {
        lastPitchNote = glideNote;
        notePitchHz = noteToFrequency (glideNote);
    }
    const float f0 = notePitchHz * pitchRatio (in.value (Smoothed::pitchBend) + amount[moddest::pitch]);

    // Clone makes oscillator 2 a copy of oscillator 1: no detune, reese or drift.
    float spread = 0.0f, beatHz = 0.0f, detune = 0.0f;
    if (! clone)
    {
        spread = std::clamp (in.value (Smoothed::reeseSpread) + in.value (Smoothed::stereoWidth) + amount[moddest::reeseSpread], 0.0f, 1.0f);
        beatHz = std::clamp (in.value (Smoothed::reeseBeat) + amount[moddest::reeseBeat], 0.0f, 40.0f);
        detune = hzDetune ? (overrides.has (moddest::osc2DetuneHz) ? 40.0f * overrides.get (moddest::osc2DetuneHz) - 20.0f
                                                                   : in.value (Smoothed::osc2DetuneHz))
                                + amount[moddest::osc2DetuneHz]
                          : (overrides.has (moddest::osc2Detune) ? 200.0f * overrides.get (moddest::osc2Detune) - 100.0f
                                                                 : in.value (Smoothed::osc2Detune))
                                + amount[moddest::osc2Detune];
    }
    const auto detuned = detunedOscillator2 (f0, hzDetune, detune, beatHz, spread);
    oscillator2Detuned = detuned;
    pitchHz = f0;

    const float driftAmount = clone ? 0.0f
                                    : std::clamp ((overrides.has (moddest::drift) ? overrides.get (moddest::drift) : in.value (Smoothed::drift))
                                                      + amount[moddest::drift],
                                                  0.0f, 1.0f);
    const float driftFactor = drift.process (driftAmount);
    driftRunning = driftAmount > 0.0f;

    // The semitone and fine routes of an oscillator share one transposition amount.
    const float ratio1 = oscillator1Ratio (in.value (Smoothed::osc1Transpose) + amount[moddest::osc1Semi] + amount[moddest::osc1Fine]);
    const float ratio2 = oscillator2Ratio (in.value (Smoothed::osc2Transpose) + amount[moddest::osc2Semi] + amount[moddest::osc2Fine]);

    const float osc1Hz = ratio1 * f0 / driftFactor;
    oscillator1[0].setFrequency (osc1Hz);
    oscillator1[1].setFrequency (osc1Hz);
    oscillator2[0].setFrequency (ratio2 * detuned.left * driftFactor);
    oscillator2[1].setFrequency (ratio2 * detuned.right * driftFactor);
}

// DCW depths, morph, sub DCW, pulse widths and level gains of one host sample.
inline void VoiceSources::updateLevels (const SettingInputs& in, const BoundVoiceParameters& parameters) noexcept
{
    const auto& amount = in.sums.amount;
    const auto& overrides = in.overrides;
    auto base = [&in] (int destination, Smoothed s) { return in.overrides.has (destination) ? in.overrides.get (destination) : in.value (s); };

    // The sources' setters clamp these to their ranges themselves; only oscillator
    // 1's width is clamped here too, as a locked oscillator 2 starts from it.
    const bool locked = parameters.rawSwitch (VoiceParam::reeseLock);
    const float dcw1 = base (moddest::osc1Dcw, Smoothed::osc1Dcw) + amount[moddest::osc1Dcw];
    const float dcw2Base = overrides.has (moddest::osc2Dcw) ? overrides.get (moddest::osc2Dcw)
                                                            : in.value (locked ? Smoothed::osc1Dcw : Smoothed::osc2Dcw);
    const float dcw2 = dcw2Base + amount[moddest::osc2Dcw];
    const float morph = base (moddest::pdMorph, Smoothed::pdMorph) + amount[moddest::pdMorph];
    const float subDcw = base (moddest::subDcw, Smoothed::subDcw) + amount[moddest::subDcw];

    const float width1 = std::clamp ((overrides.has (moddest::osc1Pw) ? 0.9f * overrides.get (moddest::osc1Pw) + 0.05f
                                                                       : in.value (Smoothed::osc1PulseWidth))
                                         + amount[moddest::osc1Pw],
                                     0.05f, 0.95f);
    const float width2Base = overrides.has (moddest::osc2Pw) ? 0.9f * overrides.get (moddest::osc2Pw) + 0.05f
                             : locked                         ? width1
                                                              : in.value (Smoothed::osc2PulseWidth);
    const float width2 = width2Base + amount[moddest::osc2Pw];

    for (size_t ch = 0; ch < 2; ++ch)
    {
        oscillator1[ch].setDcwDepth (dcw1);
        oscillator2[ch].setDcwDepth (dcw2);
        oscillator1[ch].setPulseWidth (width1);
        oscillator2[ch].setPulseWidth (width2);
        oscillator1[ch].setMorph (morph);
        oscillator2[ch].setMorph (morph);
    }
    subOscillator.setDcw (subDcw);

    // A level is its parameter's gain (or the override's), times the gain of the
    // routes' dB amount.
    auto level = [&] (DecibelGain& gain, int destination, Smoothed s, float overrideRangeDb, float overrideTopDb) {
        const float dB = overrides.has (destination) ? overrideRangeDb * overrides.get (destination) + overrideTopDb - overrideRangeDb
                                                     : in.value (s);
        return gain (dB);
    };
    const auto& sums = in.sums;
    const FloatLanes routeGains = modulationGains (FloatLanes { sums.cappedDb (moddest::osc1Level), sums.cappedDb (moddest::osc2Level),
                                                                sums.cappedDb (moddest::subLevel), sums.cappedDb (moddest::noiseLevel) });
    oscillator1Gain = level (osc1LevelGain, moddest::osc1Level, Smoothed::osc1Level, 96.0f, 6.0f) * routeGains[0];
    oscillator2Gain = level (osc2LevelGain, moddest::osc2Level, Smoothed::osc2Level, 96.0f, 6.0f) * routeGains[1];
    subGain = level (subLevelGain, moddest::subLevel, Smoothed::subLevel, 120.0f, 0.0f) * routeGains[2];
    noiseGain = level (noiseLevelGain, moddest::noiseLevel, Smoothed::noiseLevel, 90.0f, 0.0f) * routeGains[3];
}

inline void VoiceSources::stepPostFilterNoise (const SettingInputs& in, float routingShare, float& left, float& right) noexcept
{
    // Silent noise is not generated: one random sequence sounds like another
    // when it comes back.
    if (noiseGain == 0.0f)
    {
        preDriveNoiseAmount = 0.0f;
        left = right = 0.0f;
        return;
    }

    const float cutoff = in.value (Smoothed::noiseHpf);
    postFilterNoiseHighPass.setFrequency (cutoff);
    preDriveNoiseHighPass.setFrequency (cutoff);

    const float postGain = routingShare * noiseGain;
    preDriveNoiseAmount = (1.0f - routingShare) * noiseGain;
    const FloatLanes out = postFilterNoiseHighPass.process (noise.next()) * postGain;
    left = out[0];
    right = out[1];
}

inline void VoiceSources::render (float& oscillatorMixLeft, float& oscillatorMixRight, float& subLeft, float& subRight) noexcept
{
    // An oscillator whose contribution is multiplied by 0 only keeps time: its
    // phase, sync and envelopes still run for when it is heard again.
    const bool hear1 = ringMode ? oscillator1Gain != 0.0f && oscillator2Gain != 0.0f : oscillator1Gain != 0.0f;
    const bool hear2 = ringMode ? hear1 : oscillator2Gain != 0.0f;

    // Instances that only keep time step together, in the order they would alone.
    PdOscillator* silent[4];
    int silentCount = 0;

    // Oscillator 1 first, so oscillator 2 sees its partner's wrap from this sample.
    float osc1[2] = { 0.0f, 0.0f }, osc2[2] = { 0.0f, 0.0f };
    if (hear1 && oscillator1InStep)
    {
        // The two oscillator 1 instances play the same samples: the right one
        // only keeps time.
        osc1[0] = osc1[1] = oscillator1[0].process();
        silent[silentCount++] = &oscillator1[1];
    }
    else if (hear1)
    {
        PdOscillator::processPair (oscillator1[0], oscillator1[1], osc1[0], osc1[1]);
    }
    else
    {
        silent[silentCount++] = &oscillator1[0];
        silent[silentCount++] = &oscillator1[1];
    }
    if (hear2)
    {
        // Speed path (P1, P2: the silent-step call only where an instance is silent): part of a step of P1 −33 %, P2 −6 % in wall-clock time.
        // Oscillator 1's silent steps first: a synced oscillator 2 reads their wraps.
        if (silentCount > 0)
            PdOscillator::advanceSilently (silent, silentCount);
        PdOscillator::processPair (oscillator2[0], oscillator2[1], osc2[0], osc2[1]);
    }
    else
    {
        silent[silentCount++] = &oscillator2[0];
        silent[silentCount++] = &oscillator2[1];
        PdOscillator::advanceSilently (silent, silentCount);
    }

    // The sub is centred: one instance feeds both channels.
    float sub[2] = { 0.0f, 0.0f };
    if (subGain != 0.0f)
        sub[0] = sub[1] = subOscillator.process() * subGain;
    else
        subOscillator.advanceSilently();

    float* mix[2] = { &oscillatorMixLeft, &oscillatorMixRight };
    for (size_t ch = 0; ch < 2; ++ch)
        *mix[ch] = ringMode ? (oscillator1Gain * osc1[ch]) * (oscillator2Gain * osc2[ch])
                            : oscillator1Gain * osc1[ch] + oscillator2Gain * osc2[ch];
    subLeft = sub[0];
    subRight = sub[1];
}

inline void VoiceSources::addPreDriveNoise (float& left, float& right) noexcept
{
    const FloatLanes added = preDriveNoiseHighPass.process (noise.next()) * preDriveNoiseAmount;
    const FloatLanes out = dcBlocker2x.process (FloatLanes { left, right, 0.0f, 0.0f } + added);
    left = out[0];
    right = out[1];
}

} // namespace velmora::dsp
