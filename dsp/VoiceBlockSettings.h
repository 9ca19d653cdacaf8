#pragma once

#include "dsp/DecibelGain.h"
#include "dsp/DriveFilterChain.h"
#include "dsp/ExpLanes.h"
#include "dsp/MultibandDrive.h"
#include "dsp/PostEq.h"
#include "dsp/SaturationStage.h"
#include "dsp/SectionFade.h"
#include "dsp/VoiceDelayLine.h"
#include "dsp/VoiceInputs.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace velmora::dsp
{

// The settings that the voice's blocks follow from the smoothers and the
// matrix, per host sample: drive amount, post-drive gain and mixes; cutoff,
// resonance and phase settings of the filters; the multiband drive; the
// modulation effect and post EQ; the amplitude gain with the output level;
// the sub's shares and the feedback. Each update pushes its settings into the
// blocks the voice hands it, or keeps them for the voice's signal section.
// The chunk's switches (auto makeup, multiband, modulation effect and post EQ
// on or off, band and effect modes) and the character stages' curves are
// worked out once per chunk (the curves per host sample while the character
// moves). The switches do not jump: auto makeup moves between its gain and
// none, and each effect section cross-fades between its output and its input,
// over 5 ms; a new modulation-effect mode dips through the dry signal (out,
// the new mode, back in: 5 ms in all). The voice runs
// the section fades where it runs the sections; a note from silence snaps
// every switch.
//
// What is worked out per host sample is defined here, inline: the voice calls
// it from its render loop in another file.
class VoiceBlockSettings
{
public:
    // What the 2x signal section takes from this host sample.
    struct Signal
    {
        float postDriveGain = 1.0f;
        float driveMix = 0.0f;
        float filterMix = 0.0f;
        bool multibandActive = false;
        float subSend = 1.0f;
        float subPreShare = 1.0f;
        float subPostShare = 0.0f;
        float feedbackGain = 0.0f;
        float feedbackToneCoefficient = 1.0f;
    };

    // The modulation effect's and the post EQ's settings of one host sample.
    struct OutputEffects
    {
        float rate = 0.0f, depth = 0.0f, feedback = 0.0f, mix = 0.0f;
        float tilt = 0.0f, notchHz = 0.0f, notchDepth = 0.0f;

        bool operator== (const OutputEffects& other) const noexcept { return std::memcmp (this, &other, sizeof other) == 0; }
    };

    void prepare (double hostRate) noexcept;
    // Forgets what was last worked out: the next update works everything out afresh.
    void reset() noexcept;

    void beginChunk (const BoundVoiceParameters& parameters) noexcept;
    // At a note from silence: every switch where its parameter is, at once.
    void snapSwitches (const BoundVoiceParameters& parameters) noexcept;
    // The three character stages' curves from the smoothed character amount:
    // once per chunk while it holds still, else per host sample, the first two
    // (at twice the host rate) apart from the third (after the post EQ).
    static void updateCharacter (float amount, std::array<SaturationStage, 2>& first, std::array<SaturationStage, 2>& second,
                                 std::array<SaturationStage, 2>& third) noexcept;
    static void updateSignalCharacter (float amount, std::array<SaturationStage, 2>& first, std::array<SaturationStage, 2>& second) noexcept;
    static void updateOutputCharacter (float amount, std::array<SaturationStage, 2>& third) noexcept;

    //==============================================================================
    // Per host sample, in this order where they meet: the filter's update
    // works out the output level that amplitudeGain reads.
    void updateDrive (const SettingInputs& in, float velocityScale, DriveFilterChains& chainA, DriveFilterChains& chainB) noexcept;
    // chainBFading: chain B plays, while the drive position cross-fades.
    void updateFilter (const SettingInputs& in, bool settingsMoved, float envelopeValue, float velocityScale, DriveFilterChains& chainA,
                       DriveFilterChains& chainB, bool chainBFading) noexcept;
    // driveMode: the drive's curve, which bands set to follow it take.
    void updateMultiband (const SettingInputs& in, std::array<MultibandDrive, 2>& multiband, int driveMode) noexcept;
    // Only the smoothed values count while the output stage rings alone.
    OutputEffects outputEffects (const SettingInputs& in, bool fromSmoothedValuesOnly) const noexcept;
    void applyOutputEffects (const OutputEffects& settings, std::array<VoiceDelayLine, 2>& modulationEffect, PostEq& postEq) noexcept;
    void updateOutputEffects (const SettingInputs& in, bool fromSmoothedValuesOnly, std::array<VoiceDelayLine, 2>& modulationEffect,
                              PostEq& postEq) noexcept
    {
        applyOutputEffects (outputEffects (in, fromSmoothedValuesOnly), modulationEffect, postEq);
    }
    float amplitudeGain (const SettingInputs& in, float amplifierValue) const noexcept;
    // cleanPost: the sub routing that keeps the sub out of drive, filter and multiband.
    void updateSubShares (const SettingInputs& in, bool cleanPost) noexcept;
    void updateFeedback (const SettingInputs& in) noexcept;

    const Signal& signal() const noexcept { return signalSettings; }

    // The sections' shares, stepped by the voice where it runs each section:
    // the multiband drive's at twice the host rate, the others at the host rate.
    SectionFade& multibandFade() noexcept { return multibandShare; }
    SectionFade& modulationEffectFade() noexcept { return modulationEffectShare; }
    SectionFade& postEqFade() noexcept { return postEqShare; }
    // The modulation effect has faded out: a new mode takes over and fades
    // back in from a cleared line, or the units switch off.
    void modulationEffectFadedOut (std::array<VoiceDelayLine, 2>& modulationEffect) noexcept;
    // Auto makeup moves, so the drive's settings must be worked out at every sample.
    bool makeupFading() const noexcept { return makeupShare.isFading(); }

private:
    static float makeupFactor (int driveMode) noexcept
    {
        switch (driveMode)
        {
            case 0: return 0.5f;
            case 1: return 0.55f;
            case 2: return 0.4f;
            default: return 0.0f;
        }
    }

    // The output level's floor, and log2(10) for its power of ten as a power
    // of two, as decibelsToGainPrecise takes them.
    static constexpr float outputFloorDb = -90.0f;
    static constexpr double log2OfTen = 3.32192809488736234787;

    double sampleRate = 44100.0;
    Signal signalSettings;

    // Per chunk switches, and how far each has got.
    void requestModulationEffect (bool on, int mode) noexcept;
    SectionFade makeupShare, multibandShare, modulationEffectShare, postEqShare;
    std::array<int, 3> bandModes {};
    bool modulationEffectSwitch = false;
    int modulationEffectMode = 0; // the mode the units play
    int requestedEffectMode = 0;

    float outputGain = 1.0f; // the output level's gain, with the cutoff's settings
    // The cutoff's offset in semitones the filters last took.
    float lastCutoffSemitones = std::numeric_limits<float>::quiet_NaN();
    float lastFeedbackTone = -1.0f;
    DecibelGain driveGain { -90.0f };
    float lastMakeupDb = 0.0f;
    float makeupGain = 1.0f;
};

//==============================================================================
inline void VoiceBlockSettings::updateDrive (const SettingInputs& in, float velocityScale, DriveFilterChains& chainA,
                                             DriveFilterChains& chainB) noexcept
{
    const auto& overrides = in.overrides;
    const float base = overrides.has (moddest::drive) ? 24.0f * overrides.get (moddest::drive) : in.value (Smoothed::drive);
    const float driveDb = base * velocityScale + in.sums.amount[moddest::drive];
    const float amountDb = std::clamp (driveDb, 0.0f, 24.0f);
    // The four shapers get the same amounts: one takes the power, the others copy it.
    chainA[0].drive.setAmountDb (amountDb);
    chainA[1].drive.followAmount (chainA[0].drive);
    chainB[0].drive.followAmount (chainA[0].drive);
    chainB[1].drive.followAmount (chainA[0].drive);

    // The makeup follows the amount the shapers actually apply.
    float makeup = 1.0f;
    if (makeupShare.isActive() && amountDb > 0.01f)
    {
        const float makeupDb = makeupFactor (chainA[0].drive.getMode()) * amountDb;
        if (makeupDb != lastMakeupDb)
        {
            lastMakeupDb = makeupDb;
            makeupGain = decibelsToGainPrecise (makeupDb);
        }
        makeup = makeupGain;
    }
    if (makeupShare.isFading())
        makeup = 1.0f + (makeup - 1.0f) * makeupShare.next();

    signalSettings.postDriveGain = makeup * driveGain (in.value (Smoothed::driveGain));
    signalSettings.driveMix = std::clamp (in.value (Smoothed::driveMix), 0.0f, 1.0f);
    signalSettings.filterMix = in.value (Smoothed::filterEnabled);
}

inline void VoiceBlockSettings::updateFilter (const SettingInputs& in, bool settingsMoved, float envelopeValue, float velocityScale,
                                              DriveFilterChains& chainA, DriveFilterChains& chainB, bool chainBFading) noexcept
{
    const auto& overrides = in.overrides;
    const auto& sums = in.sums;
    const float envelopeAmount = (overrides.has (moddest::filterEnv) ? 96.0f * overrides.get (moddest::filterEnv) - 48.0f
                                                                     : in.value (Smoothed::filterEnvAmount))
                                     * velocityScale
                                 + sums.amount[moddest::filterEnv];
    const float semitones = envelopeAmount * envelopeValue + sums.amount[moddest::cutoff];
    // Speed path (P1, P2: the control step's skip): part of a step of P1 −33 %, P2 −6 % in wall-clock time.
    // The envelope moves the cutoff only through its amount: with the settings
    // still and the cutoff's offset the same, the filters keep what they have.
    if (! settingsMoved && sameBits (semitones, lastCutoffSemitones))
        return;
    lastCutoffSemitones = semitones;

    const float base = overrides.has (moddest::cutoff) ? 20.0f * std::pow (1000.0f, overrides.get (moddest::cutoff))
                                                        : in.value (Smoothed::filterCutoff);

    // Speed path (P2: the cutoff's and the output level's powers in one exponential): part of a P2 step of −10 % in wall-clock time and instructions.
    // The output level's power is taken here too, beside the cutoff's, in one
    // exponential: two lanes cost little more than one, and amplitudeGain
    // finds its gain ready instead of waiting on a power of its own.
    const float outputDb = (overrides.has (moddest::output) ? 66.0f * overrides.get (moddest::output) - 60.0f : 0.0f)
                           + sums.cappedDb (moddest::output);
    float cutoffRatio = 1.0f, outputPower = 1.0f;
    // Speed path (P2: no exponential while neither is modulated): part of a P2 step of −10 % in wall-clock time and instructions.
    if (semitones != 0.0f || outputDb != 0.0f) // neither power is read otherwise
        exp2PreciseTwo ((double) (semitones / 12.0f), (double) (outputDb * 0.05f) * log2OfTen, cutoffRatio, outputPower);
    outputGain = outputDb == 0.0f ? 1.0f : outputDb > outputFloorDb ? outputPower : 0.0f;

    const float cutoff = std::clamp (semitones != 0.0f ? base * cutoffRatio : base, 20.0f, 20000.0f);

    auto withOverride = [&in] (int destination, Smoothed s) {
        return std::clamp ((in.overrides.has (destination) ? in.overrides.get (destination) : in.value (s)) + in.sums.amount[(size_t) destination],
                           0.0f, 1.0f);
    };
    const float resonance = withOverride (moddest::resonance, Smoothed::filterReso);
    const float mix = withOverride (moddest::phaseMix, Smoothed::phaseMix);
    const float notch = withOverride (moddest::phaseNotch, Smoothed::phaseNotch);
    const float stereo = std::clamp (in.value (Smoothed::phaseStereo), 0.0f, 1.0f);

    // All four filters see the same cutoffs: one works out the coefficients, the others copy them.
    auto& left = chainA[0].filter;
    auto& right = chainA[1].filter;
    left.setCutoff (cutoff);
    right.followCutoff (left);
    for (auto [f, offset] : { std::pair { &left, -stereo }, std::pair { &right, stereo } })
    {
        f->setResonance (resonance);
        f->setPhaseMix (mix);
        f->setPhaseNotch (notch);
        f->setPhaseStereoOffset (offset);
    }

    // Chain B plays only while the drive position cross-fades (it starts at a
    // chunk's start, before this step); until then its filters are left alone
    // and catch up in one copy.
    if (chainBFading)
        for (size_t ch = 0; ch < 2; ++ch)
            chainB[ch].filter.followSettings (chainA[ch].filter);
}

inline void VoiceBlockSettings::updateMultiband (const SettingInputs& in, std::array<MultibandDrive, 2>& multiband, int driveMode) noexcept
{
    const bool running = multibandShare.isActive();
    for (auto& unit : multiband)
        unit.setEnabled (running);

    // Settings only matter while the bands run; they are pushed again on the
    // first enabled sample, before any processing.
    if (! running)
    {
        signalSettings.multibandActive = false;
        return;
    }

    const float mix = std::clamp (in.value (Smoothed::mbdMix), 0.0f, 1.0f);
    const float lowCross = std::clamp (std::clamp (in.value (Smoothed::mbdLowCross), 60.0f, 600.0f), 20.0f, 2000.0f);
    const float highCross = std::clamp (std::clamp (in.value (Smoothed::mbdHighCross), 800.0f, 8000.0f), 200.0f, 20000.0f);

    static constexpr int bandDestinations[] = { moddest::mbdLow, moddest::mbdMid, moddest::mbdHigh };
    static constexpr Smoothed bandAmounts[] = { Smoothed::mbdLowAmount, Smoothed::mbdMidAmount, Smoothed::mbdHighAmount };
    std::array<float, 3> amounts {};
    std::array<int, 3> modes {};
    for (size_t b = 0; b < 3; ++b)
    {
        const int d = bandDestinations[b];
        amounts[b] = std::clamp ((in.overrides.has (d) ? 24.0f * in.overrides.get (d) : in.value (bandAmounts[b])) + in.sums.amount[(size_t) d],
                                 0.0f, 24.0f);
        modes[b] = bandModes[b] >= 1 && bandModes[b] <= 3 ? bandModes[b] - 1 : driveMode;
    }

    for (int b = 0; b < 3; ++b)
        multiband[0].setBandAmountDb (b, amounts[(size_t) b]);
    multiband[1].followBandAmounts (multiband[0]);
    for (auto& unit : multiband)
    {
        unit.setMix (mix);
        unit.setCrossovers (lowCross, highCross);
        for (int b = 0; b < 3; ++b)
            unit.requestBandMode (b, modes[(size_t) b]);
    }
    signalSettings.multibandActive = mix > 0.0f;
}

inline VoiceBlockSettings::OutputEffects VoiceBlockSettings::outputEffects (const SettingInputs& in, bool fromSmoothedValuesOnly) const noexcept
{
    const auto& overrides = in.overrides;
    const bool modulated = ! fromSmoothedValuesOnly;
    auto sum = [&] (int destination) { return modulated ? in.sums.amount[(size_t) destination] : 0.0f; };
    auto overridden = [&] (int destination) { return modulated && overrides.has (destination); };

    // While a section is off its units neither use nor keep their settings;
    // they are pushed again on the first sample it sounds.
    OutputEffects settings;
    if (modulationEffectShare.isActive())
    {
        settings.rate = std::clamp ((overridden (moddest::modFxRate) ? 0.05f * std::pow (160.0f, overrides.get (moddest::modFxRate))
                                                                      : in.value (Smoothed::modFxRate))
                                        + sum (moddest::modFxRate),
                                    0.05f, 8.0f);
        settings.depth = std::clamp ((overridden (moddest::modFxDepth) ? overrides.get (moddest::modFxDepth) : in.value (Smoothed::modFxDepth))
                                         + sum (moddest::modFxDepth),
                                     0.0f, 1.0f);
        settings.feedback = std::clamp (in.value (Smoothed::modFxFeedback), 0.0f, 0.95f);
        settings.mix = std::clamp (in.value (Smoothed::modFxMix), 0.0f, 1.0f);
    }

    if (postEqShare.isActive())
    {
        settings.tilt = std::clamp (in.value (Smoothed::postEqTilt), -12.0f, 12.0f);
        const float notchBase = overridden (moddest::eqNotchHz) ? 80.0f * std::pow (100.0f, overrides.get (moddest::eqNotchHz))
                                                                 : in.value (Smoothed::postEqNotchHz);
        const float notchSum = sum (moddest::eqNotchHz);
        settings.notchHz = std::clamp (notchSum != 0.0f ? notchBase * exp2Precise (notchSum / 12.0f) : notchBase, 50.0f, 12000.0f);
        settings.notchDepth = std::clamp (in.value (Smoothed::postEqNotchDepth), 0.0f, 1.0f);
    }
    return settings;
}

inline void VoiceBlockSettings::applyOutputEffects (const OutputEffects& settings, std::array<VoiceDelayLine, 2>& modulationEffect,
                                                    PostEq& postEq) noexcept
{
    const bool effectSounds = modulationEffectShare.isActive();
    for (auto& unit : modulationEffect)
        unit.setEnabled (effectSounds);
    if (effectSounds)
        for (auto& unit : modulationEffect)
        {
            unit.setMode (modulationEffectMode);
            unit.setRate (settings.rate);
            unit.setDepth (settings.depth);
            unit.setFeedback (settings.feedback);
            unit.setMix (settings.mix);
        }

    const bool eqSounds = postEqShare.isActive();
    postEq.setEnabled (eqSounds);
    if (eqSounds)
    {
        postEq.setTilt (settings.tilt);
        postEq.setNotchFrequency (settings.notchHz);
        postEq.setNotchDepth (settings.notchDepth);
    }
}

inline float VoiceBlockSettings::amplitudeGain (const SettingInputs& in, float amplifierValue) const noexcept
{
    // outputGain comes from updateFilter, which runs first.
    const float absoluteAmp = in.overrides.has (moddest::amp) ? in.overrides.get (moddest::amp) : 1.0f;
    return outputGain * amplifierValue * absoluteAmp * in.sums.ampFactor;
}

inline void VoiceBlockSettings::updateSubShares (const SettingInputs& in, bool cleanPost) noexcept
{
    signalSettings.subSend = std::clamp (in.value (Smoothed::subDriveSend), 0.0f, 1.0f);
    signalSettings.subPreShare = cleanPost ? 0.0f : signalSettings.subSend;
    signalSettings.subPostShare = 1.0f - signalSettings.subPreShare;
}

inline void VoiceBlockSettings::updateFeedback (const SettingInputs& in) noexcept
{
    const float feedback = (in.overrides.has (moddest::feedback) ? in.overrides.get (moddest::feedback) : in.value (Smoothed::feedbackAmount))
                           + in.sums.amount[moddest::feedback];
    signalSettings.feedbackGain = std::clamp (feedback, 0.0f, 1.0f) * 0.35f;
    if (in.value (Smoothed::feedbackTone) != lastFeedbackTone)
    {
        lastFeedbackTone = in.value (Smoothed::feedbackTone);
        signalSettings.feedbackToneCoefficient
            = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * lastFeedbackTone / (2.0 * sampleRate)));
    }
}

} // namespace velmora::dsp
