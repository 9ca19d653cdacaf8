/*
 * Sets up the voice's sources and drives them at note and chunk boundaries. It prepares the
 * oscillators and filters, clears their state, and pushes wave shapes, sync flags, phases and DCW
 * envelope events to both channel instances. The left and right instances of each oscillator
 * always receive identical settings here. Clone overrides oscillator 2's shape and turns sync off
 * for both oscillators. beginChunk stores the chunk's switches for the inline per-sample code.
 */
#include "dsp/VoiceSources.h"

namespace velmora::dsp
{

void VoiceSources::prepare (double hostRate)
{
    // The oscillators, the pre-drive noise filter and the DC blocker run at twice the host rate.
    // The post-filter noise filter and the drift run at the host rate.
    const double doubleRate = 2.0 * hostRate;
    // The host-rate period, used by the beat's per-sample advance.
    inverseSampleRate = (float) (1.0 / hostRate);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        oscillator1[ch].prepare (doubleRate);
        oscillator2[ch].prepare (doubleRate);
        // Partners are paired within a channel only; a left instance never pairs with a right one.
        oscillator1[ch].setPartner (&oscillator2[ch]);
        oscillator2[ch].setPartner (&oscillator1[ch]);
        // Both channels' DCW envelopes get the same settings and notes.
        oscillator1[ch].followDcwEnvelopeOf (ch == 0 ? nullptr : &oscillator1[0]);
        // The right instance follows the left one's envelope, and the left one follows none.
        oscillator2[ch].followDcwEnvelopeOf (ch == 0 ? nullptr : &oscillator2[0]);
    }
    subOscillator.prepare (doubleRate);

    noise.prepare (hostRate, NoiseGenerator::leftSeed, NoiseGenerator::rightSeed);
    // The noise cutoff follows `noiseHpf` from the first sample on.
    postFilterNoiseHighPass.prepare (hostRate, 20.0f);
    preDriveNoiseHighPass.prepare (doubleRate, 20.0f);
    dcBlocker2x.prepare (doubleRate, 15.0f);

    drift.prepare (hostRate);
    beat.reset();
}

void VoiceSources::reset() noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        oscillator1[ch].reset();
        oscillator2[ch].reset();
    }
    subOscillator.reset();
    noise.reset();
    for (auto* filter : { &postFilterNoiseHighPass, &preDriveNoiseHighPass, &dcBlocker2x })
        filter->reset();

    drift.reset();
    beat.reset();
}

void VoiceSources::updateShapes (const BoundVoiceParameters& parameters) noexcept
{
    const bool cloned = parameters.cloneRelation();
    const int shape1 = parameters.rawIndex (VoiceParam::osc1Wave);
    // Oscillator 2 takes oscillator 1's shape under clone or when reeseLock is on.
    const int shape2 = cloned || parameters.rawSwitch (VoiceParam::reeseLock) ? shape1 : parameters.rawIndex (VoiceParam::osc2Wave);
    const int subMode = parameters.rawIndex (VoiceParam::subMode);
    const int subShape = parameters.rawIndex (VoiceParam::subWave);
    const int colour = parameters.rawIndex (VoiceParam::noiseColour);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        oscillator1[ch].setShape (shape1);
        oscillator2[ch].setShape (shape2);
    }
    subOscillator.setMode (subMode);
    subOscillator.setShape (subShape);
    noise.setColour (colour);
}

void VoiceSources::applySyncFlags (const BoundVoiceParameters& parameters) noexcept
{
    const bool cloned = parameters.cloneRelation();
    // Clone turns sync off for both oscillators, whatever the switches say.
    const bool sync1 = ! cloned && parameters.rawSwitch (VoiceParam::syncOsc1);
    const bool sync2 = ! cloned && parameters.rawSwitch (VoiceParam::syncOsc2);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        oscillator1[ch].setSyncEnabled (sync1);
        oscillator2[ch].setSyncEnabled (sync2);
    }
}

void VoiceSources::resetPhases (float oscillator2PhaseCycles) noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        oscillator1[ch].resetPhase (0.0f);
        // Oscillator 2 restarts at the given offset in cycles on both channels, while oscillator 1
        // always restarts at 0.
        oscillator2[ch].resetPhase (oscillator2PhaseCycles);
    }
    subOscillator.resetPhase();
}

void VoiceSources::dcwEnvelopesNoteOn() noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        oscillator1[ch].dcwEnvelope().noteOn();
        oscillator2[ch].dcwEnvelope().noteOn();
    }
}

void VoiceSources::dcwEnvelopesNoteOff() noexcept
{
    for (size_t ch = 0; ch < 2; ++ch)
    {
        oscillator1[ch].dcwEnvelope().noteOff();
        oscillator2[ch].dcwEnvelope().noteOff();
    }
}

void VoiceSources::setDcwEnvelopeParameters (int oscillator, const Envelope::Parameters& settings) noexcept
{
    // 0 selects oscillator 1; any other value selects oscillator 2.
    auto& instances = oscillator == 0 ? oscillator1 : oscillator2;
    for (auto& osc : instances)
        osc.dcwEnvelope().setParameters (settings);
}

// Only the left instance's sync flag is checked for oscillator1InStep, because applySyncFlags
// gives both instances the same flag.
void VoiceSources::beginChunk (bool ringModulated, bool detuneInHz, bool cloned) noexcept
{
    // These switches stay fixed for the per-sample code until the next beginChunk.
    ringMode = ringModulated;
    hzDetune = detuneInHz;
    clone = cloned;
    // Unsynced instances that start a chunk in step stay so through it: they
    // get the same settings at every step, and only a note start moves their
    // phases. A synced note leaves them apart until a phase reset brings them
    // together again.
    oscillator1InStep = ! oscillator1[0].isSyncEnabled() && oscillator1[0].inStepWith (oscillator1[1]);
}

} // namespace velmora::dsp
