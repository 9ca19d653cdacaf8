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
    lastDriveGainDb = 0.0f;
    driveGainLinear = 1.0f;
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

} // namespace velmora::dsp
