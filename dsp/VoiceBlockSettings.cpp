/*
 * Keeps the settings the voice's signal blocks read, and the cross-fades of its switchable
 * sections. prepare sets the fade lengths for the host rate (twice it for the bands) and clears
 * the settings. beginChunk turns each chunk's switches into fade requests, while snapSwitches puts
 * them where they point at once. A mode change on a sounding modulation effect first fades it out;
 * modulationEffectFadedOut then takes the new mode and fades back in. updateCharacter sets three
 * saturation pairs from one amount, each right stage following its left.
 */
#include "dsp/VoiceBlockSettings.h"

#include "dsp/Fades.h"

namespace velmora::dsp
{

void VoiceBlockSettings::prepare (double hostRate) noexcept
{
    // The feedback tone's coefficient belongs to the rate it was worked out at.
    sampleRate = hostRate;
    // 5 ms in host samples, about 240 at 48 kHz; the band fade covers twice as many samples for
    // the same 5 ms.
    const int fadeLength = samplesFor (0.005, hostRate);
    makeupShare.setLength (fadeLength);
    modulationEffectShare.setLength (fadeLength);
    postEqShare.setLength (fadeLength);
    multibandShare.setLength (samplesFor (0.005, 2.0 * hostRate)); // the bands run at twice the rate
    reset();
}

void VoiceBlockSettings::reset() noexcept
{
    signalSettings = {};
    outputGain = 1.0f;
    // NaN compares unequal to every value, so the first cutoff after a reset never matches the
    // stored one.
    lastCutoffSemitones = std::numeric_limits<float>::quiet_NaN();
    lastFeedbackTone = -1.0f;
    lastMakeupDb = 0.0f;
    makeupGain = 1.0f;
}

void VoiceBlockSettings::beginChunk (const BoundVoiceParameters& parameters) noexcept
{
    // request moves toward the switch over the fade length, where snapSwitches jumps straight to
    // it.
    makeupShare.request (parameters.rawSwitch (VoiceParam::driveAutoMakeup));
    multibandShare.request (parameters.rawSwitch (VoiceParam::mbdEnable));
    bandModes = { parameters.rawIndex (VoiceParam::mbdLowMode), parameters.rawIndex (VoiceParam::mbdMidMode),
                  parameters.rawIndex (VoiceParam::mbdHighMode) };
    requestModulationEffect (parameters.rawSwitch (VoiceParam::modFxEnable), parameters.rawIndex (VoiceParam::modFxMode));
    postEqShare.request (parameters.rawSwitch (VoiceParam::postEqEnable));
}

void VoiceBlockSettings::snapSwitches (const BoundVoiceParameters& parameters) noexcept
{
    makeupShare.snap (parameters.rawSwitch (VoiceParam::driveAutoMakeup));
    multibandShare.snap (parameters.rawSwitch (VoiceParam::mbdEnable));
    modulationEffectSwitch = parameters.rawSwitch (VoiceParam::modFxEnable);
    modulationEffectShare.snap (modulationEffectSwitch);
    modulationEffectMode = requestedEffectMode = parameters.rawIndex (VoiceParam::modFxMode);
    postEqShare.snap (parameters.rawSwitch (VoiceParam::postEqEnable));
}

void VoiceBlockSettings::requestModulationEffect (bool on, int mode) noexcept
{
    modulationEffectSwitch = on;
    requestedEffectMode = mode;
    // With an unchanged mode only the on or off state is requested.
    if (mode != modulationEffectMode)
    {
        // Silent units take the new mode at once; sounding ones dip through
        // the dry signal to it, half the fade out and half back in.
        if (modulationEffectShare.isActive())
        {
            // The old mode stays until modulationEffectFadedOut takes the requested one.
            modulationEffectShare.request (false, 2.0f);
            return;
        }
        modulationEffectMode = mode;
    }
    modulationEffectShare.request (on);
}

void VoiceBlockSettings::modulationEffectFadedOut (std::array<VoiceDelayLine, 2>& modulationEffect) noexcept
{
    if (requestedEffectMode != modulationEffectMode)
    {
        modulationEffectMode = requestedEffectMode;
        if (modulationEffectSwitch)
        {
            // What the line holds belongs to the old mode: the new one starts
            // from silence and takes its input faded in.
            for (auto& unit : modulationEffect)
            {
                unit.reset();
                unit.setMode (modulationEffectMode);
            }
            modulationEffectShare.request (true, 2.0f);
            return;
        }
    }
    // No mode pending, or the effect switched off: both units are disabled.
    for (auto& unit : modulationEffect)
        unit.setEnabled (false);
}

void VoiceBlockSettings::updateCharacter (float amount, std::array<SaturationStage, 2>& first, std::array<SaturationStage, 2>& second,
                                          std::array<SaturationStage, 2>& third) noexcept
{
    updateSignalCharacter (amount, first, second);
    updateOutputCharacter (amount, third);
}

void VoiceBlockSettings::updateSignalCharacter (float amount, std::array<SaturationStage, 2>& first,
                                                std::array<SaturationStage, 2>& second) noexcept
{
    // Both arguments scale linearly with amount: 0.5 gives 0.7 and 0.14 here, 0.45 and 0.11 below.
    first[0].set (1.4f * amount, 0.28f * amount);
    // The right channel copies the left's settings, so both sides shape alike.
    first[1].follow (first[0]);
    second[0].set (0.9f * amount, 0.22f * amount);
    second[1].follow (second[0]);
}

void VoiceBlockSettings::updateOutputCharacter (float amount, std::array<SaturationStage, 2>& third) noexcept
{
    third[0].set (0.55f * amount, 0.16f * amount);
    third[1].follow (third[0]);
}

} // namespace velmora::dsp
