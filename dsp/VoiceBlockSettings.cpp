#include "dsp/VoiceBlockSettings.h"

namespace velmora::dsp
{

void VoiceBlockSettings::prepare (double hostRate) noexcept
{
    // The feedback tone's coefficient belongs to the rate it was worked out at.
    sampleRate = hostRate;
    reset();
}

void VoiceBlockSettings::reset() noexcept
{
    signalSettings = {};
    outputGain = 1.0f;
    lastCutoffSemitones = std::numeric_limits<float>::quiet_NaN();
    lastFeedbackTone = -1.0f;
    lastMakeupDb = 0.0f;
    makeupGain = 1.0f;
}

void VoiceBlockSettings::beginChunk (const BoundVoiceParameters& parameters) noexcept
{
    autoMakeup = parameters.rawSwitch (VoiceParam::driveAutoMakeup);
    multibandEnabled = parameters.rawSwitch (VoiceParam::mbdEnable);
    bandModes = { parameters.rawIndex (VoiceParam::mbdLowMode), parameters.rawIndex (VoiceParam::mbdMidMode),
                  parameters.rawIndex (VoiceParam::mbdHighMode) };
    modulationEffectEnabled = parameters.rawSwitch (VoiceParam::modFxEnable);
    modulationEffectMode = parameters.rawIndex (VoiceParam::modFxMode);
    postEqEnabled = parameters.rawSwitch (VoiceParam::postEqEnable);
}

void VoiceBlockSettings::updateCharacter (float amount, std::array<SaturationStage, 2>& first, std::array<SaturationStage, 2>& second,
                                          std::array<SaturationStage, 2>& third) noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        first[ch].set (1.4f * amount, 0.28f * amount);
        second[ch].set (0.9f * amount, 0.22f * amount);
        third[ch].set (0.55f * amount, 0.16f * amount);
    }
}

} // namespace velmora::dsp
