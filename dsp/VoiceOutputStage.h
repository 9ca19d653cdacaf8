#pragma once

#include "dsp/OnePoleHighPass.h"
#include "dsp/OnePoleHighPassPair.h"
#include "dsp/PostEq.h"
#include "dsp/SaturationStage.h"
#include "dsp/VoiceBlockSettings.h"
#include "dsp/VoiceDelayLine.h"
#include "dsp/VoiceInputs.h"
#include "dsp/VoiceSmoothers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velmora::dsp
{

// What follows the voice's down-sampler, at the host rate: the modulation
// effect, the post EQ, the third character stage, the DC blocker and the
// stereo stage that folds the side's lows into the middle. The voice renders
// a run of its samples with their gain, and the stage works on them in place,
// stage after stage over the run, and adds the result into the caller's
// buffer. The effects' settings of a chunk are recorded here while the voice's
// control section works them out, sample by sample, and taken when the run
// plays: once for the chunk while they hold still. Past the note, while only
// the stage's tail rings, the voice hands them over before each sample.
class VoiceOutputStage
{
public:
    void prepare (double hostRate, int maximumChunkLength);
    // Every block back to silence; the recorded settings stay.
    void reset() noexcept;

    // Whether the stage still sounds with no input.
    bool ringing() const noexcept;

    // The third character stage, whose curve the voice sets once per chunk
    // while the character holds still.
    std::array<SaturationStage, 2>& characterStage() noexcept { return character3; }

    //==============================================================================
    // The chunk's settings of the modulation effect and the post EQ, sample by
    // sample as the control section goes; and whether the character moves in
    // it, when the stage takes its curve at every sample from recordCharacter.
    void beginChunk (bool characterMoving) noexcept
    {
        outputEffectsWorkedOut = outputEffectsVary = false;
        characterMovesInChunk = characterMoving;
    }
    bool characterMoves() const noexcept { return characterMovesInChunk; }
    // The character's amount at sample i of a chunk in which it moves.
    void recordCharacter (int i, float amount) noexcept { characterPerSample[(size_t) i] = amount; }
    // Sample i's settings, where they were worked out again.
    void recordEffects (int i, const VoiceBlockSettings::OutputEffects& settings) noexcept;
    // Sample i keeps the last sample's settings.
    void holdEffects (int i) noexcept
    {
        if (outputEffectsVary)
            outputEffectsPerSample[(size_t) i] = outputEffectsPerSample[(size_t) i - 1];
    }
    // Once the chunk's control samples are done.
    void handOverStillEffects (VoiceBlockSettings& blockSettings) noexcept;
    // In a tail, before each sample: the settings straight from the smoothed values.
    void updateEffects (VoiceBlockSettings& blockSettings, const SettingInputs& in) noexcept
    {
        blockSettings.updateOutputEffects (in, true, modulationEffect, postEq);
    }

    //==============================================================================
    // Works on [begin, end) of left and right in place, then adds them into
    // out0 and out1 (either may be null; out0 alone takes a mono sum). In a
    // tail the settings come from updateEffects and the stereo smoothers hold.
    void process (float* left, float* right, int begin, int end, float* out0, float* out1, bool tail, VoiceBlockSettings& blockSettings,
                  VoiceSmoothers& smoothers) noexcept;

private:
    // The modulation effect and the post EQ over [begin, end), with their
    // settings of each sample when they move within the chunk, and their fades.
    void runOutputEffects (VoiceBlockSettings& blockSettings, float* left, float* right, int begin, int end, bool settingsPerSample) noexcept;
    void runModulationEffectSample (VoiceBlockSettings& blockSettings, float& left, float& right) noexcept;
    void runPostEqSample (VoiceBlockSettings& blockSettings, float& left, float& right) noexcept;
    [[gnu::noinline]] void runMovingCharacter (float* left, float* right, int begin, int end) noexcept;
    void blockDcAtHostRate (float& left, float& right) noexcept;
    // The side filter takes the mono-low frequency first where it may have moved.
    void highPassSide (float& side, const VoiceSmoothers& smoothers, bool frequencyMoving) noexcept;

    std::array<VoiceDelayLine, 2> modulationEffect;
    PostEq postEq; // both channels, one setting
    std::array<SaturationStage, 2> character3;
    // Speed path (P2: the DC blocker as a pair): part of a P2 step of −21 % in instructions (11552 to 9162 a frame).
    OnePoleHighPassPair dcBlocker1x;
    OnePoleHighPass monoLowSideFilter;

    // The output stage runs once the chunk's control and signal samples are
    // done: the settings its effects take are kept here, once for the chunk
    // while they hold still, else for each sample.
    VoiceBlockSettings::OutputEffects chunkOutputEffects;
    std::vector<VoiceBlockSettings::OutputEffects> outputEffectsPerSample;
    bool outputEffectsWorkedOut = false;
    bool outputEffectsVary = false;
    bool characterMovesInChunk = false;
    std::vector<float> characterPerSample;
};

//==============================================================================
inline void VoiceOutputStage::recordEffects (int i, const VoiceBlockSettings::OutputEffects& settings) noexcept
{
    if (! outputEffectsWorkedOut)
    {
        chunkOutputEffects = settings;
        outputEffectsWorkedOut = true;
        return;
    }
    if (! outputEffectsVary)
    {
        if (settings == chunkOutputEffects)
            return;
        // The samples so far held the chunk's first settings.
        outputEffectsVary = true;
        std::fill_n (outputEffectsPerSample.begin(), i, chunkOutputEffects);
    }
    outputEffectsPerSample[(size_t) i] = settings;
}

} // namespace velmora::dsp
